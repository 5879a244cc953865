#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "boot/fibers/fiber.h"
#include "economy/inventory/inventory_item.h"
#include "events/featuremaps/feature_reward_view.h"
#include "events/levelrush/level_rush_manager.h"
#include "ui/layouts/flow_layouts.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

namespace tobrin::engine {
class AnimatedRig;
}  // namespace tobrin::engine

namespace tobrin::events {

// The skin of a present by its index: bronze, silver, gold, and bronze again after them.
std::string_view PresentSkin(int rewardIndex);
// Its timer: the rush's time left, and once that is up "Last chance!" on the present right after the farthest
// unlocked level and "Ended" on the others.
std::string PresentTimerText(int secondsLeft, int presentLevelIndex, int farthestUnlockedLevelIndex);

// A present of the rush on a level dot of the main map, with the time the rush has left. A tap shows what it holds,
// or claims it once its level is unlocked.
class LevelRushPresent final : public Component {
 public:
  static void Describe(TypeBuilder<LevelRushPresent>& type);

  void ShowInfo(const UIEvent& e);
  void SetRewardIndex(int index);
  int RewardIndex() const { return rewardIndex; }

  Ref<engine::AnimatedRig> skeletonAnimation;
  Ref<UILabel> timerLabel;

 protected:
  void OnUpdate() override;

 private:
  // What the timer label shows, so that its text is built only when a second or the map's progress changes it. The
  // rush is asked four times a second, not in every frame: an idle map allocates nothing.
  static constexpr double kRefreshSeconds = 0.25;
  struct Shown {
    int secondsLeft = -1;
    int presentLevelIndex = -1;
    int farthestUnlockedLevelIndex = -1;
    bool operator==(const Shown&) const = default;
  };

  int rewardIndex = -1;
  std::optional<Shown> shown;
  double nextRefresh = 0;
};

// One item of a present: its icon, with the hours of unlimited lives or the coins.
class LevelRushRewardItem final : public Component {
 public:
  static void Describe(TypeBuilder<LevelRushRewardItem>& type);

  Ref<UILabel> label;
  Ref<UISprite> infinitySprite;
  Ref<UISprite> sprite;
};

// The start of a rush, or with true its reminder, which says that the rush still runs.
class LevelRushStartView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<LevelRushStartView>& type);
  void Dismiss(const UIEvent& e);

  Ref<UILabel> descriptionLabel;
  Ref<SceneObject> buttonInstantiator;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewDidAppear() override;
};

// The rush is over.
class LevelRushEndedView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<LevelRushEndedView>& type);
  void Dismiss(const UIEvent& e);

 protected:
  void ViewDidAppear() override;
};

// What a present holds, shown by a tap on it before its level is reached. Its parameter is the present's index.
class LevelRushPresentInfoView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<LevelRushPresentInfoView>& type);
  void Dismiss(const UIEvent& e);

  Ref<UIFlowLayout> flowLayout;
  Ref<engine::AnimatedRig> skeletonAnimation;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;

 private:
  int rewardIndex = -1;
};

// A present claimed: it jiggles until the player opens it, then its items fan out and fly into the coin counter. Its
// parameter is the present's LevelRushConfig::Reward, whose items are in the inventory already. As it appears, the
// present leaves the map.
class LevelRushRewardView final : public FeatureRewardView {
 public:
  static void Describe(TypeBuilder<LevelRushRewardView>& type);

 protected:
  Style LookAndTiming() const override;
  // A first parameter that is no present is an InvalidCastError.
  std::vector<economy::ItemAmount> LoadRewards(const views::ViewParameters& parameters) override;
  void ViewDidAppear() override;

 private:
  LevelRushConfig::Reward reward;
  int rewardIndex = -1;
};

// The game's side of level rush: the presents on the main map, its screens and the inventory.
class LevelRushManagerProvider final : public ILevelRushManagerProvider {
 public:
  static constexpr std::string_view kPresentTemplate = "LevelRush/LevelRushPresent";
  static constexpr std::string_view kRewardTemplate = "LevelRush/LevelRushReward";

  ~LevelRushManagerProvider() override;

  int MaxAvailableLevelIndex() const override;
  Routine ShowLevelRushEndedView() override;
  Routine ShowLevelRushStartedView(bool isReminder) override;
  void ShowPresentInfoView(int rewardIndex) override;
  void DestroyAllPresents() override;
  Routine ClaimReward(LevelRushConfig::Reward reward) override;
  Ref<LevelRushPresent> SpawnPresent(const LevelRushConfig::Reward& reward, int rewardIndex,
                                     const Ref<map::MapView>& map) override;
  int GetHumanNumberFromLevelIndex(int levelIndex) const override;
  // Greets a player whose name the game knows.
  std::string GetTextForNotification(std::chrono::seconds timeSpan,
                                     const liveops::ActivatedFeatureInstanceData& instance) override;

  // One item's icon under `parent`.
  static Ref<LevelRushRewardItem> GetRewardObject(const economy::ItemAmount& item, const Ref<SceneObject>& parent);

 private:
  Routine DropPresents(std::vector<Ref<LevelRushPresent>> presents);

  Fiber animFiber;
  std::vector<Ref<SceneObject>> presentObjects;
};

}  // namespace tobrin::events
