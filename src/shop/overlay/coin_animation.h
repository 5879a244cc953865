#pragma once

#include <memory>

#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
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

// Makes one coin from `coin` at the top of the scene, on `layer`, and sends it from `from` to `to`, growing from half
// size.
void SendCoin(const Template& coin, Vec3 from, Vec3 to, int layer);
// `count` coins, each 0.1 s after the one before; it ends 0.1 s after the last.
Routine SendCoins(std::shared_ptr<Template> coin, int count, Vec3 from, Vec3 to, int layer);

}  // namespace tobrin::shop
