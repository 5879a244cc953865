/*
 * Presents rewards that a derived view supplies in ViewLoad: the present waits in a loop until
 * Claim starts ClaimRewards on the view's fiber. That routine opens the present, has
 * AnimateItemsUp make the flying objects and fan them out, sends them off one at a time through
 * CollectItem and closes the view with 1. rewardObjects carries the objects from the first pass to
 * the second. The currency overlay is obtained as the view appears and given back once it has
 * gone.
 */
#include "events/featuremaps/feature_reward_view.h"

#include <algorithm>
#include <memory>

#include "base/type_builder.h"
#include "boot/fibers/fiber_helper.h"
#include "economy/rewards/item_database.h"
#include "engine/effects/particle_system.h"
#include "engine/skeleton/animated_rig.h"
#include "platform/database/database.h"
#include "shop/overlay/currency_overlay.h"
#include "shop/rewards/reward_flight.h"
#include "ui/controls/ui_button.h"
#include "ui/input/ui_camera.h"
#include "views/manager/landscape_placement.h"
#include "views/manager/ui_view_manager.h"
#include "views/rigs/rig_extensions.h"

namespace tobrin::events {

void FeatureRewardView::Describe(TypeBuilder<FeatureRewardView>& type) {
  using T = FeatureRewardView;
  type.Base<views::UIView>()
      .Field("ClaimButton", &T::ClaimButton)
      .Field("ClaimButtonDisabled", &T::ClaimButtonDisabled)
      .Field("ObjectSource", &T::ObjectSource)
      .Field("ObjectDestination", &T::ObjectDestination)
      .Field("rewardScaleCurve", &T::rewardScaleCurve, MayBeEmpty())
      .Field("rewardMoveCurve", &T::rewardMoveCurve, MayBeEmpty())
      .Field("presentRig", &T::presentRig)
      .Field("puff", &T::puff)
      .Field("fanAnimationDuration", &T::fanAnimationDuration)
      .Field("fanPauseDuration", &T::fanPauseDuration)
      .Field("fanAngle", &T::fanAngle)
      .Handler("Claim", &T::Claim)
      .Handler("Dismiss", &T::Dismiss);
}

int FeatureRewardView::ObjectsOf(const economy::ItemAmount& reward) { return shop::Rewards::FlyingObjectsOf(reward); }

int FeatureRewardView::TotalItems(const std::vector<economy::ItemAmount>& rewards) {
  return shop::Rewards::FanSize(rewards);
}

float FeatureRewardView::FanAngleOf(int itemIndex, int lastIndex, int angle) {
  // A single object has the last index 0, and dividing by it would give no usable angle.
  if (lastIndex <= 0) return 0;
  // Spreads the objects evenly to both sides of the middle: with an angle of 45, the indices 0, 1
  // and 2 of three objects turn by -22.5, 0 and 22.5 degrees.
  return (static_cast<float>(itemIndex) / static_cast<float>(lastIndex) - 0.5f) * static_cast<float>(angle);
}

void FeatureRewardView::ViewLoad(const views::ViewParameters& parameters) {
  rewardItems = LoadRewards(parameters);
  // Clears what an earlier showing left behind, so that a view loaded again can be claimed again
  // and does not collect old objects.
  rewardObjects.clear();
  claimed = false;
  ClaimButtonDisabled->SetActive(false);
  ClaimButton->SetActive(true);
  views::RigExtensions::PlayAnimation(*presentRig, 0, LookAndTiming().waitingAnimation, true, true);
  views::PlaceForScreen(Owner());
}

void FeatureRewardView::ScreenSizeChanged() {
  views::PlaceForScreen(Owner());
  StandClearOfTheMapsBar();
}

// From the start, so that the popup comes in clear of it.
void FeatureRewardView::ViewWillAppear() {
  if (views::UIViewManager::HasInstance()) currencyOverlay = ObtainOverlay<shop::CurrencyOverlay>();
  StandClearOfTheMapsBar();
  // Comes after the overlay has been obtained, because the balance is held back on that overlay;
  // ViewDidDisappear lets it follow the real balance again.
  shop::Rewards::ShowBalanceBefore(currencyOverlay, rewardItems);
}

void FeatureRewardView::StandClearOfTheMapsBar() {
  const Ref<shop::CurrencyOverlay> overlay = currencyOverlay.As<shop::CurrencyOverlay>();
  // Without an overlay, or with a style for the main map, the coin bar stays where it is.
  if (overlay && LookAndTiming().overFeatureMap) overlay->StandClearOfMapBar();
}

// A claim sequence that is still running ends as soon as the view starts to go, whatever closed
// it.
void FeatureRewardView::ViewWillDisappear() { animationFiber.Terminate(); }

void FeatureRewardView::ViewDidDisappear() {
  // The overlay's bar and balance are put back first and the overlay is released after that. The
  // view must not touch it from then on, hence the cleared reference.
  if (const Ref<shop::CurrencyOverlay> overlay = currencyOverlay.As<shop::CurrencyOverlay>()) overlay->MoveBar({});
  shop::Rewards::FollowBalance(currencyOverlay);
  if (currencyOverlay && views::UIViewManager::HasInstance()) ReleaseOverlay<shop::CurrencyOverlay>();
  currencyOverlay = nullptr;
}

void FeatureRewardView::Claim(const UIEvent&) {
  // A second press must not start the sequence again. The flag is set before the fiber starts and
  // also makes Dismiss do nothing from then on.
  if (claimed) return;
  claimed = true;
  animationFiber.Start(ClaimRewards());
}

void FeatureRewardView::Dismiss(const UIEvent&) {
  // The result 0 tells a dismissed view from a claimed one, which closes with 1 at the end of its
  // sequence.
  if (!claimed) Close(0);
}

Routine FeatureRewardView::ClaimRewards() {
  // The view may go before the sequence ends, which cuts it short: input comes back once, however it ends.
  const ui::RoutineInputLock input;
  co_yield input.UntilExit();
  const Style style = LookAndTiming();
  OnClaimStarted();
  ClaimButtonDisabled->SetActive(true);
  ClaimButton->SetActive(false);
  views::RigExtensions::PlayAnimation(*presentRig, 0, "open", false);
  platform::Database::Sounds().rippingSound.Play();
  // With no idle animation to follow, the opening plays to its end, which shows as track 0 having
  // no current entry. Otherwise the idle loop takes over after a fixed wait. The rig is checked
  // again after each suspension because it may be gone by then.
  if (style.openIdleAnimation.empty()) {
    while (presentRig && presentRig->State().GetCurrent(0)) co_yield kNextFrame;
  } else {
    co_yield boot::FiberHelper::Wait(style.openWait);
    if (presentRig) views::RigExtensions::PlayAnimation(*presentRig, 0, style.openIdleAnimation, true);
  }

  // All rewards share one fan, so the index counts on from one reward to the next. A reward of one
  // object and another of three give a last index of 3 and the indices 0 to 3.
  const int lastIndex = TotalItems(rewardItems) - 1;
  int counter = 0;
  for (const economy::ItemAmount& reward : rewardItems) {
    for (int made = 0; made < ObjectsOf(reward); ++made) co_yield AnimateItemsUp(reward, counter++, lastIndex);
  }
  co_yield boot::FiberHelper::Wait(1);

  int index = 0;
  // Goes through a copy, because the loop is suspended during each flight and a change to
  // rewardObjects in that time would invalidate its iterators.
  for (const auto& [object, item] : std::vector(rewardObjects)) co_yield CollectItem(object, item, index++, style);

  if (const Ref<shop::CurrencyOverlay> overlay = currencyOverlay.As<shop::CurrencyOverlay>()) {
    overlay->PrepareDisplayInfo("");
  }
  // Input stays locked until the view has been told to close, and OnClaimFinished comes last, so a
  // derived view's next step starts with the lock released.
  Close(1);
  input.Release();
  OnClaimFinished();
}

// The object, item and style come by value, so they stay in the coroutine's own frame for as long
// as the flight lasts.
Routine FeatureRewardView::CollectItem(Ref<SceneObject> object, economy::ItemAmount item, int index, Style style) {
  co_yield shop::Rewards::CollectReward(
      currencyOverlay, object, std::move(item), index,
      shop::Rewards::RewardCollection{.puff = puff,
                                      .unlimitedLivesScale = style.unlimitedLivesScale,
                                      .unlimitedLivesPop = style.unlimitedLivesPop,
                                      .flight = style.itemFlight,
                                      .pitch = style.itemPitch,
                                      .pitchStep = style.itemPitchStep,
                                      .boosterSoundAfter = style.boosterSoundAfter});
}

Routine FeatureRewardView::AnimateItemsUp(economy::ItemAmount item, int itemIndex, int lastIndex) {
  const Ref<economy::ItemDatabaseItem> made =
      economy::ItemDatabase::Instance().GetItemObject(shop::Rewards::FlyingObjectOf(item), Ref(&Owner()));
  // An item for which no object can be made is left out of both the fan and the collection. Its
  // index is used up all the same, so the other objects keep their angles.
  if (!made) co_return;
  const Ref<SceneObject> object = Ref(&made->Owner());
  rewardObjects.emplace_back(object, item);
  co_yield shop::Rewards::FanOut(object,
                                 shop::Rewards::RewardFan{.source = ObjectSource,
                                                          .destination = ObjectDestination,
                                                          .move = rewardMoveCurve,
                                                          .grow = rewardScaleCurve,
                                                          .duration = fanAnimationDuration,
                                                          .pause = fanPauseDuration,
                                                          .scale = LookAndTiming().fanScale},
                                 FanAngleOf(itemIndex, lastIndex, fanAngle), itemIndex);
}

}  // namespace tobrin::events
