/*
 * Shows the list of achievements, pays out a claimed one and shows the passing notice of a
 * completed one. AchievementsView builds a row for each mission and fills it from the
 * AchievementsManager; a click in a row raises its event, which returns to the view and runs Claim
 * in the shared fiber pool. Claim records the claim and adds the reward before it starts the
 * flight of icons, which the view steps from its own OnUpdate. Rows read the manager when they are
 * filled, not continuously. The notice is independent of the list and closes itself from its own
 * fiber.
 */
#include "features/achievements/achievement_views.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "engine/scene/time.h"
#include "platform/database/database.h"
#include "playerdata/settings/user_settings.h"
#include "puzzle/game_events.h"
#include "shop/overlay/currency_overlay.h"
#include "ui/common/shown.h"
#include "ui/input/ui_camera.h"
#include "views/localization/l.h"
#include "views/manager/landscape_placement.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {
namespace {

// Looked up afresh on each call; the callers test the result for null before they use it.
AchievementsManager* Manager() { return ManagerRepository::Find<AchievementsManager>(); }

}  // namespace

void AchievementItem::Describe(TypeBuilder<AchievementItem>& type) {
  using T = AchievementItem;
  // OnClaimClick, mission and rewardType are not described here, because BuildTable sets them in
  // code on each new row.
  type.FullName("AchievementItem")
      .Base<Component>()
      .Field("title", &T::title)
      .Field("description", &T::description)
      .Field("progress", &T::progress)
      .Field("reward", &T::reward)
      .Field("CheckMark", &T::CheckMark)
      .Field("CoinBar", &T::CoinBar)
      .Field("Coin", &T::Coin)
      .Field("BronzeTicket", &T::BronzeTicket)
      .Field("SilverTicket", &T::SilverTicket)
      .Field("GoldTicket", &T::GoldTicket)
      .Field("ClaimButton", &T::ClaimButton)
      .Field("StampEffect", &T::StampEffect)
      .Field("progressBar", &T::progressBar)
      .Field("stampCurve", &T::stampCurve)
      .Handler("ClaimClicked", &T::ClaimClicked);
}

// The look of a row before it has data. It also stays this way when AppearInPanel returns early
// for want of a mission or a manager.
void AchievementItem::OnCreate() {
  SetShown(CheckMark, false);
  SetShown(CoinBar, false);
  SetShown(ClaimButton, false);
  SetShown(Coin, true);
}

// ShowCheckMark turns the effect on and nothing turns it off afterwards, so it is hidden here
// whenever the row is enabled again.
void AchievementItem::OnEnable() { SetShown(StampEffect, false); }

void AchievementItem::AppearInPanel() {
  const auto* manager = Manager();
  if (!mission || !manager) return;
  SetShown(Coin, rewardType == AchievementRewardType::Coin);
  SetShown(BronzeTicket, rewardType == AchievementRewardType::TicketBronze);
  SetShown(SilverTicket, rewardType == AchievementRewardType::TicketSilver);
  SetShown(GoldTicket, rewardType == AchievementRewardType::TicketGold);
  if (title) title->SetText(mission->FormattedTitle());
  if (description) description->SetText(mission->FormattedDescription());
  const int saved = manager->GetSavedProgress(*mission);
  const int threshold = mission->objectiveThreshold;
  float fill = 0;
  std::string text;
  // A level mission is shown as done or not done, because its saved number is a level and not a
  // count. With a threshold of 20 and 15 saved, the row reads 0/1 with an empty bar, not 15/20.
  if (mission->objective == static_cast<int>(puzzle::GameEventType::LevelComplete)) {
    fill = saved >= threshold ? 1.f : 0.f;
    text = Format("{0}/1", saved >= threshold ? 1 : 0);
  } else {
    // 30 saved of 40 fills 0.75 of the bar and reads 30/40; 45 saved of 40 is capped to a full bar
    // and 40/40. A threshold of 0 or less counts as full, which also avoids a division by zero.
    fill = threshold > 0 ? std::min(1.f, static_cast<float>(saved) / static_cast<float>(threshold)) : 1.f;
    text = Format("{0}/{1}", L::FormatNumber(std::min(saved, threshold)), L::FormatNumber(threshold));
  }
  if (progress) progress->SetText(text);
  if (progressBar) progressBar->SetFillAmount(fill);
  if (reward) reward->SetText(L::FormatNumber(manager->GetReward(mission->id)));
  const bool claimed = manager->IsMissionClaimed(*mission);
  // Three states result: an unfinished mission shows CoinBar alone, a finished one shows CoinBar
  // with ClaimButton until it is claimed, and a finished and claimed one shows CheckMark alone.
  SetShown(CoinBar, fill < 1 || !claimed);
  SetShown(CheckMark, fill >= 1 && claimed);
  SetShown(ClaimButton, fill >= 1 && !claimed);
}

