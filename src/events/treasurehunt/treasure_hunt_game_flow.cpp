/*
 * Tells the shared feature map flow which map and manager belong to the hunt, and turns a played
 * level's result into stored progress, a used life and the way back to the island.
 */
#include "events/treasurehunt/treasure_hunt_game_flow.h"

#include "base/type_builder.h"
#include "events/treasurehunt/treasure_hunt_map.h"

namespace tobrin::events {

using level::GameResult;

void TreasureHuntGameFlow::Describe(TypeBuilder<TreasureHuntGameFlow>& type) {
  type.FullName("TreasureHuntGameFlow").Base<FeatureMapGameFlow>();
}

void TreasureHuntGameFlow::Register() {
  FeatureMapGameFlow::Register<TreasureHuntGameFlow, TreasureHuntManager>(level::LevelType::TreasureHunt);
}

views::ViewKey TreasureHuntGameFlow::FeatureMap() const { return typeid(TreasureHuntMapView); }

Routine TreasureHuntGameFlow::LevelPlayed(GameResult result) {
  switch (result.GameResultType) {
    case GameResult::ResultType::Won:
      // Progress is stored before the return, so the map opens on the new state. Without a manager
      // nothing is stored, yet the player still goes back.
      if (const auto hunt = TreasureHuntMapView::Manager()) hunt->LevelCompleted(levelProxy);
      ReturnToFeatureMap(Progressed(levelProxy.NextLevel()));
      break;
    case GameResult::ResultType::Lost:
      UseLife();
      co_yield WaitForLevelFailedView(FeatureMap());
      break;
    case GameResult::ResultType::Quit:
      // Quitting before the first move is free.
      if (result.anyMoveMade) UseLife();
      ReturnToFeatureMap(std::nullopt);
      break;
  }
}

}  // namespace tobrin::events
