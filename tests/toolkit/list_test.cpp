// The virtualized list: rows only for what is in view, reused while scrolling, refilled exactly
// when asked, and exact positions far past a float's precision.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "headless.h"
#include "toolkit/color.h"
#include "toolkit/widgets.h"

namespace toolkit {
namespace {

using testing::Headless;

constexpr float kRowHeight = 17;  // odd: far rows are not exact floats

// A row of fixed height that remembers its last index and whether it was drawn this frame.
class Row : public Widget {
 public:
  Vec2 minSize(const Context&) override { return {10, kRowHeight}; }
  void draw(const Context&) override { drawnInFrame = ImGui::GetFrameCount(); }
  bool drawnLastFrame() const { return drawnInFrame == ImGui::GetFrameCount(); }
  std::int64_t index = -1;
  int drawnInFrame = -1;
};

// Owns a list over `count` rows and records every callback.
struct ListProbe {
  std::int64_t count = 0;
  int countAsked = 0;
  std::vector<std::shared_ptr<Row>> created;
  std::vector<std::int64_t> updates;
  std::shared_ptr<List> list;

  // Each of the three callbacks captures `this`, so a ListProbe must stay where it was built for
  // as long as its list lives. Copying or moving it would leave the list calling into the old
  // object.
  explicit ListProbe(std::int64_t rows) : count(rows) {
    list = std::make_shared<List>(
        [this] {
          ++countAsked;
          return count;
        },
        [this] {
          created.push_back(std::make_shared<Row>());
          return created.back();
        },
        [this](std::int64_t index, Widget& row) {
          // Every index the list hands to the update callback must lie in [0, count), checked
          // against the count at the moment of the call.
          EXPECT_GE(index, 0);
          EXPECT_LT(index, count);
          updates.push_back(index);
          // The reference form of dynamic_cast throws std::bad_cast if the list ever passes a
          // widget the factory did not make.
          auto& r = dynamic_cast<Row&>(row);
          r.index = index;
        });
  }

  // Only updates and countAsked are reset. `created` is kept so tests can compare how many rows
  // exist before and after a step.
  void clearRecords() {
    updates.clear();
    countAsked = 0;
  }

  // Rows drawn in the last frame, in index order.
  std::vector<Row*> shown() const {
    // Rows are kept in creation order, which stops matching view order once rows are reused. So
    // the drawn rows are filtered first, then sorted by the index last written into them.
    std::vector<Row*> rows;
    for (const auto& r : created)
      if (r->drawnLastFrame()) rows.push_back(r.get());
    std::sort(rows.begin(), rows.end(), [](Row* a, Row* b) { return a->index < b->index; });
    return rows;
  }

