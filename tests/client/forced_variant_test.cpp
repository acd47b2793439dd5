// The theme wrapper against a recording theme.
#include "client/forced_variant.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <vector>

namespace client {
namespace {

using toolkit::ColorName;
using toolkit::IconName;
using toolkit::Resource;
using toolkit::SizeName;
using toolkit::TextStyle;
using toolkit::ThemeVariant;

// Answers every lookup with a value that encodes its arguments and records each call.
class RecordingTheme final : public toolkit::Theme {
 public:
  // The first two channels carry the name and the variant, so two equal results mean equal
  // arguments. Each call's variant is logged to show what the wrapper forwarded.
  toolkit::Rgba Color(ColorName name, ThemeVariant variant) const override {
    colorCalls.push_back(variant);
    const auto n = static_cast<std::uint16_t>(name);
    return {n, static_cast<std::uint16_t>(variant), 0x1234, 0xFFFF};
  }
  Resource Font(TextStyle style) const override {
    fontCalls.push_back(style);
    // Packs the three flags into 0–7 (bold 1, italic 2, monospace 4). For example, bold and
    // monospace give 5, "font5", and a one-byte span at bytes[5].
    const int i = (style.bold ? 1 : 0) + (style.italic ? 2 : 0) + (style.monospace ? 4 : 0);
    return {"font" + std::to_string(i), std::span<const std::byte>(bytes.data() + i, 1)};
  }
  Resource Icon(IconName name) const override {
    ++iconCalls;
    const auto i = static_cast<std::size_t>(name);
    // The two-byte span starting at the icon's index must stay inside the 16-byte array.
    return {"icon" + std::to_string(i), std::span<const std::byte>(bytes.data() + i, 2)};
  }
  float Size(SizeName name) const override {
    ++sizeCalls;
    // SizeName::Text converts to 0, so it gives 10.5, the value the last test expects.
    return 10.5f + static_cast<float>(name);
  }

  std::array<std::byte, 16> bytes{};
  // These are mutable because the const overrides still have to record their calls.
  mutable std::vector<ThemeVariant> colorCalls;
  mutable std::vector<TextStyle> fontCalls;
  mutable int iconCalls = 0;
  mutable int sizeCalls = 0;
};

class ForcedVariant : public ::testing::Test {
 protected:
  std::shared_ptr<RecordingTheme> wrapped = std::make_shared<RecordingTheme>();
  forcedVariant dark{wrapped, toolkit::kVariantDark};
};

TEST_F(ForcedVariant, ColourIsTheFixedVariantsWhateverVariantIsAsked) {
  for (const ColorName name : {ColorName::Background, ColorName::Foreground, ColorName::Focus}) {
    // The expected value comes from a separate instance, so this reference call does not add to
    // wrapped's log.
    const auto expected = RecordingTheme{}.Color(name, toolkit::kVariantDark);
    for (const ThemeVariant asked : {ThemeVariant{0}, ThemeVariant{1}, ThemeVariant{7},
                                     std::numeric_limits<ThemeVariant>::max()}) {
      EXPECT_EQ(dark.Color(name, asked), expected)
          << "name " << static_cast<int>(name) << ", variant " << asked;
    }
  }
  // Three names times four asked variants make 12 calls, and every one must carry kVariantDark.
  EXPECT_EQ(wrapped->colorCalls, std::vector<ThemeVariant>(12, toolkit::kVariantDark));
}

TEST_F(ForcedVariant, ColourFollowsTheFieldNotTheArgument) {
  const forcedVariant light{wrapped, toolkit::kVariantLight};
  EXPECT_EQ(light.Color(ColorName::Background, toolkit::kVariantDark),
            RecordingTheme{}.Color(ColorName::Background, toolkit::kVariantLight));
}

TEST_F(ForcedVariant, FontIconAndSizePassThroughWithOneCallEach) {
  const RecordingTheme reference;
  for (const bool bold : {false, true}) {
    for (const bool italic : {false, true}) {
      for (const bool monospace : {false, true}) {
        const TextStyle style{bold, italic, monospace};
        // The right-hand call goes to wrapped directly and logs a second style. Popping it leaves
        // back() as the style the wrapper forwarded.
        EXPECT_EQ(dark.Font(style), wrapped->Font(style));
        wrapped->fontCalls.pop_back();  // drop the reference call
        EXPECT_EQ(wrapped->fontCalls.back(), style);
      }
    }
  }
  // After each reference entry is popped, one entry is left per style: 2×2×2 = 8.
  EXPECT_EQ(wrapped->fontCalls.size(), 8u);
  for (const IconName name : {IconName::Cancel, IconName::Confirm}) {
    // Both sides reach wrapped and nothing is removed, so two names count four calls.
    EXPECT_EQ(dark.Icon(name), wrapped->Icon(name));
  }
  EXPECT_EQ(wrapped->iconCalls, 4);
  for (const SizeName name :
       {SizeName::Text, SizeName::Padding, SizeName::InnerPadding, SizeName::ScrollBar}) {
    // The reference is a separate theme, so sizeCalls counts only the four forwarded calls.
    EXPECT_EQ(dark.Size(name), reference.Size(name));
  }
  EXPECT_EQ(wrapped->sizeCalls, 4);
}

TEST_F(ForcedVariant, HoldsTheWrappedThemeAndTheVariant) {
  EXPECT_EQ(dark.Theme.get(), wrapped.get());
  EXPECT_EQ(dark.variant, toolkit::kVariantDark);
  // This binding compiles only because forcedVariant derives from toolkit::Theme.
  const toolkit::Theme& asTheme = dark;  // usable wherever the toolkit takes a theme
  EXPECT_EQ(asTheme.Size(SizeName::Text), 10.5f);
}

}  // namespace
}  // namespace client
