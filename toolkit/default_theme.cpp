// The toolkit's own theme: a dark and a light palette, DejaVu Sans for every text style.
#include <array>
#include <cstddef>
#include <span>

#include "toolkit/theme.h"

namespace toolkit {
namespace embedded {
// Defined by the source generated from the font file at build time.
extern const unsigned char kDejaVuSans[];
extern const std::size_t kDejaVuSansSize;
}  // namespace embedded

namespace {

constexpr Rgba rgb8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
  return {static_cast<std::uint16_t>(r * 257), static_cast<std::uint16_t>(g * 257),
          static_cast<std::uint16_t>(b * 257), static_cast<std::uint16_t>(a * 257)};
}

constexpr std::size_t kColorCount = static_cast<std::size_t>(ColorName::Border) + 1;
using Palette = std::array<Rgba, kColorCount>;

// In ColorName order. The dark palette keeps every grey highlight below level 150 so that text of
// grey 150 stays the brightest grey in a row. Outlines and the scroll bar's thumb stand out by
// 3:1 at least from what they border, the placeholder by 4.5:1 from the entry (WCAG contrast).
// The focus ring differs by 3:1 from whatever it covers: the outline, the window, an entry, a
// button, a selected row; so it is far lighter than the outline on dark, far darker on light.
constexpr Palette kDark = {
    rgb8(30, 31, 34),         // Background
    rgb8(230, 230, 230),      // Foreground
    rgb8(152, 152, 158),      // Placeholder
    rgb8(44, 45, 50),         // InputBackground
    rgb8(58, 60, 66),         // Button
    rgb8(72, 74, 82),         // ButtonHovered
    rgb8(48, 50, 56),         // ButtonPressed
    rgb8(255, 255, 255, 16),  // Hover
    rgb8(38, 70, 112),        // Selection
    rgb8(200, 230, 255),      // Focus
    rgb8(118, 120, 128),      // ScrollBar
    rgb8(56, 58, 62),         // Separator
    rgb8(120, 122, 130),      // Border
};

constexpr Palette kLight = {
    rgb8(246, 246, 246),  // Background
    rgb8(24, 24, 24),     // Foreground
    rgb8(112, 112, 116),  // Placeholder
    rgb8(255, 255, 255),  // InputBackground
    rgb8(226, 226, 230),  // Button
    rgb8(212, 212, 218),  // ButtonHovered
    rgb8(192, 192, 200),  // ButtonPressed
    rgb8(0, 0, 0, 14),    // Hover
    rgb8(176, 204, 240),  // Selection
    rgb8(0, 40, 120),     // Focus
    rgb8(136, 136, 140),  // ScrollBar
    rgb8(214, 214, 214),  // Separator
    rgb8(128, 128, 134),  // Border
};

class DefaultTheme final : public Theme {
 public:
  Rgba Color(ColorName name, ThemeVariant variant) const override {
    const auto index = static_cast<std::size_t>(name);
    if (index >= kColorCount) return rgb8(255, 0, 255);
    // Only light asks for the light palette; any other value is dark.
    return variant == kVariantLight ? kLight[index] : kDark[index];
  }

  Resource Font(TextStyle) const override {
    return {"DejaVuSans.ttf",
            std::as_bytes(std::span(embedded::kDejaVuSans, embedded::kDejaVuSansSize))};
  }

  // No icon is drawn by the toolkit yet: the names resolve to empty resources.
  Resource Icon(IconName name) const override {
    return {name == IconName::Cancel ? "cancel" : "confirm", {}};
  }

  float Size(SizeName name) const override {
    switch (name) {
      case SizeName::Text:
        return 16;
      case SizeName::Padding:
        return 4;
      case SizeName::InnerPadding:
        return 4;
      case SizeName::ScrollBar:
        return 12;
    }
    return 0;
  }
};

}  // namespace

std::shared_ptr<const Theme> defaultTheme() {
  // One immutable instance for the whole process; lookups are safe from any thread.
  static const std::shared_ptr<const Theme> theme = std::make_shared<DefaultTheme>();
  return theme;
}

}  // namespace toolkit