  // Linear search over the drawn rows. It gives nullptr when the index is not in view, which tests
  // assert before dereferencing.
  Row* rowShowing(std::int64_t index) const {
    for (Row* r : shown())
      if (r->index == index) return r;
    return nullptr;
  }
};

// The rows shown are consecutive indexes, exactly one row height apart, and cover the view.
void expectConsistentView(const ListProbe& p, float viewTop, float viewHeight) {
  const std::vector<Row*> rows = p.shown();
  ASSERT_FALSE(rows.empty());
  for (std::size_t k = 1; k < rows.size(); ++k) {
    // ASSERT_EQ on floats demands exact equality, so any rounding in the positions far down a long
    // list fails here.
    ASSERT_EQ(rows[k]->index, rows[k - 1]->index + 1);
    ASSERT_EQ(rows[k]->rect().y, rows[k - 1]->rect().y + kRowHeight) << "row " << rows[k]->index;
  }
  // The first row starts at or above the view's top and still reaches into it, so the top of the
  // view is never left blank.
  EXPECT_LE(rows.front()->rect().y, viewTop);
  EXPECT_GT(rows.front()->rect().y + kRowHeight, viewTop);
  // The last row must reach the view's bottom only while rows remain below it; otherwise a short
  // list could not pass.
  if (rows.back()->index + 1 < p.count) {
    EXPECT_GE(rows.back()->rect().y + kRowHeight, viewTop + viewHeight);
  }
  // No row lying wholly below the view may be drawn.
  EXPECT_LT(rows.back()->rect().y, viewTop + viewHeight);
}

// 15 rows of 17 px gives a view 255 px high.
constexpr float kViewH = 15 * kRowHeight;
// 255 / 17 + 1 = 16. A view scrolled by part of a row shows parts of 16 rows, one more than fit
// exactly.
constexpr int kMaxVisible = static_cast<int>(kViewH / kRowHeight) + 1;

TEST(List, CreatesRowsOnlyForWhatIsInView) {
  Headless ui({400, kViewH});
  ListProbe p(100'000);
  ui.frame(*p.list);
  // One measuring row plus the rows in view, each filled once before it is drawn.
  EXPECT_EQ(p.created.size(), 1u + kViewH / kRowHeight);
  EXPECT_EQ(p.updates.size(), static_cast<std::size_t>(kViewH / kRowHeight));
  expectConsistentView(p, 0, kViewH);
  EXPECT_EQ(p.shown().front()->index, 0);
  // The first row the factory made is the one the list measures with.
  EXPECT_FALSE(p.created.front()->drawnLastFrame()) << "the measuring row is never shown";
}

TEST(List, ReusesRowsWhileScrollingThroughAHundredThousandRows) {
  Headless ui({400, kViewH});
  ListProbe p(100'000);
  ui.frame(*p.list);
  // The mouse is placed over the list so the wheel events reach it.
  ui.moveMouse(*p.list, 100, 100);
  std::int64_t last = 0;
  // Uneven steps leave partial rows at both ends.
  for (int step = 0; last < p.count - 1; ++step) {
    p.clearRecords();
    // A negative wheel delta scrolls down. With step % 5 the deltas cycle through -37/3 to -41/3
    // notches, so steps differ. At the three rows per notch seen in the million-row test, each
    // step is 37 to 41 rows, more than a view.
    ui.wheel(*p.list, -(37.0f + static_cast<float>(step % 5)) / 3.0f);
    expectConsistentView(p, 0, kViewH);
    // The measuring row must never be reused as a visible row.
    for (Row* r : p.shown()) ASSERT_NE(r, p.created.front().get());
    last = p.shown().back()->index;
    // Only rows that came into view are filled.
    ASSERT_LE(p.updates.size(), static_cast<std::size_t>(kMaxVisible));
  }
  EXPECT_EQ(last, p.count - 1);
  EXPECT_EQ(p.shown().back()->rect().y + kRowHeight, kViewH) << "the last row ends the view";
  // However far it scrolls, the list never makes more than the measuring row, 16 visible rows and
  // one spare.
  EXPECT_LE(p.created.size(), 1u + kMaxVisible + 1);
}

// Presses the left button on the top of a 400 px wide list's scroll bar, for one frame; gives the
// bar's x. The caller moves the mouse to drag and releases the button.
float grabScrollBarTop(Headless& ui, List& list) {
  // The list fills the 400 px width, so the bar's centre is half a bar width left of x = 400. At y
  // = 2 the press lands on the thumb, which sits at the top while the list is scrolled to row 0.
  const float barX = 400 - ui.theme().Size(SizeName::ScrollBar) / 2;
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = {barX, 2};
  io.MouseDown[0] = true;
  // One frame with the button held lets ImGui register the press on the thumb before the mouse
  // moves.
  ui.frame(list);
  return barX;
}

TEST(List, DragsTheScrollBarToTheEndAndBack) {
  Headless ui({400, kViewH});
  ListProbe p(100'000);
  ui.frame(*p.list);
  const float barX = grabScrollBarTop(ui, *p.list);
  // Drag in 7 px steps to 50 px below the view; the thumb clamps at the end, showing row count -
  // 1.
  for (float y = 2; y <= kViewH + 50; y += 7) ui.moveMouse(*p.list, barX, y);
  expectConsistentView(p, 0, kViewH);
  EXPECT_EQ(p.shown().back()->index, p.count - 1);
  // Dragging above the top and releasing must bring back row 0 exactly at y = 0.
  ui.moveMouse(*p.list, barX, -40);
  ImGui::GetIO().MouseDown[0] = false;
  ui.frame(*p.list);
  EXPECT_EQ(p.shown().front()->index, 0);
  EXPECT_EQ(p.shown().front()->rect().y, 0);
  EXPECT_LE(p.created.size(), 1u + kMaxVisible + 1);
}

TEST(List, ScrollsExactlyPastAMillionRows) {
  Headless ui({400, kViewH});
  ListProbe p(2'000'000);  // 34,000,000 px: far past a float's exact integers
  ui.frame(*p.list);
  const float barX = grabScrollBarTop(ui, *p.list);
  // A single move far below the view drags the thumb straight to the end of 34,000,000 px of
  // content.
  ui.moveMouse(*p.list, barX, kViewH + 100);
  ImGui::GetIO().MouseDown[0] = false;
  ui.frame(*p.list);
  expectConsistentView(p, 0, kViewH);
  Row* lastRow = p.rowShowing(p.count - 1);
  ASSERT_NE(lastRow, nullptr);
  // At the end the last row must end flush with the view: 255 - 17 = 238.
  EXPECT_EQ(lastRow->rect().y, kViewH - kRowHeight);

  // One notch up moves every row down by exactly three rows, far from row 0.
  ui.moveMouse(*p.list, 100, 100);
  // count - 5 is among the last 15 rows, so it is in view at the end.
  const std::int64_t probe = p.count - 5;
  const float before = p.rowShowing(probe)->rect().y;
  // One notch up is three rows: the probe row moves down 3 * 17 = 51 px, and count - 1 - 3 = count
  // - 4 becomes the last row shown.
  ui.wheel(*p.list, 1);
  ASSERT_NE(p.rowShowing(probe), nullptr);
  EXPECT_EQ(p.rowShowing(probe)->rect().y, before + 3 * kRowHeight);
  EXPECT_EQ(p.shown().back()->index, p.count - 4);
  expectConsistentView(p, 0, kViewH);
}

TEST(List, RefreshItemRefillsOnlyThatRowAndOnlyInView) {
  Headless ui({400, kViewH});
  ListProbe p(1000);
  // Before the first frame no row is laid out, so there is nothing to refill.
  p.list->refreshItem(0);
  EXPECT_TRUE(p.updates.empty()) << "nothing before the first layout";
  ui.frame(*p.list);
  p.clearRecords();
  // Row 3 is in view (rows 0 to 14), so it is refilled at once, without waiting for a frame.
  p.list->refreshItem(3);
  EXPECT_EQ(p.updates, std::vector<std::int64_t>{3});
  // Index 500 is out of view and -1 is out of range; neither may reach the update callback.
  p.list->refreshItem(500);
  p.list->refreshItem(-1);
  EXPECT_EQ(p.updates, std::vector<std::int64_t>{3});
  const std::size_t created = p.created.size();
  // The next frame must neither refill nor create rows: the earlier refresh was already applied.
  ui.frame(*p.list);
  EXPECT_EQ(p.updates, std::vector<std::int64_t>{3}) << "a frame alone refills nothing";
  EXPECT_EQ(p.created.size(), created);
}

TEST(List, RefreshAsksCountMeasuresAFreshRowAndRefillsWithoutScrolling) {
  Headless ui({400, kViewH});
  ListProbe p(1000);
  ui.frame(*p.list);
  ui.moveMouse(*p.list, 100, 100);
  ui.wheel(*p.list, -2);  // six rows down
  const std::int64_t firstShown = p.shown().front()->index;
  // Two notches at three rows each put row 6 at the top.
  ASSERT_EQ(firstShown, 6);
  const std::size_t created = p.created.size();

  p.clearRecords();
  // The count grows to 2000 and refresh is called, so the next frame must ask for the count again.
  p.count = 2000;
  p.list->refresh();
  ui.frame(*p.list);
  EXPECT_GE(p.countAsked, 1);
  // A refresh measures with one newly made row; the 15 shown rows are kept and refilled in place.
  EXPECT_EQ(p.created.size(), created + 1) << "one measuring row, the shown rows are reused";
  std::vector<std::int64_t> expected;
  constexpr std::int64_t kRowsInView = static_cast<std::int64_t>(kViewH / kRowHeight);
  for (std::int64_t i = firstShown; i < firstShown + kRowsInView; ++i) expected.push_back(i);
  // The order of the refills is not fixed, so they are sorted before comparing with rows 6 to 20.
  std::sort(p.updates.begin(), p.updates.end());
  EXPECT_EQ(p.updates, expected);
  EXPECT_EQ(p.shown().front()->index, firstShown);
  // Refreshing keeps the scroll position: row 6 is still at the very top.
  EXPECT_EQ(p.shown().front()->rect().y, 0);
}

TEST(List, RefreshBeforeFirstShowAndAnEmptyList) {
  Headless ui({400, kViewH});
  // With zero rows the list may make at most the measuring row and must fill none.
  ListProbe p(0);
  p.list->refresh();
  ui.frame(*p.list);
  EXPECT_TRUE(p.updates.empty());
  EXPECT_LE(p.created.size(), 1u);
  EXPECT_TRUE(p.shown().empty());
  // After growing to 2 rows and refreshing, both rows are drawn.
  p.count = 2;
  p.list->refresh();
  ui.frame(*p.list);
  EXPECT_EQ(p.shown().size(), 2u);
}

TEST(List, CountIsAskedAtEveryLayoutPassAndOnlyRowsBelowItAreFilled) {
  Headless ui({400, kViewH});
  ListProbe p(3);
  ui.frame(*p.list);
  EXPECT_GE(p.countAsked, 1);
  p.clearRecords();
  p.count = 5;  // grown without a refresh: the next pass sees it and fills the new rows
  ui.frame(*p.list);
  EXPECT_GE(p.countAsked, 1);
  // Only the new rows 3 and 4 are filled; rows 0 to 2 keep their content.
  EXPECT_EQ(p.updates, (std::vector<std::int64_t>{3, 4}));
  EXPECT_EQ(p.shown().size(), 5u);
}

TEST(List, AClickSelectsTheRowWithoutRefillingAnything) {
  Headless ui({400, kViewH});
  ListProbe p(100);
  ui.frame(*p.list);
  // Converted to ImU32 so it can be compared with vertex colours in the draw data.
  const ImU32 selection = toImU32(ui.ctx().color(ColorName::Selection));
  EXPECT_FALSE(Headless::drewColor(selection));
  p.clearRecords();
  // y = 2 * 17 + 5 = 39 falls in row 2, which spans 34 to 51.
  ui.click(*p.list, 50, 2 * kRowHeight + 5);
  EXPECT_TRUE(Headless::drewColor(selection));
  EXPECT_TRUE(p.updates.empty());
  const ImDrawData* data = ImGui::GetDrawData();
  bool atRowTwo = false;
  // A selection-coloured vertex at y = 34 shows the highlight starts at the top of row 2.
  for (int l = 0; l < data->CmdListsCount; ++l)
    for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer)
      if (v.col == selection && v.pos.y == 2 * kRowHeight) atRowTwo = true;
  EXPECT_TRUE(atRowTwo);
}

TEST(List, RowHeightFollowsTheContentScale) {
  // The content scale is 2, so 16 px text measures 32.
  Headless ui({400, kViewH}, 2);
  std::vector<std::shared_ptr<CanvasText>> texts;
  List list([] { return std::int64_t{100}; },
            [&]() -> std::shared_ptr<Widget> {
              texts.push_back(std::make_shared<CanvasText>("", Rgba::white(), 16));
              return std::make_shared<Padded>(texts.back());
            },
            [](std::int64_t, Widget&) {});
  ui.frame(list);
  // pad is the padding on one side at scale 2, so the test expects each row to be 32 px of text
  // plus pad above and below.
  const float pad = ui.theme().Size(SizeName::Padding) * 2;
  // texts[0] is the measuring row; texts[1] and texts[2] are compared as neighbouring rows.
  ASSERT_GE(texts.size(), 3u);
  const Rect a = texts[1]->rect(), b = texts[2]->rect();
  // The distance between two row tops is one row's full height.
  EXPECT_FLOAT_EQ(b.y - a.y, 32 + 2 * pad);
}

}  // namespace
}  // namespace toolkit

namespace toolkit {
namespace {

// A 300 px wide window with three rows, each filled with 5000 'w' characters.
TEST(List, ALongRowIsCutAtTheListsRightEdgeNotWrapped) {
  testing::Headless ui({300, 200});
  std::vector<std::shared_ptr<CanvasText>> texts;
  List list([] { return std::int64_t{3}; },
            [&]() -> std::shared_ptr<Widget> {
              texts.push_back(std::make_shared<CanvasText>("", Rgba::white(), 16));
              return texts.back();
            },
            [](std::int64_t, Widget& row) {
              static_cast<CanvasText&>(row).setText(std::string(5000, 'w'));
            });
  ui.frame(list);
  // Three rows plus the measuring row gives 4 texts.
  ASSERT_EQ(texts.size(), 4u);
  // A row spacing of 16 px, a single line at scale 1, shows the long text is not wrapped.
  EXPECT_EQ(texts[2]->rect().y - texts[1]->rect().y, 16) << "one line high";
  const ImDrawData* data = ImGui::GetDrawData();
  float maxX = 0;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer)
      if (v.col == IM_COL32_WHITE) maxX = std::max(maxX, v.pos.x);
    // Every draw command is clipped at the list's right edge, x = 300.
    for (const ImDrawCmd& cmd : data->CmdLists[l]->CmdBuffer) EXPECT_LE(cmd.ClipRect.z, 300);
  }
  EXPECT_GT(maxX, 250) << "the row reaches the edge";
  // Only glyphs reaching within one 16 px glyph past the edge may be emitted.
  EXPECT_LT(maxX, 300 + 16) << "glyphs past the edge are not even emitted";
}

}  // namespace
}  // namespace toolkit

