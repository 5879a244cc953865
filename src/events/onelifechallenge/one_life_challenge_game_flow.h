#pragma once

#include "level/flow/game_flow.h"

namespace tobrin::events {

// One level of the one-life challenge. A win moves the run on and opens the next level's start view in the lagoon; a
// loss, or a quit after a move, costs a life and throws the run back to the first level. No result view of the level
// screens: the lagoon shows the run's own.
class OneLifeChallengeLevelGameFlow final : public level::GameFlow {
 public:
  static void Describe(TypeBuilder<OneLifeChallengeLevelGameFlow>& type);
  // Makes the challenge's levels playable, each flow with the challenge's instance as its related feature.
  static void Register();

  void StartFlow(std::shared_ptr<level::LevelFlowParameters> data, std::function<void()> onFlowEndCallback) override;

 protected:
  Routine DoGameFlow() override;
};

}  // namespace tobrin::events
