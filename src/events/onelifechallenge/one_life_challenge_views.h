#pragma once

#include <memory>
#include <vector>

#include "economy/inventory/inventory_item.h"
#include "events/featuremaps/feature_map_provider.h"
#include "events/featuremaps/feature_reward_view.h"
#include "events/onelifechallenge/one_life_challenge_manager.h"
#include "events/onelifechallenge/one_life_challenge_map.h"
#include "platform/configuration/configuration_manager.h"
#include "ui/layouts/flow_layouts.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UIFontStyle;
}  // namespace tobrin::ui

namespace tobrin::events {

// What the challenge holds and how long it runs: from the start popup (false, "Begin!") and the reminder at a visit's
// start (true, "Continue!"). The boosters of the prize show as one pack. Continue leads into the lagoon unless the
// player is there already.
class OneLifeChallengeStartInfoView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<OneLifeChallengeStartInfoView>& type);

  // The row starts this wide, and each reward adds its width and this gap.
  static constexpr float kRowStart = 45, kItemGap = 20;
  // The name of the pack of the prize's boosters.
  static constexpr std::string_view kBoosterPackName = "reward_100";

  void Dismiss(const UIEvent& e);
  void Continue(const UIEvent& e);

  Ref<UIFlowLayout> flowLayout;
  Ref<UILabel> timeLeftLabel;
  Ref<SceneObject> buttonInstantiator;
  std::shared_ptr<ui::UIFontStyle> rewardFontStyle;

 protected:
  // A first parameter that is no bool is an InvalidCastError.
  void ViewLoad(const views::ViewParameters& parameters) override;
  void OnUpdate() override;

 private:
  double lastUpdated = 0;
};

// The prize of five wins in a row: a shell on its rock that opens on its pearl, and the rewards fan out of it into the
// coin counter. Its one parameter is the list of rewards, which are in the inventory already.
class OneLifeChallengeRewardView final : public FeatureRewardView {
 public:
  static void Describe(TypeBuilder<OneLifeChallengeRewardView>& type);

 protected:
  Style LookAndTiming() const override;
  // A first parameter that is no list of rewards is an InvalidCastError.
  std::vector<economy::ItemAmount> LoadRewards(const views::ViewParameters& parameters) override;
  void OnClaimStarted() override;
};

// The game's side of the challenge: its configuration, the claim into the inventory, its views and the change of
// maps.
class OneLifeChallengeManagerProvider final
    : public FeatureMapProvider<IOneLifeChallengeProvider, OneLifeChallengeMapView, OneLifeChallengeStartInfoView> {
 public:
  explicit OneLifeChallengeManagerProvider(ConfigGetter<OneLifeChallengeConfig> configGetter)
      : configGetter(std::move(configGetter)) {}

  std::shared_ptr<const OneLifeChallengeConfig> Config() const override { return configGetter.Get(); }
  Routine ClaimReward() override;
  Routine ShowLevelResultView() override;
  // {0} is the player's name for reminders.
  std::string GetNotificationText(std::chrono::seconds timeSpan,
                                  const liveops::ActivatedFeatureInstanceData& instance) override;
  Routine ShowFeatureEndedView() override;

 private:
  ConfigGetter<OneLifeChallengeConfig> configGetter;
};

}  // namespace tobrin::events
