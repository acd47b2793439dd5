// A headless ImGui context for widget tests: fonts loaded into the dynamic atlas, a display size,
// input injected through io's event queue, frames run with a stand-in renderer that takes every
// texture request without drawing.
#pragma once

#include <imgui.h>

#include <memory>
#include <string_view>

#include "toolkit/focus_order.h"
#include "toolkit/fonts.h"
#include "toolkit/theme.h"
#include "toolkit/widget.h"

namespace toolkit::testing {

class Headless {
 public:
  explicit Headless(Vec2 display = {640, 480}, float scale = 1,
                    ThemeVariant variant = kVariantDark);
  ~Headless();
  Headless(const Headless&) = delete;
  Headless& operator=(const Headless&) = delete;

  Context ctx() const {
    return {*theme_, variant_, scale_, glyphRequests_.get(), focus_.get(), windowActive_};
  }
  // What drawing reported missing from the atlas.
  GlyphRequests& glyphRequests() { return *glyphRequests_; }
  const Theme& theme() const { return *theme_; }
  GlyphCache& glyphCache() { return *glyphCache_; }

  // Whether the window is the active one, as the window system says (the driver tells ImGui too).
  void setWindowActive(bool active);

  // One frame: NewFrame, applyTheme, drawFrame(root), Render. Input set before it applies to it.
  void frame(Widget& root);
  void frames(Widget& root, int count);
  // Texture pixels that frames asked the renderer to create or update, in all.
  long long texelsUploaded() const { return texelsUploaded_; }

  void moveMouse(Widget& root, float x, float y);
  // Press and release the left button at (x, y), one frame each.
  void click(Widget& root, float x, float y);
  void clickCenter(Widget& root, const Widget& target);
  // Press and release a key, one frame each, with Ctrl held if asked.
  void pressKey(Widget& root, ImGuiKey key, bool ctrl = false);
  // Queues the characters and runs one frame.
  void type(Widget& root, std::string_view utf8);
  void wheel(Widget& root, float notches);

  // Whether the last rendered frame holds a vertex of this colour.
  static bool drewColor(ImU32 color);
  // Whether it holds vertices of this colour, every one of them inside `rect` or less than 1.5
  // pixels out (an antialiased line's fading edge reaches a pixel past its path).
  static bool drewColorWithin(ImU32 color, Rect rect);

 private:
  std::shared_ptr<const Theme> theme_;
  ThemeVariant variant_;
  float scale_;
  ImGuiContext* context_;
  std::unique_ptr<GlyphRequests> glyphRequests_ = std::make_unique<GlyphRequests>();
  std::unique_ptr<FocusOrder> focus_ = std::make_unique<FocusOrder>();
  bool windowActive_ = true;
  std::unique_ptr<GlyphCache> glyphCache_;
  long long texelsUploaded_ = 0;

  // Takes the texture requests of the last rendered frame, as a renderer would.
  void takeTextureRequests();
};

}  // namespace toolkit::testing
