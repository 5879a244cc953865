#include "events/featuremaps/feature_map_side_buttons.h"

#include "engine/assets/resources.h"
#include "engine/assets/template.h"

namespace tobrin::events {

std::vector<std::shared_ptr<map::SideMapButtons::ISideMapButtonController>>
FeatureMapSideButtons::CreateButtonControllers() {
  std::vector<std::shared_ptr<map::SideMapButtons::ISideMapButtonController>> controllers;
  for (const std::string& path : templates)
    controllers.push_back(std::make_shared<FeatureMapSideButtonController>(path));
  return controllers;
}

FeatureMapSideButtonController::FeatureMapSideButtonController(const std::string& templatePath)
    : button(Resources::Require<Template>(templatePath)->Instantiate<map::MapFeatureSideButton>()) {}

bool FeatureMapSideButtonController::VisibilityChecker(const std::any& data) const {
  return button && button->VisibilityChecker(data);
}

}  // namespace tobrin::events