void AchievementItem::ClaimClicked() {
  if (!OnClaimClick.HasListeners()) return;
  OnClaimClick.Raise(Ref(this));
  // The sound runs in the shared pool and its routine is static, so it needs nothing from the row
  // during the wait.
  FiberCtrl::Pool().Run(PlayReceivedSound());
}

Routine AchievementItem::PlayReceivedSound() {
  co_yield boot::FiberHelper::Wait(0.3f);
  platform::Database::Sounds().itemReceived.Play();
}

// Sets by hand what AppearInPanel would show for a claimed mission and adds the stamp, without
// reading the manager again. Claim calls it once the claim has been recorded.
void AchievementItem::ShowCheckMark() {
  SetShown(CheckMark, true);
  SetShown(StampEffect, true);
  SetShown(CoinBar, false);
  SetShown(ClaimButton, false);
  if (CheckMark) StartRoutine(Stamp());
}

// The mark grows from 0.7 to full size in 0.3 seconds along stampCurve; its depth scale stays at
// 1.
Routine AchievementItem::Stamp() {
  co_yield boot::FiberAnimation::ScaleTransform(CheckMark, Vec3(0.7f, 0.7f, 1), Vec3(1), stampCurve, 0.3f);
}

// Without a CoinBar the row's own position is the base. A bar at (100, 50, 0) gives (70, 50,
// -240).
Vec3 AchievementItem::SpawnPoint() const {
  const Vec3 bar = CoinBar ? CoinBar->Position() : Owner().Position();
  return bar + Vec3(-30, 0, -240);
}

void AchievementsView::Describe(TypeBuilder<AchievementsView>& type) {
  using T = AchievementsView;
  type.FullName("AchievementsView")
      .Base<views::UIView>()
      .Field("rowTemplate", &T::rowTemplate)
      .Field("itemList", &T::itemList)
      .Field("coinAnimationPrefab", &T::coinAnimationPrefab)
      .Handler("ButtonCloseClicked", &T::ButtonCloseClicked);
}

// With A at 20%, B claimed, C completed but unclaimed and D at 60%, the result is C, D, A, B. The
// pointers lead into the vector of the given database, so they hold only as long as that vector is
// not changed.
std::vector<const MissionDefinition*> AchievementsView::DisplayOrder(const AchievementsManager& manager,
                                                                     const MissionDatabase& missions) {
  std::vector<const MissionDefinition*> claimable, claimed, running;
  for (const MissionDefinition& mission : missions.missions) {
    // The claim is looked at only for a completed mission; one with a claim but too little saved
    // progress stays among the running ones.
    const bool completed = manager.IsMissionCompleted(mission);
    (completed ? (manager.IsMissionClaimed(mission) ? claimed : claimable) : running).push_back(&mission);
  }
  // Equal shares keep the database's order.
  std::ranges::stable_sort(running, std::greater<>(), [&manager](const MissionDefinition* mission) {
    return manager.GetMissionProgress(*mission);
  });
  claimable.insert(claimable.end(), running.begin(), running.end());
  claimable.insert(claimable.end(), claimed.begin(), claimed.end());
  return claimable;
}

