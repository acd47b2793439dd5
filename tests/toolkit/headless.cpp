/*
 * Runs ImGui frames with no window or GPU, standing in for both the driver and the renderer. The
 * constructor makes a context, declares that the backend handles textures, and loads the theme's
 * fonts into a glyph cache built on that context's atlas. Each frame runs NewFrame, applies the
 * theme, draws the root widget and renders, then answers the atlas's texture requests as a
 * renderer would, counting the texels it would have uploaded. Input helpers queue events on io
 * before running one or two frames, and the colour checks read the draw data of the last rendered
 * frame. Every method works on ImGui's current context.
 */
#include "headless.h"

#include "toolkit/fonts.h"
#include "toolkit/frame.h"

namespace toolkit::testing {

Headless::Headless(Vec2 display, float scale, ThemeVariant variant)
    : theme_(defaultTheme()), variant_(variant), scale_(scale), context_(ImGui::CreateContext()) {
  ImGuiIO& io = ImGui::GetIO();
  configureIo(io);
  // With this flag the atlas asks for texture creation and updates instead of expecting one
  // prebuilt texture, so takeTextureRequests must answer them; it is set before the glyph cache
  // loads fonts into the atlas.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
  glyphCache_ = std::make_unique<GlyphCache>(*io.Fonts);
  glyphCache_->load(*theme_);
  io.DisplaySize = {display.x, display.y};
  io.DeltaTime = 1.0f / 60;
}

Headless::~Headless() {
  ImGui::DestroyContext(context_);
}

void Headless::setWindowActive(bool active) {
  windowActive_ = active;
  ImGui::GetIO().AddFocusEvent(active);
}

void Headless::frame(Widget& root) {
  ImGui::NewFrame();
  applyTheme(ImGui::GetStyle(), ctx());
  drawFrame(root, ctx());
  ImGui::Render();
  takeTextureRequests();
}

void Headless::takeTextureRequests() {
  // Static, so ids keep increasing across every Headless in the process and are never handed out
  // twice.
  static ImTextureID nextId = 1;
  for (ImTextureData* texture : ImGui::GetPlatformIO().Textures) {
    switch (texture->Status) {
      case ImTextureStatus_WantCreate:
        // A new texture counts its whole area: 512 by 512 adds 262144.
        texelsUploaded_ += static_cast<long long>(texture->Width) * texture->Height;
        texture->SetTexID(nextId++);
        texture->SetStatus(ImTextureStatus_OK);
        break;
      case ImTextureStatus_WantUpdates:
        // An update counts only its changed rectangles, so an atlas that grows in place costs far
        // less than one created again.
        for (const ImTextureRect& r : texture->Updates) texelsUploaded_ += r.w * r.h;
        texture->SetStatus(ImTextureStatus_OK);
        break;
      case ImTextureStatus_WantDestroy:
        texture->SetTexID(ImTextureID_Invalid);
        texture->SetStatus(ImTextureStatus_Destroyed);
        break;
      default:
        break;
    }
  }
}

void Headless::frames(Widget& root, int count) {
  for (int i = 0; i < count; ++i) frame(root);
}

void Headless::moveMouse(Widget& root, float x, float y) {
  ImGui::GetIO().AddMousePosEvent(x, y);
  frame(root);
}

// Press and release fall in separate frames, so ImGui sees the button down in one frame and up in
// the next.
void Headless::click(Widget& root, float x, float y) {
  ImGuiIO& io = ImGui::GetIO();
  io.AddMousePosEvent(x, y);
  io.AddMouseButtonEvent(0, true);
  frame(root);
  io.AddMouseButtonEvent(0, false);
  frame(root);
}

void Headless::clickCenter(Widget& root, const Widget& target) {
  const Rect r = target.rect();
  click(root, r.x + r.w / 2, r.y + r.h / 2);
}

void Headless::pressKey(Widget& root, ImGuiKey key, bool ctrl) {
  ImGuiIO& io = ImGui::GetIO();
  // Ctrl goes down before the key and up after it, so the key's frame sees the modifier held.
  if (ctrl) io.AddKeyEvent(ImGuiMod_Ctrl, true);
  io.AddKeyEvent(key, true);
  frame(root);
  io.AddKeyEvent(key, false);
  if (ctrl) io.AddKeyEvent(ImGuiMod_Ctrl, false);
  frame(root);
}

void Headless::type(Widget& root, std::string_view utf8) {
  // The copy gives the NUL-terminated string this call reads, which a string_view need not end
  // with.
  ImGui::GetIO().AddInputCharactersUTF8(std::string(utf8).c_str());
  frame(root);
}

void Headless::wheel(Widget& root, float notches) {
  ImGui::GetIO().AddMouseWheelEvent(0, notches);
  frame(root);
}

bool Headless::drewColor(ImU32 color) {
  const ImDrawData* data = ImGui::GetDrawData();
  if (data == nullptr) return false;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer)
      if (v.col == color) return true;
  }
  return false;
}

bool Headless::drewColorWithin(ImU32 color, Rect rect) {
  const ImDrawData* data = ImGui::GetDrawData();
  if (data == nullptr) return false;
  bool drawn = false;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
      if (v.col != color) continue;
      drawn = true;
      // Vertices up to 1.5 pixels outside still count as inside.
      constexpr float kEdge = 1.5f;
      if (v.pos.x < rect.x - kEdge || v.pos.x > rect.x + rect.w + kEdge ||
          v.pos.y < rect.y - kEdge || v.pos.y > rect.y + rect.h + kEdge)
        return false;
    }
  }
  // False when no vertex has the colour at all, as well as when one strays outside.
  return drawn;
}

}  // namespace toolkit::testing
