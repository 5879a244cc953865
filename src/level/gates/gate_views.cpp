/*
 * Holds the popups around a gate on the map and the steps that take the player past it. The views
 * read keys, timer and quest from the IGateManager each time they draw, and keep almost no state
 * of their own. Quests, friends and coins are the three ways on; once the gate is complete they
 * meet in GateHelper, which closes the views, plays the celebration and walks the avatar over the
 * gate. Work that must outlast a view runs in the shared fiber pool, while GateResultView keeps
 * its animation in its own fiber and ends it on destruction.
 */
#include "level/gates/gate_views.h"

#include <algorithm>
#include <cmath>

#include "accounts/account/account.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "economy/shop/shop_config.h"
#include "economy/shop/shop_manager.h"
#include "engine/scene/scene_object.h"
#include "level/analytics/game_analytics.h"
#include "level/flow/game_flow.h"
#include "level/session/level_session.h"
#include "platform/database/database.h"
#include "platform/sound/game_music_manager.h"
#include "platform/sound/sound_database.h"
#include "progression/gates/gate_manager.h"
#include "progression/main/main_level_database.h"
#include "progression/main/main_progression.h"
#include "puzzle/databases/goals_database.h"
#include "puzzle/effects/effect_manager.h"
#include "puzzle/level/level.h"
#include "shop/purchase/purchase_views.h"
#include "social/app_requests/friend_selection.h"
#include "ui/controls/indicators.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/ui_widget.h"
#include "views/animation/camera_shaker.h"
#include "views/animation/transition_animation.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::level {
namespace {

namespace Animation = boot::FiberAnimation;
using progression::IGateManager;
using progression::LevelProxy;

IGateManager& Gates() { return ManagerRepository::Get<IGateManager>(); }

// The coins that the unlock costs, as the shop's configuration has it now.
void ShowUnlockPrice(SceneObject& view, std::string_view path) {
  // Each lookup may come back empty: without the price object, its label, the shop or the item,
  // the text already in the scene stays.
  const Ref<SceneObject> price = view.Find(path);
  const Ref<ui::UILabel> label = price ? price->GetComponent<ui::UILabel>() : Ref<ui::UILabel>();
  const auto* shop = ManagerRepository::Find<economy::ShopManager>();
  const auto item = shop ? shop->GetShopItem(economy::ShopItemIdentifier::UnlockLevels) : std::nullopt;
  if (label && item) label->SetText(views::L::FormatNumber(item->CurrencyPrice));
}

}  // namespace

std::vector<Ref<ui::CheckBox>> KeyBoxes(const SceneObject& boxGrid) {
  std::vector<std::shared_ptr<SceneObject>> children(boxGrid.Children().begin(), boxGrid.Children().end());
  // Sorts a copy, so the scene keeps its own order of children. Names compare as text, which puts
  // a name ending in 10 before one ending in 2.
  std::ranges::stable_sort(children, {}, [](const auto& child) { return child->name; });
  std::vector<Ref<ui::CheckBox>> boxes;
  for (const auto& child : children) {
    Ref<ui::CheckBox> box = child->GetComponent<ui::CheckBox>();
    // A child may only wrap its box, and the box may be switched off at this moment, so inactive
    // objects are searched too.
    if (!box) box = child->GetComponentInChildren<ui::CheckBox>(Inactive::Include);
    if (box) boxes.push_back(box);
    // A grid with fewer boxes gives a shorter list, so callers loop over its size and don't count
    // on three.
    if (boxes.size() == 3) break;
  }
  return boxes;
}

Routine GateHelper::DoUnlockedProgression() {
  IGateManager& gates = Gates();
  // Logged before the celebration, with the gate's index and keys as they stand before the map
  // moves on.
  if (Analytics::HasInstance()) {
    Analytics::Instance().LogUnlockedGate(gates.GetCurrentGateIndex(), gates.CurrentGateKeys(), 0);
  }
  co_yield ShowCelebrationViewAndMoveAvatar();
}

// The pool runs the routine, not the view that asked for it, because CloseAll closes views early
// on the way.
void GateHelper::StartDoUnlockedProgression() { FiberCtrl::Pool().Run(DoUnlockedProgression()); }

