/*
 * Wraps a shared theme and forwards every lookup to it, swapping only the variant of colour
 * lookups for the one fixed at construction.
 */
#include "client/forced_variant.h"

#include <cassert>
#include <utility>

namespace client {

forcedVariant::forcedVariant(std::shared_ptr<const toolkit::Theme> theme,
                             toolkit::ThemeVariant fixedVariant)
    : Theme(std::move(theme)), variant(fixedVariant) {
  assert(Theme != nullptr);
}

// The caller's variant is dropped; each colour comes from the wrapped theme in the fixed variant.
toolkit::Rgba forcedVariant::Color(toolkit::ColorName name, toolkit::ThemeVariant) const {
  return Theme->Color(name, variant);
}

toolkit::Resource forcedVariant::Font(toolkit::TextStyle style) const {
  return Theme->Font(style);
}

toolkit::Resource forcedVariant::Icon(toolkit::IconName name) const {
  return Theme->Icon(name);
}

float forcedVariant::Size(toolkit::SizeName name) const {
  return Theme->Size(name);
}

}  // namespace client
