/*
 * Drops popups from the front of a flow; a number of zero or less does nothing, and one too large
 * empties it.
 */
#include "views/popups/map_popup.h"

#include <algorithm>
#include <cstddef>

namespace tobrin::views {

void PopupFlow::DropPopups(int number) {
  if (number <= 0) return;
  const auto count = std::min<size_t>(static_cast<size_t>(number), popupFlows.size());
  popupFlows.erase(popupFlows.begin(), popupFlows.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace tobrin::views
