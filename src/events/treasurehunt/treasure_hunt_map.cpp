#include "events/treasurehunt/treasure_hunt_map.h"

#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "events/treasurehunt/treasure_hunt_views.h"
#include "level/flow/game_flow.h"
#include "level/screens/goal_texts.h"
#include "map/streaming/map_streamer.h"
#include "platform/database/database.h"
#include "platform/facade/puzzle_game.h"
#include "platform/sound/game_music_manager.h"
#include "progression/levels/level_metadata.h"
#include "shop/lives/lives_manager.h"
#include "shop/lives/no_more_lives_view.h"
#include "ui/common/serialize_property.h"
#include "ui/scrolling/ui_scrollable_panel.h"
#include "views/animation/transition_animation.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::events {

using progression::LevelProxy;
using views::L;
using views::UIViewManager;

namespace {

bool HasLives() {
  const auto* inventory = economy::InventoryManager::Instance();
  const int lives = inventory ? inventory->Lives() : PuzzleGame::PlayerState().Lives();
  const auto* livesManager = ManagerRepository::Find<shop::LivesManager>();
  return lives > 0 || (livesManager && livesManager->HasInfiniteLives());
}

bool IsChest(const LevelProxy& level) {
  return level.IsValid() && std::dynamic_pointer_cast<progression::RewardLevelAsset>(level.LevelAsset()) != nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------------
// TreasureHuntMapView

void TreasureHuntMapView::Describe(TypeBuilder<TreasureHuntMapView>& type) {
  type.FullName("TreasureHuntMapView")
      .Base<map::FeatureMapView>()
      .Handler("ReturnToMainMapClicked", &TreasureHuntMapView::ReturnToMainMapClicked);
}

std::shared_ptr<TreasureHuntManager> TreasureHuntMapView::Manager() {
  return FindFeatureHandler<TreasureHuntManager>();
}

LevelProxy TreasureHuntMapView::FarthestUnlockedLevel() const {
  const auto hunt = Manager();
  return hunt ? hunt->GetNextLevel() : LevelProxy::Invalid();
}

LevelProxy TreasureHuntMapView::FarthestCompletedLevel() const {
  const auto hunt = Manager();
  const auto database = hunt ? hunt->LevelDatabase() : nullptr;
  return database ? LevelProxy(*database, {hunt->FarthestCompletedLevel()}) : LevelProxy::Invalid();
}

void TreasureHuntMapView::OnAndroidBackButton() {
  const Ref<views::TransitionAnimation> transition = views::TransitionAnimation::Instance();
  if (transition && transition->IsRunning) return;
  if (const auto hunt = Manager()) hunt->SwitchToMainMapView();
}

void TreasureHuntMapView::ReturnToMainMapClicked(const UIEvent&) { OnAndroidBackButton(); }

// The chest takes its own taps; any dot but the next level's does nothing.
void TreasureHuntMapView::HandleScrollPanelClicked(map::MapDotBase& mapDot) {
  const auto hunt = Manager();
  if (!hunt) return;
  const LevelProxy next = hunt->GetNextLevel();
  if (mapDot.LevelId() != next.Index() || IsChest(next)) return;
  TryShowLevelStartView(next);
}

void TreasureHuntMapView::TryShowLevelStartView(const LevelProxy& levelProxy) {
  if (HasLives()) {
    ShowLevelStartView(levelProxy);
  } else {
    FiberCtrl::Pool().Run(HandleOutOfLives(), false);
  }
}

void TreasureHuntMapView::ShowLevelStartView(const LevelProxy& levelProxy) {
  auto parameters = std::make_shared<level::LevelFlowParameters>();
  parameters->levelProxy = levelProxy;
  parameters->levelIndex = levelProxy.Index();
  parameters->levelType = level::LevelType::TreasureHunt;
  parameters->titleText = L::Get("Level ") + levelProxy.DisplayName();
  level::GameFlow::StartNewGameFlow(std::move(parameters));
}

bool TreasureHuntMapView::ShouldEndFeature() {
  const auto hunt = Manager();
  return hunt && hunt->SecondsLeft() < 1 && hunt->IsActive();
}

Routine TreasureHuntMapView::TryEnd() {
  if (!ShouldEndFeature()) co_return;
  const auto hunt = Manager();
  if (auto* features = ManagerRepository::Find<liveops::IFeatureManager>()) features->DeactivateFeature(*hunt);
  co_yield hunt->ShowEndPopup();
  hunt->SwitchToMainMapView();
}

void TreasureHuntMapView::StartTryEnd() {
  if (startupSequenceFiber.IsTerminated()) startupSequenceFiber.Start(TryEnd());
}

Routine TreasureHuntMapView::AnimatePlayerAvatarIfProgress() {
  if (!didProgress) co_return;
  const LevelProxy& reached = levelToShowAtStartup.IsValid() ? levelToShowAtStartup : levelToFocus;
  if (!reached.IsValid()) co_return;
  co_yield MovePlayerAvatar(reached.PreviousLevel().Index(), reached.Index());
}

Routine TreasureHuntMapView::StartupSequence() {
  if (auto* music = ManagerRepository::Find<GameMusicManager>()) {
    music->SetBackgroundMusic(platform::Database::Sounds().MenuMusic);
  }
  co_yield views::TransitionAnimation::AnimateOut(true);
  co_yield AnimatePlayerAvatarIfProgress();
  const auto hunt = Manager();
  if (!hunt) co_return;
  const bool chest = IsChest(levelToShowAtStartup);
  if (hunt->SecondsLeft() > 0 && !chest && levelToShowAtStartup.IsValid()) {
    // After a win the next level's start view opens at once.
    TryShowLevelStartView(levelToShowAtStartup);
    levelToShowAtStartup = LevelProxy::Invalid();
  } else if (chest && hunt->IsActive()) {
    // Reached, also when the time ran out during the last level: the claim marks it before anything shows.
    if (const auto data = hunt->InstanceCustomData()) data->RewardClaimed = true;
    hunt->Save();
    co_yield hunt->ClaimReward();
  }
  co_yield TryEnd();
}

views::UIViewState TreasureHuntMapView::ShowMapButtonView() {
  return UIViewManager::Instance().ShowView<TreasureHuntMapButtonView>();
}

std::shared_ptr<const map::MapAvatarController::IDataRetriever> TreasureHuntMapView::GetMapAvatarDataRetriever() {
  return std::make_shared<MapAvatarDataRetriever>(Ref<TreasureHuntMapView>(this));
}

views::UIViewState TreasureHuntMapView::ShowNoMoreLivesView() {
  return UIViewManager::Instance().ShowView<shop::NoMoreLivesView>();
}

Ref<SceneObject> TreasureHuntMapView::MapAvatarDataRetriever::GetAvatarRoot() const {
  return mapViewBase ? Ref<SceneObject>(mapViewBase->ScrollPanel().ScrollRoot()) : nullptr;
}

int TreasureHuntMapView::MapAvatarDataRetriever::GetFarthestUnlockedLevel() const {
  const auto hunt = Manager();
  return hunt ? hunt->GetNextLevel().Index() : 0;
}

AnimationCurve TreasureHuntMapView::MapAvatarDataRetriever::GetMovementCurve() const {
  return platform::Database::Curves().MapAvatarMovementCurve;
}

Vec3 TreasureHuntMapView::MapAvatarDataRetriever::GetDotPosition(int dotIndex) const {
  Vec3 position(0, 0, -9999);
  if (mapViewBase && mapViewBase->mapStreamer) mapViewBase->mapStreamer->TryGetDotPosition(dotIndex, position);
  return position;
}

// ---------------------------------------------------------------------------------------------------------------------
// Dots

void TreasureHuntMapDot::Describe(TypeBuilder<TreasureHuntMapDot>& type) {
  type.FullName("TreasureHuntMapDot")
      .Base<map::MapDotBase>()
      .Property("LevelId", &TreasureHuntMapDot::LevelId, &TreasureHuntMapDot::SetLevelId, ui::SerializeProperty{});
}

void TreasureHuntMapDot::SetLevelId(int value) {
  levelId = value;
  if (IsActiveAndEnabled()) UpdateUI();
}

LevelProxy TreasureHuntMapDot::Level() const {
  const auto hunt = TreasureHuntMapView::Manager();
  return hunt ? hunt->GetLevel(levelId) : LevelProxy::Invalid();
}

bool TreasureHuntMapDot::IsUnlocked() const {
  const auto hunt = TreasureHuntMapView::Manager();
  return (hunt ? hunt->FarthestCompletedLevel() : -1) + 1 >= levelId;
}

bool TreasureHuntMapDot::IsCompleted() const {
  const auto hunt = TreasureHuntMapView::Manager();
  return (hunt ? hunt->FarthestCompletedLevel() : -1) >= levelId;
}

void TreasureHuntLevelDot::Describe(TypeBuilder<TreasureHuntLevelDot>& type) {
  using T = TreasureHuntLevelDot;
  type.FullName("TreasureHuntLevelDot")
      .Base<TreasureHuntMapDot>()
      .Field("lvlNumber", &T::lvlNumber)
      .Field("enabledRoot", &T::enabledRoot)
      .Field("disabledRoot", &T::disabledRoot)
      .Field("completedRoot", &T::completedRoot)
      .Field("objectiveIcon", &T::objectiveIcon);
}

void TreasureHuntLevelDot::UpdateUI() {
  const LevelProxy level = Level();
  const bool completed = IsCompleted(), unlocked = IsUnlocked();
  enabledRoot->SetActive(unlocked && !completed);
  completedRoot->SetActive(completed);
  disabledRoot->SetActive(!unlocked);
  // With no hunt running the island is shown by itself, as the first treasure map of a new player.
  lvlNumber->SetText(std::to_string(level.IsValid() ? level.HumanNumber() : levelId + 1));
  if (!level.IsValid()) return;
  const auto metaData = std::dynamic_pointer_cast<progression::NormalLevelMetaData>(level.LevelMetaData());
  if (!metaData) {
    throw InvalidCastError("The treasure map's dot " + std::to_string(levelId) + " is no normal level.");
  }
  level::ShowGoalIcon(*objectiveIcon, metaData->goalType);
}

void TreasureHuntChest::Describe(TypeBuilder<TreasureHuntChest>& type) {
  type.FullName("TreasureHuntChest").Base<TreasureHuntMapDot>().Handler("Clicked", &TreasureHuntChest::Clicked);
}

void TreasureHuntChest::Clicked(const UIEvent&) {
  const auto hunt = TreasureHuntMapView::Manager();
  if (!hunt) return;
  if (IsChest(hunt->GetNextLevel()) && hunt->IsActive()) {
    // The claim marks the chest and gives its rewards in this frame, so that both are saved together.
    FiberCtrl::Pool().Run(hunt->ClaimReward(), true);
    return;
  }
  UIViewManager::Instance().ShowView<TreasureHuntRewardInfoView>();
}

// ---------------------------------------------------------------------------------------------------------------------
// Buttons

void TreasureHuntMapButtonView::Describe(TypeBuilder<TreasureHuntMapButtonView>& type) {
  type.FullName("TreasureHuntMapButtonView")
      .Base<map::MapButtonView>()
      .Handler("ExitClicked", &TreasureHuntMapButtonView::ExitClicked);
}

void TreasureHuntMapButtonView::ExitClicked(const UIEvent&) {
  if (const auto hunt = TreasureHuntMapView::Manager()) hunt->SwitchToMainMapView();
}

void TreasureHuntMapButtonView::OnUpdate() {
  const auto hunt = TreasureHuntMapView::Manager();
  if (hunt && timeLeftLabel) timeLeftLabel->SetText(hunt->GetTimeLeftAsText());
}

void TreasureHuntMapButton::Describe(TypeBuilder<TreasureHuntMapButton>& type) {
  type.FullName("TreasureHuntMapButton").Base<map::MapFeatureSideButton>();
}

std::shared_ptr<map::MapFeatureHandler> TreasureHuntMapButton::FeatureHandler() const {
  if (!mapFeatureHandler) mapFeatureHandler = TreasureHuntMapView::Manager();
  return mapFeatureHandler;
}

bool TreasureHuntMapButton::VisibilityCheckerImplementor(const std::any&) const {
  const auto hunt = TreasureHuntMapView::Manager();
  const auto config = hunt ? hunt->Config() : nullptr;
  return config && config->FeatureEnabled && hunt->IsActive();
}

}  // namespace tobrin::events
