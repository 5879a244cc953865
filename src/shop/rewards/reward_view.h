#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "boot/fibers/fiber.h"
#include "economy/inventory/inventory_item.h"
#include "engine/assets/template.h"
#include "engine/scene/animation_curve.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UIGridLayout;
class UILabel;
class UISprite;
}  // namespace tobrin::ui

// Showing rewards that are already in the inventory: the reward screen, and the small pieces that offers use.
namespace tobrin::shop::Rewards {

// Fans the rewards out of a point, collects each into the coin counter and closes with 1. Its one parameter is an
// Input.
class RewardView final : public views::UIView {
 public:
  struct Input {
    static void Describe(TypeBuilder<Input>& type);
    std::string title;
    std::vector<economy::ItemAmount> rewards;
  };

  static void Describe(TypeBuilder<RewardView>& type);

  // One for unlimited lives or coins, one for each unit of anything else; at least 1.
  static int TotalItems(const std::vector<economy::ItemAmount>& rewards);
  // The angle in degrees of the fan item at that index.
  static float FanAngleOf(int itemIndex, int totalItems, int fanAngle);

  Ref<SceneObject> ObjectSource;
  Ref<SceneObject> ObjectDestination;
  Ref<ui::UILabel> titleLabel;
  AnimationCurve rewardScaleCurve;
  AnimationCurve rewardMoveCurve;
  float fanAnimationDuration = 0.3f;
  float fanPauseDuration = 0.2f;
  int fanAngle = 45;

  Routine ClaimRewards();
  Routine AnimateItemsUp(economy::ItemAmount item, int itemIndex, int totalItems, int fanAngle);
  Routine AnimateCoins(int numCoins, Ref<SceneObject> item);

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ViewDidAppear() override;
  void ViewWillDisappear() override { animationFiber.Terminate(); }
  void ViewDidDisappear() override;

 private:
  Routine CollectItem(Ref<SceneObject> object, economy::ItemAmount item, int index);

  std::string title;
  std::vector<economy::ItemAmount> rewardItems;
  Ref<views::UIView> currencyOverlay;
  Fiber animationFiber;
  std::vector<std::pair<Ref<SceneObject>, economy::ItemAmount>> rewardObjects;
};

// The item of an offer's reward list: an icon and an amount.
class RewardItem final : public Component {
 public:
  static void Describe(TypeBuilder<RewardItem>& type);
  Ref<ui::UILabel> amountLabel;
  Ref<ui::UISprite> icon;
};

// The text of an amount: unlimited lives are seconds and read "1h30m", "2h" or "5m"; anything else "x3".
std::string RewardAmountText(std::string_view item, int amount);

// Lays reward items out in a grid. Nothing in the game drives it yet.
class RewardGrid final : public Component {
 public:
  struct Slot {
    Ref<ui::UISprite> sprite;
    Ref<RewardItem> item;
    economy::ItemAmount reward;
  };

  static void Describe(TypeBuilder<RewardGrid>& type);

  // 12 rewards: 6 columns; 7: 3 columns; below the single-row limit, one row.
  static int ColumnsFor(int rewards, int singleRowLimit);

  void Initialize(const std::vector<economy::ItemAmount>& rewards, bool overridePresetColumns);
  Ref<RewardItem> ConstructSprite(const std::string& item, int amount);
  float PreferredItemWidth() const;
  Routine Animate(bool detach, bool dimBackground);
  void EmptySlots();
  void Clear();

  Ref<ui::UIGridLayout> itemArea;
  std::shared_ptr<Template> customRewardItemPrefab;
  std::vector<Slot> slots;
  int singleRowLimit = 6;
};

// How an offer shows its rewards being claimed.
class IRewardAnimator {
 public:
  virtual ~IRewardAnimator() = default;
  virtual Routine AnimateClaimingRewards(std::vector<economy::ItemAmount> rewards) = 0;
};

// The game's: the claim shows nothing and takes a frame.
class RewardAnimator final : public IRewardAnimator {
 public:
  static void Describe(TypeBuilder<RewardAnimator>& type);
  Routine AnimateClaimingRewards(std::vector<economy::ItemAmount> rewards) override;
};

// Makes the reward item of an offer for a booster.
class RewardItemFactory final {
 public:
  static constexpr std::string_view kTemplate = "SpecialOffers/RewardItemTemplate";
  static Ref<RewardItem> CreateBoosterItem(const economy::ItemAmount& item);
  static Ref<RewardItem> ConstructSprite(const std::string& item, int amount);
};

void RegisterRewardTypes(TypeRegistry& types);

}  // namespace tobrin::shop::Rewards
