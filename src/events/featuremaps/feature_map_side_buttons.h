#pragma once

#include <memory>
#include <string>
#include <vector>

#include "map/features/map_feature_handler.h"
#include "map/sidebuttons/side_map_buttons_system.h"

namespace tobrin::events {

// The side buttons of the live events with maps of their own, in the main map's left column: every button area that
// starts gets one of each template, which shows while its feature runs.
class FeatureMapSideButtons final : public map::SideMapButtons::ISideMapButtonControllerProvider {
 public:
  explicit FeatureMapSideButtons(std::vector<std::string> templates) : templates(std::move(templates)) {}
  std::vector<std::shared_ptr<map::SideMapButtons::ISideMapButtonController>> CreateButtonControllers() override;

 private:
  std::vector<std::string> templates;
};

// One such button: the template's MapFeatureSideButton decides when it shows.
class FeatureMapSideButtonController final : public map::SideMapButtons::ISideMapButtonController {
 public:
  explicit FeatureMapSideButtonController(const std::string& templatePath);
  bool VisibilityChecker(const std::any& data) const override;
  Ref<map::ISideMapButton> GetSideMapButtonInstance() override { return Ref<map::ISideMapButton>(button.Get()); }

 private:
  Ref<map::MapFeatureSideButton> button;
};

}  // namespace tobrin::events
