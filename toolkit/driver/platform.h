// What differs between operating systems inside the driver. One implementation file per
// platform (platform_posix.cpp, platform_win32.cpp); CMake picks one.
#pragma once

#include <functional>
#include <optional>

#include "toolkit/theme.h"

struct GLFWwindow;

namespace toolkit::driver {

// Installs, once, a watch on the console's requests to quit: SIGINT, SIGTERM and SIGHUP on
// POSIX; Ctrl+C, Ctrl+Break, close, log-off and shut-down on Windows. onQuit runs on a thread of
// the watch's own (never in a signal handler), may run more than once, and must be safe to call
// from any thread. Call before any other thread of the process is started.
void watchConsoleQuit(std::function<void()> onQuit);

// The operating system's per-user light or dark preference, if it has one.
std::optional<ThemeVariant> osThemePreference();

// Makes the window's title bar dark or light after the OS preference alone, where the OS draws
// it: the toolkit's own setting does not reach the title bar. Without an OS preference, or where
// the OS draws no title bar, it leaves the title bar as the OS drew it.
void matchTitleBarToOs(GLFWwindow* window);

}  // namespace toolkit::driver
