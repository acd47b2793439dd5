#include "toolkit/driver/imgui_session.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl2.h>

#include <algorithm>
#include <string>
#include <utility>

#include "toolkit/driver/desktop.h"
#include "toolkit/frame.h"
#include "toolkit/line_text.h"
#include "toolkit/widgets/paint.h"

namespace toolkit::driver {
namespace {

// The most time one frame advances ImGui's clock by, in seconds: well under its key repeat delay.
constexpr float kMaxFrameStep = 0.05f;

ImGuiContext* createContext() {
  ImGuiContext* context = ImGui::CreateContext();
  configureIo(ImGui::GetIO());
  return context;
}

int rendererTextureLimit() {
  GLint side = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
  return side > 0 ? side : kMaxTextureSide;
}

}  // namespace

ImguiSession::ImguiSession(GLFWwindow* window)
    : window_(window),
      context_(createContext()),
      glyphCache_(*ImGui::GetIO().Fonts),
      maxTextureSide_(rendererTextureLimit()) {
  // The window forwards its callbacks itself, a frame's worth at a time (see InputQueue).
  if (!ImGui_ImplGlfw_InitForOpenGL(window, false) || !ImGui_ImplOpenGL2_Init()) {
    failAndExit("cannot set up drawing");
  }
}

ImguiSession::~ImguiSession() {
  ImGui_ImplOpenGL2_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext(context_);
}

void ImguiSession::useFonts(std::shared_ptr<const Theme> theme) {
  if (theme == fontTheme_) return;
  fontTheme_ = std::move(theme);
  glyphCache_.load(*fontTheme_, maxTextureSide_);
  fallbackFonts_.reset();
}

bool ImguiSession::updateGlyphs() {
  bool changed = false;
  if (std::exchange(uploadFailed_, false)) {
    glyphCache_.lowerTextureBound();
    changed = true;
  }
  changed = glyphCache_.trim() || changed;
  for (const char32_t c : glyphRequests_.take())
    changed = fallbackFonts_.mergeFor(c, glyphCache_) || changed;
  return changed;
}

void ImguiSession::reportIfMissing(unsigned int codepoint) {
  if (codepoint > IM_UNICODE_CODEPOINT_MAX || !fontTheme_) return;
  const Context ctx{*fontTheme_, kVariantDark, 1, &glyphRequests_};
  std::string text;
  appendUtf8(static_cast<char32_t>(codepoint), text);
  reportMissingGlyphs(ctx, text);
}

void ImguiSession::deliver(const InputEvent& event) {
  const int action = static_cast<int>(event.action);
  switch (event.kind) {
    case InputEvent::Kind::Key:
      ImGui_ImplGlfw_KeyCallback(window_, event.code, event.scancode, action, event.mods);
      break;
    case InputEvent::Kind::Char:
      reportIfMissing(event.codepoint);  // the entry's own drawing reports nothing
      ImGui_ImplGlfw_CharCallback(window_, event.codepoint);
      break;
    case InputEvent::Kind::MouseButton:
      ImGui_ImplGlfw_MouseButtonCallback(window_, event.code, action, event.mods);
      break;
    case InputEvent::Kind::CursorPos:
      ImGui_ImplGlfw_CursorPosCallback(window_, event.dx, event.dy);
      break;
    case InputEvent::Kind::Scroll:
      ImGui_ImplGlfw_ScrollCallback(window_, event.dx, event.dy);
      break;
    case InputEvent::Kind::Focus:
      ImGui_ImplGlfw_WindowFocusCallback(window_, event.code);
      break;
    case InputEvent::Kind::CursorEnter:
      ImGui_ImplGlfw_CursorEnterCallback(window_, event.code);
      break;
  }
}

void ImguiSession::beginFrame(const Context& ctx) {
  ImGui_ImplOpenGL2_NewFrame();
  ImGui_ImplGlfw_NewFrame();
  // A frame that came late (a font file read after a paste, a busy machine) must not make a key
  // that is still down look held past ImGui's repeat delay: Ctrl+V would paste twice.
  ImGuiIO& io = ImGui::GetIO();
  io.DeltaTime = std::min(io.DeltaTime, kMaxFrameStep);
  ImGui::NewFrame();
  applyTheme(ImGui::GetStyle(), ctx);
}

void ImguiSession::uploadTextures(ImDrawData& data) {
  if (data.Textures == nullptr) return;
  for (ImTextureData* texture : *data.Textures) {
    if (texture->Status == ImTextureStatus_OK) continue;
    while (glGetError() != GL_NO_ERROR) {
    }  // an earlier call's error is not this upload's
    ImGui_ImplOpenGL2_UpdateTexture(texture);
    // A texture larger than the driver allows, or out of memory: the cache starts again smaller.
    if (glGetError() != GL_NO_ERROR) uploadFailed_ = true;
  }
}

void ImguiSession::renderFrame(const Context& ctx) {
  ImGui::Render();
  int width = 0, height = 0;
  glfwGetFramebufferSize(window_, &width, &height);
  glViewport(0, 0, width, height);
  const Rgba bg = ctx.color(ColorName::Background);
  constexpr float kChannelMax = 65535.0f;
  glClearColor(bg.r / kChannelMax, bg.g / kChannelMax, bg.b / kChannelMax, bg.a / kChannelMax);
  glClear(GL_COLOR_BUFFER_BIT);
  ImDrawData* data = ImGui::GetDrawData();
  uploadTextures(*data);
  ImGui_ImplOpenGL2_RenderDrawData(data);
}

}  // namespace toolkit::driver
