// The application, its settings and its one window. Create and use on the main thread, except
// App::runOnUiThread, which any thread may call.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "toolkit/theme.h"
#include "toolkit/widget.h"

namespace toolkit {

class Settings {
 public:
  virtual ~Settings() = default;
  // Installs the theme that all drawing uses from the next frame on.
  virtual void setTheme(std::shared_ptr<const Theme> theme) = 0;
  virtual std::shared_ptr<const Theme> theme() const = 0;
  // The toolkit's own variant: its environment setting, else the OS preference, else dark.
  virtual ThemeVariant variant() const = 0;
};

class Window {
 public:
  virtual ~Window() = default;
  // Replaces the content, which fills the window; the window grows to fit its minimum size and
  // cannot be made smaller than it. A focused widget that leaves the window loses the focus.
  virtual void setContent(std::shared_ptr<Widget> content) = 0;
  // Shows the window and runs the event loop on the main thread. Returns as soon as the loop
  // ends, when the window is closed or the console asks the process to quit (interrupt, close,
  // log-off, shut-down), and before anything is torn down: the window and its drawing state go
  // with the App, so a program that ends its process without destroying the App never waits for
  // them. Runs the loop once; a later call returns at once.
  virtual void showAndRun() = 0;
};

class App {
 public:
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  Settings& settings();
  Window& newWindow(std::string title);
  // Queues fn and returns at once; the UI thread runs queued functions in order.
  void runOnUiThread(std::function<void()> fn);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace toolkit
