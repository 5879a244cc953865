#pragma once

#include <map>
#include <memory>
#include <vector>

#include "boot/fibers/fiber.h"
#include "economy/inventory/inventory_item.h"
#include "engine/scene/animation_curve.h"
#include "events/featuremaps/feature_map_provider.h"
#include "events/featuremaps/feature_reward_view.h"
#include "events/treasurehunt/treasure_hunt_manager.h"
#include "events/treasurehunt/treasure_hunt_map.h"
#include "platform/configuration/configuration_manager.h"
#include "ui/layouts/flow_layouts.h"
#include "ui/text/ui_label.h"
#include "views/instantiator/instantiator.h"
#include "views/view/ui_view.h"

namespace tobrin::engine {
class AnimatedRig;
class ParticleSystem;
}  // namespace tobrin::engine

namespace tobrin::events {

// What the hunt holds and how long it runs: from the start popup (false), the reminder at a visit's start (true), and
// the chest before it is reached (no parameter). Continue leads onto the island unless the player is there already.
class TreasureHuntRewardInfoView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<TreasureHuntRewardInfoView>& type);

  // The row starts this wide, and each reward adds its width and this gap.
  static constexpr float kRowStart = 50, kItemGap = 20;

  void Dismiss(const UIEvent& e);
  void Continue(const UIEvent& e);

  Ref<UIFlowLayout> flowLayout;
  Ref<UILabel> timeLeftLabel;
  Ref<views::UIInstantiator> buttonInstantiator;

 protected:
  // A first parameter that is no bool is an InvalidCastError.
  void ViewLoad(const views::ViewParameters& parameters) override;
  void OnUpdate() override;

 private:
  std::shared_ptr<TreasureHuntManager> treasureHuntManager;
  double lastUpdated = 0;
};

// The chest's rewards: a chest that rumbles until the claim, opens, and fans what it held into the coin counter. Its
// one parameter is the list of rewards, which are in the inventory already. At the end the game goes back to the
// main map through the hunt.
class TreasureHuntRewardView final : public FeatureRewardView {
 public:
  static void Describe(TypeBuilder<TreasureHuntRewardView>& type);

 protected:
  Style LookAndTiming() const override;
  // A first parameter that is no list of rewards is an InvalidCastError.
  std::vector<economy::ItemAmount> LoadRewards(const views::ViewParameters& parameters) override;
  void OnClaimFinished() override;

 private:
  std::shared_ptr<TreasureHuntManager> treasureHuntManager;
};

// The game's side of the hunt: its configuration, the claim into the inventory, its views and the change of maps.
class TreasureHuntManagerProvider final
    : public FeatureMapProvider<ITreasureHuntProvider, TreasureHuntMapView, TreasureHuntRewardInfoView> {
 public:
  explicit TreasureHuntManagerProvider(ConfigGetter<TreasureHuntConfig> configGetter)
      : configGetter(std::move(configGetter)) {}

  std::shared_ptr<const TreasureHuntConfig> Config() const override { return configGetter.Get(); }
  std::shared_ptr<progression::ILevelAccomplishment> NewLevelAccomplishment() override {
    return std::make_shared<LevelAccomplishment>();
  }
  Routine ClaimReward(std::vector<economy::ItemAmount> rewards) override;
  // {0} is the player's name for reminders.
  std::string GetNotificationText(std::chrono::seconds timeSpan,
                                  const liveops::ActivatedFeatureInstanceData& instance) override;
  Routine ShowFeatureEndedView() override;

 private:
  ConfigGetter<TreasureHuntConfig> configGetter;
};

}  // namespace tobrin::events
