#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// windows.h first: GLFW's native header relies on its types.
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

#include <utility>

#include "toolkit/driver/platform.h"

namespace toolkit::driver {

namespace {

// The quit callback for the console control handler, which takes no context. Written once by
// watchConsoleQuit before the handler is installed, read only by the handler afterwards.
std::function<void()>& consoleQuitCallback() {
  static std::function<void()> callback;
  return callback;
}

// Runs on a thread that the system creates for each console event.
BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      consoleQuitCallback()();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      consoleQuitCallback()();
      // Windows ends the process as soon as this returns; waiting lets the event loop finish
      // and the process end itself, within the few seconds that Windows grants.
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

using DwmSetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

// dwmapi is loaded at run time so that the program starts where it is missing. Null then.
DwmSetWindowAttributeFn dwmSetWindowAttribute() {
  static const DwmSetWindowAttributeFn fn = []() -> DwmSetWindowAttributeFn {
    HMODULE dwm = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (dwm == nullptr) return nullptr;
    // Through void(*)(): the one cast between function types that GCC does not warn about.
    return reinterpret_cast<DwmSetWindowAttributeFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(dwm, "DwmSetWindowAttribute")));
  }();
  return fn;
}

// DWMWA_USE_IMMERSIVE_DARK_MODE: 20 since Windows 10 20H1, 19 before it.
constexpr DWORD kImmersiveDarkMode = 20;
constexpr DWORD kImmersiveDarkModeBefore20H1 = 19;

}  // namespace

void watchConsoleQuit(std::function<void()> onQuit) {
  consoleQuitCallback() = std::move(onQuit);
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

std::optional<ThemeVariant> osThemePreference() {
  DWORD light = 0;
  DWORD size = sizeof(light);
  const LSTATUS status = RegGetValueW(
      HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
      L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return light != 0 ? kVariantLight : kVariantDark;
}

void matchTitleBarToOs(GLFWwindow* window) {
  const std::optional<ThemeVariant> preference = osThemePreference();
  const DwmSetWindowAttributeFn set = dwmSetWindowAttribute();
  HWND hwnd = window != nullptr ? glfwGetWin32Window(window) : nullptr;
  if (!preference || set == nullptr || hwnd == nullptr) return;
  const BOOL dark = *preference == kVariantDark ? TRUE : FALSE;
  if (FAILED(set(hwnd, kImmersiveDarkMode, &dark, sizeof(dark)))) {
    set(hwnd, kImmersiveDarkModeBefore20H1, &dark, sizeof(dark));
  }
}

}  // namespace toolkit::driver
