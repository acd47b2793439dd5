#include "toolkit/frame.h"

#include <imgui.h>

#include <optional>

#include "toolkit/color.h"
#include "toolkit/focus_order.h"
#include "toolkit/widgets/paint.h"

namespace toolkit {
namespace {

// Tab is the toolkit's own (FocusOrder): ImGui's tabbing reaches text fields only and, once the
// content changes, can hold on to a widget that has left.
constexpr ImGuiWindowFlags kRootWindowFlags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollWithMouse |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNavInputs;

void setColor(ImGuiStyle& style, ImGuiCol slot, Rgba color) {
  style.Colors[slot] = toImVec4(color);
}

void applyColors(ImGuiStyle& style, const Context& ctx) {
  const auto c = [&](ColorName name) { return ctx.color(name); };
  for (ImGuiCol slot : {ImGuiCol_WindowBg, ImGuiCol_ChildBg, ImGuiCol_PopupBg})
    setColor(style, slot, c(ColorName::Background));
  setColor(style, ImGuiCol_Text, c(ColorName::Foreground));
  // The caret shows only in the active window: an inactive one gets no keys.
  setColor(style, ImGuiCol_InputTextCursor,
           ctx.windowActive ? c(ColorName::Foreground) : Rgba{0, 0, 0, 0});
  setColor(style, ImGuiCol_TextDisabled, c(ColorName::Placeholder));  // an entry's hint
  for (ImGuiCol slot : {ImGuiCol_FrameBg, ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive})
    setColor(style, slot, c(ColorName::InputBackground));
  setColor(style, ImGuiCol_Button, c(ColorName::Button));
  setColor(style, ImGuiCol_ButtonHovered, c(ColorName::ButtonHovered));
  setColor(style, ImGuiCol_ButtonActive, c(ColorName::ButtonPressed));
  setColor(style, ImGuiCol_Header, c(ColorName::Selection));
  setColor(style, ImGuiCol_HeaderHovered, c(ColorName::Hover));
  setColor(style, ImGuiCol_HeaderActive, c(ColorName::Selection));
  setColor(style, ImGuiCol_TextSelectedBg, c(ColorName::Selection));
  setColor(style, ImGuiCol_NavCursor, c(ColorName::Focus));
  setColor(style, ImGuiCol_ScrollbarBg, c(ColorName::Background));
  for (ImGuiCol slot :
       {ImGuiCol_ScrollbarGrab, ImGuiCol_ScrollbarGrabHovered, ImGuiCol_ScrollbarGrabActive})
    setColor(style, slot, c(ColorName::ScrollBar));
  setColor(style, ImGuiCol_Separator, c(ColorName::Separator));
  setColor(style, ImGuiCol_Border, c(ColorName::Border));
}

std::optional<TabDirection> tabPressed(const ImGuiIO& io) {
  if (io.KeyCtrl || io.KeyAlt || !ImGui::IsKeyPressed(ImGuiKey_Tab)) return std::nullopt;
  return io.KeyShift ? TabDirection::Backward : TabDirection::Forward;
}

bool anyMouseClicked() {
  for (int button = 0; button < ImGuiMouseButton_COUNT; ++button)
    if (ImGui::IsMouseClicked(button)) return true;
  return false;
}

}  // namespace

void configureIo(ImGuiIO& io) {
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigInputTextCursorBlink = false;
}

void applyTheme(ImGuiStyle& style, const Context& ctx) {
  applyColors(style, ctx);
  const float inner = ctx.size(SizeName::InnerPadding);
  style.FramePadding = {inner, inner};
  style.ScrollbarSize = ctx.size(SizeName::ScrollBar);
  // Widgets place themselves; ImGui adds no spacing, padding, borders or rounding of its own,
  // except the outline that shows where an entry is.
  style.WindowPadding = {0, 0};
  style.ItemSpacing = {0, 0};
  style.ItemInnerSpacing = {0, 0};
  style.WindowBorderSize = 0;
  style.WindowRounding = 0;
  style.FrameBorderSize = ctx.scale;
  style.FrameRounding = 2 * ctx.scale;
}

void drawFrame(Widget& root, const Context& ctx) {
  const ImGuiIO& io = ImGui::GetIO();
  if (ctx.focus != nullptr) ctx.focus->beginFrame(tabPressed(io), anyMouseClicked());
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::Begin("##tarnwicke", nullptr, kRootWindowFlags);
  // Text drawn by ImGui itself (entries) at the theme's size.
  ImGui::PushFont(nullptr, ctx.size(SizeName::Text));
  root.layout(ctx, {0, 0, io.DisplaySize.x, io.DisplaySize.y});
  root.draw(ctx);
  ImGui::PopFont();
  ImGui::End();
}

Vec2 minimumSize(Widget& root, const Context& ctx) {
  return root.minSize(ctx);
}

}  // namespace toolkit
