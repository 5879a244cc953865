/*
 * Draws the days of the quest path, their reward popovers and the friends who walk along it.
 * UpdateUI picks the pictures of a dot from the day's type and state, and the routines animate on
 * top of that: they open a chest, cross a day out or wobble the dot. Much of this runs on fibers
 * owned by the components, which end them on destruction. The popover and the chest take their
 * icon names from the same helpers, so a booster looks the same in both.
 */
#include "features/dailyquests/daily_quest_dot.h"

#include <algorithm>
#include <cmath>

#include "base/enum_name.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "level/boosters/booster_database.h"
#include "platform/database/database.h"
#include "shop/overlay/coin_animation.h"
#include "shop/overlay/currency_overlay.h"
#include "ui/common/shown.h"
#include "views/animation/wobble.h"
#include "views/rigs/rig_extensions.h"

namespace tobrin::features {

using boot::FiberAnimation::MoveTransform;
using boot::FiberAnimation::ScaleTransform;
using boot::FiberHelper::Wait;
using puzzle::StartBoosterType;
namespace Rig = views::RigExtensions;

namespace {

const AnimationCurve& Curves(AnimationCurve platform::CurvesDatabase::* curve) {
  return platform::Database::Curves().*curve;
}

}  // namespace

void ShowIcon(const Ref<UISprite>& sprite, std::string_view name) {
  // An empty name is what IconOf gives for None, so a missing reward keeps the sprite's present
  // picture. The fitting comes after the name because it has to work on the new picture.
  if (!sprite || name.empty()) return;
  sprite->SetSpriteName(name);
  sprite->CorrectAspect(ui::AspectCorrection::Fit);
}

std::string OverlaySpriteOf(StartBoosterType booster) {
  switch (booster) {
    case StartBoosterType::ColorDestroyer: return "BoostIcon_ColorDestroyer";
    case StartBoosterType::PiecePainter: return "BoostIcon_Painter";
    case StartBoosterType::PowerPieces: return "BoostIcon_PowerPieces";
    case StartBoosterType::RadiusDestroyer: return "BoostIcon_RadiusDestroy";
    case StartBoosterType::ExtraMoves: return "BoostIcon_ExtraMoves";
    // None and any booster without a case of its own give the text "none", not an empty string.
    default: return "none";
  }
}

std::string OverlaySpriteOf(TournamentRank rank) { return "Ticket" + EnumName(rank); }

std::string IconOf(StartBoosterType booster) {
  if (booster == StartBoosterType::None) return {};
  try {
    return platform::Database::Get<level::BoosterDatabase>().GetStartBoosterInfo(booster).spriteName;
  } catch (const Error&) {
    // A booster that the database cannot deliver still gets a name built from its enum value,
    // PiecePainter for instance "IconPiecePainter", so callers need not handle the error.
    return "Icon" + EnumName(booster);
  }
}

std::string IconOf(TournamentRank rank) { return rank == TournamentRank::None ? "" : "IconTicket" + EnumName(rank); }

void DailyQuestInfoDialog::Describe(TypeBuilder<DailyQuestInfoDialog>& type) {
  using T = DailyQuestInfoDialog;
  type.FullName("DailyQuestInfoDialog")
      .Base<Component>()
      .Field("smallDialog", &T::smallDialog)
      .Field("bigDialog", &T::bigDialog)
      .Field("smallDialogItemAmount", &T::smallDialogItemAmount, MayBeEmpty())
      .Field("smallDialogIcon", &T::smallDialogIcon, MayBeEmpty())
      .Field("bigDialogCoinAmount", &T::bigDialogCoinAmount)
      .Field("bigDialogBoosterIcon", &T::bigDialogBoosterIcon);
}

void DailyQuestInfoDialog::OnCreate() {
  SetShown(smallDialog, false);
  SetShown(bigDialog, false);
}

// Picks the popover by what the day gives. 50 coins alone fill the small one with "50", a booster
// alone fills it with "1" and its icon, and 50 coins with a booster take the big one. If both a
// booster and a ticket are passed, the booster's icon wins. A call while a popover is up is
// ignored.
void DailyQuestInfoDialog::Show(int coinAmount, StartBoosterType boosterType, TournamentRank ticketRank) {
  if (infoDialogIsShowing) return;
  const bool item = boosterType != StartBoosterType::None || ticketRank != TournamentRank::None;
  const std::string icon = boosterType != StartBoosterType::None ? IconOf(boosterType) : IconOf(ticketRank);
  Ref<SceneObject> dialog;
  if (!item) {
    dialog = smallDialog;
    if (smallDialogItemAmount) smallDialogItemAmount->SetText(std::to_string(coinAmount));
    ShowIcon(smallDialogIcon, "IconCoin");
  } else if (coinAmount == 0) {
    dialog = smallDialog;
    if (smallDialogItemAmount) smallDialogItemAmount->SetText("1");
    ShowIcon(smallDialogIcon, icon);
  } else {
    dialog = bigDialog;
    if (bigDialogCoinAmount) bigDialogCoinAmount->SetText(std::to_string(coinAmount));
    ShowIcon(bigDialogBoosterIcon, icon);
  }
  if (!dialog) return;
  // Raised only once a dialog is known to exist; otherwise the flag would stay up with no routine
  // to lower it, and later calls would be turned away.
  infoDialogIsShowing = true;
  infoDialogFiber.Start(Showing(dialog));
}

Routine DailyQuestInfoDialog::Showing(Ref<SceneObject> dialog) {
  // This handler is the one place that lowers the flag, and Closing relies on it, so it is
  // registered before the first wait. It holds a Ref because the component may be gone by the time
  // it runs.
  co_yield Fiber::OnExit{[self = Ref(this)] {
    if (self) self->infoDialogIsShowing = false;
  }};
  currentShowDialog = dialog;
  dialog->SetActive(true);
  co_yield ScaleTransform(dialog, Vec3(0), Vec3(1), Curves(&platform::CurvesDatabase::viewSlideIn), 0.5f);
  co_yield Wait(3, boot::FiberHelper::WaitFlag::StopOnMouseDown);
  co_yield ScaleTransform(dialog, Vec3(1), Vec3(0), Curves(&platform::CurvesDatabase::viewSlideOut), 0.5f);
  SetShown(dialog, false);
}

void DailyQuestInfoDialog::Close() {
  if (!infoDialogIsShowing || !currentShowDialog) return;
  // The running routine has to end first, or its growing and shrinking would compete with Closing
  // for the dialog's scale.
  infoDialogFiber.Terminate();
  infoDialogFiber.Start(Closing(currentShowDialog));
}

Routine DailyQuestInfoDialog::Closing(Ref<SceneObject> dialog) {
  // Starts from the present scale, so a popover caught half grown at 0.4 shrinks from 0.4 and does
  // not jump to full size first.
  co_yield ScaleTransform(dialog, dialog ? dialog->LocalScale() : Vec3(1), Vec3(0),
                          Curves(&platform::CurvesDatabase::viewSlideOut), 0.2f);
  SetShown(dialog, false);
}

void DailyQuestDot::Describe(TypeBuilder<DailyQuestDot>& type) {
  using T = DailyQuestDot;
  type.FullName("DailyQuestDot")
      .Base<Component>()
      .Field("normalUnLocked", &T::normalUnLocked)
      .Field("normalLocked", &T::normalLocked)
      .Field("cross", &T::cross)
      .Field("chest", &T::chest)
      .Field("ticket", &T::ticket)
      .Field("chestRewardPivot", &T::chestRewardPivot)
      .Field("chestRewardCoins", &T::chestRewardCoins)
      .Field("chestRewardBooster", &T::chestRewardBooster)
      .Field("chestRewardBoosterIcon", &T::chestRewardBoosterIcon)
      .Field("greyOutUnavailable", &T::greyOutUnavailable)
      .Field("questInfoDialog", &T::questInfoDialog)
      .Field("pulsator", &T::pulsator, MayBeEmpty())
      .Field("number", &T::number, MayBeEmpty());
}

void DailyQuestDot::SetNumberShown(bool shown) { SetShown(number, shown); }

void DailyQuestDot::PlaceNumber(bool overPrize) {
  constexpr float kAtTheFoot = -30;
  if (!number) return;
  // Remembered on the first call, before the number has been moved, so that later calls can return
  // to the template's place. Over a prize only the height changes: (2, 5, -1) becomes (2, -30,
  // -1).
  if (!numberPlace) numberPlace = number->LocalPosition();
  number->SetLocalPosition(overPrize ? Vec3(numberPlace->x, kAtTheFoot, numberPlace->z) : *numberPlace);
}

void DailyQuestDot::OnCreate() {
  restPosition = Owner().LocalPosition();
  SetShown(chestRewardPivot, false);
  // Switches on the object that holds the popovers; the dialog's own OnCreate hides the two
  // popovers inside it.
  SetShown(questInfoDialog, true);
}

void DailyQuestDot::OnDestroy() {
  wobbleFiber.Terminate();
  crossFiber.Terminate();
}

void DailyQuestDot::OnUpdate() {
  if (!pulsating || !pulsator) return;
  pulseTime += Time::DeltaTime();
  // The scale swings between 0.92 and 1.08, one full swing taking 2π/5, about 1.26 seconds.
  const float s = 1 + 0.08f * std::sin(pulseTime * 5);
  pulsator->SetLocalScale(Vec3(s, s, 1));
}

void DailyQuestDot::SetPulsating(bool on) {
  pulsating = on;
  // Starting from time 0 gives a sine of 0, so the pulse begins at scale 1 without a jump.
  pulseTime = 0;
  if (pulsator) pulsator->SetLocalScale(Vec3(1));
  SetShown(pulsator, on);
}

void DailyQuestDot::Tint(const Ref<SceneObject>& object, Color color) {
  if (!object) return;
  // Inactive children are included, so that parts shown later already have the right colour.
  for (const Ref<UISprite>& sprite : object->GetComponentsInChildren<UISprite>(Inactive::Include)) {
    sprite->SetColor(color);
  }
}

// Hides all four pictures first and then shows the one that fits, so it can be called again after
// any change of state. A ticket that is unlocked turns into a plain unlocked dot, while a chest
// stays a chest and is shown open and empty.
void DailyQuestDot::UpdateUI(DailyQuestDotViewType type, bool unlocked, bool isAvailable) {
  SetShown(normalLocked, false);
  SetShown(normalUnLocked, false);
  SetShown(chest, false);
  SetShown(ticket, false);
  const Color tint = isAvailable ? Color::White() : greyOutUnavailable;
  using enum DailyQuestDotViewType;
  switch (type) {
    case Normal:
      SetShown(unlocked ? normalUnLocked : normalLocked, true);
      Tint(unlocked ? normalUnLocked : normalLocked, tint);
      break;
    case TicketBronze:
    case TicketSilver:
      if (type == TicketSilver) chestSize = Vec3(1.2f, 1.2f, 1);
      if (unlocked) {
        SetShown(normalUnLocked, true);
        Tint(normalUnLocked, tint);
      } else if (ticket) {
        ticket->Owner().SetActive(true);
        ShowIcon(ticket, type == TicketBronze ? "IconTicketBronze" : "IconTicketSilver");
        ticket->SetColor(tint);
      }
      break;
    case Chest1:
    case Chest2:
    case Chest3:
    case Chest4: {
      static constexpr float kSizes[] = {1, 1.1f, 1.15f, 1.2f};
      // The enum's values for Chest1 to Chest4 have to be 1 to 4, since they serve as index and as
      // skin number: Chest3 takes kSizes[2], 1.15, and the skin "chest_3".
      const int chestNumber = static_cast<int>(type);
      const float size = kSizes[chestNumber - 1];
      if (type != Chest1) chestSize = Vec3(size, size, 1);
      if (chest) {
        chest->Owner().SetActive(true);
        chest->GetSkeleton().SetSkin(Format("chest_{0}", chestNumber));
      }
      break;
    }
  }
  // An unlocked ticket is drawn as a plain dot, so its number goes back to the middle; a chest
  // keeps the number at its foot even when open.
  PlaceNumber(DailyQuestManager::IsChest(type) || (!unlocked && (type == TicketBronze || type == TicketSilver)));
  SetShown(cross, !isAvailable);
  // The crossing out animates this scale from 0.7, so it is set to full size here in case that
  // animation was cut short.
  if (cross && !isAvailable) cross->SetLocalScale(Vec3(1));
  Owner().SetLocalScale(chestSize);
  if (DailyQuestManager::IsChest(type)) {
    if (unlocked) {
      ChestCloseEmptyAnimation(type);
    } else {
      ChestCloseRumbleAnimation(type, isAvailable);
    }
  }
}

void DailyQuestDot::ChestCloseEmptyAnimation(DailyQuestDotViewType type) {
  if (!DailyQuestManager::IsChest(type) || !chest) return;
  // Takes away the reward that ChestOpenAnimation left on display.
  SetShown(chestRewardPivot, false);
  Rig::PlayAnimation(*chest, 0, "open empty", false, true);
}

void DailyQuestDot::ChestCloseRumbleAnimation(DailyQuestDotViewType type, bool isAvailable) {
  if (!DailyQuestManager::IsChest(type) || !chest) return;
  // Each chest starts at a time of its own, so that the chests on the path do not rumble in step.
  Rig::SetToAnimationTimeInstantly(*chest, 0, "closed cycle", Random::Range(0.f, 100.f));
  // The rumble of a chest that is out of reach does not repeat.
  if (const auto entry = chest->State().GetCurrent(0)) entry->loop = isAvailable;
}

Routine DailyQuestDot::ChestOpenAnimation(DailyQuestInfo info) {
  if (!DailyQuestManager::IsChest(info.VisualType) || !chest) co_return;
  const Ref<AnimatedRig> rig = chest;
  // Played without a loop because the wait below ends only when track 0 has no current animation;
  // a looping one would hold the routine there. The rig is tested each frame, as it may be
  // destroyed meanwhile.
  Rig::PlayAnimation(*rig, 0, "open", false);
  while (rig && rig->State().GetCurrent(0)) co_yield kNextFrame;
  if (!rig) co_return;
  Rig::PlayAnimation(*rig, 0, "open cycle", false);
  if (!chestRewardPivot) co_return;
  if (chestRewardCoins) chestRewardCoins->SetText(Format("x {0}", info.Coins));
  const bool booster = info.Booster != StartBoosterType::None;
  if (chestRewardBooster) {
    chestRewardBooster->Owner().SetActive(booster);
    if (booster) chestRewardBooster->SetText(Format("x {0}", 1));
  }
  if (chestRewardBoosterIcon) {
    chestRewardBoosterIcon->Owner().SetActive(booster);
    if (booster) ShowIcon(chestRewardBoosterIcon, IconOf(info.Booster));
  }
  const Ref<SceneObject> pivot = chestRewardPivot;
  // Place and scale are read before the flight, which overwrites both. The reward then grows out
  // of the dot's centre and ends exactly where the layout had it, the place GetChestRewardPosition
  // reports afterwards.
  const Vec3 laidOut = pivot->Position();
  const Vec3 scale = pivot->LocalScale();
  pivot->SetActive(true);
  const AnimationCurve& in = Curves(&platform::CurvesDatabase::viewSlideIn);
  co_yield boot::FiberHelper::RunParallel(MoveTransform(pivot, Owner().Position(), laidOut, in, 1),
                                          ScaleTransform(pivot, Vec3(0), scale, in, 1));
}

Vec3 DailyQuestDot::GetChestRewardPosition() const {
  return chestRewardPivot ? chestRewardPivot->Position() : Owner().Position();
}

void DailyQuestDot::OnClick() { wobbleFiber.Start(Wobble()); }

// The wobble is given chestSize and not 1, so that a Chest4 keeps its scale of 1.2.
Routine DailyQuestDot::Wobble() { co_yield views::Wobble(Ref<SceneObject>(&Owner()), Vec3(0.7f, 0.7f, 1), chestSize); }

void DailyQuestDot::CrossOut() { crossFiber.Start(CrossOutCr()); }

Routine DailyQuestDot::CrossOutCr() {
  if (cross) {
    cross->SetActive(true);
    const AnimationCurve& curve = Curves(&platform::CurvesDatabase::dailyQuestCrossAppear);
    co_yield ScaleTransform(cross, Vec3(0.7f, 0.7f, 1), Vec3(1), curve, curve.Duration());
  }
  // Runs on a fiber of its own, so the redraw below does not wait for it.
  wobbleFiber.Start(Wobble());
  const auto* manager = ManagerRepository::Find<DailyQuestManager>();
  if (!manager || !manager->IsInUse()) co_return;
  // Redrawn only after the cross has grown, so the dot keeps its colours until then. Passing false
  // greys it and leaves the cross on.
  UpdateUI(manager->GetDailyQuestInfo(DayId).VisualType, manager->IsDayUnlocked(DayId), false);
}

void DailyQuestDot::ShowInfoDialog() {
  const auto* manager = ManagerRepository::Find<DailyQuestManager>();
  if (!manager || !questInfoDialog || !manager->IsInUse()) return;
  // Looked up by DayId at each call, so DayId must be set before the popover is asked for.
  const DailyQuestInfo info = manager->GetDailyQuestInfo(DayId);
  questInfoDialog->Show(info.Coins, info.Booster, info.Ticket);
}

void DailyQuestDot::HideInfoDialog() {
  if (questInfoDialog) questInfoDialog->Close();
}

void DailyQuestFriendAvatar::Describe(TypeBuilder<DailyQuestFriendAvatar>& type) {
  using T = DailyQuestFriendAvatar;
  type.FullName("DailyQuestFriendAvatar")
      .Base<Component>()
      .Field("coinAnimationPrefab", &T::coinAnimationPrefab)
      .Field("portrait", &T::portrait)
      .Field("portraitProgress", &T::portraitProgress, MayBeEmpty())
      .Field("vipCrown", &T::vipCrown);
}

void DailyQuestFriendAvatar::OnEnable() { SetShown(portraitProgress, false); }

void DailyQuestFriendAvatar::StandAt(Vec3 place, bool anotherStandsThere) {
  Owner().SetPosition(place);
  if (anotherStandsThere) Owner().SetActive(false);
}

// Only prepares the walk: it puts the avatar at the start and notes the goal, and MoveAvatar does
// the moving. Both ends get the same offset in depth, so the avatar stays in front all the way.
void DailyQuestFriendAvatar::WalkFrom(Vec3 from, Vec3 to) {
  const Vec3 towardsViewer(0, 0, -4);
  Owner().SetPosition(from + towardsViewer);
  nextPos = to + towardsViewer;
  shouldMoveToNext = true;
}

// WalkFrom has to come first, since nextPos is the goal here. With a waitTime of 1 the walk lasts
// until 1.4 seconds, the coin leaves then, the overlay counts it at 1.5 and the routine ends at
// 1.6. Without an overlay or a coin template it ends after the walk.
Routine DailyQuestFriendAvatar::MoveAvatar(float waitTime, Ref<shop::CurrencyOverlay> currencyOverlay) {
  co_yield Wait(waitTime);
  const Ref<SceneObject> self(&Owner());
  co_yield MoveTransform(self, Owner().Position(), nextPos, AnimationCurve::EaseInOut(0, 0, 1, 1), 0.4f);
  if (!currencyOverlay || !coinAnimationPrefab || !self) co_return;
  const Vec3 from = (portrait ? portrait->Position() : Owner().Position()) + Vec3(0, 0, -5);
  const Vec3 to = (currencyOverlay->icon ? currencyOverlay->icon->Position() : Vec3(0)) + Vec3(0, 0, -5);
  shop::SendCoin(*coinAnimationPrefab, from, to, Owner().Layer());
  co_yield Wait(0.1f);
  // Tested again because the overlay may have gone during the wait.
  if (!currencyOverlay) co_return;
  currencyOverlay->AnimateCoins(true, 1);
  co_yield Wait(0.1f);
}

}  // namespace tobrin::features
