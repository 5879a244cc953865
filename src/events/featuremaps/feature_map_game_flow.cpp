/*
 * Fixes the order in which an event's level runs and leaves the level type, the map and the
 * reaction to the result to derived flows. StartFlow prepares the parameters before the base flow
 * takes them over, and DoGameFlow then runs the steps, each waiting for the one before.
 */
#include "events/featuremaps/feature_map_game_flow.h"

#include "base/enum_name.h"
#include "base/type_builder.h"
#include "shop/lives/lives_manager.h"

namespace tobrin::events {

void FeatureMapGameFlow::Describe(TypeBuilder<FeatureMapGameFlow>& type) { type.Base<level::GameFlow>(); }

void FeatureMapGameFlow::StartFlow(std::shared_ptr<level::LevelFlowParameters> flowData,
                                   std::function<void()> callback) {
  levelProxy = flowData->levelProxy;
  flowData->showLevelAftermath = false;
  flowData->levelType = FeatureLevelType();
  // The pointer is moved away here, so whatever is read from the parameters or set on them has to
  // come before this call.
  GameFlow::StartFlow(std::move(flowData), std::move(callback));
}

Routine FeatureMapGameFlow::DoGameFlow() {
  EnumeratorResult<bool> started;
  co_yield WaitForLevelStartView(started);
  // Leaving the start view without starting ends the flow here, so LevelPlayed runs only for a
  // level that was started.
  if (!started.Value()) co_return;

  EnumeratorResult<level::GameResult> played;
  co_yield WaitForLevelPlayed(played);
  co_yield LevelPlayed(played.Value());
}

void FeatureMapGameFlow::ReturnToFeatureMap(std::optional<level::MapViewInitData> initData) {
  Views().TransitionToFeatureMap(FeatureMap(), std::move(initData));
}

level::MapViewInitData FeatureMapGameFlow::Progressed(const progression::LevelProxy& next) const {
  return level::MapViewInitData{next, next, EnumName(FeatureLevelType()), true};
}

void FeatureMapGameFlow::UseLife() {
  if (auto* lives = ManagerRepository::Find<shop::LivesManager>()) lives->UseLife();
}

}  // namespace tobrin::events
