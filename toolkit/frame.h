// What the driver calls to draw the widget tree with Dear ImGui. UI thread only; no GLFW or GL.
//
// Contract with the driver, once per context:
//   ImGui::CreateContext(); configureIo(ImGui::GetIO()); a renderer with
//   ImGuiBackendFlags_RendererHasTextures; GlyphCache::load(theme) on the context's atlas (again
//   whenever the theme changes; a new content scale needs nothing: fonts are drawn at any size).
// Each frame:
//   feed input into io's event queue (AddKeyEvent, AddInputCharacter, AddMousePosEvent,
//   AddMouseButtonEvent, AddMouseWheelEvent) and io.DisplaySize, the window's content size in the
//   pixels that theme sizes times ctx.scale are measured in (screen coordinates: pixels on X11 and
//   Windows), and the window's focus events (AddFocusEvent);
//   a ctx whose focus is the window's one FocusOrder, kept from frame to frame, and whose
//   windowActive says whether the window is the one the system gives the keys to;
//   ImGui::NewFrame(); applyTheme(ImGui::GetStyle(), ctx); drawFrame(root, ctx);
//   ImGui::Render(); update the textures the draw data lists, and draw it; then
//   GlyphCache::trim() and the fonts for the characters reported to ctx.glyphRequests.
// Handlers (submit, tap) and the list's callbacks run inside drawFrame. What they change is laid
// out at the next frame, so the driver draws at least one more frame after any frame in which
// input arrived or queued work ran (ImGui also needs a frame or two to settle hover states).
// A handler may replace the window's content: the driver keeps the old root alive until drawFrame
// returns and draws the new one from the next frame (a widget must outlive its own draw).
// Clipboard copy and paste go through io.SetClipboardTextFn / io.GetClipboardTextFn, which the
// driver wires to the window's clipboard.
#pragma once

#include "toolkit/widget.h"

struct ImGuiIO;
struct ImGuiStyle;

namespace toolkit {

// Sets what the toolkit relies on: no ini file, a steady (non-blinking) text cursor, since the
// loop waits for events and a blinking cursor would freeze mid-blink.
void configureIo(ImGuiIO& io);

// Maps the theme's colours, looked up with ctx.variant, and its sizes times ctx.scale onto the
// style. Call after NewFrame and before drawFrame; cheap enough for every frame.
void applyTheme(ImGuiStyle& style, const Context& ctx);

// Lays root out over the whole display (io.DisplaySize, origin at the top left) and draws it in
// one undecorated, unmovable ImGui window; moves the keyboard focus on Tab and Shift+Tab (see
// FocusOrder). Between NewFrame and Render.
void drawFrame(Widget& root, const Context& ctx);

// The smallest window content size for root, in logical pixels times ctx.scale. Needs the current
// ImGui context with its fonts loaded; may be called outside a frame.
Vec2 minimumSize(Widget& root, const Context& ctx);

}  // namespace toolkit
