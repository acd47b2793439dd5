#include "toolkit/focus_order.h"

#include <algorithm>

namespace toolkit {

std::optional<FocusId> nextFocus(std::span<const FocusStop> stops, TabDirection direction) {
  if (stops.empty()) return std::nullopt;
  const bool forward = direction == TabDirection::Forward;
  const auto at =
      std::find_if(stops.begin(), stops.end(), [](const FocusStop& s) { return s.focused; });
  if (at == stops.end()) {
    const auto entry =
        std::find_if(stops.begin(), stops.end(), [](const FocusStop& s) { return s.typing; });
    if (entry != stops.end()) return entry->id;
    return forward ? stops.front().id : stops.back().id;
  }
  const auto index = static_cast<std::size_t>(at - stops.begin());
  const std::size_t count = stops.size();
  return stops[forward ? (index + 1) % count : (index + count - 1) % count].id;
}

void FocusOrder::beginFrame(std::optional<TabDirection> tab, bool pointerPressed) {
  // A Tab whose stop was not drawn (the content changed under it) moves once more, over the
  // stops that were drawn instead.
  const std::optional<TabDirection> missed =
      target_ != 0 && !retrying_ ? lastTab_ : std::optional<TabDirection>{};
  shown_.swap(drawn_);
  drawn_.clear();
  target_ = 0;
  retrying_ = !tab && missed;
  lastTab_ = tab ? tab : missed;
  if (pointerPressed) byKeyboard_ = false;
  if (!lastTab_) return;
  const std::optional<FocusId> next = nextFocus(shown_, *lastTab_);
  if (!next) return;
  byKeyboard_ = true;
  const bool there = std::any_of(shown_.begin(), shown_.end(),
                                 [&](const FocusStop& s) { return s.focused && s.id == *next; });
  if (!there) target_ = *next;
}

bool FocusOrder::stop(FocusStop stop) {
  const bool takes = stop.id != 0 && stop.id == target_;
  if (takes) {
    // Gathered as the focus is once the widget has taken it; widgets drawn later say so themselves.
    for (FocusStop& earlier : drawn_) earlier.focused = false;
    stop.focused = true;
    target_ = 0;
  }
  drawn_.push_back(stop);
  return takes;
}

}  // namespace toolkit
