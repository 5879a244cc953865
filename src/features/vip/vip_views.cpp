/*
 * Runs the two screens of a subscription club: an offer for those outside it and a calendar that
 * hands members their treats. Work that spans frames lives in routines; the offer runs its own on
 * the shared pool, while the calendar keeps four fibers and stops them when it goes.
 * UpdateFromState puts the calendar in a claim or a waiting state. Claim grants everything first,
 * then plays ShowBonuses, AnimateBonus and Flight on top, with stillToCome holding the counter
 * back until icons land. Claim's end and a wait that runs out set needUpdateUI, and the next
 * OnUpdate chooses the state again.
 */
#include "features/vip/vip_views.h"

#include <algorithm>

#include "base/enum_name.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_item.h"
#include "economy/inventory/inventory_manager.h"
#include "economy/purchasing/in_app_purchase.h"
#include "economy/purchasing/products.h"
#include "economy/shop/shop_config.h"
#include "economy/shop/shop_manager.h"
#include "engine/input/input.h"
#include "engine/scene/random.h"
#include "features/dailyquests/daily_quest_dot.h"
#include "features/dailyquests/daily_quest_manager.h"
#include "level/flow/game_flow.h"
#include "level/screens/vip_info_view.h"
#include "platform/database/database.h"
#include "shop/overlay/coin_animation.h"
#include "shop/overlay/currency_overlay.h"
#include "shop/rewards/reward_flight.h"
#include "ui/common/shown.h"
#include "ui/input/ui_camera.h"
#include "views/animation/wobble.h"
#include "views/localization/l.h"
#include "views/manager/landscape_placement.h"
#include "views/manager/ui_view_manager.h"
#include "views/rigs/rig_extensions.h"