namespace toolkit {
namespace {

using testing::Headless;

// A list over `rows` above an entry, the list's view exactly kViewH high.
struct ListAboveEntry {
  // p must be declared before root, because root reads p.list while it is initialised, and members
  // are initialised in declaration order.
  ListProbe p;
  std::shared_ptr<Entry> entry = std::make_shared<Entry>();
  Border root{nullptr, entry, nullptr, nullptr, p.list};
  Headless ui;

  explicit ListAboveEntry(std::int64_t rows) : p(rows) {
    // The entry keeps its natural height.
    ImGui::GetIO().DisplaySize = {400, kViewH + entry->minSize(ui.ctx()).y};
    ui.frame(root);
  }
  // Calls front() unchecked, so at least one row must be shown.
  std::int64_t firstShown() const { return p.shown().front()->index; }
};

// None leaves the focus unset, Row clicks a row, and RowThenEntry clicks a row and then the entry.
enum class Focus { None, Row, RowThenEntry };

struct KeyCase {
  std::string name;
  std::int64_t rows;
  Focus focus;
  std::vector<ImGuiKey> keys;
  std::int64_t first;  // the first row shown after the keys
};
// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class ListKeysTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ListKeysTest, AFocusedListScrollsByRowsPagesAndToEitherEnd) {
  const KeyCase& c = GetParam();
  ListAboveEntry f(c.rows);
  // (50, 5) lands on the list's first row, which sits at the top of the window.
  if (c.focus != Focus::None) f.ui.click(f.root, 50, 5);
  if (c.focus == Focus::RowThenEntry) f.ui.clickCenter(f.root, *f.entry);
  // The keys go to the root; only a focused list may act on them.
  for (ImGuiKey key : c.keys) f.ui.pressKey(f.root, key);
  EXPECT_EQ(f.firstShown(), c.first);
  expectConsistentView(f.p, 0, kViewH);
}

constexpr std::int64_t kPage = 15;  // rows in view
constexpr std::int64_t kMillions = 2'000'000;
// For example, End on 1000 rows shows 985 first, End then PageUp shows 970, and End then Up on two
// million rows shows 2,000,000 - 15 - 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, ListKeysTest,
    ::testing::Values(
        KeyCase{"Down", 1000, Focus::Row, {ImGuiKey_DownArrow}, 1},
        KeyCase{"DownDownUp",
                1000,
                Focus::Row,
                {ImGuiKey_DownArrow, ImGuiKey_DownArrow, ImGuiKey_UpArrow},
                1},
        KeyCase{"UpAtTheTop", 1000, Focus::Row, {ImGuiKey_UpArrow}, 0},
        KeyCase{"PageDown", 1000, Focus::Row, {ImGuiKey_PageDown}, kPage},
        KeyCase{"PageDownTwicePageUp",
                1000,
                Focus::Row,
                {ImGuiKey_PageDown, ImGuiKey_PageDown, ImGuiKey_PageUp},
                kPage},
        KeyCase{"End", 1000, Focus::Row, {ImGuiKey_End}, 1000 - kPage},
        KeyCase{"EndDown", 1000, Focus::Row, {ImGuiKey_End, ImGuiKey_DownArrow}, 1000 - kPage},
        KeyCase{"EndPageUp", 1000, Focus::Row, {ImGuiKey_End, ImGuiKey_PageUp}, 1000 - 2 * kPage},
        KeyCase{"EndHome", 1000, Focus::Row, {ImGuiKey_End, ImGuiKey_Home}, 0},
        KeyCase{"EndUpPastAMillionRows",
                kMillions,
                Focus::Row,
                {ImGuiKey_End, ImGuiKey_UpArrow},
                kMillions - kPage - 1},
        KeyCase{"NotFocused", 1000, Focus::None, {ImGuiKey_End, ImGuiKey_PageDown}, 0},
        KeyCase{"FocusGoneToTheEntry",
                1000,
                Focus::RowThenEntry,
                {ImGuiKey_End, ImGuiKey_PageDown},
                0}),
    [](const ::testing::TestParamInfo<KeyCase>& tp) { return tp.param.name; });

