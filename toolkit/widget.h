// The retained widget tree: measure (minSize), arrange (layout), draw. Widgets draw through Dear
// ImGui's core inside the current frame and never touch GLFW or OpenGL. UI thread only.
#pragma once

#include "toolkit/theme.h"

namespace toolkit {

class FocusOrder;
class GlyphRequests;

struct Vec2 {
  float x = 0, y = 0;
};

// Screen pixels; (x, y) is the top-left corner.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
};

// What measuring and drawing look up: the installed theme, the variant colours are looked up
// with, and the window's content scale; where drawing reports characters without a glyph (none:
// not reported); the window's focus stops (none: Tab moves nothing); and whether the window is
// the active one, the one that gets the keys: only then do focus rings and the caret show.
struct Context {
  const Theme& theme;
  ThemeVariant variant = kVariantDark;
  float scale = 1;
  GlyphRequests* glyphRequests = nullptr;
  FocusOrder* focus = nullptr;
  bool windowActive = true;

  float size(SizeName name) const { return theme.Size(name) * scale; }
  Rgba color(ColorName name) const { return theme.Color(name, variant); }
};

class Widget {
 public:
  virtual ~Widget() = default;

  virtual Vec2 minSize(const Context& ctx) = 0;
  // Containers override this to arrange their children inside `rect`.
  virtual void layout(const Context& /*ctx*/, Rect rect) { rect_ = rect; }
  virtual void draw(const Context& ctx) = 0;

  Rect rect() const { return rect_; }

 protected:
  Rect rect_;
};

}  // namespace toolkit
