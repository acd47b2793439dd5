// GLFW's callbacks for the desktop window: input is queued for the frames to take, and anything
// that changes what is on screen asks for frames.
#include <GLFW/glfw3.h>

#include "toolkit/driver/desktop_window.h"

namespace toolkit::driver {

// Relies on installCallbacks having stored this DesktopWindow as the window's user pointer.
DesktopWindow& DesktopWindow::of(GLFWwindow* window) {
  return *static_cast<DesktopWindow*>(glfwGetWindowUserPointer(window));
}

void DesktopWindow::installCallbacks() {
  glfwSetWindowUserPointer(window_, this);
  // Each input callback builds an event and passes it here: the event waits in input_ until a
  // frame takes it, and requestFrames asks for those frames. Being static, it can be called from
  // the lambdas below without a capture, which keeps them convertible to GLFW's plain function
  // pointers.
  static constexpr auto queue = [](GLFWwindow* window, const InputEvent& event) {
    DesktopWindow& self = of(window);
    self.input_.push(event);
    self.requestFrames();
  };
  // GLFW's action values convert directly to KeyAction, as input_queue.cpp checks.
  glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int scancode, int action, int mods) {
    queue(w, {.kind = InputEvent::Kind::Key,
              .code = key,
              .scancode = scancode,
              .action = static_cast<KeyAction>(action),
              .mods = mods});
  });
  glfwSetCharCallback(window_, [](GLFWwindow* w, unsigned codepoint) {
    queue(w, {.kind = InputEvent::Kind::Char, .codepoint = codepoint});
  });
  glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int mods) {
    queue(w, {.kind = InputEvent::Kind::MouseButton,
              .code = button,
              .action = static_cast<KeyAction>(action),
              .mods = mods});
  });
  glfwSetScrollCallback(window_, [](GLFWwindow* w, double dx, double dy) {
    queue(w, {.kind = InputEvent::Kind::Scroll, .dx = dx, .dy = dy});
  });
  glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) {
    queue(w, {.kind = InputEvent::Kind::Focus, .code = focused});
  });
  glfwSetCursorEnterCallback(window_, [](GLFWwindow* w, int entered) {
    queue(w, {.kind = InputEvent::Kind::CursorEnter, .code = entered});
  });
  // CursorPos puts the absolute position in dx and dy, not an offset.
  glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) {
    queue(w, {.kind = InputEvent::Kind::CursorPos, .dx = x, .dy = y});
  });
  // Refreshes and framebuffer resizes queue nothing; they only ask for frames to be drawn.
  glfwSetWindowRefreshCallback(window_, [](GLFWwindow* w) { of(w).requestFrames(); });
  glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int, int) { of(w).requestFrames(); });
  // Unlike a resize, a content-scale change also marks fitPending_.
  glfwSetWindowContentScaleCallback(window_, [](GLFWwindow* w, float, float) {
    DesktopWindow& self = of(w);
    self.fitPending_ = true;  // sizes follow the scale
    self.requestFrames();
  });
}

}  // namespace toolkit::driver
