#pragma once

#include "map/views/map_view.h"

namespace tobrin::progression {
class ILevelDatabaseCollection;
}  // namespace tobrin::progression

namespace tobrin::map {

// The base of the maps that live events bring along, each with levels of its own. A feature map is drawn for a
// portrait screen 1280 high, so that its few screens of way fill a tall phone. In landscape it is 960 high, so that the
// dot to play and the two after it, a few hundred apart, are in sight together, and no wider than its way and the sea
// beside it, twice the way's 720. Its level databases and streamers are the game's own, from the repository.
class FeatureMapView : public MapViewBase {
 public:
  static void Describe(TypeBuilder<FeatureMapView>& type);

  static constexpr float kPortraitHeight = 1280;
  static constexpr float kLandscapeHeight = 960;
  static constexpr float kLandscapeMostWidth = 1440;

  Vec2 CalculateViewSizeForScreen(Vec2 screenSize) const override;

  progression::ILevelDatabaseCollection& LevelDatabaseCollection();
  IMapStreamerCollection& MapStreamerCollection() override;

 protected:
  // The back key, while the map's button layer is the top of its layer.
  void OnUpdate() override;
};

}  // namespace tobrin::map
