// The process's hold on the windowing system: GLFW's lifetime, the console-quit watch, and the
// signal that wakes the event loop or ends it.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "toolkit/app.h"
#include "toolkit/ui_queue.h"

namespace toolkit::driver {

// Shared by the UI thread, the console-quit watch and every thread that queues UI work. A wake
// before GLFW is up does nothing (the loop is not running yet either).
class LoopSignal {
 public:
  // Any thread. Makes the loop's wait for events return.
  void wake();
  // Any thread. Asks the loop to end as when its window closes.
  void requestQuit();
  bool quitRequested() const { return quit_.load(); }
  // Main thread, once GLFW is up.
  void setLive();

 private:
  std::atomic<bool> live_{false};
  std::atomic<bool> quit_{false};
};

// Create once, on the main thread, before any other thread of the process starts. Installs the
// console-quit watch, then initialises GLFW for the rest of the process; if that fails it writes
// the reason to standard error and ends the process with status 1.
class Desktop {
 public:
  Desktop();
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  const std::shared_ptr<LoopSignal>& signal() const { return signal_; }

  // The window and its event loop. settings and queue must outlive it.
  std::unique_ptr<Window> newWindow(std::string title, const Settings& settings, UiQueue& queue);

 private:
  std::shared_ptr<LoopSignal> signal_ = std::make_shared<LoopSignal>();
};

// Writes "what" to standard error (GLFW's errors are written as they happen) and ends the process
// with status 1, without running static destructors while other threads may still be working.
[[noreturn]] void failAndExit(const char* what);

}  // namespace toolkit::driver
