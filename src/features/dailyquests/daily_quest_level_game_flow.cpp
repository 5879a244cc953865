/*
 * Carries one daily quest from its start view through the level and back to the map.
 * PlayQuestLevel sets the DailyQuest level type, for which Register installs the factory;
 * StartFlow then prepares the parameters and DoGameFlow turns the result into the data for the
 * map. ReturnToTheQuests is the separate last step on the map's side.
 */
#include "features/dailyquests/daily_quest_level_game_flow.h"

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "features/dailyquests/daily_quest_manager.h"
#include "features/dailyquests/daily_quest_views.h"
#include "level/game/game_view.h"
#include "map/views/map_view.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {

using level::GameResult;
using level::LevelResultAction;
using progression::LevelProxy;

void DailyQuestLevelGameFlow::Describe(TypeBuilder<DailyQuestLevelGameFlow>& type) {
  type.FullName("DailyQuestLevelGameFlow").Base<level::GameFlow>();
}

void DailyQuestLevelGameFlow::Register() {
  SetFlowFactory(level::LevelType::DailyQuest,
                 [](level::LevelFlowParameters&) { return std::make_shared<DailyQuestLevelGameFlow>(); });
}

void DailyQuestLevelGameFlow::StartFlow(std::shared_ptr<level::LevelFlowParameters> flowData,
                                        std::function<void()> callback) {
  // The level and the display fields have to be set before the base call, because flowData is
  // moved into it.
  levelProxy = flowData->levelProxy;
  flowData->titleText = views::L::Get("Daily Quest");
  flowData->showLevelAftermath = false;
  flowData->showLifeLostSprite = false;
  GameFlow::StartFlow(std::move(flowData), std::move(callback));
}

Routine DailyQuestLevelGameFlow::DoGameFlow() {
  EnumeratorResult<bool> started;
  co_yield WaitForLevelStartView(started);
  if (!started.Value()) co_return;  // the quest screen stays where it was

  EnumeratorResult<GameResult> played;
  co_yield WaitForLevelPlayed(played);
  // Stays empty when the failed view closes with PlayNext or with a number outside the three
  // actions; the transition to the map then runs without init data.
  std::optional<level::MapViewInitData> back;
  const std::string type(kLevelType);
  switch (played.Value().GameResultType) {
    case GameResult::ResultType::Won:
      // Of the results handled here, the win alone passes true as the last field and names the
      // next level.
      back = level::MapViewInitData{levelProxy.NextLevel(), LevelProxy::Invalid(), type, true};
      break;
    case GameResult::ResultType::Lost: {
      EnumeratorResult<Any> closing;
      co_yield Views().ShowLevelFailedView(data, closing);
      switch (static_cast<LevelResultAction>(level::ClosingInt(closing.Value()))) {
        case LevelResultAction::Dismiss:
          back = level::MapViewInitData{LevelProxy::Invalid(), LevelProxy::Invalid(), type, false};
          break;
        case LevelResultAction::Replay:
          // Replay also goes back through the map, naming the same level again, while Dismiss and
          // Quit name none.
          back = level::MapViewInitData{levelProxy, LevelProxy::Invalid(), type, false};
          break;
        case LevelResultAction::PlayNext: break;
      }
      break;
    }
    case GameResult::ResultType::Quit:
      back = level::MapViewInitData{LevelProxy::Invalid(), LevelProxy::Invalid(), type, false};
      break;
  }
  Views().TransitionToMap(std::move(back));
}

Routine DailyQuestLevelGameFlow::ReturnToTheQuests(Ref<map::MapView> map) {
  if (map && map->DidProgress())
    co_yield views::UIViewManager::Instance().ShowView<DailyQuestResultView>().WaitForClose();
  // Show also clears PlayingDailyQuest, so the quest counts as left even if the feature has gone
  // out of use.
  if (auto* quests = ManagerRepository::Find<DailyQuestManager>()) quests->Show();
}

}  // namespace tobrin::features
