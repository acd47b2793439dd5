// The theme wrapper that keeps the window's colours in one variant, whatever variant the toolkit
// asks for. Immutable once built, so its lookups are safe on any thread.
#pragma once

#include <memory>

#include "toolkit/theme.h"

namespace client {

// Named as the rest of the system knows it. Colour lookups use `variant`; fonts, icons and
// sizes are the wrapped theme's, passed through untouched.
struct forcedVariant final : toolkit::Theme {
  // `theme` must not be null; the wrapper shares it for its whole life.
  forcedVariant(std::shared_ptr<const toolkit::Theme> theme, toolkit::ThemeVariant fixedVariant);

  toolkit::Rgba Color(toolkit::ColorName name, toolkit::ThemeVariant ignored) const override;
  toolkit::Resource Font(toolkit::TextStyle style) const override;
  toolkit::Resource Icon(toolkit::IconName name) const override;
  float Size(toolkit::SizeName name) const override;

  const std::shared_ptr<const toolkit::Theme> Theme;  // never null
  const toolkit::ThemeVariant variant;
};

}  // namespace client
