#pragma once

#include "events/featuremaps/feature_map_game_flow.h"

namespace tobrin::events {

// One level of the treasure map. A win moves the hunt on and opens the next level's start view on the island; a loss
// costs a life and keeps the progress; a quit after a move costs a life too.
class TreasureHuntGameFlow final : public FeatureMapGameFlow {
 public:
  static void Describe(TypeBuilder<TreasureHuntGameFlow>& type);
  // Makes the hunt's levels playable, each flow with the hunt's instance as its related feature.
  static void Register();

 protected:
  level::LevelType FeatureLevelType() const override { return level::LevelType::TreasureHunt; }
  views::ViewKey FeatureMap() const override;
  Routine LevelPlayed(level::GameResult result) override;
};

}  // namespace tobrin::events
