#include "toolkit/app.h"

#include <utility>

#include "toolkit/driver/desktop.h"
#include "toolkit/driver/settings.h"
#include "toolkit/ui_queue.h"

namespace toolkit {

// Members are built in this order and torn down in reverse: the desktop (console watch, GLFW)
// comes first and goes last.
struct App::Impl {
  driver::Desktop desktop;
  driver::DesktopSettings settings;
  UiQueue queue{[signal = desktop.signal()] { signal->wake(); }};
  std::unique_ptr<Window> window;
};

App::App() : impl_(std::make_unique<Impl>()) {}

App::~App() = default;

Settings& App::settings() {
  return impl_->settings;
}

Window& App::newWindow(std::string title) {
  // The toolkit has one window; asking again is a mistake of the program, not of the user.
  if (impl_->window) driver::failAndExit("the application has one window only");
  impl_->window = impl_->desktop.newWindow(std::move(title), impl_->settings, impl_->queue);
  return *impl_->window;
}

void App::runOnUiThread(std::function<void()> fn) {
  impl_->queue.post(std::move(fn));
}

}  // namespace toolkit
