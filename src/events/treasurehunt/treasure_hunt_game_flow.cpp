#include "events/treasurehunt/treasure_hunt_game_flow.h"

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "events/treasurehunt/treasure_hunt_map.h"
#include "shop/lives/lives_manager.h"

namespace tobrin::events {

using level::GameResult;
using progression::LevelProxy;

namespace {

void UseLife() {
  if (auto* lives = ManagerRepository::Find<shop::LivesManager>()) lives->UseLife();
}

views::ViewKey IslandView() { return typeid(TreasureHuntMapView); }

}  // namespace

void TreasureHuntGameFlow::Describe(TypeBuilder<TreasureHuntGameFlow>& type) {
  type.FullName("TreasureHuntGameFlow").Base<level::GameFlow>();
}

void TreasureHuntGameFlow::Register() {
  SetFlowFactory(level::LevelType::TreasureHunt, [](level::LevelFlowParameters& data) {
    auto* features = ManagerRepository::Find<liveops::IFeatureManager>();
    const auto hunt = TreasureHuntMapView::Manager();
    if (features && hunt) {
      if (auto instance = features->GetActivatedFeature(*hunt)) data.featuresRelatedToFlow = {std::move(instance)};
    }
    return std::make_shared<TreasureHuntGameFlow>();
  });
}

void TreasureHuntGameFlow::StartFlow(std::shared_ptr<level::LevelFlowParameters> flowData,
                                     std::function<void()> callback) {
  levelProxy = flowData->levelProxy;
  flowData->showLevelAftermath = false;
  flowData->levelType = level::LevelType::TreasureHunt;
  GameFlow::StartFlow(std::move(flowData), std::move(callback));
}

Routine TreasureHuntGameFlow::DoGameFlow() {
  EnumeratorResult<bool> started;
  co_yield WaitForLevelStartView(started);
  if (!started.Value()) co_return;

  EnumeratorResult<GameResult> played;
  co_yield WaitForLevelPlayed(played);
  const GameResult result = played.Value();
  switch (result.GameResultType) {
    case GameResult::ResultType::Won: {
      if (const auto hunt = TreasureHuntMapView::Manager()) hunt->LevelCompleted(levelProxy);
      const LevelProxy next = levelProxy.NextLevel();
      Views().TransitionToFeatureMap(IslandView(), map::MapViewInitData{next, next, "TreasureHunt", true});
      break;
    }
    case GameResult::ResultType::Lost:
      UseLife();
      co_yield WaitForLevelFailedView(IslandView());
      break;
    case GameResult::ResultType::Quit:
      if (result.anyMoveMade) UseLife();
      Views().TransitionToFeatureMap(IslandView(), std::nullopt);
      break;
  }
}

}  // namespace tobrin::events
