/*
 * Runs the island's side of the hunt: arriving there, the taps on its dots, and its end.
 * StartupSequence first plays the map's opening, then either offers the next level or claims the
 * chest, and hands over to TryEnd last. Coming back to the foreground reaches TryEnd too, through
 * the same fiber, so the two never overlap. The hunt's state stays in the TreasureHuntManager,
 * which is looked up anew for each action and may be null.
 */
#include "events/treasurehunt/treasure_hunt_map.h"

#include "base/type_builder.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "events/treasurehunt/treasure_hunt_views.h"
#include "platform/facade/puzzle_game.h"
#include "progression/levels/level_metadata.h"
#include "shop/lives/lives_manager.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::events {

using progression::LevelProxy;
using views::UIViewManager;

namespace {

// The count comes from the inventory, or from the player state when there is no inventory manager.
// Infinite lives pass even at a count of 0.
bool HasLives() {
  const auto* inventory = economy::InventoryManager::Instance();
  const int lives = inventory ? inventory->Lives() : PuzzleGame::PlayerState().Lives();
  const auto* livesManager = ManagerRepository::Find<shop::LivesManager>();
  return lives > 0 || (livesManager && livesManager->HasInfiniteLives());
}

// The type of the level's asset marks the chest, not its position on the map. Validity is tested
// first, so an invalid proxy is never asked for its asset.
bool IsChest(const LevelProxy& level) {
  return level.IsValid() && std::dynamic_pointer_cast<progression::RewardLevelAsset>(level.LevelAsset()) != nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------------
// TreasureHuntMapView

void TreasureHuntMapView::Describe(TypeBuilder<TreasureHuntMapView>& type) {
  type.FullName("TreasureHuntMapView").Base<FeatureLevelMapView>();
}

std::shared_ptr<TreasureHuntManager> TreasureHuntMapView::Manager() {
  return FindFeatureHandler<TreasureHuntManager>();
}

void TreasureHuntMapView::TryShowLevelStartView(const LevelProxy& levelProxy) {
  if (HasLives()) {
    ShowLevelStartView(levelProxy);
  } else {
    FiberCtrl::Pool().Run(HandleOutOfLives(), false);
  }
}

bool TreasureHuntMapView::ShouldEndFeature() {
  const auto hunt = Manager();
  return hunt && hunt->SecondsLeft() < 1 && hunt->IsActive();
}

Routine TreasureHuntMapView::TryEnd() {
  if (!ShouldEndFeature()) co_return;
  const auto hunt = Manager();
  // The instance is ended before the message waits for the player; the switch of maps comes only
  // after that wait.
  if (auto* features = ManagerRepository::Find<liveops::IFeatureManager>()) features->DeactivateFeature(*hunt);
  co_yield hunt->ShowEndPopup();
  hunt->SwitchToMainMapView();
}

void TreasureHuntMapView::StartTryEnd() {
  // A call during a running sequence is dropped without loss, since StartupSequence runs TryEnd
  // itself as its last step.
  if (startupSequenceFiber.IsTerminated()) startupSequenceFiber.Start(TryEnd());
}

Routine TreasureHuntMapView::StartupSequence() {
  co_yield OpenMap();
  co_yield AnimatePlayerAvatarIfProgress();
  const auto hunt = Manager();
  if (!hunt) co_return;
  const bool chest = IsChest(levelToShowAtStartup);
  // With 500 seconds left and a normal level next, its start view opens. With 0 left that level is
  // not offered, and TryEnd below ends the hunt.
  if (hunt->SecondsLeft() > 0 && !chest && levelToShowAtStartup.IsValid()) {
    // After a win the next level's start view opens at once.
    TryShowLevelStartView(levelToShowAtStartup);
    // Cleared so that the same level is not offered a second time.
    levelToShowAtStartup = LevelProxy::Invalid();
  } else if (chest && hunt->IsActive()) {
    // Reached, also when the time ran out during the last level: the claim marks it before anything shows.
    if (const auto data = hunt->InstanceCustomData()) data->RewardClaimed = true;
    hunt->Save();
    co_yield hunt->ClaimReward();
  }
  // After a claim IsActive no longer holds, so this returns without the end message; after a start
  // view it ends the hunt only if the time has run out meanwhile.
  co_yield TryEnd();
}

views::UIViewState TreasureHuntMapView::ShowMapButtonView() {
  return UIViewManager::Instance().ShowView<TreasureHuntMapButtonView>();
}

// ---------------------------------------------------------------------------------------------------------------------
// Dots

void TreasureHuntMapDot::Describe(TypeBuilder<TreasureHuntMapDot>& type) {
  type.FullName("TreasureHuntMapDot").Base<FeatureMapDot>();
}

void TreasureHuntLevelDot::Describe(TypeBuilder<TreasureHuntLevelDot>& type) {
  type.FullName("TreasureHuntLevelDot").Base<TreasureHuntMapDot>();
  // The dot's second base is not named in Base, so it adds its own part here.
  FeatureLevelDotParts::Describe(type);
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
  // Also the answer for a chest that is reached but no longer active.
  UIViewManager::Instance().ShowView<TreasureHuntRewardInfoView>();
}

// ---------------------------------------------------------------------------------------------------------------------
// Buttons

void TreasureHuntMapButtonView::Describe(TypeBuilder<TreasureHuntMapButtonView>& type) {
  type.FullName("TreasureHuntMapButtonView").Base<FeatureMapButtonView>();
}

void TreasureHuntMapButton::Describe(TypeBuilder<TreasureHuntMapButton>& type) {
  type.FullName("TreasureHuntMapButton").Base<map::MapFeatureSideButton>();
}

}  // namespace tobrin::events
