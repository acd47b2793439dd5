// Which rows of a list of equal-height rows a view shows. Pure arithmetic, no ImGui.
#pragma once

#include <cstdint>

namespace toolkit {

struct RowRange {
  std::int64_t first = 0;  // first row shown
  std::int64_t end = 0;    // one past the last row shown (exclusive)
  bool operator==(const RowRange&) const = default;
};

// Rows of [0, count) that overlap the view [scrollY, scrollY + viewHeight), in pixels from the top
// of row 0. Empty when count, rowHeight or viewHeight is not positive.
RowRange visibleRows(std::int64_t count, double rowHeight, double scrollY, double viewHeight);

// The largest scroll offset that still fills the view: the content height less the view height,
// never negative.
double maxScroll(std::int64_t count, double rowHeight, double viewHeight);

}  // namespace toolkit
