/*
 * Keeps one flat list of button and source pairs and scans it whenever a button's state is asked
 * for or a tap comes in.
 */
#include "map/buttons/map_bar_buttons.h"

namespace tobrin::map {

void MapBarButtons::Describe(TypeBuilder<MapBarButtons>& type) { type.FullName("MapBarButtons").Base<Object>(); }

void MapBarButtons::Register(MapBarButton button, std::shared_ptr<IMapBarButtonSource> source) {
  if (source) sources.emplace_back(button, std::move(source));
}

IMapBarButtonSource::State MapBarButtons::Current(MapBarButton button) const {
  IMapBarButtonSource::State state;
  for (const auto& [which, source] : sources) {
    if (which != button) continue;
    const IMapBarButtonSource::State current = source->Current();
    state.shown = state.shown || current.shown;
    state.badge = state.badge || current.badge;
    state.count += current.count;
  }
  return state;
}

// The matching sources are copied before the first one runs: the routine pauses at each yield, and
// a Register in between could move the list under a live iterator.
Routine MapBarButtons::Clicked(MapBarButton button) const {
  std::vector<std::shared_ptr<IMapBarButtonSource>> tapped;
  for (const auto& [which, source] : sources) {
    if (which == button) tapped.push_back(source);
  }
  for (const std::shared_ptr<IMapBarButtonSource>& source : tapped) {
    if (Routine routine = source->Clicked()) co_yield std::move(routine);
  }
}

}  // namespace tobrin::map
