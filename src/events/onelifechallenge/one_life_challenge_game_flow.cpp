/*
 * Decides what follows a played level of the challenge: the outcome goes to the manager, which
 * saves the run, and the player returns to the feature map, with a next level only after a win.
 */
#include "events/onelifechallenge/one_life_challenge_game_flow.h"

#include "base/type_builder.h"
#include "events/onelifechallenge/one_life_challenge_map.h"

namespace tobrin::events {

using level::GameResult;
using progression::LevelProxy;

void OneLifeChallengeLevelGameFlow::Describe(TypeBuilder<OneLifeChallengeLevelGameFlow>& type) {
  type.FullName("OneLifeChallengeLevelGameFlow").Base<FeatureMapGameFlow>();
}

void OneLifeChallengeLevelGameFlow::Register() {
  FeatureMapGameFlow::Register<OneLifeChallengeLevelGameFlow, OneLifeChallengeManager>(
      level::LevelType::OneLifeChallenge);
}

views::ViewKey OneLifeChallengeLevelGameFlow::FeatureMap() const { return typeid(OneLifeChallengeMapView); }

Routine OneLifeChallengeLevelGameFlow::LevelPlayed(GameResult result) {
  const auto challenge = OneLifeChallengeMapView::Manager();
  if (result.GameResultType == GameResult::ResultType::Won) {
    if (challenge) challenge->LevelCompleted(levelProxy);
    ReturnToFeatureMap(Progressed(challenge ? challenge->GetNextLevel() : LevelProxy::Invalid()));
    co_return;
  }
  // A quit before the first move skips this block, so it costs no life and keeps the run.
  if (result.GameResultType == GameResult::ResultType::Lost || result.anyMoveMade) {
    UseLife();
    if (challenge) {
      // Kept apart from the progress, which the reset on the next line sets back to -1.
      challenge->FailedLevelProxy = levelProxy;
      challenge->ResetProgress();
    }
  }
  ReturnToFeatureMap(std::nullopt);
}

}  // namespace tobrin::events
