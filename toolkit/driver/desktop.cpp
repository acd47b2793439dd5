#include "toolkit/driver/desktop.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>

#include "toolkit/driver/desktop_window.h"
#include "toolkit/driver/platform.h"

namespace toolkit::driver {

void LoopSignal::wake() {
  std::lock_guard lock(mutex_);
  if (live_) glfwPostEmptyEvent();
}

void LoopSignal::requestQuit() {
  quit_.store(true);
  wake();
}

void LoopSignal::setLive(bool live) {
  std::lock_guard lock(mutex_);
  live_ = live;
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
  signal_->setLive(true);
}

Desktop::~Desktop() {
  signal_->setLive(false);
  glfwTerminate();
}

std::unique_ptr<Window> Desktop::newWindow(std::string title, const Settings& settings,
                                           UiQueue& queue) {
  return std::make_unique<DesktopWindow>(std::move(title), settings, queue, *signal_);
}

}  // namespace toolkit::driver
