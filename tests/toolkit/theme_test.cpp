// The default theme and how applyTheme maps it onto ImGui's style.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "headless.h"
#include "toolkit/color.h"
#include "toolkit/frame.h"
#include "toolkit/widgets.h"

namespace toolkit {
namespace {

using testing::Headless;

TEST(Colors, EightBitChannelIsTheHighByte) {
  EXPECT_EQ(toImU32(Rgba::grey8(150)), IM_COL32(150, 150, 150, 255));
  EXPECT_EQ(toImU32(Rgba::white()), IM_COL32(255, 255, 255, 255));
  EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(toImVec4(Rgba::grey8(150))),
            IM_COL32(150, 150, 150, 255));
  EXPECT_EQ(toImU32({0x12FF, 0x3400, 0x56AB, 0x7801}), IM_COL32(0x12, 0x34, 0x56, 0x78));
}

double luminance(Rgba c) {
  return (0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b) / 65535.0;
}

TEST(DefaultTheme, DarkIsDarkLightIsLightAnyOtherVariantIsDark) {
  const auto theme = defaultTheme();
  const Rgba dark = theme->Color(ColorName::Background, kVariantDark);
  const Rgba light = theme->Color(ColorName::Background, kVariantLight);
  EXPECT_LT(luminance(dark), 0.2);
  EXPECT_GT(luminance(light), 0.8);
  EXPECT_EQ(theme->Color(ColorName::Background, 7), dark);
  EXPECT_GT(luminance(theme->Color(ColorName::Foreground, kVariantDark)), 0.7);
  EXPECT_LT(luminance(theme->Color(ColorName::Foreground, kVariantLight)), 0.3);
}

TEST(DefaultTheme, FontIsTheEmbeddedTrueTypeFileAndSizesArePositive) {
  const auto theme = defaultTheme();
  const Resource font = theme->Font({});
  ASSERT_GT(font.content.size(), 100'000u);
  EXPECT_EQ(font.content[0], std::byte{0});
  EXPECT_EQ(font.content[1], std::byte{1});
  EXPECT_EQ(theme->Font({.bold = true}), font);
  for (SizeName s :
       {SizeName::Text, SizeName::Padding, SizeName::InnerPadding, SizeName::ScrollBar})
    EXPECT_GT(theme->Size(s), 0);
  EXPECT_EQ(defaultTheme(), theme) << "one instance for the process";
}

struct StyleCase {
  std::string name;
  ThemeVariant variant;
  float scale;
};
void PrintTo(const StyleCase& c, std::ostream* os) {
  *os << c.name;
}

class ApplyThemeTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(ApplyThemeTest, ColoursFollowTheVariantAndSizesTheScale) {
  const StyleCase& c = GetParam();
  Headless ui({640, 480}, c.scale, c.variant);
  const Context ctx = ui.ctx();
  ImGuiStyle style;
  applyTheme(style, ctx);
  const auto u32 = [](const ImVec4& v) { return ImGui::ColorConvertFloat4ToU32(v); };
  const struct {
    ImGuiCol slot;
    ColorName name;
  } pairs[] = {
      {ImGuiCol_WindowBg, ColorName::Background},
      {ImGuiCol_Text, ColorName::Foreground},
      {ImGuiCol_TextDisabled, ColorName::Placeholder},
      {ImGuiCol_FrameBg, ColorName::InputBackground},
      {ImGuiCol_Button, ColorName::Button},
      {ImGuiCol_ButtonHovered, ColorName::ButtonHovered},
      {ImGuiCol_ButtonActive, ColorName::ButtonPressed},
      {ImGuiCol_TextSelectedBg, ColorName::Selection},
      {ImGuiCol_ScrollbarGrab, ColorName::ScrollBar},
      {ImGuiCol_Separator, ColorName::Separator},
  };
  for (const auto& p : pairs)
    EXPECT_EQ(u32(style.Colors[p.slot]), toImU32(ui.theme().Color(p.name, c.variant)))
        << "slot " << p.slot;
  const float inner = ui.theme().Size(SizeName::InnerPadding) * c.scale;
  EXPECT_FLOAT_EQ(style.FramePadding.x, inner);
  EXPECT_FLOAT_EQ(style.FramePadding.y, inner);
  EXPECT_FLOAT_EQ(style.ScrollbarSize, ui.theme().Size(SizeName::ScrollBar) * c.scale);
}

INSTANTIATE_TEST_SUITE_P(Variants, ApplyThemeTest,
                         ::testing::Values(StyleCase{"Dark", kVariantDark, 1},
                                           StyleCase{"Light", kVariantLight, 1},
                                           StyleCase{"DarkHiDpi", kVariantDark, 2},
                                           StyleCase{"LightHiDpi", kVariantLight, 1.5f}),
                         [](const ::testing::TestParamInfo<StyleCase>& tp) {
                           return tp.param.name;
                         });

TEST(DrawFrame, FillsTheDisplayWithTheBackground) {
  Headless ui({320, 240}, 1, kVariantLight);
  Spacer root;
  ui.frame(root);
  EXPECT_FLOAT_EQ(root.rect().w, 320);
  EXPECT_FLOAT_EQ(root.rect().h, 240);
  EXPECT_TRUE(Headless::drewColor(toImU32(ui.ctx().color(ColorName::Background))));
}

}  // namespace
}  // namespace toolkit
