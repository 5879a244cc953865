#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "level/flow/game_flow.h"

namespace tobrin::events {

// One tournament level from its start screen to the tournament screen. A win is sent to the tournament at once; a
// loss, or a quit after a move, costs one of the tournament's own lives.
class TournamentLevelGameFlow final : public level::GameFlow {
 public:
  static void Describe(TypeBuilder<TournamentLevelGameFlow>& type);
  static constexpr std::string_view kTournamentView = "TournamentView";
  // Makes the tournament's levels playable by this flow.
  static void Register();

  void StartFlow(std::shared_ptr<level::LevelFlowParameters> data, std::function<void()> onFlowEndCallback) override;

 protected:
  Routine DoGameFlow() override;

 private:
  // Back to the tournament screen, which starts `level` at once when it is given and not -1.
  static void GoToTournament(std::optional<int> level = std::nullopt);
};

}  // namespace tobrin::events
