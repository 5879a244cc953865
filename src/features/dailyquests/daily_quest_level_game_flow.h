#pragma once

#include <functional>
#include <memory>

#include "base/ref.h"
#include "level/flow/game_flow.h"

namespace tobrin::map {
class MapView;
}  // namespace tobrin::map

namespace tobrin::features {

// The road of one daily quest: its start view, the level, and back to the map, which shows the quest's result after
// a win and opens the quest screen again. A lost or quit quest changes nothing of the chain.
class DailyQuestLevelGameFlow final : public level::GameFlow {
 public:
  static void Describe(TypeBuilder<DailyQuestLevelGameFlow>& type);
  static constexpr std::string_view kLevelType = "DailyQuest";
  // Makes the daily quests' levels playable by this flow.
  static void Register();

  void StartFlow(std::shared_ptr<level::LevelFlowParameters> data, std::function<void()> onFlowEndCallback) override;
  // The main map's arrival back from a quest: the quest's result when it was won, then the quest screen again.
  static Routine ReturnToTheQuests(Ref<map::MapView> map);

 protected:
  Routine DoGameFlow() override;
};

}  // namespace tobrin::features