Routine GateHelper::ShowCelebrationViewAndMoveAvatar() {
  // The level behind the gate becomes the farthest unlocked one.
  progression::MainProgressionManager& progression = progression::MainProgressionManager::Instance();
  progression.Save();
  views::UIViewManager& views = views::UIViewManager::Instance();
  Ref<IGateMap> map = views.FindView<IGateMap>();
  // With no map open the list is empty, so no view is held back from closing.
  views.CloseAll(map ? map->ViewsToKeepOpen() : std::vector<Ref<views::UIView>>{});
  // Read after Save and used for both ends of the walk: with 41 as the farthest level, the avatar
  // is put on 40 and later goes from 40 to 41.
  const int farthest = progression.GetFarthestUnlockedLevelIndex();
  if (map) {
    map->UpdateDots();
    // The avatar waits on the gate while the celebration plays, and this arrival's start-up data is spent.
    map->UpdatePlayerAvatar(farthest - 1);
    map->ResetLevelInitializationData();
  }
  // Without a registered celebration the walk follows at once.
  if (auto* celebration = ManagerRepository::Find<IGateCelebration>()) co_yield celebration->ShowGateUnlock();
  // Looked up again, since the map may have closed during the celebration; the earlier reference
  // must not be relied on after the wait.
  map = views.FindView<IGateMap>();
  if (!map) co_return;
  co_yield map->MovePlayerAvatar(farthest - 1, farthest);
  // Waits for the walk to end, so that popups don't open over a moving avatar.
  co_yield map->ResolveRemainingPopups();
}

Routine GateHelper::Purchase() {
  // The keys are stored in the very step that takes the coins.
  const std::function<void()> unlock = [] { Gates().UnlockGate(); };
  const auto view = views::UIViewManager::Instance().ShowView<shop::Purchase::PurchaseProgressView>(
      std::string(economy::ShopItemIdentifier::UnlockLevels), unlock);
  co_yield view.WaitForClose();
  // Only a closing result of 1 counts as bought. Any other number, or a result that isn't an int,
  // ends here without the celebration.
  if (view.ClosingResult().TryAs<int>().value_or(0) == 1) co_yield DoUnlockedProgression();
}

void GateResultView::Describe(TypeBuilder<GateResultView>& type) {
  using T = GateResultView;
  type.Base<views::UIView>()
      .FullName("TobrinNomwick.GateResultView")
      .Field("levelLabel", &T::levelLabel)
      .Field("resultLabel", &T::resultLabel)
      .Field("pointsLabel", &T::pointsLabel)
      .Field("lockSprite", &T::lockSprite)
      .Field("checkSprite", &T::checkSprite)
      .Field("hideUntilAnimated", &T::hideUntilAnimated)
      .Handler("DismissClicked", &T::DismissClicked);
}

void GateResultView::ViewWillAppear() {
  if (auto* music = ManagerRepository::Find<GameMusicManager>()) music->SetBackgroundMusic(nullptr);
  levelLabel->SetText(views::L::Get("Gate Quest"));
  // Starts empty, so no old number shows before AnimatePoints writes the first one.
  pointsLabel->SetText("");
  checkSprite->SetActive(false);
  lockSprite->SetActive(true);
  const auto* session = ManagerRepository::Find<LevelSession>();
  // Without a session the view reads as failed.
  resultLabel->SetText(views::L::Get(session && session->HasReachedGoal() ? "You Won!" : "You Failed!"));
  for (const Ref<SceneObject>& object : hideUntilAnimated) object->SetActive(false);
}

// Waits until the view is on screen, so that the count and the tick aren't spent behind the
// opening transition.
void GateResultView::ViewDidAppear() { animFiber.Start(Animate()); }

// Under a level's flow the boardwalk stays in sight until the clouds of the way back cover it: it would otherwise go
// with the popup and leave the level's empty sky before they come.
Routine GateResultView::AnimateOut() {
  if (!coversScreen) return UIView::AnimateOut();
  return views::TransitionAnimation::AnimateIn();
}

