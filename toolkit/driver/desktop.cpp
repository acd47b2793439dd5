#include "toolkit/driver/desktop.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>

#include "toolkit/driver/desktop_window.h"
#include "toolkit/driver/platform.h"

namespace toolkit::driver {

void LoopSignal::wake() {
  if (live_.load()) glfwPostEmptyEvent();
}

void LoopSignal::requestQuit() {
  quit_.store(true);
  wake();
}

void LoopSignal::setLive() {
  live_.store(true);
}

namespace {

void reportGlfwError(int code, const char* description) {
  std::fprintf(stderr, "GLFW error %d: %s\n", code, description);
}

}  // namespace

[[noreturn]] void failAndExit(const char* what) {
  // GLFW's own reason is already out through the error callback.
  std::fprintf(stderr, "%s\n", what);
  std::fflush(nullptr);
  std::_Exit(1);
}

Desktop::Desktop() {
  watchConsoleQuit([signal = signal_] { signal->requestQuit(); });
  glfwSetErrorCallback(reportGlfwError);
  if (glfwInit() != GLFW_TRUE) failAndExit("cannot start the window system");
  signal_->setLive();
}

// GLFW stays up until the process ends: terminating it unloads the OpenGL driver, whose own
// allocations would then look like leaks of ours, and an exiting process gains nothing by it.
// The signal stays live too, so a late wake from another thread still reaches a working GLFW.
Desktop::~Desktop() = default;

std::unique_ptr<Window> Desktop::newWindow(std::string title, const Settings& settings,
                                           UiQueue& queue) {
  return std::make_unique<DesktopWindow>(std::move(title), settings, queue, *signal_);
}

}  // namespace toolkit::driver
