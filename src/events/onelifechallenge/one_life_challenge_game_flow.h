#pragma once

#include "events/featuremaps/feature_map_game_flow.h"

namespace tobrin::events {

// One level of the one-life challenge. A win moves the run on and opens the next level's start view in the lagoon; a
// loss, or a quit after a move, costs a life and throws the run back to the first level. The lagoon shows the run's
// own result view.
class OneLifeChallengeLevelGameFlow final : public FeatureMapGameFlow {
 public:
  static void Describe(TypeBuilder<OneLifeChallengeLevelGameFlow>& type);
  // Makes the challenge's levels playable, each flow with the challenge's instance as its related feature.
  static void Register();

 protected:
  level::LevelType FeatureLevelType() const override { return level::LevelType::OneLifeChallenge; }
  views::ViewKey FeatureMap() const override;
  Routine LevelPlayed(level::GameResult result) override;
};

}  // namespace tobrin::events
