// The driver's Windows platform layer: the per-user theme preference and the title bar. The
// console quit watch needs a signal from outside: console_quit_test.py.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include "toolkit/driver/platform.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <ostream>
#include <vector>

namespace {

using toolkit::ThemeVariant;
using toolkit::driver::osThemePreference;

constexpr const wchar_t* kPersonalize =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t* kLightTheme = L"AppsUseLightTheme";

struct PreferenceCase {
  const char* name;
  std::optional<DWORD> type;  // none: the value is missing
  std::vector<BYTE> data;
  std::optional<ThemeVariant> expected;
};
void PrintTo(const PreferenceCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<BYTE> dword(DWORD v) {
  return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
          static_cast<BYTE>(v >> 24)};
}

// Sets the user's preference for one case and puts the user's own value back afterwards.
class ThemePreference : public ::testing::TestWithParam<PreferenceCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kPersonalize, 0, nullptr, 0,
                              KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, nullptr),
              ERROR_SUCCESS);
    DWORD size = 0;
    if (RegQueryValueExW(key_, kLightTheme, nullptr, &savedType_, nullptr, &size) ==
        ERROR_SUCCESS) {
      saved_.emplace(size);
      RegQueryValueExW(key_, kLightTheme, nullptr, &savedType_, saved_->data(), &size);
    }
  }
  void TearDown() override {
    if (saved_) {
      RegSetValueExW(key_, kLightTheme, 0, savedType_, saved_->data(),
                     static_cast<DWORD>(saved_->size()));
    } else {
      RegDeleteValueW(key_, kLightTheme);
    }
    RegCloseKey(key_);
  }

  void set(const PreferenceCase& c) {
    if (!c.type) {
      RegDeleteValueW(key_, kLightTheme);
      return;
    }
    ASSERT_EQ(RegSetValueExW(key_, kLightTheme, 0, *c.type, c.data.data(),
                             static_cast<DWORD>(c.data.size())),
              ERROR_SUCCESS);
  }

  HKEY key_ = nullptr;
  DWORD savedType_ = 0;
  std::optional<std::vector<BYTE>> saved_;
};

TEST_P(ThemePreference, FollowsAppsUseLightTheme) {
  set(GetParam());
  EXPECT_EQ(osThemePreference(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, ThemePreference,
    ::testing::Values(PreferenceCase{"missing", std::nullopt, {}, std::nullopt},
                      PreferenceCase{"zero_is_dark", REG_DWORD, dword(0), toolkit::kVariantDark},
                      PreferenceCase{"one_is_light", REG_DWORD, dword(1), toolkit::kVariantLight},
                      PreferenceCase{"other_nonzero_is_light", REG_DWORD, dword(0x80000000u),
                                     toolkit::kVariantLight},
                      PreferenceCase{"text_is_no_preference", REG_SZ, {'1', 0, 0, 0}, std::nullopt},
                      PreferenceCase{
                          "short_binary_is_no_preference", REG_BINARY, {1}, std::nullopt}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The title bar takes the OS preference itself, so no setting of the toolkit's can reach it.
// Wine keeps no title bar variant to read back: what shows here is that matching it leaves the
// window working. One window only: each window that Wine opens here risks one of its stalls.
TEST(TitleBar, MatchingTheOsLeavesTheWindowWorking) {
  toolkit::driver::matchTitleBarToOs(nullptr);  // nothing to do
  if (glfwInit() != GLFW_TRUE) GTEST_SKIP() << "no GLFW";
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  GLFWwindow* window = glfwCreateWindow(64, 48, "title bar", nullptr, nullptr);
  if (window == nullptr) {
    glfwTerminate();
    GTEST_SKIP() << "no window (no display?)";
  }
  toolkit::driver::matchTitleBarToOs(window);
  glfwPollEvents();
  EXPECT_FALSE(glfwWindowShouldClose(window));
  glfwDestroyWindow(window);
  glfwTerminate();
}

}  // namespace
