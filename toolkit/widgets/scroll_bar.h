// A vertical scroll bar over an offset kept in double precision: ImGui only ever sees on-screen
// coordinates, so the offset stays exact however long the content is. UI thread, inside a frame.
#pragma once

#include "toolkit/widget.h"

namespace toolkit {

class ScrollBar {
 public:
  // Handles a drag or a click in `track` and draws the bar. Offsets are pixels from the top of
  // the content, in [0, maxOffset]; viewHeight is the visible part. Returns the new offset.
  // A press on the bar leaves the keyboard focus where it is.
  double update(const Context& ctx, Rect track, double offset, double maxOffset, double viewHeight);

 private:
  bool dragging_ = false;  // a press began on the bar and the button is still down
  float grab_ = 0;         // pointer's distance below the thumb's top while dragging
};

}  // namespace toolkit