void GateResultView::OnDestroy() {
  // The running animation uses this view's members, so it ends before the base class takes the
  // view down.
  animFiber.Terminate();
  UIView::OnDestroy();
}

Routine GateResultView::Animate() {
  const auto* session = ManagerRepository::Find<LevelSession>();
  // The count takes 0.5 seconds and the lock's part more than 0.7, so the objects held back appear
  // only when the slower of the two is done.
  co_yield FiberHelper::RunParallel(AnimatePoints(session ? session->Points : 0), AnimateLock());
  for (const Ref<SceneObject>& object : hideUntilAnimated) object->SetActive(true);
}

Routine GateResultView::AnimatePoints(int target) {
  // Captures a copy of the label reference and checks it at each step, as the label may go before
  // the count ends. A target of 1200 reads 600 at t = 0.5.
  co_yield Animation::Animate(0.5f, [label = pointsLabel, target](float t) {
    if (label) label->SetText(views::L::FormatNumber(std::lround(target * t)));
  });
}

Routine GateResultView::AnimateLock() {
  Database::Sounds().WindowDailyQuestCompleted.Play();
  co_yield FiberHelper::Wait(0.5f);
  // Switched on only now; until this point the lock stands alone.
  checkSprite->SetActive(true);
  co_yield Animation::Animate(0.2f, [check = checkSprite](float t) {
    if (!check) return;
    // The tick drops in from eight times its size while it turns upright and fades in: at t = 0.5
    // the scale is 4.5, the angle -45 degrees and the alpha 0.5.
    check->SetLocalScale(Vec3(1) * (8 + (1 - 8) * t));
    check->SetLocalEulerAngles({(t - 1) * 90, 0, 0});
    if (const Ref<ui::UIWidget> widget = check->GetComponent<ui::UIWidget>()) widget->SetColor({1, 1, 1, t});
  });
  // The lock goes only once the tick has reached full size and opacity, so the spot is never
  // empty.
  lockSprite->SetActive(false);
  puzzle::EffectManager::SpawnFlowerExplosion(checkSprite->Position(), ViewObject().Layer());
  co_yield views::CameraShaker::ShakeDecreasing(0.3f, 10, 20, 0, false);
}

void UnlockMoreLevelsView::Describe(TypeBuilder<UnlockMoreLevelsView>& type) {
  using T = UnlockMoreLevelsView;
  type.Base<views::UIView>()
      .FullName("UnlockMoreLevelsView")
      .Field("facebookButton", &T::facebookButton)
      .Handler("QuestButton", &T::QuestButton)
      .Handler("FBButton", &T::FBButton)
      .Handler("BuyButton", &T::BuyButton)
      .Handler("DismissButton", &T::DismissButton);
}

void UnlockMoreLevelsView::ViewLoad(const views::ViewParameters&) {
  IGateManager& gates = Gates();
  gates.UpdateGate();
  // With three keys there is nothing left to offer: the progression starts, this view closes, and
  // the button and price below are left alone.
  if (gates.CurrentGateKeys() > 2) {
    GateHelper::StartDoUnlockedProgression();
    Close(0);
    return;
  }
  // Where Apple's sign-in is offered, friends are asked for keys only by a player signed in to the social network.
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  const bool apple = account && account->IsPlatformSupported("apple");
  // When apple is true the account can't be null, so the right-hand side may use it. Without an
  // account the button shows.
  facebookButton->SetActive(!apple || account->IsLoggedInToPlatform("facebook"));
  ShowUnlockPrice(ViewObject(), "Options/Buy/Price");
}

void UnlockMoreLevelsView::QuestButton() { views::UIViewManager::Instance().ShowView<PlayQuestsInfoView>(); }

void UnlockMoreLevelsView::FBButton() { views::UIViewManager::Instance().ShowView<AskFriendsForKeysInfoView>(); }

void UnlockMoreLevelsView::BuyButton() {
  // A completed gate must not be paid for again.
  if (Gates().CurrentGateComplete()) return;
  FiberCtrl::Pool().Run(GateHelper::Purchase());
}

