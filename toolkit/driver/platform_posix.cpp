/*
 * Blocks the quit signals in the calling thread, so later threads inherit the block, and hands
 * them to a detached thread that sigwaits and calls onQuit for each one; the OS theme queries do
 * nothing here.
 */
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "toolkit/driver/platform.h"

namespace toolkit::driver {

void watchConsoleQuit(std::function<void()> onQuit) {
  sigset_t quitSignals;
  sigemptyset(&quitSignals);
  sigaddset(&quitSignals, SIGINT);
  sigaddset(&quitSignals, SIGTERM);
  sigaddset(&quitSignals, SIGHUP);
  // Threads inherit the mask, so every later thread leaves these signals to sigwait below.
  if (const int err = pthread_sigmask(SIG_BLOCK, &quitSignals, nullptr); err != 0) {
    std::fprintf(stderr, "cannot block quit signals: %s\n", std::strerror(err));
    return;
  }
  std::thread([quitSignals, onQuit = std::move(onQuit)] {
    for (;;) {
      int signal = 0;
      // A failed sigwait just loops again; the thread runs until the process ends.
      if (sigwait(&quitSignals, &signal) == 0) onQuit();
    }
  }).detach();
}

std::optional<ThemeVariant> osThemePreference() {
  return std::nullopt;
}

void matchTitleBarToOs(GLFWwindow*) {}

}  // namespace toolkit::driver
