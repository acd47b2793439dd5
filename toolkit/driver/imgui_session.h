// Dear ImGui on one GLFW window: the context, the GLFW and OpenGL 2 backends, the font atlas
// and its texture. UI thread only, with the window's OpenGL context current.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/driver/input_queue.h"
#include "toolkit/driver/system_fonts.h"
#include "toolkit/fonts.h"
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

  // Where drawing reports characters that the atlas lacks (Context::glyphRequests).
  GlyphRequests* glyphRequests() { return &glyphRequests_; }
  // Looks for installed fonts that have the characters reported since the last call, and
  // rebuilds the atlas and its texture when one is found. Call between frames. True when the
  // atlas changed: the next frame draws the new glyphs.
  bool loadRequestedGlyphs();

  // Hands one input event to the GLFW backend.
  void deliver(const InputEvent& event);

  // Starts a frame and styles ImGui from ctx.
  void beginFrame(const Context& ctx);
  // Ends the frame and draws it over the background colour; the caller swaps buffers.
  void renderFrame(const Context& ctx);

 private:
  void buildFonts();
  // A typed character that the atlas lacks: asked for like the ones drawing reports.
  void reportIfMissing(unsigned int codepoint);
  FallbackFont* fallbackFor(const FontFile& file);

  GLFWwindow* window_;
  ImGuiContext* context_;
  std::shared_ptr<const Theme> fontTheme_;
  float fontScale_ = 0;
  GlyphRequests glyphRequests_;
  SystemFonts systemFonts_;
  // Loaded on demand and kept for the life of the session: the atlas borrows their bytes.
  std::vector<FontFile> fallbackFiles_;
  std::vector<FallbackFont> fallbacks_;  // fallbacks_[i] holds fallbackFiles_[i]
};

}  // namespace toolkit::driver
