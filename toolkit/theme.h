// The theme interface: every colour, font, icon and size the toolkit draws with comes from the
// installed theme. Lookups may be called on any thread; implementations are immutable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace toolkit {

using ThemeVariant = std::uint64_t;
inline constexpr ThemeVariant kVariantDark = 0;
inline constexpr ThemeVariant kVariantLight = 1;

// 16 bits a channel; alpha 0xFFFF is opaque.
struct Rgba {
  std::uint16_t r = 0, g = 0, b = 0, a = 0xFFFF;

  // An opaque grey from an 8-bit level (150 -> 0x9696 a channel).
  static constexpr Rgba grey8(std::uint8_t level) {
    const auto v = static_cast<std::uint16_t>(level * 257);
    return {v, v, v, 0xFFFF};
  }
  static constexpr Rgba white() { return {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}; }
  bool operator==(const Rgba&) const = default;
};

enum class ColorName {
  Background,       // window
  Foreground,       // text
  Placeholder,      // an empty entry's hint
  InputBackground,  // entries
  Button,
  ButtonHovered,
  ButtonPressed,
  Hover,      // a row under the pointer
  Selection,  // selected row, selected text
  Focus,      // the ring around what holds the keyboard focus
  ScrollBar,  // the scroll bar's thumb
  Separator,
  Border,  // the outline of entries and buttons
};

enum class IconName { Cancel, Confirm };

struct TextStyle {
  bool bold = false;
  bool italic = false;
  bool monospace = false;
  bool operator==(const TextStyle&) const = default;
};

enum class SizeName {
  Text,          // the standard text size, logical pixels
  Padding,       // around a padded container's child
  InnerPadding,  // inside entries and buttons
  ScrollBar,     // scroll bar width
};

// A font file or an icon image; the bytes live as long as the theme.
struct Resource {
  std::string name;
  std::span<const std::byte> content;
  bool operator==(const Resource& o) const {
    return name == o.name && content.data() == o.content.data() &&
           content.size() == o.content.size();
  }
};

// Slot order is part of the interface: Color, Font, Icon, Size.
class Theme {
 public:
  virtual ~Theme() = default;
  virtual Rgba Color(ColorName name, ThemeVariant variant) const = 0;
  virtual Resource Font(TextStyle style) const = 0;
  virtual Resource Icon(IconName name) const = 0;
  virtual float Size(SizeName name) const = 0;
};

// The toolkit's own theme, with a dark and a light palette. Lives for the whole process.
std::shared_ptr<const Theme> defaultTheme();

}  // namespace toolkit
