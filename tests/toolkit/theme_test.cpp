// The default theme and how applyTheme maps it onto ImGui's style.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "headless.h"
#include "toolkit/color.h"
#include "toolkit/frame.h"
#include "toolkit/widgets.h"

namespace toolkit {
namespace {

using testing::Headless;

// Rgba holds 16-bit channels, and toImU32 keeps only the high byte, without rounding.
TEST(Colors, EightBitChannelIsTheHighByte) {
  EXPECT_EQ(toImU32(Rgba::grey8(150)), IM_COL32(150, 150, 150, 255));
  EXPECT_EQ(toImU32(Rgba::white()), IM_COL32(255, 255, 255, 255));
  EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(toImVec4(Rgba::grey8(150))),
            IM_COL32(150, 150, 150, 255));
  // 0x12FF becomes 0x12 rather than rounding to 0x13; likewise 0x56AB gives 0x56 and 0x7801 gives
  // 0x78.
  EXPECT_EQ(toImU32({0x12FF, 0x3400, 0x56AB, 0x7801}), IM_COL32(0x12, 0x34, 0x56, 0x78));
}

// Rec. 709 weights on the raw 16-bit channels scaled to 0..1, with no gamma step: a rough
// brightness for telling dark from light.
double luminance(Rgba c) {
  return (0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b) / 65535.0;
}

TEST(DefaultTheme, DarkIsDarkLightIsLightAnyOtherVariantIsDark) {
  const auto theme = defaultTheme();
  const Rgba dark = theme->Color(ColorName::Background, kVariantDark);
  const Rgba light = theme->Color(ColorName::Background, kVariantLight);
  EXPECT_LT(luminance(dark), 0.2);
  EXPECT_GT(luminance(light), 0.8);
  // A variant that is neither dark nor light, here 7, gets the dark colours.
  EXPECT_EQ(theme->Color(ColorName::Background, 7), dark);
  EXPECT_GT(luminance(theme->Color(ColorName::Foreground, kVariantDark)), 0.7);
  EXPECT_LT(luminance(theme->Color(ColorName::Foreground, kVariantLight)), 0.3);
}

TEST(DefaultTheme, FontIsTheEmbeddedTrueTypeFileAndSizesArePositive) {
  const auto theme = defaultTheme();
  const Resource font = theme->Font({});
  ASSERT_GT(font.content.size(), 100'000u);
  // 00 01 are the first bytes of the TrueType version tag 0x00010000.
  EXPECT_EQ(font.content[0], std::byte{0});
  EXPECT_EQ(font.content[1], std::byte{1});
  // Asking for bold returns the same font resource.
  EXPECT_EQ(theme->Font({.bold = true}), font);
  for (SizeName s :
       {SizeName::Text, SizeName::Padding, SizeName::InnerPadding, SizeName::ScrollBar})
    EXPECT_GT(theme->Size(s), 0);
  // Repeated calls return the same shared pointer.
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
  // The ui is built with the case's scale and variant, so ctx carries both into applyTheme.
  Headless ui({640, 480}, c.scale, c.variant);
  const Context ctx = ui.ctx();
  ImGuiStyle style;
  // applyTheme fills a freshly made ImGuiStyle, so the result depends only on ctx.
  applyTheme(style, ctx);
  // Both sides are compared as 8-bit ImU32 values, so float rounding in ImVec4 cannot cause a
  // mismatch.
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
  // Each ImGui colour slot must equal the theme colour of its pair for the case's variant.
  for (const auto& p : pairs)
    EXPECT_EQ(u32(style.Colors[p.slot]), toImU32(ui.theme().Color(p.name, c.variant)))
        << "slot " << p.slot;
  // Sizes scale linearly: at scale 1.5, the InnerPadding size times 1.5 on both axes.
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

// WCAG's relative luminance of the colour as drawn (8-bit sRGB channels).
double relativeLuminance(Rgba c) {
  // The channel's high byte is scaled to 0..1, then converted from sRGB to linear light: the
  // straight segment up to 0.04045, the 2.4 power curve above it.
  const auto linear = [](std::uint16_t channel) {
    const double v = (channel >> 8) / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// WCAG's contrast ratio, from 1 (equal) to 21 (black on white).
double contrast(Rgba a, Rgba b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  // The 0.05 terms keep the ratio finite. Pure white on pure black gives (1 + 0.05) / (0 + 0.05) =
  // 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class ContrastTest : public ::testing::TestWithParam<StyleCase> {};

// What a user must tell apart: text at 4.5:1, a component's boundary at 3:1 against what is
// next to it, and the focus ring at 3:1 against what its pixels show without the focus (the
// outline it covers, the window around a list, an entry's or a button's fill, a selected row).
TEST_P(ContrastTest, TextAndBoundariesStandOutFromWhatTheyAreDrawnOn) {
  const ThemeVariant variant = GetParam().variant;
  // Each colour comes from the one process-wide default theme, in the case's variant.
  const auto color = [&](ColorName name) { return defaultTheme()->Color(name, variant); };
  const struct {
    const char* what;
    ColorName front, back;
    double minimum;
  } cases[] = {
      {"label", ColorName::Foreground, ColorName::Background, 4.5},
      {"typed text", ColorName::Foreground, ColorName::InputBackground, 4.5},
      {"placeholder", ColorName::Placeholder, ColorName::InputBackground, 4.5},
      {"button text", ColorName::Foreground, ColorName::Button, 4.5},
      {"outline on the window", ColorName::Border, ColorName::Background, 3},
      {"outline on an entry", ColorName::Border, ColorName::InputBackground, 3},
      {"focus over the outline", ColorName::Focus, ColorName::Border, 3},
      {"focus on the window", ColorName::Focus, ColorName::Background, 3},
      {"focus on an entry", ColorName::Focus, ColorName::InputBackground, 3},
      {"focus on a button", ColorName::Focus, ColorName::Button, 3},
      {"focus on a hovered button", ColorName::Focus, ColorName::ButtonHovered, 3},
      {"focus on a pressed button", ColorName::Focus, ColorName::ButtonPressed, 3},
      {"focus on a selected row", ColorName::Focus, ColorName::Selection, 3},
      {"scroll bar thumb", ColorName::ScrollBar, ColorName::Background, 3},
  };
  // Each pair must reach its minimum, and the failure message names the pair.
  for (const auto& c : cases)
    EXPECT_GE(contrast(color(c.front), color(c.back)), c.minimum) << c.what;

  // The placeholder is plainly a hint: typed text stands out at least twice as much.
  EXPECT_GE(contrast(color(ColorName::Foreground), color(ColorName::InputBackground)),
            2 * contrast(color(ColorName::Placeholder), color(ColorName::InputBackground)));
}

// Only dark and light are checked; the scale in StyleCase plays no part in contrast.
INSTANTIATE_TEST_SUITE_P(Variants, ContrastTest,
                         ::testing::Values(StyleCase{"Dark", kVariantDark, 1},
                                           StyleCase{"Light", kVariantLight, 1}),
                         [](const ::testing::TestParamInfo<StyleCase>& tp) {
                           return tp.param.name;
                         });

TEST(Contrast, MessageRowsReadOnTheDarkWindow) {
  const Rgba background = defaultTheme()->Color(ColorName::Background, kVariantDark);
  // Grey 150 and white rows must both read at 4.5:1 on the dark background.
  EXPECT_GE(contrast(Rgba::grey8(150), background), 4.5);
  EXPECT_GE(contrast(Rgba::white(), background), 4.5);
  // Opaque black against white pins the formula to its top value of exactly 21.
  EXPECT_DOUBLE_EQ(contrast(Rgba::white(), {0, 0, 0, 0xFFFF}), 21);
}

TEST(DrawFrame, EntriesAndButtonsShowTheirOutline) {
  for (const bool entry : {true, false}) {
    Headless ui({320, 240});
    // The explicit shared_ptr<Widget> gives both branches of the conditional the same type.
    std::shared_ptr<Widget> widget = entry ? std::shared_ptr<Widget>(std::make_shared<Entry>())
                                           : std::make_shared<Button>("Update", nullptr);
    // The widget is the Border's only child.
    Border root(nullptr, widget, nullptr, nullptr, nullptr);
    ui.frame(root);
    // The border colour must appear in the draw data for both the entry and the button.
    EXPECT_TRUE(Headless::drewColor(toImU32(ui.ctx().color(ColorName::Border))))
        << (entry ? "entry" : "button");
  }
}

TEST(DrawFrame, FillsTheDisplayWithTheBackground) {
  Headless ui({320, 240}, 1, kVariantLight);
  Spacer root;
  ui.frame(root);
  // The root gets the whole 320 x 240 display.
  EXPECT_FLOAT_EQ(root.rect().w, 320);
  EXPECT_FLOAT_EQ(root.rect().h, 240);
  // The light background colour is drawn.
  EXPECT_TRUE(Headless::drewColor(toImU32(ui.ctx().color(ColorName::Background))));
}

}  // namespace
}  // namespace toolkit
