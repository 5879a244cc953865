/*
 * Animates rewards that the inventory already holds, first out of a source point in a fan and then
 * into the coin counter. A caller holds the counter at the earlier balance with ShowBalanceBefore,
 * runs FanOut for each object and CollectReward for each afterwards, and ends with FollowBalance.
 * The inventory is only read here, so the counter has to be set back by the reward's amount before
 * it can count up. The steps that need the overlay are passed over when there is none.
 */
#include "shop/rewards/reward_flight.h"

#include <algorithm>
#include <cmath>

#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_service.h"
#include "engine/effects/particle_system.h"
#include "platform/database/database.h"
#include "shop/overlay/currency_overlay.h"

namespace tobrin::shop::Rewards {
namespace {

constexpr std::string_view kCoin = "Coin";
constexpr std::string_view kUnlimitedLives = "UnlimitedLives";

// The counting functions and FlyingObjectOf all go by this test. If they differed, the fan's
// angles would no longer fit the number of objects.
bool IsSingleObject(std::string_view item) { return item == kCoin || item == kUnlimitedLives; }

const economy::IInventoryService* Inventory() { return ManagerRepository::Find<economy::IInventoryService>(); }

Routine CountCoinsIn(Ref<CurrencyOverlay> overlay, int numCoins, Ref<SceneObject> item) {
  // The inventory includes the coins already: with a balance of 1000 after a reward of 50, the
  // counter starts at 950.
  if (overlay) overlay->PrepareDisplayInfo("", AmountOf(kCoin) - numCoins);
  if (overlay && item) co_yield overlay->AnimateCoins(numCoins, item->Position(), false);
  if (item) item->Destroy();
  co_yield boot::FiberHelper::Wait(0.1f);
}

}  // namespace

int AmountOf(std::string_view item) {
  const economy::IInventoryService* inventory = Inventory();
  return inventory ? inventory->GetAmount(item) : 0;
}

std::string IconOf(std::string_view item) {
  const economy::IInventoryService* inventory = Inventory();
  const auto metaData = inventory ? inventory->GetItemMetaData(item) : nullptr;
  return metaData ? metaData->IconSpriteName : std::string();
}

// 250 coins give 1 object, 3 units of a booster give 3, and an amount of 0 gives none.
int FlyingObjectsOf(const economy::ItemAmount& reward) {
  if (reward.Amount <= 0) return 0;
  return IsSingleObject(reward.ItemId) ? 1 : reward.Amount;
}

economy::ItemAmount FlyingObjectOf(const economy::ItemAmount& reward) {
  return IsSingleObject(reward.ItemId) ? reward : economy::ItemAmount{reward.ItemId, 1};
}

int FanSize(const std::vector<economy::ItemAmount>& rewards) {
  int total = 0;
  for (const economy::ItemAmount& reward : rewards) total += IsSingleObject(reward.ItemId) ? 1 : reward.Amount;
  // Callers divide by this, so an empty list must not give 0.
  return std::max(1, total);
}

// Turns the line from source to destination about the z axis and keeps its length. From (0, 0, 0)
// to (0, 2, 0), a turn of 90 degrees ends at (-2, 0, depth), so positive angles go
// counterclockwise.
Routine FanOut(Ref<SceneObject> object, RewardFan fan, float degrees, int depth) {
  if (!object || !fan.source || !fan.destination) co_return;
  const Vec3 source = fan.source->Position();
  const Vec3 d = fan.destination->Position() - source;
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  const float radians = degrees * 3.14159265f / 180;
  // Avoids dividing by zero when both points coincide; the object then stays at the source, apart
  // from its depth.
  const Vec3 direction = length > 0 ? d / length : Vec3{0, 1, 0};
  const Vec3 turned{direction.x * std::cos(radians) - direction.y * std::sin(radians),
                    direction.x * std::sin(radians) + direction.y * std::cos(radians), direction.z};
  const Vec3 end = source + turned * length + Vec3{0, 0, static_cast<float>(depth)};
  // Read before the animation below, which starts the object at scale 0.
  const Vec3 scale = object->LocalScale() * fan.scale;
  const AnimationCurve move = fan.move.IsEmpty() ? AnimationCurve::EaseInOut(0, 0, 1, 1) : fan.move;
  const AnimationCurve grow = fan.grow.IsEmpty() ? AnimationCurve::EaseInOut(0, 0, 1, 1) : fan.grow;
  co_yield boot::FiberHelper::RunParallel(
      boot::FiberAnimation::MoveTransform(object, source, end, move, fan.duration),
      boot::FiberAnimation::ScaleTransform(object, {0, 0, 0}, scale, grow, fan.duration));
  co_yield boot::FiberHelper::Wait(fan.pause);
}

void ShowBalanceBefore(Ref<views::UIView> overlayView, const std::vector<economy::ItemAmount>& rewards) {
  const Ref<CurrencyOverlay> overlay = overlayView.As<CurrencyOverlay>();
  if (!overlay) return;
  for (const economy::ItemAmount& reward : rewards) {
    if (reward.ItemId != kCoin) continue;
    // Subtracts only the coins of this reward and then pauses refreshing, which would otherwise
    // bring the full balance back.
    overlay->PrepareDisplayInfo("", AmountOf(kCoin) - reward.Amount);
    overlay->PauseRefreshingCoins(true);
  }
}

void FollowBalance(Ref<views::UIView> overlayView) {
  if (const Ref<CurrencyOverlay> overlay = overlayView.As<CurrencyOverlay>()) overlay->PauseRefreshingCoins(false);
}

Routine CollectReward(Ref<views::UIView> overlayView, Ref<SceneObject> object, economy::ItemAmount item, int index,
                      RewardCollection style) {
  if (!object) co_return;
  const Ref<CurrencyOverlay> overlay = overlayView.As<CurrencyOverlay>();
  if (item.ItemId == kUnlimitedLives) {
    // Needs no overlay: the lives pop where they are and never fly to the counter.
    co_yield boot::FiberAnimation::ScaleTransform(object, {0, 0, 0},
                                                  style.unlimitedLivesScale.value_or(object->LocalScale()),
                                                  Database::Curves().UnlimitedLivesCurve, style.unlimitedLivesPop);
    // The object is tested again after each wait, as it may have been destroyed along with its
    // screen.
    if (style.puff && object) {
      style.puff->Owner().SetPosition(object->Position());
      style.puff->Play();
    }
    Database::Sounds().livesPop.Play();
    if (object) object->Destroy();
    co_yield boot::FiberHelper::Wait(0.5f);
  } else if (item.ItemId == kCoin) {
    co_yield CountCoinsIn(overlay, item.Amount, object);
  } else if (overlay) {
    overlay->PrepareDisplayInfo(IconOf(item.ItemId), AmountOf(item.ItemId));
    // Each later object sounds higher: with pitch 1 and a step of 0.2, index 3 plays at 1.6.
    overlay->AnimateItem(object, true, style.pitch + style.pitchStep * static_cast<float>(index), style.flight);
    if (style.boosterSoundAfter >= 0) {
      co_yield boot::FiberHelper::Wait(style.boosterSoundAfter);
      Database::Sounds().boosterReceived.Play();
    }
    // Asked for again, because the overlay may have gone during the wait for the sound.
    if (const Ref<CurrencyOverlay> still = overlayView.As<CurrencyOverlay>())
      co_yield still->WaitForAnimationToComplete();
  } else {
    // Without a counter to fly to, the object is removed at once so that it does not stay on
    // screen.
    object->Destroy();
  }
}

}  // namespace tobrin::shop::Rewards
