#pragma once

#include "map/views/map_view.h"

namespace tobrin::progression {
class ILevelDatabaseCollection;
}  // namespace tobrin::progression

namespace tobrin::map {

// The base of the maps that live events bring along, each with levels of its own. A feature map is drawn for a
// portrait screen 1280 high, so that its few screens of way fill a tall phone; in landscape it is 960 wide like the
// main map. Its level databases and streamers are the game's own, from the repository.
class FeatureMapView : public MapViewBase {
 public:
  static void Describe(TypeBuilder<FeatureMapView>& type);

  static constexpr float kPortraitHeight = 1280;
  static constexpr float kLandscapeWidth = 960;

  Vec2 CalculateViewSizeForScreen(Vec2 screenSize) const override;

  progression::ILevelDatabaseCollection& LevelDatabaseCollection();
  IMapStreamerCollection& MapStreamerCollection() override;

 protected:
  // The back key, while the map's button layer is the top of its layer.
  void OnUpdate() override;
};

}  // namespace tobrin::map
