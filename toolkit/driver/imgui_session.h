// Dear ImGui on one GLFW window: the context, the GLFW and OpenGL 2 backends, the font atlas
// and its texture. UI thread only, with the window's OpenGL context current.
#pragma once

#include <memory>

#include "toolkit/driver/input_queue.h"
#include "toolkit/widget.h"

struct GLFWwindow;
struct ImGuiContext;

namespace toolkit::driver {

class ImguiSession {
 public:
  explicit ImguiSession(GLFWwindow* window);
  ~ImguiSession();
  ImguiSession(const ImguiSession&) = delete;
  ImguiSession& operator=(const ImguiSession&) = delete;

  // Rebuilds the font atlas and its texture when the theme or the scale differs from the last
  // build. Call between frames. Keeps the theme alive while its font bytes are in use.
  void useFonts(std::shared_ptr<const Theme> theme, float scale);

  // Hands one input event to the GLFW backend.
  void deliver(const InputEvent& event);

  // Starts a frame and styles ImGui from ctx.
  void beginFrame(const Context& ctx);
  // Ends the frame and draws it over the background colour; the caller swaps buffers.
  void renderFrame(const Context& ctx);

 private:
  GLFWwindow* window_;
  ImGuiContext* context_;
  std::shared_ptr<const Theme> fontTheme_;
  float fontScale_ = 0;
};

}  // namespace toolkit::driver
