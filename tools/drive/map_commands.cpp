#include <fmt/format.h>

#include "drive/extensions.h"
#include "map/dots/map_dot_base.h"

namespace tobrin::drive {

void AddMapCommands(Driver& driver) {
  // Taps a level dot of the map, found by its level index, where it shows: locked dots have no number to tap.
  driver.AddCommand("dot INDEX", [&](const Arguments& arguments) {
    const int wanted = arguments.Int(0);
    std::optional<Vec2> target;
    const auto find = [&] {
      for (const Sight::Button& button : driver.Look().buttons) {
        const auto dot = button.object ? button.object->GetComponent<map::MapDotBase>() : nullptr;
        if (dot && dot->LevelId() == wanted) target = button.position;
      }
      return target.has_value();
    };
    driver.WaitUntil(find, fmt::format("the dot of level index {} to show", wanted), 5);
    driver.Tap(*target);
  });
}

}  // namespace tobrin::drive
