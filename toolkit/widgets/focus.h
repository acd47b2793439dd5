// How a widget takes part in the window's focus order and shows that it holds the keyboard
// focus. UI thread, inside a frame.
#pragma once

#include <imgui.h>

#include "toolkit/widget.h"

namespace toolkit {

// Adds the item `id` to the window's focus order (see FocusOrder) as it is drawn. `typing`: a
// text entry; `focused`: it holds the keyboard focus now. True when Tab moves the focus to it in
// this frame: the caller then takes the focus.
bool focusStop(const Context& ctx, ImGuiID id, bool typing, bool focused);

// Whether the item `id`, which holds the focus, shows it: only in the active window, not when Tab
// is taking the focus away in this frame, and for a widget other than a text entry only when the
// focus came by the keyboard (a text entry's caret shows where typing goes whichever way the
// focus came).
bool showsFocus(const Context& ctx, ImGuiID id, bool typing);

// The focus ring: the theme's focus colour, 2 pixels (times the scale) wide along the inside of
// `rect`, over the widget's own outline and rounded like it.
void drawFocusRing(const Context& ctx, Rect rect);

}  // namespace toolkit
