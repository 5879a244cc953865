#pragma once

#include "level/flow/game_flow.h"

namespace tobrin::events {

// One level of the treasure map. A win moves the hunt on and opens the next level's start view on the island; a loss
// costs a life and keeps the progress; a quit after a move costs a life too. No result view: the island shows it.
class TreasureHuntGameFlow final : public level::GameFlow {
 public:
  static void Describe(TypeBuilder<TreasureHuntGameFlow>& type);
  // Makes the hunt's levels playable, each flow with the hunt's instance as its related feature.
  static void Register();

  void StartFlow(std::shared_ptr<level::LevelFlowParameters> data, std::function<void()> onFlowEndCallback) override;

 protected:
  Routine DoGameFlow() override;
};

}  // namespace tobrin::events
