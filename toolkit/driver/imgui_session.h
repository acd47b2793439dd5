// Dear ImGui on one GLFW window: the context, the GLFW and OpenGL 2 backends, the glyph cache and
// its texture, and the system fonts merged into it on demand. UI thread only, with the window's
// OpenGL context current.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/driver/fallback_fonts.h"
#include "toolkit/driver/input_queue.h"
#include "toolkit/fonts.h"
#include "toolkit/widget.h"

struct GLFWwindow;
struct ImGuiContext;
struct ImDrawData;

namespace toolkit::driver {

class ImguiSession {
 public:
  explicit ImguiSession(GLFWwindow* window);
  ~ImguiSession();
  ImguiSession(const ImguiSession&) = delete;
  ImguiSession& operator=(const ImguiSession&) = delete;

  // Loads the theme's font when the theme differs from the last one (a new content scale needs
  // nothing: glyphs are made at the size they are drawn at). Call between frames. Keeps the theme
  // alive while its font bytes are in use.
  void useFonts(std::shared_ptr<const Theme> theme);

  // Where drawing reports characters that the atlas lacks (Context::glyphRequests).
  GlyphRequests* glyphRequests() { return &glyphRequests_; }
  // Keeps the glyph cache within its bounds, and merges installed fonts that have the characters
  // reported since the last call. Call between frames. True when the next frame draws
  // differently.
  bool updateGlyphs();

  // Hands one input event to the GLFW backend.
  void deliver(const InputEvent& event);

  // Starts a frame and styles ImGui from ctx.
  void beginFrame(const Context& ctx);
  // Ends the frame, updates the glyph texture and draws the frame over the background colour;
  // the caller swaps buffers.
  void renderFrame(const Context& ctx);

 private:
  // A typed character that the atlas lacks: asked for like the ones drawing reports.
  void reportIfMissing(unsigned int codepoint);
  // Creates and updates the textures the frame uses, checking each upload.
  void uploadTextures(ImDrawData& data);

  GLFWwindow* window_;
  ImGuiContext* context_;
  GlyphCache glyphCache_;
  int maxTextureSide_ = kMaxTextureSide;  // the renderer's limit
  bool uploadFailed_ = false;
  std::shared_ptr<const Theme> fontTheme_;
  GlyphRequests glyphRequests_;
  FallbackFonts fallbackFonts_;
};

}  // namespace toolkit::driver
