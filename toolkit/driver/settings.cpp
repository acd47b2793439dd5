/*
 * Chooses the toolkit's variant once, at construction, from TOOLKIT_THEME and the OS preference;
 * the theme starts as defaultTheme() and setTheme replaces it.
 */
#include "toolkit/driver/settings.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "toolkit/driver/platform.h"

namespace toolkit::driver {

ThemeVariant pickVariant(const char* envValue, std::optional<ThemeVariant> osPreference) {
  if (envValue != nullptr) {
    const std::string_view value(envValue);
    if (value == "light") return kVariantLight;
    if (value == "dark") return kVariantDark;
  }
  // The comparison is exact, so TOOLKIT_THEME=Dark falls through to the OS preference.
  return osPreference.value_or(kVariantDark);
}

DesktopSettings::DesktopSettings()
    : theme_(defaultTheme()),
      variant_(pickVariant(std::getenv("TOOLKIT_THEME"), osThemePreference())) {}

void DesktopSettings::setTheme(std::shared_ptr<const Theme> theme) {
  theme_ = std::move(theme);
}

}  // namespace toolkit::driver
