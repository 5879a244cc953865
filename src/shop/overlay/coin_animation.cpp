/*
 * Flies coins or tickets across the screen. SendCoins spaces the launches, SendCoin makes one
 * object from the template and starts its flight, and Animate moves and scales the object, then
 * destroys it. Rotation runs on a fiber of its own and can accompany a flight.
 */
#include "shop/overlay/coin_animation.h"

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "ui/common/shown.h"

namespace tobrin::shop {

void Describe(TypeBuilder<AchievementRewardType>& type) {
  type.Values({{"Coin", AchievementRewardType::Coin},
               {"TicketBronze", AchievementRewardType::TicketBronze},
               {"TicketSilver", AchievementRewardType::TicketSilver},
               {"TicketGold", AchievementRewardType::TicketGold}});
}

void CoinAnimation::Describe(TypeBuilder<CoinAnimation>& type) {
  using T = CoinAnimation;
  type.Base<Component>()
      .Field("Coin", &T::Coin, MayBeEmpty())
      .Field("BronzeTicket", &T::BronzeTicket, MayBeEmpty())
      .Field("SilverTicket", &T::SilverTicket, MayBeEmpty())
      .Field("GoldTicket", &T::GoldTicket, MayBeEmpty())
      .Field("travelCurve", &T::travelCurve, MayBeEmpty())
      .Field("scaleCurve", &T::scaleCurve, MayBeEmpty());
}

void CoinAnimation::StartAnimation(Vec3 posSource, Vec3 posDest, Vec3 scaleSource, Vec3 scaleDest) {
  animFiber.Start(Animate(posSource, posDest, scaleSource, scaleDest));
}

void CoinAnimation::StartRotation(Vec3 eulerSource, Vec3 eulerDest) {
  StartRotation(FromEuler(eulerSource), FromEuler(eulerDest));
}

void CoinAnimation::StartRotation(Quat rotSource, Quat rotDest) {
  rotationFiber.Start(AnimateRotation(rotSource, rotDest));
}

void CoinAnimation::ShowCorrectReward(AchievementRewardType rewardType) {
  const std::pair<Ref<SceneObject>, AchievementRewardType> looks[] = {
      {Coin, AchievementRewardType::Coin},
      {BronzeTicket, AchievementRewardType::TicketBronze},
      {SilverTicket, AchievementRewardType::TicketSilver},
      {GoldTicket, AchievementRewardType::TicketGold}};
  for (const auto& [look, kind] : looks) {
    // Each look is set on every call, so the one shown before is hidden without being remembered.
    SetShown(look, kind == rewardType);
  }
}

void CoinAnimation::OnDestroy() {
  // Both routines hold a plain reference to the owning object, so they must not run on after it is
  // destroyed.
  animFiber.Terminate();
  rotationFiber.Terminate();
}

// The curves are read unclamped, so one that overshoots carries the coin past its target and back.
Routine CoinAnimation::Animate(Vec3 posSource, Vec3 posDest, Vec3 scaleSource, Vec3 scaleDest) {
  SceneObject& object = Owner();
  // Both animations last kFlightSeconds, and the yield waits for the two together. A travel value
  // of 1.1 on a way from x = 0 to x = 10 puts the coin at 11.
  co_yield boot::FiberHelper::RunParallel(
      boot::FiberAnimation::Animate(
          kFlightSeconds, travelCurve,
          [&object, posSource, posDest](float f) { object.SetPosition(LerpUnclamped(posSource, posDest, f)); }),
      boot::FiberAnimation::Animate(kFlightSeconds, scaleCurve, [&object, scaleSource, scaleDest](float f) {
        object.SetLocalScale(LerpUnclamped(scaleSource, scaleDest, f));
      }));
  // Has to stay last, because the animations above write to this object. A flown object can't be
  // sent again.
  object.Destroy();
}

Routine CoinAnimation::AnimateRotation(Quat rotSource, Quat rotDest) {
  SceneObject& object = Owner();
  // Turns evenly, without a curve, in the same 0.4 s as the flight, so both finish together if
  // started together.
  co_yield boot::FiberAnimation::Animate(
      kFlightSeconds, [&object, rotSource, rotDest](float t) { object.SetRotation(Slerp(rotSource, rotDest, t)); });
}

void SendCoin(const Template& coin, Vec3 from, Vec3 to, int layer) {
  const Ref<SceneObject> object = coin.Instantiate();
  object->SetLayerRecursively(layer);
  if (const Ref<CoinAnimation> flight = object->GetComponent<CoinAnimation>()) {
    // At a scale curve value of 0.5 the coin has 0.75 of its full width and height.
    flight->StartAnimation(from, to, {0.5f, 0.5f, 1}, {1, 1, 1});
  } else {
    // Without the component nothing would move the object or remove it on arrival.
    object->Destroy();
  }
}

// The template is taken by value, so this routine shares its ownership across the waits. A count
// of 0 or less ends at once.
Routine SendCoins(std::shared_ptr<Template> coin, int count, Vec3 from, Vec3 to, int layer) {
  for (int sent = 0; sent < count; ++sent) {
    // A null template sends nothing but keeps the timing: a count of 5 still takes about 0.5 s.
    if (coin) SendCoin(*coin, from, to, layer);
    co_yield boot::FiberHelper::Wait(0.1f);
  }
}

}  // namespace tobrin::shop
