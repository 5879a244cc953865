#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boot/fibers/fiber.h"
#include "economy/inventory/inventory_item.h"
#include "engine/scene/animation_curve.h"
#include "views/view/ui_view.h"

namespace tobrin::engine {
class ParticleSystem;
}  // namespace tobrin::engine

// The flight of rewards that are in the inventory already: out of a point in a fan, then one by one into the coin
// counter. The reward screen and the live events' prize screens show their rewards this way.
namespace tobrin::shop::Rewards {

// What the inventory holds of an item, and the sprite of its icon: 0 and none without an inventory.
int AmountOf(std::string_view item);
std::string IconOf(std::string_view item);

// One flying object for unlimited lives or coins, one for each unit of anything else; none for an amount below 1.
int FlyingObjectsOf(const economy::ItemAmount& reward);
// What each of those objects shows: unlimited lives or coins their whole amount, any other unit one of its own, so
// that two power pieces fly as two objects of one each and not as two of two.
economy::ItemAmount FlyingObjectOf(const economy::ItemAmount& reward);
// One for unlimited lives or coins and one for each unit of anything else, counted over all: at least 1.
int FanSize(const std::vector<economy::ItemAmount>& rewards);

// Where the fan starts and how its objects move.
struct RewardFan {
  Ref<SceneObject> source;       // the objects come out of here
  Ref<SceneObject> destination;  // the direction and the reach of the fan's middle
  AnimationCurve move, grow;     // empty: ease in and out
  float duration = 0.3f;         // of one object's flight
  float pause = 0.2f;            // after each
  float scale = 1;               // of an object's own scale, at the end
};

// Flies `object` out of the source onto the fan, turned by `degrees` about the screen's axis and `depth` behind the
// ones before, growing from nothing.
Routine FanOut(Ref<SceneObject> object, RewardFan fan, float degrees, int depth);

// How the objects reach the counter.
struct RewardCollection {
  Ref<engine::ParticleSystem> puff;         // where unlimited lives pop; none: no puff
  std::optional<Vec3> unlimitedLivesScale;  // what they grow to; none: their own scale
  float unlimitedLivesPop = 2;              // seconds of that growth
  float flight = 1;                         // seconds into the counter
  float pitch = 1, pitchStep = 0.2f;        // of the j-th flight: pitch + j * pitchStep
  float boosterSoundAfter = -1;             // seconds after a flight starts; below 0 no sound
};

// The coin counter of `overlay` shows the balance before the rewards, which the inventory holds already, and keeps it
// until their coins count in: left alone, the counter follows the balance from the frame in which it comes on screen.
void ShowBalanceBefore(Ref<views::UIView> overlay, const std::vector<economy::ItemAmount>& rewards);
// The counter follows the balance again, however the rewards' screen ends.
void FollowBalance(Ref<views::UIView> overlay);

// Collects the `index`-th object of the fan into the counter of `overlay`: coins count in, unlimited lives pop, and
// anything else flies in. The object is gone afterwards.
Routine CollectReward(Ref<views::UIView> overlay, Ref<SceneObject> object, economy::ItemAmount item, int index,
                      RewardCollection style);

}  // namespace tobrin::shop::Rewards
