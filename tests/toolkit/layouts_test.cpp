// Border, VBox, Padded and Spacer arrange their children where the rules say.
#include <gtest/gtest.h>

#include "headless.h"
#include "toolkit/frame.h"
#include "toolkit/widgets.h"

namespace toolkit {
namespace {

using testing::Headless;

// A child with a fixed natural size that remembers where it was put.
class Box : public Widget {
 public:
  Box(float w, float h) : size_{w, h} {}
  Vec2 minSize(const Context&) override { return size_; }
  // Draws nothing: the layout tests read only where each child was placed.
  void draw(const Context&) override {}

 private:
  Vec2 size_;
};

// Compares field by field, so a failure names the coordinate that differs.
void expectRect(const Widget& w, Rect expected) {
  const Rect r = w.rect();
  EXPECT_FLOAT_EQ(r.x, expected.x);
  EXPECT_FLOAT_EQ(r.y, expected.y);
  EXPECT_FLOAT_EQ(r.w, expected.w);
  EXPECT_FLOAT_EQ(r.h, expected.h);
}

// In 400 by 300, top takes height 20 and bottom 30 at y 270; the sides get the 250 between them,
// right starts at 400-70=330 and the centre is 400-40-70=290 wide. The minimum width sums the
// middle row (40+10+70), as top and bottom are narrower.
TEST(BorderLayout, EdgesAtNaturalSizeCentreTakesTheRest) {
  Headless ui({400, 300});
  auto top = std::make_shared<Box>(50, 20), bottom = std::make_shared<Box>(60, 30),
       left = std::make_shared<Box>(40, 10), right = std::make_shared<Box>(70, 10),
       center = std::make_shared<Box>(10, 10);
  Border border(top, bottom, left, right, center);
  ui.frame(border);
  expectRect(*top, {0, 0, 400, 20});
  expectRect(*bottom, {0, 270, 400, 30});
  expectRect(*left, {0, 20, 40, 250});
  expectRect(*right, {330, 20, 70, 250});
  expectRect(*center, {40, 20, 290, 250});
  const Vec2 min = minimumSize(border, ui.ctx());
  EXPECT_FLOAT_EQ(min.x, 40 + 10 + 70);
  EXPECT_FLOAT_EQ(min.y, 20 + 30 + 10);
}

// With top, left and right null, the centre starts at the origin and takes all but the bottom's
// 30.
TEST(BorderLayout, MissingPartsLeaveTheirSpaceToTheCentre) {
  Headless ui({400, 300});
  auto bottom = std::make_shared<Box>(60, 30), center = std::make_shared<Box>(10, 10);
  Border border(nullptr, bottom, nullptr, nullptr, center);
  ui.frame(border);
  expectRect(*bottom, {0, 270, 400, 30});
  expectRect(*center, {0, 0, 400, 270});
}

// The boxes leave 300-40-60=200, split evenly, 100 to each spacer; spacers add nothing to the
// minimum, which is the widest box and the boxes' heights (40+60).
TEST(VBoxLayout, SpacersShareTheHeightTheOthersLeave) {
  Headless ui({200, 300});
  auto s1 = std::make_shared<Spacer>(), s2 = std::make_shared<Spacer>();
  auto a = std::make_shared<Box>(80, 40), b = std::make_shared<Box>(120, 60);
  VBox box({s1, a, b, s2});
  ui.frame(box);
  expectRect(*s1, {0, 0, 200, 100});
  expectRect(*a, {0, 100, 200, 40});
  expectRect(*b, {0, 140, 200, 60});
  expectRect(*s2, {0, 200, 200, 100});
  const Vec2 min = minimumSize(box, ui.ctx());
  EXPECT_FLOAT_EQ(min.x, 120);
  EXPECT_FLOAT_EQ(min.y, 100);
}

// Without spacers the 200 left over stays below the last child.
TEST(VBoxLayout, WithoutSpacersChildrenStackFromTheTop) {
  Headless ui({200, 300});
  auto a = std::make_shared<Box>(80, 40), b = std::make_shared<Box>(120, 60);
  VBox box({a, b});
  ui.frame(box);
  expectRect(*a, {0, 0, 200, 40});
  expectRect(*b, {0, 40, 200, 60});
}

// Padding scales with the display: at scale 2 the child loses twice the doubled pad in each
// dimension.
TEST(PaddedLayout, ThemePaddingTimesScaleOnEverySide) {
  for (float scale : {1.0f, 2.0f}) {
    Headless ui({200, 100}, scale);
    const float pad = ui.theme().Size(SizeName::Padding) * scale;
    auto child = std::make_shared<Box>(30, 20);
    Padded padded(child);
    ui.frame(padded);
    expectRect(*child, {pad, pad, 200 - 2 * pad, 100 - 2 * pad});
    const Vec2 min = minimumSize(padded, ui.ctx());
    EXPECT_FLOAT_EQ(min.x, 30 + 2 * pad);
    EXPECT_FLOAT_EQ(min.y, 20 + 2 * pad);
  }
}

// The spacers around label and entry centre them in the padded area: label.y = pad +
// (200-2·pad-contentH)/2, and the entry starts right where the label ends.
TEST(Layouts, NestLikeTheLoginView) {
  Headless ui({300, 200});
  auto label = std::make_shared<Label>("enter username:");
  auto entry = std::make_shared<Entry>();
  Padded login(std::make_shared<VBox>(std::vector<std::shared_ptr<Widget>>{
      std::make_shared<Spacer>(), label, entry, std::make_shared<Spacer>()}));
  ui.frame(login);
  const float pad = ui.theme().Size(SizeName::Padding);
  const Context ctx = ui.ctx();
  const float contentH = label->minSize(ctx).y + entry->minSize(ctx).y;
  EXPECT_FLOAT_EQ(label->rect().x, pad);
  EXPECT_FLOAT_EQ(label->rect().w, 300 - 2 * pad);
  EXPECT_FLOAT_EQ(label->rect().y, pad + (200 - 2 * pad - contentH) / 2);
  EXPECT_FLOAT_EQ(entry->rect().y, label->rect().y + label->rect().h);
  EXPECT_GT(label->rect().h, 0);
}

}  // namespace
}  // namespace toolkit
