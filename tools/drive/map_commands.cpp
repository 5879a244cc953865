#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "drive/extensions.h"
#include "engine/scene/scene.h"
#include "map/avatar/map_avatar.h"
#include "map/dots/map_dot.h"
#include "map/dots/map_dot_base.h"
#include "map/views/map_view.h"
#include "ui/input/ui_camera.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::drive {
namespace {

// Whether the map is in its arrival: the stars' flight, the popups and the next start view after a level, say.
bool InArrival() {
  const auto map =
      views::UIViewManager::HasInstance() ? views::UIViewManager::Instance().FindView<map::MapViewBase>() : nullptr;
  return map && map->IsStartupSequenceRunning();
}

// The level dots on the map whose look is hidden: while the first look runs, those the character has not reached yet.
int HiddenDots() {
  const auto dots = Scene::Current().FindComponents<map::LevelDot>();
  return static_cast<int>(std::ranges::count_if(
      dots, [](const Ref<map::LevelDot>& dot) { return dot->root && !dot->root->IsActiveSelf(); }));
}

// The other players whose avatars stand on the map, as "NAME" or "NAME vip", sorted: what the map shows of the
// friends, beside what the account knows of them.
ArrayList MapFriends() {
  std::vector<std::string> shown;
  for (const Ref<map::MapAvatar>& avatar : Scene::Current().FindComponents<map::MapAvatar>()) {
    if (avatar->IsMe() || !avatar->CloudUser()) continue;
    const bool vip = avatar->vipPivot && avatar->vipPivot->IsActiveInHierarchy();
    shown.push_back(avatar->CloudUser()->DisplayName + (vip ? " vip" : ""));
  }
  std::ranges::sort(shown);
  return ArrayList::From(shown);
}

}  // namespace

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
  driver.AddDumpKey("arrival", [] { return JsonValue(InArrival()); });
  driver.AddDumpKey("hiddendots", [] { return JsonValue(HiddenDots()); });
  driver.AddDumpKey("mapFriends", [] { return JsonValue(MapFriends()); });
  // Until the map has come in and is in its arrival, with nothing else on the way of a finger but the arrival itself.
  driver.AddCommand("arriving [SECONDS]", [&](const Arguments& arguments) {
    const double seconds = arguments.Count() > 0 ? arguments.Number(0) : Driver::kPatience;
    const auto shows = [] {
      const views::UIViewManager& manager = views::UIViewManager::Instance();
      return InArrival() && manager.GetTopLayerView().As<map::MapViewButtons>() && !manager.AnyViewsAnimating() &&
             !manager.IsFading() && !ui::UICamera::InputDisabled();
    };
    driver.WaitUntil(shows, "the map to show in its arrival", seconds);
  });
}

}  // namespace tobrin::drive
