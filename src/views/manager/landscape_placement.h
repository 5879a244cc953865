#pragma once

#include <optional>

#include "engine/scene/component.h"

namespace tobrin::views {

// Where a part of a popup stands on a landscape screen, which is too low for what stands above the panel upright:
// there it moves beside the panel. The authored place is the upright one.
class LandscapePlacement final : public Component {
 public:
  static void Describe(TypeBuilder<LandscapePlacement>& type);

  void Place(bool landscape);

  Vec3 position{0};
  float scale = 1;
  Vec2 size{0};  // the element's size there; it keeps its own while not above 0

 private:
  struct Rest {
    Vec3 position, scale;
    Vec2 size;
  };
  std::optional<Rest> upright;
};

// Places every LandscapePlacement below root, inactive ones too.
void PlaceForOrientation(SceneObject& root, bool landscape);
// The same for the view manager's present screen, which is landscape when it is wider than tall.
void PlaceForScreen(SceneObject& root);

}  // namespace tobrin::views