void PlayQuestsInfoView::Describe(TypeBuilder<PlayQuestsInfoView>& type) {
  using T = PlayQuestsInfoView;
  type.Base<views::UIView>()
      .FullName("PlayQuestsInfoView")
      .Field("boxGrid", &T::boxGrid)
      .Field("waitRoot", &T::waitRoot)
      .Field("readyRoot", &T::readyRoot)
      .Field("completeRoot", &T::completeRoot)
      .Field("levelTarget", &T::levelTarget)
      .Field("timer", &T::timer)
      .Handler("PlayQuestClicked", &T::PlayQuestClicked)
      .Handler("BuyClicked", &T::BuyClicked)
      .Handler("BackButtonClicked", &T::BackButtonClicked);
}

void PlayQuestsInfoView::ViewLoad(const views::ViewParameters&) {
  ShowUnlockPrice(ViewObject(), "Wait/Buy/Price");
  Refresh();
}

void PlayQuestsInfoView::ViewGotFocus() {
  // Once a quest has been started from here, a return of focus no longer redraws the view.
  if (updateData) Refresh();
}

void PlayQuestsInfoView::Refresh() {
  IGateManager& gates = Gates();
  const int keys = gates.CurrentGateKeys();
  const auto boxes = KeyBoxes(*boxGrid);
  // With one key, box 0 is checked, box 1 gets true as its second argument and box 2 gets neither.
  // With three keys no box matches i == keys.
  for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
    boxes[static_cast<size_t>(i)]->SetChecked(i < keys, i == keys);
  // All three roots go off first, so that the one branch taken below leaves a single root on.
  completeRoot->SetActive(false);
  waitRoot->SetActive(false);
  readyRoot->SetActive(false);
  // Keeps OnUpdate in step with what is drawn here, so that it refreshes again only after a wait.
  lastFrameTimerWasRunning = !gates.NextPlayReady();
  // Completeness is asked before the timer, so a finished gate shows no wait even while the timer
  // runs.
  if (gates.CurrentGateComplete()) {
    completeRoot->SetActive(true);
  } else if (!gates.NextPlayReady()) {
    waitRoot->SetActive(true);
    timer->SetText(gates.GetFormattedTimeUntilNextPlay());
  } else {
    readyRoot->SetActive(true);
    // Both stay 0 when the player isn't on the gate, the quest is invalid or its asset is no
    // puzzle level; the label is still written.
    int target = 0;
    int moves = 0;
    if (gates.PlayerOnGate()) {
      const LevelProxy quest = gates.CurrentGateLevel();
      if (quest.IsValid()) {
        if (const auto level = std::dynamic_pointer_cast<puzzle::Level>(quest.LevelAsset())) {
          target = level->goalAmount;
          moves = level->MovesAvailable();
        }
      }
    }
    levelTarget->SetText(base::Format(Database::Get<puzzle::GoalsDatabase>().GetTextForGoalType(GoalType::Gate),
                                      views::L::FormatNumber(target), moves));
  }
}

void PlayQuestsInfoView::OnUpdate() {
  auto* gates = ManagerRepository::Find<IGateManager>();
  if (!gates || gates->CurrentGateComplete()) return;
  const bool ready = gates->NextPlayReady();
  if (!ready) timer->SetText(gates->GetFormattedTimeUntilNextPlay());
  // True for one frame, when the wait ends: the flag was set on the frame before and is cleared
  // just below. Without it the view would be rebuilt on every ready frame.
  if (ready && lastFrameTimerWasRunning) Refresh();
  lastFrameTimerWasRunning = !ready;
}

void PlayQuestsInfoView::PlayQuestClicked() {
  IGateManager& gates = Gates();
  // Checked again at the press, since the gate may have changed after the last Refresh.
  if (!gates.PlayerOnGate() || !gates.NextPlayReady() || gates.CurrentGateComplete()) return;
  const LevelProxy quest = gates.CurrentGateLevel();
  const int id = quest.Index();
  // A quest that can't be played closes the view and starts no flow.
  if (!progression::MainLevelDatabaseUtility::IsLevelIdValid(id) || !quest.IsValid()) {
    Close(0);
    return;
  }
  updateData = false;
  auto parameters = std::make_shared<LevelFlowParameters>();
  parameters->levelProxy = quest;
  parameters->levelIndex = id;
  // This type leads to the factory that GateLevelGameFlow::Register sets.
  parameters->levelType = LevelType::Gate;
  GameFlow::StartNewGameFlow(parameters);
}

