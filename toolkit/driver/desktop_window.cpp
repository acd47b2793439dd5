#include "toolkit/driver/desktop_window.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "toolkit/driver/desktop.h"
#include "toolkit/driver/frame_pacing.h"
#include "toolkit/driver/imgui_session.h"
#include "toolkit/driver/platform.h"
#include "toolkit/frame.h"

namespace toolkit::driver {

namespace {

// The window opens hidden at this size and takes its first size before it is shown.
constexpr int kProvisionalWidth = 640;
constexpr int kProvisionalHeight = 480;
// The first size, in logical pixels (times the content scale), unless the content needs more:
// room for a stretch of conversation.
constexpr Vec2 kFirstSize = {480, 360};

int pixels(float size) {
  return std::max(1, static_cast<int>(std::ceil(size)));
}

}  // namespace

DesktopWindow::DesktopWindow(std::string title, const Settings& settings, UiQueue& queue,
                             LoopSignal& signal)
    : title_(std::move(title)), settings_(settings), queue_(queue), signal_(signal) {}

DesktopWindow::~DesktopWindow() {
  close();
}

void DesktopWindow::setContent(std::shared_ptr<Widget> content) {
  newContent_ = std::move(content);
  hasNewContent_ = true;
  requestFrames();
}

void DesktopWindow::showAndRun() {
  if (signal_.quitRequested()) return;
  if (window_ == nullptr) open();
  FramePacer pacer(refreshPeriod(displayRefreshRate()), kWorkBudget);
  while (!shouldEnd()) {
    const LoopState state{.inputWaiting = !input_.empty(),
                          .frameWanted = framesWanted_ > 0,
                          .workPending = queue_.hasPending()};
    const LoopStep step = pacer.next(state, Clock::now());
    switch (step.action) {
      case LoopStep::Action::Draw:
        pacer.frameStarted(Clock::now());
        drawOneFrame();
        break;
      case LoopStep::Action::RunWork:
        queue_.runPending(step.budget);
        requestFrames();
        break;
      case LoopStep::Action::Wait:
        // A wait with an end looks at the queue when it ends; one without needs a wake.
        if (step.waitHasEnd) {
          queue_.holdWakes();
        } else if (queue_.armWake()) {
          continue;
        }
        waitForEvents(step);
        continue;  // the wait took the events in
    }
    glfwPollEvents();  // input that came meanwhile goes ahead of further work
  }
}

void DesktopWindow::waitForEvents(const LoopStep& step) {
  if (!step.waitHasEnd) {
    glfwWaitEvents();
    return;
  }
  const std::chrono::duration<double> left = step.waitEnd - Clock::now();
  if (left.count() > 0) glfwWaitEventsTimeout(left.count());
}

bool DesktopWindow::shouldEnd() const {
  return glfwWindowShouldClose(window_) || signal_.quitRequested();
}

int DesktopWindow::displayRefreshRate() {
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
  return mode != nullptr ? mode->refreshRate : 0;
}

void DesktopWindow::open() {
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  window_ =
      glfwCreateWindow(kProvisionalWidth, kProvisionalHeight, title_.c_str(), nullptr, nullptr);
  if (window_ == nullptr) failAndExit("cannot open the window");
  glfwMakeContextCurrent(window_);
  glfwSwapInterval(1);
  installCallbacks();
  session_ = std::make_unique<ImguiSession>(window_);

  // Where the window goes is the window manager's choice; only its size is ours.
  const auto theme = settings_.theme();
  const Context ctx = frameContext(*theme);
  session_->useFonts(theme);
  takeNewContent();
  fitContent(ctx, Size{pixels(kFirstSize.x * ctx.scale), pixels(kFirstSize.y * ctx.scale)});
  fitPending_ = false;

  matchTitleBarToOs(window_);
  glfwShowWindow(window_);
  requestFrames();
}

void DesktopWindow::close() {
  if (window_ == nullptr) return;
  session_.reset();
  glfwDestroyWindow(window_);
  window_ = nullptr;
}

float DesktopWindow::contentScale() const {
  float x = 1, y = 1;
  glfwGetWindowContentScale(window_, &x, &y);
  const float scale = std::max(x, y);
  return scale > 0 ? scale : 1.0f;
}

Context DesktopWindow::frameContext(const Theme& theme) {
  // GLFW follows the focus events as they come (the callback also asks for frames), so a window
  // that stops being the active one is drawn without its focus ring and caret at once.
  return Context{theme,          settings_.variant(),
                 contentScale(), session_ ? session_->glyphRequests() : nullptr,
                 &focus_,        glfwGetWindowAttrib(window_, GLFW_FOCUSED) == GLFW_TRUE};
}

void DesktopWindow::takeNewContent() {
  if (!hasNewContent_) return;
  content_ = std::move(newContent_);
  newContent_.reset();
  hasNewContent_ = false;
  fitPending_ = true;
}

void DesktopWindow::fitContent(const Context& ctx, std::optional<Size> size) {
  const Vec2 min = content_ ? minimumSize(*content_, ctx) : Vec2{};
  const int minWidth = pixels(min.x), minHeight = pixels(min.y);
  // The window manager keeps the user from making the window smaller than this.
  glfwSetWindowSizeLimits(window_, minWidth, minHeight, GLFW_DONT_CARE, GLFW_DONT_CARE);
  int width = 0, height = 0;
  glfwGetWindowSize(window_, &width, &height);
  const Size now{width, height};
  const Size want = size.value_or(now);
  const Size fit{std::max(want.width, minWidth), std::max(want.height, minHeight)};
  if (fit.width != now.width || fit.height != now.height)
    glfwSetWindowSize(window_, fit.width, fit.height);
}

void DesktopWindow::drawOneFrame() {
  if (framesWanted_ > 0) --framesWanted_;
  const auto theme = settings_.theme();
  const Context ctx = frameContext(*theme);
  session_->useFonts(theme);
  for (const InputEvent& event : input_.takeFrame()) session_->deliver(event);
  takeNewContent();
  if (fitPending_) fitContent(ctx, std::nullopt);
  fitPending_ = false;

  session_->beginFrame(ctx);
  if (content_) drawFrame(*content_, ctx);
  session_->renderFrame(ctx);
  glfwSwapBuffers(window_);
  // Characters this frame drew without a glyph: once their fonts are in, draw them.
  if (session_->updateGlyphs()) requestFrames();
}

}  // namespace toolkit::driver
