#pragma once

#include "boot/fibers/fiber.h"
#include "engine/scene/animation_curve.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace tobrin::shop {

// Which look a flying reward takes.
enum class AchievementRewardType { Coin = 0, TicketBronze = 1, TicketSilver = 2, TicketGold = 3 };
void Describe(TypeBuilder<AchievementRewardType>& type);

// One flying coin or ticket: made from its template at the top of the scene, sent once, gone on arrival.
class CoinAnimation final : public Component {
 public:
  static constexpr float kFlightSeconds = 0.4f;

  static void Describe(TypeBuilder<CoinAnimation>& type);

  // A running flight stops where it is.
  void StartAnimation(Vec3 posSource, Vec3 posDest, Vec3 scaleSource, Vec3 scaleDest);
  void StartRotation(Vec3 eulerSource, Vec3 eulerDest);
  void StartRotation(Quat rotSource, Quat rotDest);
  // Any other value hides every look.
  void ShowCorrectReward(AchievementRewardType rewardType);

  Ref<SceneObject> Coin;
  Ref<SceneObject> BronzeTicket;
  Ref<SceneObject> SilverTicket;
  Ref<SceneObject> GoldTicket;
  AnimationCurve travelCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
  AnimationCurve scaleCurve = AnimationCurve::Linear(0, 0, 1, 1);

 private:
  void OnDestroy() override;
  Routine Animate(Vec3 posSource, Vec3 posDest, Vec3 scaleSource, Vec3 scaleDest);
  Routine AnimateRotation(Quat rotSource, Quat rotDest);

  Fiber animFiber;
  Fiber rotationFiber;
};

}  // namespace tobrin::shop