void PlayQuestsInfoView::BuyClicked() { FiberCtrl::Pool().Run(GateHelper::Purchase()); }

void PlayQuestsInfoView::BackButtonClicked() {
  if (Gates().CurrentGateComplete()) {
    // The view isn't closed here by itself; the progression closes it together with the others.
    GateHelper::StartDoUnlockedProgression();
  } else {
    Close(0);
  }
}

void AskFriendsForKeysInfoView::Describe(TypeBuilder<AskFriendsForKeysInfoView>& type) {
  using T = AskFriendsForKeysInfoView;
  type.Base<views::UIView>()
      .FullName("AskFriendsForKeysInfoView")
      .Field("notConnectedRoot", &T::notConnectedRoot)
      .Field("connectedRoot", &T::connectedRoot)
      .Field("completedRoot", &T::completedRoot)
      .Field("boxGrid", &T::boxGrid)
      .Handler("AskFriendsClicked", &T::AskFriendsClicked)
      .Handler("ConnectClicked", &T::ConnectClicked)
      .Handler("BackButtonClicked", &T::BackButtonClicked);
}

void AskFriendsForKeysInfoView::ViewLoad(const views::ViewParameters&) { Refresh(); }

void AskFriendsForKeysInfoView::Refresh() {
  IGateManager& gates = Gates();
  const int keys = gates.CurrentGateKeys();
  const auto boxes = KeyBoxes(*boxGrid);
  // Unlike in the quest view, no box gets true as its second argument.
  for (int i = 0; i < static_cast<int>(boxes.size()); ++i) boxes[static_cast<size_t>(i)]->SetChecked(i < keys, false);
  notConnectedRoot->SetActive(false);
  connectedRoot->SetActive(false);
  completedRoot->SetActive(false);
  if (gates.CurrentGateComplete()) {
    completedRoot->SetActive(true);
    // Here the last key needs no press: drawing a completed gate starts the progression.
    GateHelper::StartDoUnlockedProgression();
    return;
  }
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  (account && account->IsUserLoggedIn() ? connectedRoot : notConnectedRoot)->SetActive(true);
}

void AskFriendsForKeysInfoView::AskFriendsClicked() {
  // Without a registered friend selection the press does nothing.
  if (auto* selection = ManagerRepository::Find<social::IFriendSelection>()) {
    FiberCtrl::Pool().Run(selection->AskForKeys());
  }
}

void AskFriendsForKeysInfoView::ConnectClicked() { FiberCtrl::Pool().Run(ConnectAndRefresh()); }

// Whatever came of the sign-in, the view shows where the player stands.
Routine AskFriendsForKeysInfoView::ConnectAndRefresh() {
  if (auto* account = ManagerRepository::Find<accounts::IAccount>()) {
    const EnumeratorResult<bool> loggedIn;
    co_yield account->DoLogin("facebook", loggedIn);
  }
  // The player may have closed the view during the sign-in, and a closing view is left as it is.
  if (!IsClosing()) Refresh();
}

void AskFriendsForKeysInfoView::BackButtonClicked() {
  // As in the quest view, leaving a completed gate plays the progression and doesn't just close.
  if (Gates().CurrentGateComplete()) {
    GateHelper::StartDoUnlockedProgression();
  } else {
    Close(0);
  }
}

void ReengagementRewardsGateView::Describe(TypeBuilder<ReengagementRewardsGateView>& type) {
  type.Base<views::UIView>()
      .FullName("QuorvelModules.ReengagementRewards.Views.ReengagementRewardsGateView")
      .Handler("OnButtonClicked", &ReengagementRewardsGateView::OnButtonClicked);
}

}  // namespace tobrin::level
