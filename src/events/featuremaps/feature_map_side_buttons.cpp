/*
 * Turns the list of template paths into controllers, in the list's order; each instantiates its
 * own button and passes the question of visibility on to it.
 */
#include "events/featuremaps/feature_map_side_buttons.h"

#include "platform/assets/asset_models.h"

namespace tobrin::events {

std::vector<std::shared_ptr<map::SideMapButtons::ISideMapButtonController>>
FeatureMapSideButtons::CreateButtonControllers() {
  std::vector<std::shared_ptr<map::SideMapButtons::ISideMapButtonController>> controllers;
  for (const std::string& path : templates)
    controllers.push_back(std::make_shared<FeatureMapSideButtonController>(path));
  return controllers;
}

FeatureMapSideButtonController::FeatureMapSideButtonController(const std::string& templatePath)
    : button(platform::TypeQuery::Instantiate<map::MapFeatureSideButton>(templatePath)) {}

bool FeatureMapSideButtonController::VisibilityChecker(const std::any& data) const {
  // An empty reference, as when the template yields no such button, counts as not visible instead
  // of being called.
  return button && button->VisibilityChecker(data);
}

}  // namespace tobrin::events
