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

// The GLFW backend's key map; defined there, not declared in its header.
ImGuiKey ImGui_ImplGlfw_KeyToImGuiKey(int keycode, int scancode);

namespace toolkit::driver {
namespace {

// The most time one frame advances ImGui's clock by, in seconds: well under its key repeat delay.
constexpr float kMaxFrameStep = 0.05f;

// Whether a modifier was down when a key changed: its bit in the event's mods, or, for the
// modifier's own keys, the change itself (GLFW gives the state from before the change).
bool modifierDown(const InputEvent& key, int bit, int left, int right) {
  if (key.code == left || key.code == right) return key.action != KeyAction::Release;
  return (key.mods & bit) != 0;
}

// A key goes to ImGui with the modifiers of its own event. The backend's key callback reads them
// from the keyboard as it is now, and events reach ImGui a frame or more after they happened (see
// InputQueue): on a busy machine Ctrl was already up when its V arrived, and the paste was lost.
void deliverKey(const InputEvent& key) {
  if (key.action == KeyAction::Repeat) return;  // ImGui repeats held keys itself
  ImGuiIO& io = ImGui::GetIO();
  io.AddKeyEvent(ImGuiMod_Ctrl, modifierDown(key, GLFW_MOD_CONTROL, GLFW_KEY_LEFT_CONTROL,
                                             GLFW_KEY_RIGHT_CONTROL));
  io.AddKeyEvent(ImGuiMod_Shift,
                 modifierDown(key, GLFW_MOD_SHIFT, GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT));
  io.AddKeyEvent(ImGuiMod_Alt,
                 modifierDown(key, GLFW_MOD_ALT, GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT));
  io.AddKeyEvent(ImGuiMod_Super,
                 modifierDown(key, GLFW_MOD_SUPER, GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER));
  const ImGuiKey imguiKey = ImGui_ImplGlfw_KeyToImGuiKey(key.code, key.scancode);
  io.AddKeyEvent(imguiKey, key.action == KeyAction::Press);
  io.SetKeyEventNativeData(imguiKey, key.code, key.scancode);
}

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
      deliverKey(event);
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
