#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "base/object.h"
#include "base/routine.h"
#include "base/type_builder.h"

namespace tobrin::map {

// The buttons of the map's bottom bar that belong to features.
enum class MapBarButton { Vip, Achievements, DailyQuests, Events };

// A feature's share of a bar button: whether it wants the button shown, its badge, and what a tap on it does.
class IMapBarButtonSource {
 public:
  struct State {
    bool shown = false;
    bool badge = false;
    int count = 0;  // written on the badge while above 0
  };

  virtual ~IMapBarButtonSource() = default;
  virtual State Current() const = 0;
  // A tap on the button, run on the layer's own fiber.
  virtual Routine Clicked() { return {}; }
};

// The features register their sources at boot; the button layer asks once a second how each button stands and hands
// it the taps. A button with several sources shows while any wants it, with a badge while any has one, and a tap goes
// to each of them in turn.
class MapBarButtons final : public Object {
 public:
  static void Describe(TypeBuilder<MapBarButtons>& type);

  void Register(MapBarButton button, std::shared_ptr<IMapBarButtonSource> source);
  IMapBarButtonSource::State Current(MapBarButton button) const;
  Routine Clicked(MapBarButton button) const;

 private:
  std::vector<std::pair<MapBarButton, std::shared_ptr<IMapBarButtonSource>>> sources;
};

}  // namespace tobrin::map
