// The application's settings: the installed theme and the toolkit's own light or dark variant.
// Main (UI) thread only.
#pragma once

#include <memory>
#include <optional>

#include "toolkit/app.h"

namespace toolkit::driver {

// The toolkit's own variant: TOOLKIT_THEME's value ("light" or "dark"; anything else is
// ignored), else the OS preference, else dark. envValue is null when the variable is unset.
ThemeVariant pickVariant(const char* envValue, std::optional<ThemeVariant> osPreference);

class DesktopSettings : public Settings {
 public:
  // Reads the environment and the OS preference once.
  DesktopSettings();

  void setTheme(std::shared_ptr<const Theme> theme) override;
  std::shared_ptr<const Theme> theme() const override { return theme_; }
  ThemeVariant variant() const override { return variant_; }

 private:
  std::shared_ptr<const Theme> theme_;
  ThemeVariant variant_;
};

}  // namespace toolkit::driver
