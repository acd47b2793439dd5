/*
 * Checks that a Button runs its callback once for each full press and release over it, never while
 * held and not when released elsewhere, and that it sizes itself to its text plus inner padding.
 * The fixture puts the button in the bottom slot of a Border in a 300 by 200 window. SetUp draws
 * one frame before each test body, so the button has a laid-out rect that center() can aim at.
 */
#include <gtest/gtest.h>

#include "headless.h"
#include "toolkit/widgets.h"

namespace toolkit {
namespace {

using testing::Headless;

class ButtonTest : public ::testing::Test {
 protected:
  Headless ui{{300, 200}};
  int taps = 0;
  // The lambda captures this, so the callback writes into the fixture's own counter.
  std::shared_ptr<Button> button = std::make_shared<Button>("Update", [this] { ++taps; });
  Border root{nullptr, button, nullptr, nullptr, nullptr};

  void SetUp() override { ui.frame(root); }
  ImVec2 center() const {
    const Rect r = button->rect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
};

TEST_F(ButtonTest, TapsOncePerClick) {
  ui.click(root, center().x, center().y);
  EXPECT_EQ(taps, 1);
  ui.frames(root, 3);
  EXPECT_EQ(taps, 1);
  ui.click(root, center().x, center().y);
  EXPECT_EQ(taps, 2);
}

TEST_F(ButtonTest, HoldingDoesNotRepeatAndReleasingOutsideCancels) {
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = center();
  io.MouseDown[0] = true;
  ui.frames(root, 10);
  EXPECT_EQ(taps, 0);
  io.MouseDown[0] = false;
  ui.frame(root);
  EXPECT_EQ(taps, 1);

  io.MouseDown[0] = true;
  ui.frame(root);
  // The point (5, 5) is at the top left, away from a button pinned to the bottom edge, so the
  // release happens outside it and cancels the tap.
  ui.moveMouse(root, 5, 5);
  io.MouseDown[0] = false;
  ui.frame(root);
  EXPECT_EQ(taps, 1);
}

TEST_F(ButtonTest, NaturalSizeIsTextPlusInnerPaddingAtTheBottomOfABorder) {
  const Context ctx = ui.ctx();
  const float inner = ctx.size(SizeName::InnerPadding);
  const Vec2 min = button->minSize(ctx);
  EXPECT_GT(min.x, 2 * inner);
  EXPECT_FLOAT_EQ(min.y, ctx.size(SizeName::Text) + 2 * inner);
  // The Border pins the bottom slot to the window's lower edge, which is 200 here.
  EXPECT_FLOAT_EQ(button->rect().y + button->rect().h, 200);
}

TEST(InputRow, ButtonKeepsItsWidthAndTheEntryTakesTheRest) {
  Headless ui({500, 200});
  auto entry = std::make_shared<Entry>();
  auto button = std::make_shared<Button>("Update", [] {});
  Border row(nullptr, nullptr, nullptr, button, entry);
  ui.frame(row);
  const float buttonW = button->minSize(ui.ctx()).x;
  EXPECT_FLOAT_EQ(button->rect().w, buttonW);
  EXPECT_FLOAT_EQ(button->rect().x, 500 - buttonW);
  EXPECT_FLOAT_EQ(entry->rect().w, 500 - buttonW);
}

}  // namespace
}  // namespace toolkit
