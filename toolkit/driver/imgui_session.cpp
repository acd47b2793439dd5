#include "toolkit/driver/imgui_session.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl2.h>

#include <utility>

#include "toolkit/driver/desktop.h"
#include "toolkit/fonts.h"
#include "toolkit/frame.h"
#include "toolkit/widgets/paint.h"

namespace toolkit::driver {

ImguiSession::ImguiSession(GLFWwindow* window) : window_(window), context_(ImGui::CreateContext()) {
  configureIo(ImGui::GetIO());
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

void ImguiSession::useFonts(std::shared_ptr<const Theme> theme, float scale) {
  if (theme == fontTheme_ && scale == fontScale_) return;
  fontTheme_ = std::move(theme);
  fontScale_ = scale;
  buildFonts();
}

void ImguiSession::buildFonts() {
  ImGuiIO& io = ImGui::GetIO();
  ImGui_ImplOpenGL2_DestroyFontsTexture();
  io.Fonts->Clear();
  loadFonts(*io.Fonts, *fontTheme_, fontTheme_->Size(SizeName::Text) * fontScale_, fallbacks_);
  if (!ImGui_ImplOpenGL2_CreateFontsTexture()) failAndExit("cannot create the font texture");
}

bool ImguiSession::loadRequestedGlyphs() {
  bool added = false;
  for (const char32_t c : glyphRequests_.take()) {
    const std::optional<FontFile> file = systemFonts_.find(c);
    FallbackFont* font = file ? fallbackFor(*file) : nullptr;
    if (font == nullptr) continue;
    font->add(c);
    added = true;
  }
  if (added && fontTheme_) buildFonts();
  return added;
}

FallbackFont* ImguiSession::fallbackFor(const FontFile& file) {
  for (std::size_t i = 0; i < fallbackFiles_.size(); ++i)
    if (fallbackFiles_[i] == file) return &fallbacks_[i];
  std::optional<std::vector<std::byte>> data = readFontFile(file.path);
  if (!data) return nullptr;
  fallbackFiles_.push_back(file);
  return &fallbacks_.emplace_back(std::move(*data), file.index);
}

void ImguiSession::reportIfMissing(unsigned int codepoint) {
  const ImFont* font = uiFont();
  if (font != nullptr && codepoint >= 0x20 && codepoint <= IM_UNICODE_CODEPOINT_MAX &&
      font->FindGlyphNoFallback(static_cast<ImWchar>(codepoint)) == nullptr)
    glyphRequests_.missing(codepoint);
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
  ImGui::NewFrame();
  applyTheme(ImGui::GetStyle(), ctx);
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
  ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace toolkit::driver
