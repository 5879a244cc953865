/*
 * Runs one gate quest from the start view to the return to the map. Register makes this the flow
 * for gate levels, and StartFlow sets the title before it hands over to GameFlow. DoGameFlow then
 * waits in turn for the start view, the play and the result view, and builds the map's start-up
 * data from the outcome. A win goes through RecordWin before its result is shown; a loss costs a
 * life.
 */
#include "level/gates/gate_level_game_flow.h"

#include <algorithm>

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "level/analytics/game_analytics.h"
#include "level/session/level_session.h"
#include "playerdata/settings/common_settings.h"
#include "playerdata/settings/user_settings_client_manager.h"
#include "progression/gates/gate_manager.h"
#include "puzzle/game_events.h"
#include "shop/lives/lives_manager.h"
#include "views/localization/l.h"

namespace tobrin::level {
namespace {

using progression::LevelProxy;

constexpr std::string_view kGate = "Gate";

void UseLife() {
  if (auto* lives = ManagerRepository::Find<shop::LivesManager>()) lives->UseLife();
}

}  // namespace

// Any action but Replay and Dismiss, PlayNext included, gives nullopt, and the map then gets no
// start-up data.
std::optional<MapViewInitData> MapInitDataAfterFailedQuest(int action, const LevelProxy& gate) {
  switch (static_cast<LevelResultAction>(action)) {
    // The map opens the quests by itself after a gate quest while the player stands on the gate.
    case LevelResultAction::Replay:
      return MapViewInitData{LevelProxy::Invalid(), LevelProxy::Invalid(), std::string(kGate), false};
    // The map alone, at the gate.
    case LevelResultAction::Dismiss: return MapViewInitData{LevelProxy::Invalid(), gate, "None", false};
    case LevelResultAction::PlayNext: break;
  }
  return std::nullopt;
}

void GateLevelGameFlow::Describe(TypeBuilder<GateLevelGameFlow>& type) {
  type.FullName("TobrinNomwick.GateLevelGameFlow").Base<GameFlow>();
}

void GateLevelGameFlow::Register() {
  SetFlowFactory(LevelType::Gate, [](LevelFlowParameters&) { return std::make_shared<GateLevelGameFlow>(); });
}

void GateLevelGameFlow::StartFlow(std::shared_ptr<LevelFlowParameters> flowData, std::function<void()> callback) {
  // This line and the next need flowData, so they come before it is moved into the base class.
  levelProxy = flowData->levelProxy;
  flowData->titleText = views::L::Get("Gate Quest!");
  GameFlow::StartFlow(std::move(flowData), std::move(callback));
}

Routine GateLevelGameFlow::DoGameFlow() {
  auto& gates = ManagerRepository::Get<progression::IGateManager>();
  // Taken before the quest is played, so a lost or abandoned quest leads back to the gate at which
  // it began, whatever the manager answers afterwards.
  const LevelProxy gateProxy = gates.GetCurrentGate();
  EnumeratorResult<bool> started;
  co_yield WaitForLevelStartView(started);
  if (!started.Value()) co_return;  // the quests stay as they were

  EnumeratorResult<GameResult> played;
  co_yield WaitForLevelPlayed(played);
  const GameResult result = played.Value();
  std::optional<MapViewInitData> initData;
  switch (result.GameResultType) {
    case GameResult::ResultType::Won: {
      // Writes the points and stars into data, which the result view is then given.
      RecordWin(result);
      EnumeratorResult<Any> closing;
      co_yield Views().ShowGateResultView(data, closing);
      initData = MapViewInitData{LevelProxy::Invalid(), LevelProxy::Invalid(), std::string(kGate), true};
      break;
    }
    case GameResult::ResultType::Lost: {
      UseLife();
      EnumeratorResult<Any> closing;
      co_yield Views().ShowLevelFailedView(data, closing);
      initData = MapInitDataAfterFailedQuest(ClosingInt(closing.Value()), gateProxy);
      break;
    }
    case GameResult::ResultType::Quit:
      // Quitting costs a life only once a move has been made.
      if (result.anyMoveMade) UseLife();
      initData = MapViewInitData{gateProxy, LevelProxy::Invalid(), std::string(kGate), false};
      break;
  }
  Views().TransitionToMap(initData);
}

void GateLevelGameFlow::RecordWin(const GameResult& result) {
  data->points = result.points;
  data->numberOfStars = result.stars;
  data->subtitleText.clear();
  auto& gates = ManagerRepository::Get<progression::IGateManager>();
  // The wait for the next quest starts again only when AddKey returns true.
  if (gates.AddKey("")) gates.ResetTimer();
  // Asked after AddKey, so that the key of this win counts.
  const bool complete = gates.CurrentGateComplete();
  if (complete) {
    const int behind = gates.GetCurrentGate().NextLevel().Index();
    puzzle::GameEventManager::Instance().Emit(puzzle::GameEventType::LevelUnlocked, Any(), 1);
    if (auto* store = ManagerRepository::Find<playerdata::UserSettingsClientManager>()) {
      if (const auto common = store->GetSettings<playerdata::PublicUserSettings>()) {
        // Never lowers the stored level: with 60 stored and 41 behind the gate, 60 stays.
        common->LatestUnlockedLevel = std::max(common->LatestUnlockedLevel, behind);
      }
      store->SaveLocalSettings();
    }
  }
  if (Analytics::HasInstance()) {
    Analytics::Instance().LogReachedLevel(Session());
    if (complete) Analytics::Instance().LogLevelCompleted(Session(), true);
  }
}

}  // namespace tobrin::level