namespace tobrin::features {

using boot::FiberAnimation::MoveTransform;
using boot::FiberAnimation::ScaleTransform;
using boot::FiberHelper::Wait;
using puzzle::StartBoosterType;
namespace Rig = views::RigExtensions;

namespace {

// Can be null, so callers test the result before use.
VipManager* Manager() { return ManagerRepository::Find<VipManager>(); }

// At a quick pace the pauses between flying icons are shorter than a frame: those icons go together instead.
bool LongerThanAFrame(float seconds) { return seconds >= 1.f / 60; }

}  // namespace

// Membership is read once, at the call. Someone who joins through the offer sees it close, and
// this routine then ends without going on to the calendar.
Routine ShowVipView() {
  const auto* vip = Manager();
  if (!vip || !views::UIViewManager::HasInstance()) co_return;
  auto& views = views::UIViewManager::Instance();
  if (vip->UserIsVip()) {
    co_yield views.ShowView<VipProgramSubscriberView>().WaitForClose();
  } else {
    co_yield views.ShowView<VipProgramNotSubscriberView>().WaitForClose();
  }
}

// The names are plain text, so the compiler does not notice one that no longer matches its member
// after a rename.
void VipProgramNotSubscriberView::Describe(TypeBuilder<VipProgramNotSubscriberView>& type) {
  using T = VipProgramNotSubscriberView;
  type.FullName("VipProgramNotSubscriberView")
      .Base<views::UIView>()
      .Field("pivot_locked", &T::pivot_locked)
      .Field("pivot_unlocked", &T::pivot_unlocked)
      .Field("lockedDescriptionPart2", &T::lockedDescriptionPart2)
      .Field("price", &T::price)
      .Field("bonusDescriptionPart2Locked", &T::bonusDescriptionPart2Locked)
      .Field("bonusDescriptionPart2Unlocked", &T::bonusDescriptionPart2Unlocked)
      .Field("daysDescriptionPart1", &T::daysDescriptionPart1)
      .Handler("ButtonCloseClicked", &T::ButtonCloseClicked)
      .Handler("ButtonBuyClicked", &T::ButtonBuyClicked)
      .Handler("ButtonShowInfoViewClicked", &T::ButtonShowInfoViewClicked);
}

// Without a manager the club counts as locked, and the level text keeps what the layout holds,
// since the required level comes from the manager's config.
void VipProgramNotSubscriberView::ViewLoad(const views::ViewParameters&) {
  const auto* vip = Manager();
  const bool unlocked = vip && vip->IsVipProgramUnlocked();
  SetShown(pivot_locked, !unlocked);
  SetShown(pivot_unlocked, unlocked);
  const std::string days = std::to_string(VipManager::TOTAL_SUBSCRIPTION_DAYS);
  if (bonusDescriptionPart2Locked) {
    bonusDescriptionPart2Locked->SetText(Format(L::Get("Collect a treat every day for {0} days!"), days));
  }
  if (bonusDescriptionPart2Unlocked) {
    bonusDescriptionPart2Unlocked->SetText(Format(L::Get("Collect a treat every day for {0} days!"), days));
  }
  if (daysDescriptionPart1) daysDescriptionPart1->SetText(days);
  if (unlocked && price) price->SetText(level::VIPInfoView::PriceText());
  if (!unlocked && lockedDescriptionPart2 && vip) {
    lockedDescriptionPart2->SetText(
        Format(L::Get("Reach level {0} to join the VIP club."), vip->Config()->LevelRequiredForVip));
  }
  views::PlaceForScreen(Owner());
}

void VipProgramNotSubscriberView::ScreenSizeChanged() { views::PlaceForScreen(Owner()); }

// Ignored while a purchase runs, so that the view stays until the store has answered. Purchase
// must therefore clear the flag on each way out.
void VipProgramNotSubscriberView::ButtonCloseClicked() {
  if (!processingPurchase) Close(0);
}

// The routine is static and gets a Ref instead of relying on this: it can outlive the view, and
// tests the Ref after a wait before touching the view again.
void VipProgramNotSubscriberView::ButtonBuyClicked() { FiberCtrl::Pool().Run(Purchase(Ref(this))); }

void VipProgramNotSubscriberView::ButtonShowInfoViewClicked() {
  FiberCtrl::Pool().Run(ShowInfoThenPurchase(Ref(this)));
}

Routine VipProgramNotSubscriberView::ShowInfoThenPurchase(Ref<VipProgramNotSubscriberView> self) {
  if (!views::UIViewManager::HasInstance()) co_return;
  const auto info = views::UIViewManager::Instance().ShowView<level::VIPInfoView>();
  co_yield info.WaitForClose();
  // Only a closing result of 1 leads on to the purchase; any other ends here. Purchase repeats its
  // own checks, as things may have changed while the info view was open.
  if (self && level::ClosingInt(info.ClosingResult()) == 1) co_yield Purchase(self);
}

Routine VipProgramNotSubscriberView::Purchase(Ref<VipProgramNotSubscriberView> self) {
  const auto* vip = Manager();
  // No wait lies between this test and setting the flag, so a second tap finds the flag set and
  // leaves without opening a second purchase flow.
  if (!self || self->processingPurchase || !vip || vip->UserIsVip()) co_return;
  auto* shop = ManagerRepository::Find<economy::ShopManager>();
  auto* products = ManagerRepository::Find<economy::IProducts>();
  auto* flows = ManagerRepository::Find<economy::IPurchaseFlowFactory>();
  const auto item = shop ? shop->GetShopItem(economy::ShopItemIdentifier::Vip) : std::nullopt;
  const auto product = item && products ? item->GetInAppProduct(*products) : nullptr;
  // Leaves before the flag is set, so a missing manager, item or product does not block the close
  // button.
  if (!product || !flows) co_return;
  self->processingPurchase = true;
  // Covers the return for a purchase that did not succeed, after which the player can close the
  // view or try again.
  co_yield Fiber::OnExit{[self] {
    if (self) self->processingPurchase = false;
  }};
  EnumeratorResult<economy::PurchaseResult> result;
  co_yield flows->CreatePurchaseFlow()->DoPurchase(product, result);
  // From here to the pause the view is not used: a purchase that succeeded is delivered and
  // recorded even if the view has gone in the meantime.
  if (result.Value().Status != economy::PurchaseStatus::Succeeded) co_return;
  // The delivery starts the club, through the shop item's bought event.
  if (auto* again = ManagerRepository::Find<economy::ShopManager>()) again->HandleIapSuccess(*product, result.Value());
  if (auto* club = ManagerRepository::Find<VipManager>(); club && result.Value().Transaction) {
    club->RecordPurchase(*result.Value().Transaction);
  }
  co_yield Wait(0.3f);
  if (!self) co_return;
  // Cleared by hand, because the exit handler runs only once the routine ends, which is after
  // Close.
  self->processingPurchase = false;
  if (!self->IsClosing()) self->Close(0);
}

void VipChest::Describe(TypeBuilder<VipChest>& type) {
  using T = VipChest;
  type.FullName("VipChest")
      .Base<Component>()
      .Field("rigAnim", &T::rigAnim)
      .Field("chestRewardPivot", &T::chestRewardPivot)
      .Field("chestRewardCoins", &T::chestRewardCoins)
      .Field("chestRewardBooster", &T::chestRewardBooster)
      .Field("chestRewardBoosterIcon", &T::chestRewardBoosterIcon)
      .Field("chestRewardTournamentTicketInfo", &T::chestRewardTournamentTicketInfo)
      .Field("chestRewardTournamentTicketAmount", &T::chestRewardTournamentTicketAmount)
      .Field("bonusViewBeginPos", &T::bonusViewBeginPos)
      .Field("bonusViewEndPos", &T::bonusViewEndPos)
      .Field("questInfoDialog", &T::questInfoDialog)
      .Handler("OnChestClick", &T::OnChestClick);
}

// The reward stays hidden until ShowBonus turns its pivot on; both closing animations that follow
// a reward hide it again.
void VipChest::OnCreate() {
  SetShown(chestRewardPivot, false);
  SetShown(questInfoDialog, true);
}

// Fills the reward's labels and icons, then moves the pivot from the begin marker to the end
// marker while it grows from nothing to its own size. Without a pivot it ends at once, and the
// caller goes straight on to the flights.
Routine VipChest::ShowBonus(VipDayBonus bonus, float seconds) {
  if (!chestRewardPivot) co_return;
  const Ref<SceneObject> pivot = chestRewardPivot;
  if (!rewardScale) rewardScale = pivot->LocalScale();
  pivot->SetActive(true);
  if (chestRewardCoins) chestRewardCoins->SetText(Format("x {0}", bonus.Coins));
  const bool booster = bonus.Booster != StartBoosterType::None;
  if (chestRewardBooster) {
    // One pivot serves each bonus in turn, so a booster shown for the last one has to be switched
    // off when this one has none. The ticket's amount label is emptied instead.
    chestRewardBooster->Owner().SetActive(booster);
    if (booster) chestRewardBooster->SetText(Format("x {0}", 1));
  }
  if (chestRewardBoosterIcon) {
    chestRewardBoosterIcon->Owner().SetActive(booster);
    if (booster) ShowIcon(chestRewardBoosterIcon, IconOf(bonus.Booster));
  }
  const bool ticket = bonus.TournamentTicket != TournamentRank::None;
  if (chestRewardTournamentTicketInfo) {
    chestRewardTournamentTicketInfo->Owner().SetActive(ticket);
    if (ticket) ShowIcon(chestRewardTournamentTicketInfo, IconOf(bonus.TournamentTicket));
  }
  if (chestRewardTournamentTicketAmount) {
    chestRewardTournamentTicketAmount->SetText(ticket ? Format("x {0}", 1) : std::string());
  }
  const Vec3 begin = bonusViewBeginPos ? bonusViewBeginPos->Position() : Owner().Position();
  // Without an end marker the pivot's present place is the goal, so it has to be read before the
  // move begins.
  const Vec3 end = bonusViewEndPos ? bonusViewEndPos->Position() : pivot->Position();
  const AnimationCurve& in = platform::Database::Curves().viewSlideIn;
  co_yield boot::FiberHelper::RunParallel(MoveTransform(pivot, begin, end, in, seconds),
                                          ScaleTransform(pivot, Vec3(0), *rewardScale, in, seconds));
}

// Waits only for the opening itself; the queued cycle loops on behind the rewards until another
// animation takes the track. If the opening's data is not found, 0.6 seconds stand in for its
// length.
Routine VipChest::ChestOpenAnimation() {
  if (!rigAnim) co_return;
  const Ref<AnimatedRig> rig = rigAnim;
  Rig::PlayAnimation(*rig, 0, "open", false);
  Rig::AddAnimationInQueue(*rig, 0, "open cycle", true);
  const AnimationData* open = Rig::GetAnimation(*rig, "open");
  co_yield Wait(open ? open->duration : 0.6f);
}

// The reward is hidden first, even when there is no rig to animate. The loop then waits for track
// 0 to run empty and tests the rig on each frame, since it can go between two of them.
Routine VipChest::ChestCloseAnimation() {
  SetShown(chestRewardPivot, false);
  if (!rigAnim) co_return;
  const Ref<AnimatedRig> rig = rigAnim;
  Rig::PlayAnimation(*rig, 0, "close", false);
  while (rig && rig->State().GetCurrent(0)) co_yield kNextFrame;
  if (rig) rig->State().ClearTrack(0);
}

// Cuts off at once whatever track 0 plays. WaitState uses it, where no closing animation is
// wanted.
void VipChest::ChestClosedAnimation() {
  if (rigAnim) rigAnim->State().ClearTrack(0);
}

void VipChest::ChestCloseEmptyAnimation() {
  SetShown(chestRewardPivot, false);
  if (rigAnim) Rig::PlayAnimation(*rigAnim, 0, "open empty", false);
}

Vec3 VipChest::GetChestRewardPosition() const {
  return chestRewardPivot ? chestRewardPivot->Position() : Owner().Position();
}

// The figures come from the daily quests for DayId, not from the club's bonuses, and the dialog is
// told of no ticket.
void VipChest::ShowInfoDialog() {
  const auto* quests = ManagerRepository::Find<DailyQuestManager>();
  if (!questInfoDialog || !quests || !quests->IsInUse()) return;
  const DailyQuestInfo info = quests->GetDailyQuestInfo(DayId);
  questInfoDialog->Show(info.Coins, info.Booster, TournamentRank::None);
}

void VipProgramSubscriberView::Describe(TypeBuilder<VipProgramSubscriberView>& type) {
  using T = VipProgramSubscriberView;
  type.FullName("VipProgramSubscriberView")
      .Base<views::UIView>()
      .Field("waitTimer", &T::waitTimer)
      .Field("pivot_claim", &T::pivot_claim)
      .Field("pivot_wait", &T::pivot_wait)
      .Field("pivot_sync", &T::pivot_sync)
      .Field("daysDescriptionPart1", &T::daysDescriptionPart1)
      .Field("coinAnimationPrefab", &T::coinAnimationPrefab)
      .Field("coinSpawnPos", &T::coinSpawnPos)
      .Field("chest", &T::chest)
      .Field("calender", &T::calender)
      .Handler("ButtonCloseClicked", &T::ButtonCloseClicked)
      .Handler("ButtonClaimClicked", &T::ButtonClaimClicked);
}

// The chest is searched for among inactive objects too. Both members must be set before
// UpdateFromState, which reads the manager and closes the view when there is none or the
// membership is over.
void VipProgramSubscriberView::ViewLoad(const views::ViewParameters&) {
  vipChest = chest ? chest->GetComponentInChildren<VipChest>(Inactive::Include) : nullptr;
  vipManager = Manager();
  UpdateFromState();
}

void VipProgramSubscriberView::ViewWillAppear() {
  if (vipManager && vipManager->IsBonusPending()) ObtainCurrencyOverlay();
}

// Called when the view appears and again from RewardState. Without a view camera it does nothing,
// so a later call can still succeed; once an overlay is held, further calls do not obtain a second
// one.
void VipProgramSubscriberView::ObtainCurrencyOverlay() {
  if (!currencyOverlay && views::UIViewManager::HasInstance() && ViewCamera()) {
    currencyOverlay = ObtainOverlay<shop::CurrencyOverlay>();
  }
}

// A claim cut off here loses only its show, since the bonuses were granted before it began. Its
// exit handler gives input back.
void VipProgramSubscriberView::ViewWillDisappear() {
  logicFiber.Terminate();
  animFiber.Terminate();
  scaleAnimFiber.Terminate();
  bonusFiber.Terminate();
  if (auto* quests = ManagerRepository::Find<DailyQuestManager>()) quests->EvaluateBadgeNotificationState();
}

// The overlay goes back to coins and to refreshing before it is released, because a claim can
// leave it paused or showing a booster or ticket.
void VipProgramSubscriberView::ViewDidDisappear() {
  if (currencyOverlay) {
    currencyOverlay->PauseRefreshingCoins(false);
    currencyOverlay->SetDisplayToCoins();
    if (views::UIViewManager::HasInstance()) ReleaseOverlay<shop::CurrencyOverlay>();
  }
  currencyOverlay = nullptr;
}

// The same stops as on disappearing, for a view that is destroyed without that step; the base
// class follows last.
void VipProgramSubscriberView::OnDestroy() {
  logicFiber.Terminate();
  animFiber.Terminate();
  scaleAnimFiber.Terminate();
  bonusFiber.Terminate();
  UIView::OnDestroy();
}

void VipProgramSubscriberView::OnUpdate() {
  // Input is off during a claim, so its taps are read here: the first one skips the rest of the show. The press that
  // started the claim is no such tap: only one that begins once the finger and the key have been up counts.
  if (claiming && !hurried) {
    if (skipArmed && (Input::GetMouseButtonDown(0) || Input::GetKeyDown(KeyCode::Space))) hurried = true;
    // Finger and key must both be up in the same frame: letting go of the screen with Space still
    // held does not arm the skip.
    if (!Input::GetMouseButton(0) && !Input::GetKey(KeyCode::Space)) skipArmed = true;
  }
  if (!needUpdateUI) return;
  // Cleared before the call, so that a request raised while the state is being set up is kept for
  // the next frame.
  needUpdateUI = false;
  UpdateFromState();
}

// Shows at most one of the two pivots. Claim passes null to hide both, which also takes the claim
// button away during the show.
void VipProgramSubscriberView::ShowLayout(const Ref<SceneObject>& layout) {
  SetShown(pivot_claim, layout == pivot_claim);
  SetShown(pivot_wait, layout == pivot_wait);
  SetShown(pivot_sync, false);
}

void VipProgramSubscriberView::UpdateFromState() {
  if (!vipManager || !vipManager->UserIsVip()) {
    if (!IsClosing()) Close(0);
    return;
  }
  if (daysDescriptionPart1) daysDescriptionPart1->SetText(std::to_string(vipManager->GetDaysLeft()));
  scaleAnimFiber.Start(Wobble());
  // In the claim state animFiber stays stopped, which ButtonClaimClicked needs before it starts
  // Claim there. Stopping also lets ChestIdle put the chest's size back before a new ChestIdle
  // reads it.
  animFiber.Terminate();
  if (vipManager->IsBonusPending()) {
    logicFiber.Start(RewardState());
  } else {
    logicFiber.Start(WaitState());
    animFiber.Start(ChestIdle());
  }
}

Routine VipProgramSubscriberView::Wobble() {
  const Ref<SceneObject> target = calender;
  if (!target) co_return;
  // The calendar's own size, taken before its first wobble: a wobble cut short by the next, as a claim's days
  // counting down do, would otherwise leave the next one a size that it only passed through.
  if (!calenderScale) calenderScale = target->LocalScale();
  const Vec3 scale = *calenderScale;
  co_yield Fiber::OnExit{[target, scale] {
    if (target) target->SetLocalScale(scale);
  }};
  co_yield views::Wobble(target, scale * Vec3(0.7f, 0.7f, 1), scale);
}

// Ends after one step, as the claim button carries on from here. Being started on logicFiber, it
// takes the place of a WaitState that ran there.
Routine VipProgramSubscriberView::RewardState() {
  ObtainCurrencyOverlay();
  ShowLayout(pivot_claim);
  co_return;
}

Routine VipProgramSubscriberView::WaitState() {
  if (vipChest) vipChest->ChestClosedAnimation();
  ShowLayout(pivot_wait);
  while (vipManager) {
    if (vipManager->IsBonusPending()) {
      // Asks through the flag instead of calling UpdateFromState, which would start another
      // routine on logicFiber, the fiber this one is running on.
      needUpdateUI = true;
      co_return;
    }
    if (waitTimer) waitTimer->SetText(vipManager->GetSecondsLeftUntilNextBonusStr());
    // Two looks a second keep the countdown and the switch to the claim state about half a second
    // behind at worst.
    co_yield Wait(0.5f);
  }
}

Routine VipProgramSubscriberView::ChestIdle() {
  const Ref<SceneObject> holder = chest;
  if (!holder) co_return;
  // Read once, before the first wobble, so that later rounds and the exit handler use the true
  // size and not one from the middle of a wobble.
  const Vec3 rest = holder->LocalScale();
  co_yield Fiber::OnExit{[holder, rest] {
    if (holder) holder->SetLocalScale(rest);
  }};
  while (holder) {
    co_yield Wait(static_cast<float>(Random::Range(2, 4)));
    co_yield views::Wobble(holder, rest * Vec3(0.85f, 0.85f, 1), rest, 1.f);
  }
}

// The last test also stops a repeated press, as Claim itself then occupies animFiber.
void VipProgramSubscriberView::ButtonClaimClicked() {
  if (!vipManager || !vipManager->IsBonusPending() || !animFiber.IsTerminated()) return;
  animFiber.Start(Claim());
}

// Turns input off, grants the bonuses, opens the chest, lets ShowBonuses run until it ends or a
// tap cuts it, and closes the chest. The exit handler restores what was changed, however the
// routine ends.
Routine VipProgramSubscriberView::Claim() {
  // One exit handler a routine: it gives input back too.
  ui::UICamera::DisableInput();
  co_yield Fiber::OnExit{[self = Ref(this)] {
    // Comes before the test of self: input is not the view's own, and has to come back even when
    // the view has gone.
    ui::UICamera::EnableInput();
    if (!self) return;
    // ShowBonuses runs on a fiber of its own, so it does not stop just because Claim does.
    self->bonusFiber.Terminate();
    self->claiming = false;
    if (self->currencyOverlay) {
      // The last treat's icon goes with the show: the bar shows the coins again.
      self->currencyOverlay->SetDisplayToCoins();
      self->currencyOverlay->PauseRefreshingCoins(false);
    }
    self->needUpdateUI = true;
  }};
  // Placed after the handler is registered, so that this early return gives input back as well.
  if (!vipManager) co_return;
  claiming = true;
  hurried = false;
  skipArmed = false;
  ShowLayout(nullptr);
  const int daysLeft = vipManager->GetDaysLeft();
  // Every bonus that is due goes to the inventory and is collected in this one step; what follows only shows it.
  if (currencyOverlay) currencyOverlay->PauseRefreshingCoins(true);
  // Refreshing is paused just before the grant; otherwise the counter could jump to the new
  // balance before a coin has flown.
  const std::vector<VipDayBonus> bonuses =
      vipManager->ClaimPendingBonuses(ManagerRepository::Get<economy::InventoryManager>());
  // The counter shows each treat's items as they land, not the whole claim's at the first flight.
  stillToCome.clear();
  // Adds up the claim by item. Bonuses of 50 and 100 coins, the second with a booster, leave 150
  // for coins and 1 for that booster. Negative coins count as 0 here and in Flight, so the sums
  // and the later subtractions match.
  for (const VipDayBonus& bonus : bonuses) {
    stillToCome[std::string(economy::InventoryItem::Coin)] += std::max(0, bonus.Coins);
    if (bonus.Booster != StartBoosterType::None) stillToCome[EnumName(bonus.Booster)] += 1;
    if (bonus.TournamentTicket != TournamentRank::None) {
      stillToCome[std::string(economy::TicketItemOf(bonus.TournamentTicket))] += 1;
    }
  }
  if (vipChest) co_yield vipChest->ChestOpenAnimation();
  // Run on a separate fiber so that a tap can end the show while Claim goes on to close the chest.
  // A tap made while the chest was opening is remembered in hurried and takes effect here.
  bonusFiber.Start(ShowBonuses(bonuses, daysLeft));
  while (!bonusFiber.IsTerminated() && !hurried) co_yield kNextFrame;
  if (!bonusFiber.IsTerminated()) {
    // Skipped: the calendar and the counter show where the whole show would have left them.
    bonusFiber.Terminate();
    // The first bonus does not lower the count, hence the + 1: with 30 days left and 3 bonuses the
    // full show goes 30, 29, 28, and 30 - 3 + 1 is 28.
    ShowDaysLeft(std::max(0, daysLeft - static_cast<int>(bonuses.size()) + 1));
    if (currencyOverlay) {
      currencyOverlay->SetDisplayToCoins();
      // Passes true where Flight passes false: nothing is left to land, so the whole balance may
      // appear.
      currencyOverlay->AnimateCoins(true, 1);
    }
  }
  if (vipChest) co_yield vipChest->ChestCloseAnimation();
}

// The bonuses are taken by value, because a routine goes on after the call that made it and a
// reference could outlive its list.
Routine VipProgramSubscriberView::ShowBonuses(std::vector<VipDayBonus> bonuses, int daysLeft) {
  // The first bonus takes its designed time, about three seconds; the others share four between them.
  constexpr float kDesignedSeconds = 3;
  constexpr float kOthersSeconds = 4;
  // The size becomes an int before 1 is taken off, so an empty list gives -1 instead of a huge
  // unsigned number.
  const int others = static_cast<int>(bonuses.size()) - 1;
  // Also resets the pace when the show is skipped; the next claim would otherwise start its first
  // bonus too fast.
  co_yield Fiber::OnExit{[self = Ref(this)] {
    if (self) self->pace = 1;
  }};
  for (size_t index = 0; index < bonuses.size(); ++index) {
    if (index > 0) {
      // With 9 bonuses, others is 8 and the pace 8 * 3 / 4 = 6, so each takes about half a second
      // and the eight about four. With 2 bonuses the result is 0.75, and the lower limit of 1
      // keeps the designed speed.
      pace = std::max(1.f, others * kDesignedSeconds / kOthersSeconds);
      daysLeft = std::max(0, daysLeft - 1);
      ShowDaysLeft(daysLeft);
    }
    co_yield AnimateBonus(bonuses[index]);
  }
}

void VipProgramSubscriberView::ShowDaysLeft(int daysLeft) {
  if (daysDescriptionPart1) daysDescriptionPart1->SetText(std::to_string(daysLeft));
  scaleAnimFiber.Start(Wobble());
}

// Coins, booster and ticket fly one after the other, as the overlay shows one kind of item at a
// time. Times are divided by pace: at 6, the one-second slide takes about 0.17 seconds.
Routine VipProgramSubscriberView::AnimateBonus(VipDayBonus bonus) {
  if (vipChest) co_yield vipChest->ShowBonus(bonus, 1 / pace);
  const Vec3 begin = coinSpawnPos ? coinSpawnPos->Position() : Owner().Position();
  const Vec3 end = currencyOverlay && currencyOverlay->icon ? currencyOverlay->icon->Position() : Vec3(0);
  // At most five icons stand for the coins, while the landing carries the full amount: 3 coins
  // send 3 icons, 200 send 5. With 0 coins none fly, but the counter is still set and pulsed.
  co_yield Flight(std::clamp(bonus.Coins, 0, 5), begin, end, "", "",
                  {.ItemId = std::string(economy::InventoryItem::Coin), .Amount = bonus.Coins});
  if (bonus.Booster != StartBoosterType::None) {
    co_yield Wait(0.5f / pace);
    co_yield Flight(1, begin, end, OverlaySpriteOf(bonus.Booster), IconOf(bonus.Booster),
                    {.ItemId = EnumName(bonus.Booster), .Amount = 1});
  }
  if (bonus.TournamentTicket != TournamentRank::None) {
    co_yield Wait(0.5f / pace);
    co_yield Flight(1, begin, end, OverlaySpriteOf(bonus.TournamentTicket), IconOf(bonus.TournamentTicket),
                    {.ItemId = std::string(economy::TicketItemOf(bonus.TournamentTicket)), .Amount = 1});
  }
}

// The items were given when the claim began: the counter shows the amount less what is still to land.
int VipProgramSubscriberView::ShownAmount(const std::string& item) const {
  // With 1150 coins after a claim of 50 and 100, the counter shows 1000 at first, 1050 after the
  // first landing and 1150 after the second. An item not in the table shows its full amount.
  const auto left = stillToCome.find(item);
  return shop::Rewards::AmountOf(item) - (left == stillToCome.end() ? 0 : left->second);
}

// Sets the counter to the amount before this landing, sends the icons, then takes the landing off
// stillToCome and sets the counter again.
Routine VipProgramSubscriberView::Flight(int count, Vec3 begin, Vec3 end, std::string overlaySprite,
                                         std::string iconSprite, economy::ItemAmount landing) {
  const Vec3 from = begin + Vec3(0, 0, -5);
  const Vec3 to = end + Vec3(0, 0, -5);
  const Ref<shop::CurrencyOverlay> overlay = currencyOverlay;
  if (overlay) overlay->PrepareDisplayInfo(overlaySprite, ShownAmount(landing.ItemId));
  const Vec3 scale(0.75f, 0.75f, 1);
  // Without a prefab no icon flies, yet the waits and the counter's update below still take place.
  for (int sent = 0; sent < count && coinAnimationPrefab; ++sent) {
    const Ref<SceneObject> icon = coinAnimationPrefab->Instantiate();
    icon->SetLayerRecursively(Owner().Layer());
    if (!iconSprite.empty()) {
      if (const Ref<UISprite> sprite = icon->GetComponentInChildren<UISprite>(Inactive::Include)) {
        ShowIcon(sprite, iconSprite);
      }
    }
    if (const Ref<shop::CoinAnimation> flight = icon->GetComponent<shop::CoinAnimation>()) {
      flight->StartAnimation(from, to, scale, scale);
    }
    // At pace 1 the icons leave 0.1 seconds apart. With 30 bonuses the pace is 21.75 and the gap
    // under 0.005 seconds, so they leave in the same frame.
    if (LongerThanAFrame(0.1f / pace)) co_yield Wait(0.1f / pace);
  }
  co_yield Wait(0.2f / pace);
  // Must come before the counter is set again, since ShownAmount subtracts what this table still
  // holds.
  stillToCome[landing.ItemId] -= std::max(0, landing.Amount);
  if (overlay) {
    overlay->PrepareDisplayInfo(overlaySprite, ShownAmount(landing.ItemId));
    // The pulse leaves the counter as it is: the coins button would show the whole claim's balance at once.
    overlay->AnimateCoins(false, 1);
  }
  if (LongerThanAFrame(0.1f / pace)) co_yield Wait(0.1f / pace);
}

// Badge and count rest on one reading of pending, so a count above 0 does not appear without its
// badge.
map::IMapBarButtonSource::State VipBarButton::Current() const {
  const bool pending = manager.IsBonusPending();
  return {.shown = manager.IsInUse(), .badge = pending, .count = pending ? manager.GetNumberOfPendingBonuses() : 0};
}

}  // namespace tobrin::features
