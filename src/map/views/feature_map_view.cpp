/*
 * Sizes an event map's view for the screen, finds its level databases and streamers, and passes
 * the back key on.
 */
#include "map/views/feature_map_view.h"

#include <algorithm>

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "map/streaming/map_streamer_collection.h"
#include "progression/levels/level_database_collection.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::map {

void FeatureMapView::Describe(TypeBuilder<FeatureMapView>& type) {
  type.FullName("TobrinNomwick.FeatureMapView").Base<MapViewBase>();
}

Vec2 FeatureMapView::CalculateViewSizeForScreen(Vec2 screenSize) const {
  const float aspect = screenSize.y == 0 ? 0 : screenSize.x / screenSize.y;
  if (aspect > 1) {
    // The height follows from the capped width, which keeps the screen's shape: 1920 by 1080 would
    // be about 1707 wide, so it becomes 1440 by 810.
    const float width = std::min(kLandscapeHeight * aspect, kLandscapeMostWidth);
    return {width, width / aspect};
  }
  // A square screen also comes here; 1080 by 1920 gives 720 by 1280.
  return {kPortraitHeight * aspect, kPortraitHeight};
}

progression::ILevelDatabaseCollection& FeatureMapView::LevelDatabaseCollection() {
  return ManagerRepository::Get<progression::ILevelDatabaseCollection>();
}

IMapStreamerCollection& FeatureMapView::MapStreamerCollection() { return CurrentMapStreamerCollection(); }

void FeatureMapView::OnUpdate() {
  const Ref<views::UIView> buttons = ButtonView();
  // Without a button view the key is not checked.
  if (buttons && views::UIViewManager::Instance().IsEscapeKeyDownAndAvailable(buttons->Owner().Layer())) {
    OnAndroidBackButton();
  }
}

}  // namespace tobrin::map