void AchievementsView::ViewWillAppear() {
  UIView::ViewWillAppear();
  if (UIViewManager::HasInstance()) currencyOverlay = ObtainOverlay<shop::CurrencyOverlay>();
  BuildTable();
}

// The flight animates the overlay, so it is stopped here, before ViewDidDisappear gives the
// overlay back.
void AchievementsView::ViewWillDisappear() { animCoinsFiber.Terminate(); }

void AchievementsView::ViewDidDisappear() {
  // The counterpart of ObtainOverlay in ViewWillAppear: released only if it was obtained and the
  // view manager still exists. The reference is cleared in either case.
  if (currencyOverlay && UIViewManager::HasInstance()) ReleaseOverlay<shop::CurrencyOverlay>();
  currencyOverlay = nullptr;
}

void AchievementsView::BuildTable() {
  const auto* manager = Manager();
  if (!manager || !itemList || !rowTemplate) return;
  itemList->BeginAdding();
  for (const MissionDefinition* mission : DisplayOrder(*manager, manager->Missions())) {
    const Ref<SceneObject> object = rowTemplate->Instantiate(&itemList->Owner());
    object->SetActive(true);
    const Ref<AchievementItem> row = object->GetComponent<AchievementItem>();
    if (const Ref<UIElement> element = object->GetComponent<UIElement>()) itemList->AddToContent(element);
    if (!row) continue;
    // The mission and the reward type must be set before AppearInPanel, which does nothing without
    // a mission.
    row->mission = *mission;
    row->rewardType = manager->GetMissionRewardType(mission->id);
    // The view is held as a Ref and tested when the click arrives, not when the row is built.
    row->OnClaimClick.Add(this, [self = Ref(this)](Ref<AchievementItem> clicked) {
      if (self) self->HandleClaim(std::move(clicked));
    });
    row->AppearInPanel();
  }
  itemList->EndAdding();
  // The list opens at its top.
  if (itemList->ScrollRoot().ChildCount() > 0) itemList->SetScrollToItem(0);
}

// Claim runs in the shared pool and is static, with the view and the row passed as Refs, so it
// does not hang on the view's own fiber, which ViewWillDisappear terminates.
void AchievementsView::HandleClaim(Ref<AchievementItem> row) { FiberCtrl::Pool().Run(Claim(Ref(this), row)); }

Routine AchievementsView::Claim(Ref<AchievementsView> self, Ref<AchievementItem> row) {
  auto* manager = Manager();
  // The button stays visible until ShowCheckMark, 0.6 seconds after the payment. The test for an
  // existing claim keeps a second request in that time from paying again.
  if (!self || !row || !row->mission || !manager || manager->IsMissionClaimed(*row->mission)) co_return;
  UICamera::DisableInput();
  co_yield Fiber::OnExit{[] { UICamera::EnableInput(); }};
  const MissionDefinition mission = *row->mission;
  const int amount = manager->GetReward(mission.id);
  const AchievementRewardType type = manager->GetMissionRewardType(mission.id);
  // The claim and its reward are saved in this one step, so that a kill leaves both or neither.
  manager->ClaimMission(mission);
  // GetReward gives 0 for a mission that the config does not list; such a mission is claimed
  // without adding an item.
  if (amount > 0) {
    ManagerRepository::Get<economy::InventoryManager>().Add(AchievementsManager::RewardItem(type), amount,
                                                            "Achievements|" + mission.id, std::nullopt, std::nullopt);
  }
  if (auto* settings = ManagerRepository::Find<playerdata::IUserSettings>()) settings->SyncUserSettings();
  // This limits the icons, not the payment: 200 coins are added in full but fly as 5 icons, while
  // 3 tickets fly as 3.
  const int flying = type == AchievementRewardType::Coin ? std::min(amount, 5) : amount;
  if (self->currencyOverlay && type != AchievementRewardType::Coin) {
    self->currencyOverlay->PrepareDisplayInfo(AchievementsManager::RewardItem(type));
  }
  self->animCoinsFiber.Start(self->Flight(flying, type, row->SpawnPoint()));
  // Five icons leave at 0.1 second intervals, the last at about 0.4 seconds, so the check mark
  // comes shortly after it. The row is tested again because it may be gone after the wait.
  co_yield boot::FiberHelper::Wait(0.6f);
  if (row) row->ShowCheckMark();
}

