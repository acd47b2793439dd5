/*
 * Maps a scroll offset to the half-open range of equal-height rows in view, and gives the largest
 * offset that keeps the view full.
 */
#include "toolkit/visible_rows.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

RowRange visibleRows(std::int64_t count, double rowHeight, double scrollY, double viewHeight) {
  if (count <= 0 || !(rowHeight > 0) || !(viewHeight > 0) || !std::isfinite(scrollY)) return {};
  const double rows = static_cast<double>(count);
  // Rows 20 high, scrollY 50, view 100: top floor(2.5) = 2, bottom ceil(7.5) = 8, rows [2, 8).
  const double top = std::clamp(std::floor(scrollY / rowHeight), 0.0, rows);
  const double bottom = std::clamp(std::ceil((scrollY + viewHeight) / rowHeight), top, rows);
  return {static_cast<std::int64_t>(top), static_cast<std::int64_t>(bottom)};
}

double maxScroll(std::int64_t count, double rowHeight, double viewHeight) {
  if (count <= 0 || !(rowHeight > 0)) return 0;
  return std::max(0.0, static_cast<double>(count) * rowHeight - std::max(0.0, viewHeight));
}

}  // namespace toolkit
