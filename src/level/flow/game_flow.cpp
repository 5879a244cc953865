#include "level/flow/game_flow.h"

#include <algorithm>

#include "base/enum_name.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "base/type_registry.h"
#include "boot/managers/manager_repository.h"
#include "cloud/sync/cloud_synchronization_handler.h"
#include "level/analytics/game_analytics.h"
#include "level/flow/guided_start.h"
#include "level/flow/hot_streak.h"
#include "level/flow/level_records.h"
#include "level/session/level_session.h"
#include "playerdata/settings/common_settings.h"
#include "playerdata/settings/user_settings_client_manager.h"
#include "progression/hard/main_map_features.h"
#include "progression/main/main_progression.h"
#include "puzzle/game_events.h"
#include "shop/lives/lives_manager.h"
#include "views/animation/transition_animation.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"
#include "views/view/ui_view.h"
#include "views/wiring/ui_systems.h"

namespace tobrin::level {
namespace {

using progression::LevelProxy;
using progression::MainProgressionManager;
using puzzle::GameEventManager;
using puzzle::GameEventType;

constexpr size_t kLevelPlayedQueueLength = 5;

std::shared_ptr<IGameFlowViews>& ViewsSlot() {
  static std::shared_ptr<IGameFlowViews> views;
  return views;
}

}  // namespace

int ClosingInt(const Any& closing) { return closing.TryAs<int>().value_or(0); }

std::optional<MapViewInitData> MapInitDataAfterResult(int action, const LevelProxy& level, const LevelProxy& next,
                                                      LevelType levelType, bool didProgress) {
  // A next level that is not there, or not released, is focused as this one.
  const LevelProxy& focus = next == LevelProxy::Invalid() ? level : next;
  const std::string type = EnumName(levelType);
  switch (static_cast<LevelResultAction>(action)) {
    case LevelResultAction::Dismiss: return MapViewInitData{LevelProxy::Invalid(), focus, type, didProgress};
    case LevelResultAction::Replay: return MapViewInitData{level, focus, type, didProgress};
    case LevelResultAction::PlayNext:
      if (next == LevelProxy::Invalid()) return MapViewInitData{LevelProxy::Invalid(), level, type, didProgress};
      return MapViewInitData{next, level, type, didProgress};
  }
  return std::nullopt;
}

std::optional<MapViewInitData> MapInitDataAfterFailure(int action, const LevelProxy& level, LevelType levelType) {
  switch (static_cast<LevelResultAction>(action)) {
    case LevelResultAction::Dismiss: return MapViewInitData{LevelProxy::Invalid(), level, EnumName(levelType), false};
    case LevelResultAction::Replay: return MapViewInitData{level, level, EnumName(levelType), false};
    case LevelResultAction::PlayNext: break;
  }
  return std::nullopt;
}

views::ViewKey ViewNamed(std::string view) {
  // A view named by its class is found as its class is, through the catalogue of templates.
  const Type* type = TypeRegistry::Global().Find(view);
  if (type && type->IsA(TypeOf<views::UIView>())) return views::ViewKey(type->id);
  return views::ViewKey(std::move(view));
}

void IGameFlowViews::TransitionToView(std::string view, std::vector<Any> parameters) {
  views::ViewParameters initial;
  initial.values = std::move(parameters);
  views::TransitionAnimation::TransitionToView(ViewNamed(std::move(view)), std::move(initial));
}

Routine IGameFlowViews::ShowProgressWhile(std::string message, Routine work) {
  Ref<views::UIView> spinner;
  if (views::UIViewManager::HasInstance()) {
    spinner = views::SpinnerViewController(views::UIViewManager::Instance()).ShowSpinnerView(std::move(message));
  }
  co_yield std::move(work);
  if (spinner) spinner->Close(0);
  co_yield kNextFrame;  // the spinner is gone before the next screen comes
}

void IGameFlowViews::TransitionToFeatureMap(views::ViewKey mapView, std::optional<MapViewInitData> initData) {
  views::TransitionAnimation::TransitionToView(std::move(mapView), views::ViewParameters(std::move(initData)));
}

void GameFlow::Describe(TypeBuilder<GameFlow>& type) { type.FullName("TobrinNomwick.GameFlow"); }

void GameFlow::SetFlowFactory(LevelType levelType, FlowFactory factory) {
  if (factory) {
    flowFactories[levelType] = std::move(factory);
  } else {
    flowFactories.erase(levelType);
  }
}

void GameFlow::SetViews(std::shared_ptr<IGameFlowViews> views) { ViewsSlot() = std::move(views); }

IGameFlowViews& GameFlow::Views() {
  if (!ViewsSlot()) throw InvalidOperationError("No screens are set for the game flows");
  return *ViewsSlot();
}

LevelSession& GameFlow::Session() const { return ManagerRepository::Get<LevelSession>(); }

void GameFlow::StartNewGameFlow(std::shared_ptr<LevelFlowParameters> data, std::function<void()> onFlowEndCallback) {
  if (data->levelIndex == -1) data->levelIndex = data->levelProxy.Index();
  if (gameFlow) return;
  switch (data->levelType) {
    case LevelType::Normal:
      gameFlow = std::make_shared<NormalLevelGameFlow>();
      if (auto* featureManager = ManagerRepository::Find<liveops::IFeatureManager>()) {
        data->featuresRelatedToFlow =
            progression::GetAllMainMapActiveFeaturesForLevel(*featureManager, data->levelProxy);
      }
      break;
    default: {
      const auto factory = flowFactories.find(data->levelType);
      if (factory == flowFactories.end()) {
        throw ArgumentError("No flow plays levels of type " + EnumName(data->levelType));
      }
      gameFlow = factory->second(*data);
    }
  }
  gameFlow->StartFlow(std::move(data), std::move(onFlowEndCallback));
}

void GameFlow::StartFlow(std::shared_ptr<LevelFlowParameters> flowData, std::function<void()> callback) {
  onFlowEndCallback = std::move(callback);
  data = std::move(flowData);
  levelSessionId = Session().CreateSessionID().Id;
  if (Analytics::HasInstance()) Analytics::Instance().LogLevelSessionCreated(levelSessionId);
  flowFiber.Start(Run());
}

Routine GameFlow::Run() {
  // However the run ends, the slot is free again, also for a flow that the callback starts.
  co_yield Fiber::OnExit{[callback = onFlowEndCallback, self = this] {
    if (gameFlow.get() == self) gameFlow = nullptr;
    if (callback) callback();
  }};
  levelPlayedQueue.push_back(data->levelProxy.LevelAssetName());
  if (levelPlayedQueue.size() > kLevelPlayedQueueLength) levelPlayedQueue.pop_front();
  co_yield DoGameFlow();
  if (auto* synchronizer = ManagerRepository::Find<cloud::CloudSynchronizationHandler>()) {
    synchronizer->SynchronizeCloud();
  }
}

Routine GameFlow::WaitForLevelStartView(EnumeratorResult<bool> started) {
  if (const auto* normal = dynamic_cast<const NormalGameFlowData*>(data.get());
      normal && normal->skipLevelStartupView) {
    started.Set(true);
    co_return;
  }
  EnumeratorResult<Any> closing;
  co_yield Views().ShowLevelStartView(data, closing);
  started.Set(ClosingInt(closing.Value()) != 0);
}

void GameFlow::StartGame() {
  Session().StartNewGame(*data, data->boosters, Session().SessionId, true);
  data->boosters.clear();
  if (Analytics::HasInstance()) Analytics::Instance().LogLevelStarted(Session());
}

Routine GameFlow::WaitForLevelPlayed(EnumeratorResult<GameResult> result) {
  EnumeratorResult<Any> closing;
  co_yield Views().PlayLevel(data, [this] { StartGame(); }, closing);
  LevelSession& session = Session();
  // A screen closed from outside left the level: that is a quit.
  GameResult played = closing.Value().TryAs<GameResult>().value_or(
      GameResult{.GameResultType = GameResult::ResultType::Quit, .anyMoveMade = session.HasUsedAnyMoves()});
  // Every way out of the level ends the session, a quit too.
  if (session.State() != SessionState::InActive) session.End(played.GameResultType);
  result.Set(played);
}

Routine GameFlow::WaitForLevelResultView(bool didProgress) {
  EnumeratorResult<Any> closing;
  co_yield Views().ShowLevelResultView(data, closing);
  const LevelProxy next = levelProxy.NextLevel();
  const bool nextIsThere =
      MainProgressionManager::HasInstance() && levelProxy.GetMapIdentifier() == progression::MapIdentifier::Main
          ? MainProgressionManager::Instance().IsLevelAvailable(next)
          : next.IsValid();
  Views().TransitionToMap(MapInitDataAfterResult(ClosingInt(closing.Value()), levelProxy,
                                                 nextIsThere ? next : LevelProxy::Invalid(), data->levelType,
                                                 didProgress));
}

Routine GameFlow::WaitForLevelFailedView(std::optional<views::ViewKey> featureMap) {
  EnumeratorResult<Any> closing;
  co_yield Views().ShowLevelFailedView(data, closing);
  auto initData = MapInitDataAfterFailure(ClosingInt(closing.Value()), levelProxy, data->levelType);
  if (featureMap) {
    Views().TransitionToFeatureMap(std::move(*featureMap), std::move(initData));
  } else {
    Views().TransitionToMap(std::move(initData));
  }
}

void NormalLevelGameFlow::Describe(TypeBuilder<NormalLevelGameFlow>& type) {
  type.FullName("TobrinNomwick.NormalLevelGameFlow").Base<GameFlow>();
}

void NormalLevelGameFlow::StartFlow(std::shared_ptr<LevelFlowParameters> flowData, std::function<void()> callback) {
  levelProxy = flowData->levelProxy;
  flowData->titleText = base::Format(views::L::Get("Level {0}"), levelProxy.DisplayName());
  const auto record = levelProxy.GetLevelData(true);
  flowData->numberOfStars = record ? record->Stars() : 0;
  flowData->previousPoints = levelProxy.Points();
  GameFlow::StartFlow(std::move(flowData), std::move(callback));
}

Routine NormalLevelGameFlow::DoGameFlow() {
  EnumeratorResult<bool> started;
  co_yield WaitForLevelStartView(started);
  if (!started.Value()) co_return;  // the start view was a popup over the map, which stays

  EnumeratorResult<GameResult> played;
  co_yield WaitForLevelPlayed(played);
  const GameResult result = played.Value();
  switch (result.GameResultType) {
    case GameResult::ResultType::Won: {
      const bool didProgress = RecordWin(result);
      // A new player's first win goes straight on to the map's first look, which ends at the second level's start.
      if (const auto* guide = ManagerRepository::Find<IGuidedStart>(); guide && guide->IsGuiding()) {
        const LevelProxy first(progression::MapIdentifier::Main, {0});
        const LevelProxy second = first.NextLevel();
        const bool secondIsThere = MainProgressionManager::Instance().IsLevelAvailable(second);
        Views().TransitionToMap(
            MapViewInitData{secondIsThere ? second : LevelProxy::Invalid(), first, "Normal", didProgress});
        break;
      }
      co_yield WaitForLevelResultView(didProgress);
      break;
    }
    case GameResult::ResultType::Lost:
      // The streak goes before the life, so that a kill between them keeps both or neither.
      ResetHotStreak();
      if (auto* lives = ManagerRepository::Find<shop::LivesManager>()) lives->UseLife();
      co_yield WaitForLevelFailedView();
      break;
    case GameResult::ResultType::Quit:
      // Leaving once points were scored costs a life; leaving untouched does not.
      if (result.anyMoveMade) {
        ResetHotStreak();
        if (auto* lives = ManagerRepository::Find<shop::LivesManager>()) lives->UseLife();
      }
      // A new player who leaves the first level sees the map as everyone else does.
      if (auto* guide = ManagerRepository::Find<IGuidedStart>()) guide->StopGuiding();
      Views().TransitionToMap(MapViewInitData{LevelProxy::Invalid(), levelProxy, "Normal", false});
      break;
  }
}

void NormalLevelGameFlow::ResetHotStreak() const {
  if (auto* hotStreak = ManagerRepository::Find<IHotStreak>()) hotStreak->ResetProgress(levelProxy.HumanNumber());
}

bool NormalLevelGameFlow::RecordWin(const GameResult& result) {
  data->points = result.points;
  data->numberOfStars = result.stars;
  data->subtitleText.clear();
  auto& progression = MainProgressionManager::Instance();
  const int farthestUnlocked = progression.GetFarthestUnlockedLevelIndex();
  const bool firstWin = progression.GetFarthestCompletedLevelIndex() < levelProxy.Index();
  // A next level beyond the release cap is as absent as one past the end.
  const LevelProxy next = levelProxy.NextLevel();
  const bool nextIsThere = progression.IsLevelAvailable(next);
  const bool unlockedNext = nextIsThere && farthestUnlocked < next.Index();
  // A win that moves the map on, to a level and not a gate, counts for the hot streak; counted before the win is
  // saved, so that a kill keeps both or neither.
  if (unlockedNext && !progression::IsGate(next)) {
    if (auto* hotStreak = ManagerRepository::Find<IHotStreak>()) hotStreak->IncreaseProgress(levelProxy.HumanNumber());
  }
  // Through the progression, so that hard stars and the gate's record follow the win too.
  progression.SaveLevelAccomplishments(levelProxy, result.points, result.stars);
  if (auto* leaderboards = ManagerRepository::Find<ILevelLeaderboards>()) {
    leaderboards->SubmitScore(result.points, levelProxy.Index());
    if (leaderboards->GetNumberOfScores(levelProxy.Index()) > 1 &&
        leaderboards->GetPlacement(levelProxy.Index()) == 1) {
      GameEventManager::Instance().Emit(GameEventType::GotFirstPlaceOnHighscore, Any(levelProxy.Index()), 1);
    }
  }
  GameEventManager::Instance().Emit(GameEventType::TotalScoreInLevel, Any(data->levelIndex), result.points);

  // The first win of the last level that the game has moves the player on too, to the end: the map's popups after a
  // win run, the last level's own among them, though no level opens.
  const bool reachedTheEnd = !nextIsThere && firstWin;
  const bool didProgress = unlockedNext || reachedTheEnd;
  if (unlockedNext) {
    GameEventManager::Instance().Emit(GameEventType::LevelUnlocked);
    if (Analytics::HasInstance()) {
      if (progression::IsGate(next)) {
        Analytics::Instance().LogReachedGate(next.Index());
      } else {
        Analytics::Instance().LogReachedLevel(Session());
      }
    }
  }
  if (auto* store = ManagerRepository::Find<playerdata::UserSettingsClientManager>()) {
    if (const auto common = store->GetSettings<playerdata::PublicUserSettings>()) {
      if (nextIsThere) common->LatestUnlockedLevel = std::max(common->LatestUnlockedLevel, next.Index());
    }
    store->SaveLocalSettings();
  }
  if (auto* rush = ManagerRepository::Find<ILevelRushProgress>()) rush->RefreshPlayerProgress();
  return didProgress;
}

}  // namespace tobrin::level
