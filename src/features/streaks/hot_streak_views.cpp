/*
 * Reads the hot streak from its manager and puts it on the map's button and into the progress
 * view; nothing here changes the win count. Methods that need the manager look it up at the moment
 * of use and cope with its absence, so no view holds on to one. The progress view fills its texts
 * and boosters in ViewLoad, animates from ViewDidAppear on and stops its fibers in
 * ViewDidDisappear. The variants with a speedometer run the base's Setup or ViewLoad first and add
 * to it, but replace the tier animation altogether.
 */
#include "features/streaks/hot_streak_views.h"

#include <algorithm>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "economy/rewards/item_database.h"
#include "puzzle/effects/effect_manager.h"
#include "ui/common/shown.h"
#include "ui/elements/ui_element.h"
#include "views/localization/l.h"

namespace tobrin::features {

using views::L;

// Has is asked first, so a repository without the manager gives null here. Callers must test the
// result each time.
std::shared_ptr<HotStreakManager> FindHotStreakManager() {
  return ManagerRepository::Has<HotStreakManager>() ? ManagerRepository::GetShared<HotStreakManager>() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------------
// The speedometer and the boosters of a tier

void HotStreakSpeedometer::Describe(TypeBuilder<HotStreakSpeedometer>& type) {
  type.FullName("Code.HotStreak.HotStreakSpeedometer")
      .Base<Component>()
      .Field("blenderSkeleton", &HotStreakSpeedometer::blenderSkeleton);
}

// The clamp keeps the animation name within those the rig has: 9 wins play "Idle_6", and the -1
// that SetPreviousStateForAnimation passes at a count of 0 plays "Idle_0".
void HotStreakSpeedometer::PlayIdle(int wins) {
  if (!blenderSkeleton || !blenderSkeleton->HasSkeleton()) return;
  // Back to the setup pose first, so that nothing an earlier animation moved stays behind in the
  // new pose.
  blenderSkeleton->GetSkeleton().SetToSetupPose();
  blenderSkeleton->State().SetAnimation(0, "Idle_" + std::to_string(std::clamp(wins, 0, 6)), false);
}

void HotStreakSpeedometer::SetCurrentState() {
  const auto manager = FindHotStreakManager();
  PlayIdle(manager ? manager->Progress() : 0);
}

void HotStreakSpeedometer::SetPreviousStateForAnimation() {
  const auto manager = FindHotStreakManager();
  PlayIdle(manager ? manager->Progress() - 1 : 0);
}

// Starts the swing without waiting for its end; the half second is what the caller waits before
// its next step. It passes at a count of 0 too, where the needle stays still.
Routine HotStreakSpeedometer::AnimateProgess() {
  const auto manager = FindHotStreakManager();
  const int progress = manager ? manager->Progress() : 0;
  if (progress > 0 && blenderSkeleton && blenderSkeleton->HasSkeleton()) {
    blenderSkeleton->State().SetAnimation(0, "Action_" + std::to_string(std::clamp(progress, 1, 6)), false);
  }
  co_yield boot::FiberHelper::Wait(0.5f);
}

void HotStreakBonus::Describe(TypeBuilder<HotStreakBonus>& type) {
  using T = HotStreakBonus;
  type.FullName("Code.HotStreak.HotStreakBonus")
      .Base<Component>()
      .Field("numberOfBonusesLabel", &T::numberOfBonusesLabel)
      .Field("bonusPivot", &T::bonusPivot)
      .Field("xOffsetPerBonus", &T::xOffsetPerBonus)
      .Field("rotationPerBonus", &T::rotationPerBonus)
      .Field("spriteSize", &T::spriteSize);
}

// The label tells the amount that each bonus of the tier comes in. Where the bonuses come in different amounts, two
// power pieces beside one extra moves, each unit stands in the fan on its own and the label says nothing: one label
// of the last amount would make the tier read as one of each.
std::vector<economy::ItemAmount> HotStreakBonus::ShownBonuses(const std::vector<economy::ItemAmount>& bonuses) {
  if (OneAmount(bonuses)) return bonuses;
  std::vector<economy::ItemAmount> units;
  for (const economy::ItemAmount& bonus : bonuses) {
    for (int unit = 0; unit < bonus.Amount; ++unit) units.push_back({bonus.ItemId, 1});
  }
  return units;
}

// True for an empty list as well: all_of then never calls the predicate, so back() is not reached
// on an empty vector.
bool HotStreakBonus::OneAmount(const std::vector<economy::ItemAmount>& bonuses) {
  return std::ranges::all_of(bonuses,
                             [&](const economy::ItemAmount& bonus) { return bonus.Amount == bonuses.back().Amount; });
}

// Adds widgets under bonusPivot and removes none, so it is meant for a fresh instance; the
// progress view destroys the old ones before it makes new ones.
void HotStreakBonus::InitializeForTier(int tier) {
  const auto manager = FindHotStreakManager();
  const std::vector<economy::ItemAmount> bonuses =
      manager ? manager->GetBonusForTier(tier) : std::vector<economy::ItemAmount>();
  const std::vector<economy::ItemAmount> shown = ShownBonuses(bonuses);
  const auto count = static_cast<float>(shown.size());
  for (size_t index = 0; index < shown.size(); ++index) {
    const Ref<economy::ItemDatabaseItem> widget =
        economy::ItemDatabase::Instance().GetItemObject(shown[index], bonusPivot);
    // A missing widget leaves a gap in the fan, since the count and the other indices stay as they
    // were.
    if (!widget) continue;
    widget->SetSpriteSize(static_cast<float>(spriteSize));
    // The shared label below tells the amount, so the widget's own is hidden.
    widget->SetAmountVisible(false);
    SceneObject& object = widget->Owner();
    const Vec3 at = object.LocalPosition();
    const auto i = static_cast<float>(index);
    // Centres the row on the pivot: three bonuses at an offset of 20 stand at x -20, 0 and 20. The
    // small step in z gives overlapping sprites different depths.
    object.SetLocalPosition({xOffsetPerBonus * (count - 1) * -0.5f + xOffsetPerBonus * i, at.y, at.z - 0.1f * i});
    // Fanned out clockwise, one after the other.
    object.SetLocalEulerAngles({0, 0, -rotationPerBonus * i});
  }
  if (numberOfBonusesLabel) {
    // The label is judged by the tier's bonuses and not by the shown units, which have an amount
    // of 1 each and would always pass as one amount.
    numberOfBonusesLabel->SetText(
        bonuses.empty() || !OneAmount(bonuses) ? std::string() : "x " + std::to_string(bonuses.back().Amount));
  }
}

// ---------------------------------------------------------------------------------------------------------------------
// The map's button

void HotStreakMapButton::Describe(TypeBuilder<HotStreakMapButton>& type) {
  using T = HotStreakMapButton;
  type.FullName("QuorvelModules.PuzzleGame.HotStreak.UI.HotStreakMapButton")
      .Base<map::SideMapButton>()
      .Field("timerLabel", &T::timerLabel)
      .Field("tierPivots", &T::tierPivots);
}

// The pivot is chosen here only; the update each second touches nothing but the time.
void HotStreakMapButton::Setup() {
  Clicked.Add(this, [this](map::SideMapButton&) { HotStreakButtonClicked(); });
  const auto manager = FindHotStreakManager();
  // The first tier's pivot also stands for no tier at all.
  const int shown = std::max(manager ? manager->CurrentTierIndex() : 0, 0);
  for (size_t index = 0; index < tierPivots.size(); ++index) {
    SetShown(tierPivots[index], static_cast<int>(index) == shown);
  }
}

void HotStreakMapButton::UpdateOncePerSecond() {
  const auto manager = FindHotStreakManager();
  if (!manager || !timerLabel || !manager->IsHotStreakActive()) return;
  timerLabel->SetText(manager->GetTimeRemainingForHotStreakAsString());
}

bool HotStreakMapButton::VisibilityChecker(const std::any&) const {
  const auto manager = FindHotStreakManager();
  return manager && manager->IsHotStreakActive();
}

Vec2 HotStreakMapButton::Size() const { return ui::GetElementSize(*this); }

// Asks again whether the streak runs, since it can end between the last visibility check and the
// click. The routine runs on the shared fiber pool, not on a fiber of this button.
void HotStreakMapButton::HotStreakButtonClicked() {
  const auto manager = FindHotStreakManager();
  if (!manager || !manager->IsHotStreakActive()) return;
  boot::FiberCtrl::Pool().Run(manager->ShowProgressViewAndWait());
}

void TNWHotStreakMapButton::Describe(TypeBuilder<TNWHotStreakMapButton>& type) {
  type.FullName("Code.HotStreak.TNWHotStreakMapButton")
      .Base<HotStreakMapButton>()
      .Field("hotStreakSpeedometer", &TNWHotStreakMapButton::hotStreakSpeedometer);
}

void TNWHotStreakMapButton::Setup() {
  HotStreakMapButton::Setup();
  if (hotStreakSpeedometer) hotStreakSpeedometer->SetCurrentState();
}

// ---------------------------------------------------------------------------------------------------------------------
// The progress view

void HotStreakProgressView::Describe(TypeBuilder<HotStreakProgressView>& type) {
  using T = HotStreakProgressView;
  type.FullName("QuorvelModules.PuzzleGame.HotStreak.UI.HotStreakProgressView")
      .Base<views::UIView>()
      .Field("timerLabel", &T::timerLabel)
      .Field("description", &T::description)
      .Field("tierPivots", &T::tierPivots)
      .Field("progressBar", &T::progressBar, MayBeEmpty{})
      .Field("curve", &T::curve)
      .Handler("Dismiss", &T::Dismiss);
}

// Sets the default description, which a derived view may replace once this has returned.
void HotStreakProgressView::ViewLoad(const views::ViewParameters&) {
  updateFiber.Start(UpdateTimer());
  const auto manager = FindHotStreakManager();
  SetProgress(manager ? manager->CalculateProgressAsPercentage() : 0);
  if (description) description->SetText(L::Get("Beat levels without losing and get a boost!"));
}

// Never ends by itself; ViewDidDisappear terminates its fiber. The first text is set before the
// first wait, so the label does not start out stale for a second.
Routine HotStreakProgressView::UpdateTimer() {
  while (true) {
    const auto manager = FindHotStreakManager();
    if (manager && timerLabel) timerLabel->SetText(manager->GetTimeRemainingForHotStreakAsString());
    co_yield boot::FiberHelper::Wait(1);
  }
}

void HotStreakProgressView::SetProgress(float progress) {
  if (progressBar) progressBar->SetFillAmount(progress);
}

void HotStreakProgressView::ViewDidAppear() {
  UIView::ViewDidAppear();
  animationFiber.Start(PlayCurrentTierAnimation());
}

void HotStreakProgressView::ViewDidDisappear() {
  UIView::ViewDidDisappear();
  updateFiber.Terminate();
  animationFiber.Terminate();
}

// Grows the current tier's pivot from nothing to full size. No tier reached, or more tiers than
// pivots, ends it at once.
Routine HotStreakProgressView::PlayCurrentTierAnimation() {
  const auto manager = FindHotStreakManager();
  const int tier = manager ? manager->CurrentTierIndex() : -1;
  if (tier < 0 || tier >= static_cast<int>(tierPivots.size()) || !tierPivots[tier]) co_return;
  co_yield boot::FiberAnimation::ScaleTransform(tierPivots[tier], Vec3(), Vec3(1, 1, 1), curve, 1);
}

void HotStreakProgressView::Dismiss(const UIEvent&) {
  // A second tap while the view closes must not close it again.
  if (!IsClosing()) Close(0);
}

void TNWHotStreakProgressView::Describe(TypeBuilder<TNWHotStreakProgressView>& type) {
  using T = TNWHotStreakProgressView;
  type.FullName("Code.HotStreak.TNWHotStreakProgressView")
      .Base<HotStreakProgressView>()
      .Field("hotStreakSpeedometer", &T::hotStreakSpeedometer)
      .Field("bonusTemplate", &T::bonusTemplate);
}

void TNWHotStreakProgressView::ViewLoad(const views::ViewParameters& parameters) {
  HotStreakProgressView::ViewLoad(parameters);
  const auto manager = FindHotStreakManager();
  const int progress = manager ? manager->Progress() : 0;
  // A changed count that now stands at 0 means a lost streak. The change is still marked here
  // because the manager clears it only after the view has closed.
  if (manager && manager->ProgressChanged() && progress == 0 && description) {
    description->SetText(L::Get("Your Streak was lost! Complete new levels to regain it!"));
  }
  justReachedTier = false;
  if (manager && manager->ProgressChanged() && progress >= 1) {
    const std::vector<HotStreakTier> tiers = manager->GetTiers();
    // Only the exact win count reaches a tier: with tiers at 1, 3 and 6 wins, a count of 3 sets
    // the flag and 4 does not.
    justReachedTier =
        std::ranges::any_of(tiers, [progress](const HotStreakTier& tier) { return tier.RequiredWins == progress; });
  }
  // The needle starts one win back, so that AnimateProgess can swing it up to the current count.
  if (hotStreakSpeedometer) hotStreakSpeedometer->SetPreviousStateForAnimation();
  for (size_t index = 0; index < tierPivots.size() && bonusTemplate; ++index) {
    const Ref<SceneObject>& pivot = tierPivots[index];
    if (!pivot) continue;
    // Boosters from an earlier load go first, or a second load would stack another fan on the same
    // pivot. Other children of the pivot stay.
    for (const Ref<SceneObject>& child : pivot->ChildRefs()) {
      if (child->GetComponent<HotStreakBonus>()) child->Destroy();
    }
    const Ref<HotStreakBonus> bonus = bonusTemplate->Instantiate<HotStreakBonus>(pivot);
    if (!bonus) continue;
    bonus->Owner().SetLocalPosition({});
    bonus->Owner().SetLayerRecursively(pivot->Layer());
    // The pivot's place in the list is the tier's index, so the pivots must be in the order of the
    // tiers.
    bonus->InitializeForTier(static_cast<int>(index));
  }
}

// The blast waits for the needle, so it marks the tier at the end of the swing. The base's scaling
// is not played here.
Routine TNWHotStreakProgressView::PlayCurrentTierAnimation() {
  if (hotStreakSpeedometer) co_yield hotStreakSpeedometer->AnimateProgess();
  if (!justReachedTier) co_return;
  const auto manager = FindHotStreakManager();
  const int tier = manager ? manager->CurrentTierIndex() : -1;
  if (tier < 0 || tier >= static_cast<int>(tierPivots.size()) || !tierPivots[tier]) co_return;
  puzzle::EffectManager::SpawnPowerBlast(tierPivots[tier]->Position() - Vec3(0, 0, 1), Owner().Layer());
}

}  // namespace tobrin::features
