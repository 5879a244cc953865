#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "boot/fibers/fiber.h"
#include "economy/inventory/inventory_item.h"
#include "engine/scene/animation_curve.h"
#include "views/view/ui_view.h"

namespace tobrin::engine {
class AnimatedRig;
class ParticleSystem;
}  // namespace tobrin::engine

namespace tobrin::events {

// The reward screen of a live event: a closed present that the player opens with the claim button, after which the
// rewards fan out of it and fly one by one into the coin counter. The rewards are in the inventory before it opens;
// it only presents them, so the counter first shows the coins without them and then counts them in. The treasure
// hunt's chest, the one-life challenge's prize and the level rush's presents differ in their timing and looks, which
// each says in its Style.
class FeatureRewardView : public views::UIView {
 public:
  static void Describe(TypeBuilder<FeatureRewardView>& type);

  // One flying object for unlimited lives or coins, one for each unit of anything else; at least 1.
  static int TotalItems(const std::vector<economy::ItemAmount>& rewards);
  static int ObjectsOf(const economy::ItemAmount& reward);
  // The turn in degrees of the fan's object at that index; a single object flies straight.
  static float FanAngleOf(int itemIndex, int lastIndex, int fanAngle);

  void Claim(const UIEvent& e);
  void Dismiss(const UIEvent& e);
  bool Claimed() const { return claimed; }
  const std::vector<economy::ItemAmount>& RewardItems() const { return rewardItems; }

  Ref<SceneObject> ClaimButton, ClaimButtonDisabled;
  Ref<SceneObject> ObjectSource, ObjectDestination;
  AnimationCurve rewardScaleCurve, rewardMoveCurve;
  Ref<engine::AnimatedRig> presentRig;
  Ref<engine::ParticleSystem> puff;
  float fanAnimationDuration = 0.3f;
  float fanPauseDuration = 0.2f;
  int fanAngle = 45;

 protected:
  struct Style {
    std::string waitingAnimation;             // loops until the claim
    std::string openIdleAnimation;            // loops once the present is open; empty: the open pose stays
    float openWait = 0.5f;                    // after "open" starts
    float fanScale = 1;                       // of an object's own scale
    float unlimitedLivesPop = 2;              // seconds of the unlimited lives' growth
    std::optional<Vec3> unlimitedLivesScale;  // what they grow to; none: the size they fanned out to
    float itemFlight = 1;                     // into the counter
    float itemPitch = 1, itemPitchStep = 0.2f;
    float boosterSoundAfter = -1;  // seconds after a flight starts; below 0 no sound
    // Over a feature map, whose own bar of lives and time lies where the coin bar would; the main map keeps the coin
    // bar in the row of its lives.
    bool overFeatureMap = true;
  };

  virtual Style LookAndTiming() const = 0;
  // Plays the view's sound and gives the rewards from the parameters.
  virtual std::vector<economy::ItemAmount> LoadRewards(const views::ViewParameters& parameters) = 0;
  virtual void OnClaimStarted() {}
  // After the view has closed with 1.
  virtual void OnClaimFinished() {}

  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ScreenSizeChanged() override;
  void ViewWillDisappear() override;
  void ViewDidDisappear() override;

  // The coin bar below the bar of a feature map that the view covers.
  void StandClearOfTheMapsBar();
  Routine ClaimRewards();
  Routine AnimateItemsUp(economy::ItemAmount item, int itemIndex, int lastIndex);
  Routine CollectItem(Ref<SceneObject> object, economy::ItemAmount item, int index, Style style);

  Ref<views::UIView> currencyOverlay;

 private:
  std::vector<economy::ItemAmount> rewardItems;
  bool claimed = false;
  Fiber animationFiber;
  std::vector<std::pair<Ref<SceneObject>, economy::ItemAmount>> rewardObjects;
};

}  // namespace tobrin::events
