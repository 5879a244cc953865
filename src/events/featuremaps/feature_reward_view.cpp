#include "events/featuremaps/feature_reward_view.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_service.h"
#include "economy/rewards/item_database.h"
#include "engine/effects/particle_system.h"
#include "engine/skeleton/animated_rig.h"
#include "platform/database/database.h"
#include "shop/overlay/currency_overlay.h"
#include "ui/controls/ui_button.h"
#include "ui/input/ui_camera.h"
#include "views/manager/ui_view_manager.h"
#include "views/rigs/rig_extensions.h"

namespace tobrin::events {

namespace {

constexpr std::string_view kCoin = "Coin";
constexpr std::string_view kUnlimitedLives = "UnlimitedLives";

bool IsSingleObject(std::string_view item) { return item == kCoin || item == kUnlimitedLives; }

const economy::IInventoryService* Inventory() { return ManagerRepository::Find<economy::IInventoryService>(); }

int AmountOf(std::string_view item) {
  const economy::IInventoryService* inventory = Inventory();
  return inventory ? inventory->GetAmount(item) : 0;
}

std::string IconOf(std::string_view item) {
  const economy::IInventoryService* inventory = Inventory();
  const auto metaData = inventory ? inventory->GetItemMetaData(item) : nullptr;
  return metaData ? metaData->IconSpriteName : std::string();
}

}  // namespace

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

int FeatureRewardView::ObjectsOf(const economy::ItemAmount& reward) {
  if (reward.Amount <= 0) return 0;
  return IsSingleObject(reward.ItemId) ? 1 : reward.Amount;
}

int FeatureRewardView::TotalItems(const std::vector<economy::ItemAmount>& rewards) {
  int total = 0;
  for (const economy::ItemAmount& reward : rewards) total += IsSingleObject(reward.ItemId) ? 1 : reward.Amount;
  return std::max(1, total);
}

float FeatureRewardView::FanAngleOf(int itemIndex, int lastIndex, int angle) {
  if (lastIndex <= 0) return 0;
  return (static_cast<float>(itemIndex) / static_cast<float>(lastIndex) - 0.5f) * static_cast<float>(angle);
}

void FeatureRewardView::ViewLoad(const views::ViewParameters& parameters) {
  rewardItems = LoadRewards(parameters);
  rewardObjects.clear();
  claimed = false;
  ClaimButtonDisabled->SetActive(false);
  ClaimButton->SetActive(true);
  views::RigExtensions::PlayAnimation(*presentRig, 0, LookAndTiming().waitingAnimation, true, true);
}

void FeatureRewardView::ViewDidAppear() {
  if (views::UIViewManager::HasInstance()) currencyOverlay = ObtainOverlay<shop::CurrencyOverlay>();
  if (const Ref<shop::CurrencyOverlay> overlay = currencyOverlay.As<shop::CurrencyOverlay>()) {
    // The counter starts from the balance before the reward.
    for (const economy::ItemAmount& reward : rewardItems) {
      if (reward.ItemId == kCoin) overlay->PrepareDisplayInfo("", AmountOf(kCoin) - reward.Amount);
    }
  }
}

void FeatureRewardView::ViewWillDisappear() { animationFiber.Terminate(); }

void FeatureRewardView::ViewDidDisappear() {
  if (currencyOverlay && views::UIViewManager::HasInstance()) ReleaseOverlay<shop::CurrencyOverlay>();
  currencyOverlay = nullptr;
}

void FeatureRewardView::Claim(const UIEvent&) {
  if (claimed) return;
  claimed = true;
  animationFiber.Start(ClaimRewards());
}

void FeatureRewardView::Dismiss(const UIEvent&) {
  if (!claimed) Close(0);
}

Routine FeatureRewardView::ClaimRewards() {
  // The view may go before the sequence ends, which cuts it short: input comes back once, however it ends.
  const auto inputBlocked = std::make_shared<bool>(true);
  const auto enableInput = [inputBlocked] {
    if (!*inputBlocked) return;
    *inputBlocked = false;
    UICamera::EnableInput();
  };
  UICamera::DisableInput();
  co_yield Fiber::OnExit{enableInput};
  const Style style = LookAndTiming();
  OnClaimStarted();
  ClaimButtonDisabled->SetActive(true);
  ClaimButton->SetActive(false);
  views::RigExtensions::PlayAnimation(*presentRig, 0, "open", false);
  platform::Database::Sounds().rippingSound.Play();
  if (style.openIdleAnimation.empty()) {
    while (presentRig && presentRig->State().GetCurrent(0)) co_yield kNextFrame;
  } else {
    co_yield boot::FiberHelper::Wait(style.openWait);
    if (presentRig) views::RigExtensions::PlayAnimation(*presentRig, 0, style.openIdleAnimation, true);
  }

  const int lastIndex = TotalItems(rewardItems) - 1;
  int counter = 0;
  for (const economy::ItemAmount& reward : rewardItems) {
    for (int made = 0; made < ObjectsOf(reward); ++made) co_yield AnimateItemsUp(reward, counter++, lastIndex);
  }
  co_yield boot::FiberHelper::Wait(1);

  int index = 0;
  for (const auto& [object, item] : std::vector(rewardObjects)) co_yield CollectItem(object, item, index++, style);

  if (const Ref<shop::CurrencyOverlay> overlay = currencyOverlay.As<shop::CurrencyOverlay>()) {
    overlay->PrepareDisplayInfo("");
  }
  Close(1);
  enableInput();
  OnClaimFinished();
}

Routine FeatureRewardView::CollectItem(Ref<SceneObject> object, economy::ItemAmount item, int index, Style style) {
  if (!object) co_return;
  if (item.ItemId == kUnlimitedLives) {
    co_yield boot::FiberAnimation::ScaleTransform(object, {0, 0, 0}, object->LocalScale(),
                                                  platform::Database::Curves().UnlimitedLivesCurve,
                                                  style.unlimitedLivesPop);
    if (puff && object) {
      puff->Owner().SetPosition(object->Position());
      puff->Play();
    }
    platform::Database::Sounds().livesPop.Play();
    if (object) object->Destroy();
    co_yield boot::FiberHelper::Wait(0.5f);
  } else if (item.ItemId == kCoin) {
    co_yield AnimateCoins(item.Amount, object);
  } else if (const Ref<shop::CurrencyOverlay> overlay = currencyOverlay.As<shop::CurrencyOverlay>()) {
    overlay->PrepareDisplayInfo(IconOf(item.ItemId), AmountOf(item.ItemId));
    overlay->AnimateItem(object, true, style.itemPitch + style.itemPitchStep * static_cast<float>(index),
                         style.itemFlight);
    if (style.boosterSoundAfter >= 0) {
      co_yield boot::FiberHelper::Wait(style.boosterSoundAfter);
      platform::Database::Sounds().boosterReceived.Play();
    }
    if (const Ref<shop::CurrencyOverlay> still = currencyOverlay.As<shop::CurrencyOverlay>()) {
      co_yield still->WaitForAnimationToComplete();
    }
  } else {
    object->Destroy();
  }
}

Routine FeatureRewardView::AnimateItemsUp(economy::ItemAmount item, int itemIndex, int lastIndex) {
  const Ref<economy::ItemDatabaseItem> made = economy::ItemDatabase::Instance().GetItemObject(item, Ref(&Owner()));
  if (!made) co_return;
  const Ref<SceneObject> object = Ref(&made->Owner());
  rewardObjects.emplace_back(object, item);
  const Vec3 source = ObjectSource->Position();
  const Vec3 d = ObjectDestination->Position() - source;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  const float radians = FanAngleOf(itemIndex, lastIndex, fanAngle) * 3.14159265f / 180;
  const Vec3 direction = length > 0 ? Vec3{d.x / length, d.y / length, 0} : Vec3{0, 1, 0};
  const Vec3 turned{direction.x * std::cos(radians) - direction.y * std::sin(radians),
                    direction.x * std::sin(radians) + direction.y * std::cos(radians), 0};
  // Later objects lie behind earlier ones.
  const Vec3 end = source + turned * length + Vec3{0, 0, static_cast<float>(itemIndex)};
  const Vec3 scale = object->LocalScale() * LookAndTiming().fanScale;
  const AnimationCurve move = rewardMoveCurve.IsEmpty() ? AnimationCurve::EaseInOut(0, 0, 1, 1) : rewardMoveCurve;
  const AnimationCurve grow = rewardScaleCurve.IsEmpty() ? AnimationCurve::EaseInOut(0, 0, 1, 1) : rewardScaleCurve;
  co_yield boot::FiberHelper::RunParallel(
      boot::FiberAnimation::MoveTransform(object, source, end, move, fanAnimationDuration),
      boot::FiberAnimation::ScaleTransform(object, {0, 0, 0}, scale, grow, fanAnimationDuration));
  co_yield boot::FiberHelper::Wait(fanPauseDuration);
}

Routine FeatureRewardView::AnimateCoins(int numCoins, Ref<SceneObject> item) {
  const Ref<shop::CurrencyOverlay> overlay = currencyOverlay.As<shop::CurrencyOverlay>();
  if (overlay) overlay->PrepareDisplayInfo("", AmountOf(kCoin) - numCoins);
  if (overlay && item) co_yield overlay->AnimateCoins(numCoins, item->Position(), false);
  if (item) item->Destroy();
  co_yield boot::FiberHelper::Wait(0.1f);
}

}  // namespace tobrin::events