// Whether the entry is drawn before the list (above it in a box) or after it.
class ScrollBarFocusTest : public ::testing::TestWithParam<bool> {};

TEST_P(ScrollBarFocusTest, APressOnTheScrollBarLeavesTheFocusWhereItWas) {
  const bool entryFirst = GetParam();
  ListProbe p(1000);
  auto entry = std::make_shared<Entry>();
  std::shared_ptr<Widget> root;
  if (entryFirst)
    root = std::make_shared<VBox>(std::vector<std::shared_ptr<Widget>>{entry, p.list});
  else
    root = std::make_shared<VBox>(std::vector<std::shared_ptr<Widget>>{p.list, entry});
  Headless ui({400, 300});
  ui.frame(*root);
  const Rect list = p.list->rect();
  // The bar runs along the list's right edge, so its centre is half a bar width left of that edge.
  const float barX = list.x + list.w - ui.theme().Size(SizeName::ScrollBar) / 2;

  ui.clickCenter(*root, *entry);
  ui.type(*root, "a");
  // A click near the bottom of the bar jumps the thumb there, showing row 999.
  ui.click(*root, barX, list.y + list.h - 2);  // the thumb jumps to the end
  EXPECT_EQ(p.shown().back()->index, 999);
  ui.type(*root, "b");
  // "ab" shows the entry kept the focus through the press on the bar.
  EXPECT_EQ(entry->text(), "ab");

  // Clicking a row moves the focus from the entry to the list.
  ui.click(*root, 50, list.y + 5);  // the list takes the focus
  ui.click(*root, barX, list.y + 2);
  EXPECT_EQ(p.shown().front()->index, 0);
  ui.pressKey(*root, ImGuiKey_End);
  // After a press on the bar the focus is still the list's, so End reaches it.
  EXPECT_EQ(p.shown().back()->index, 999) << "the keys still reach the list";
  ui.type(*root, "c");
  // The entry no longer has the focus, so "c" is not added.
  EXPECT_EQ(entry->text(), "ab");
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScrollBarFocusTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& tp) {
                           return tp.param ? "EntryDrawnFirst" : "EntryDrawnAfter";
                         });

}  // namespace
}  // namespace toolkit
