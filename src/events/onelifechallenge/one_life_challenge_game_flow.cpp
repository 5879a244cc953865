#include "events/onelifechallenge/one_life_challenge_game_flow.h"

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "events/onelifechallenge/one_life_challenge_map.h"
#include "shop/lives/lives_manager.h"

namespace tobrin::events {

using level::GameResult;
using progression::LevelProxy;

namespace {

views::ViewKey LagoonView() { return typeid(OneLifeChallengeMapView); }

}  // namespace

void OneLifeChallengeLevelGameFlow::Describe(TypeBuilder<OneLifeChallengeLevelGameFlow>& type) {
  type.FullName("OneLifeChallengeLevelGameFlow").Base<level::GameFlow>();
}

void OneLifeChallengeLevelGameFlow::Register() {
  SetFlowFactory(level::LevelType::OneLifeChallenge, [](level::LevelFlowParameters& data) {
    auto* features = ManagerRepository::Find<liveops::IFeatureManager>();
    const auto challenge = OneLifeChallengeMapView::Manager();
    if (features && challenge) {
      if (auto instance = features->GetActivatedFeature(*challenge)) data.featuresRelatedToFlow = {std::move(instance)};
    }
    return std::make_shared<OneLifeChallengeLevelGameFlow>();
  });
}

void OneLifeChallengeLevelGameFlow::StartFlow(std::shared_ptr<level::LevelFlowParameters> flowData,
                                              std::function<void()> callback) {
  levelProxy = flowData->levelProxy;
  flowData->showLevelAftermath = false;
  GameFlow::StartFlow(std::move(flowData), std::move(callback));
}

Routine OneLifeChallengeLevelGameFlow::DoGameFlow() {
  EnumeratorResult<bool> started;
  co_yield WaitForLevelStartView(started);
  if (!started.Value()) co_return;

  EnumeratorResult<GameResult> played;
  co_yield WaitForLevelPlayed(played);
  const GameResult result = played.Value();
  const auto challenge = OneLifeChallengeMapView::Manager();
  if (result.GameResultType == GameResult::ResultType::Won) {
    if (challenge) challenge->LevelCompleted(levelProxy);
    const LevelProxy next = challenge ? challenge->GetNextLevel() : LevelProxy::Invalid();
    Views().TransitionToFeatureMap(LagoonView(), map::MapViewInitData{next, next, "OneLifeChallenge", true});
    co_return;
  }
  if (result.GameResultType == GameResult::ResultType::Lost || result.anyMoveMade) {
    if (auto* lives = ManagerRepository::Find<shop::LivesManager>()) lives->UseLife();
    if (challenge) {
      challenge->FailedLevelProxy = levelProxy;
      challenge->ResetProgress();
    }
  }
  Views().TransitionToFeatureMap(LagoonView(), std::nullopt);
}

}  // namespace tobrin::events
