#pragma once

#include <optional>

#include "level/flow/game_flow.h"

namespace tobrin::level {

// A quest of the gate that the player stands on. A win is one key; the map then opens the quests again.
class GateLevelGameFlow final : public GameFlow {
 public:
  static void Describe(TypeBuilder<GateLevelGameFlow>& type);
  // Makes the gate quests playable by this flow.
  static void Register();
  void StartFlow(std::shared_ptr<LevelFlowParameters> data, std::function<void()> onFlowEndCallback) override;

 protected:
  Routine DoGameFlow() override;

 private:
  // Keys, timer and the unlock of the level behind a completed gate.
  void RecordWin(const GameResult& result);
};

// Where the map opens after a lost quest: Replay goes back to the quests, Dismiss to the map.
std::optional<MapViewInitData> MapInitDataAfterFailedQuest(int action, const progression::LevelProxy& gate);

}  // namespace tobrin::level