Routine AchievementsView::Flight(int count, AchievementRewardType type, Vec3 spawn) {
  UICamera::DisableInput();
  co_yield Fiber::OnExit{[] { UICamera::EnableInput(); }};
  // A copy is kept because ViewDidDisappear clears the member; it is tested again after the waits,
  // before the overlay is animated.
  const Ref<shop::CurrencyOverlay> overlay = currencyOverlay;
  if (!overlay || !coinAnimationPrefab) co_return;
  const Vec3 from = spawn + Vec3(0, 0, -1);
  const Vec3 to = (overlay->icon ? overlay->icon->Position() : overlay->Owner().Position()) + Vec3(0, 0, -151);
  for (int sent = 0; sent < count; ++sent) {
    const Ref<SceneObject> icon = coinAnimationPrefab->Instantiate();
    // The icon is instantiated without a parent, so it is given the view's layer explicitly.
    icon->SetLayerRecursively(Owner().Layer());
    if (const Ref<shop::CoinAnimation> flight = icon->GetComponent<shop::CoinAnimation>()) {
      flight->ShowCorrectReward(type);
      flight->StartAnimation(from, to, {0.5f, 0.5f, 1}, {1, 1, 1});
    }
    co_yield boot::FiberHelper::Wait(0.1f);
  }
  co_yield boot::FiberHelper::Wait(0.2f);
  if (!overlay) co_return;
  overlay->AnimateCoins(true, 1);
  co_yield overlay->WaitForAnimationToComplete();
}

void AchievementsNotificationView::Describe(TypeBuilder<AchievementsNotificationView>& type) {
  using T = AchievementsNotificationView;
  type.FullName("AchievementsNotificationView")
      .Base<views::UIView>()
      .Field("title", &T::title)
      .Field("subtitle", &T::subtitle)
      .Field("particles", &T::particles);
}

void AchievementsNotificationView::ViewLoad(const views::ViewParameters& parameters) {
  // With a missing parameter, or one of another type, the notice still appears, with an empty
  // subtitle.
  const auto mission = parameters.Has(0) ? parameters[0].TryAs<MissionDefinition>() : std::nullopt;
  if (title) title->SetText(L::Get("Achievement Unlocked"));
  if (subtitle) subtitle->SetText(mission ? mission->FormattedTitle() : std::string());
  if (particles) particles->Play();
  views::PlaceForScreen(Owner());
  // The colour runs for 4 seconds and the timeline closes the view after 3, so the title keeps
  // changing until the close; ViewUnload then ends both.
  animFiber.Start(boot::FiberHelper::RunParallel({Timeline(), CycleColour(4)}));
}

void AchievementsNotificationView::ScreenSizeChanged() { views::PlaceForScreen(Owner()); }

Routine AchievementsNotificationView::Timeline() {
  co_yield boot::FiberHelper::Wait(0.5f);
  co_yield boot::FiberHelper::Wait(1.5f);
  if (particles) particles->Stop();
  co_yield boot::FiberHelper::Wait(1);
  // The view may already be closing for another reason, and is then not closed a second time.
  if (!IsClosing()) Close(0);
}

Routine AchievementsNotificationView::CycleColour(float seconds) {
  while (seconds > 0) {
    const float t = Time::Elapsed();
    if (title) {
      // Each channel swings between 0.6 and 1 at its own rate, so the title stays bright while its
      // hue wanders. The phase comes from the elapsed time, while the countdown uses the frame
      // time.
      title->SetColor(Color(0.8f + 0.2f * std::sin((10 * t + 10) * 0.9f), 0.8f + 0.2f * std::sin(-1.5f * 10 * t),
                            0.8f + 0.2f * std::cos(1.2f * 10 * t), 1));
    }
    seconds -= Time::DeltaTime();
    co_yield kNextFrame;
  }
}

}  // namespace tobrin::features
