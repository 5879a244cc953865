#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "economy/inventory/inventory_item.h"
#include "engine/assets/template.h"
#include "engine/skeleton/animated_rig.h"
#include "features/vip/vip_manager.h"
#include "map/buttons/map_bar_buttons.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

namespace tobrin::shop {
class CurrencyOverlay;
}

namespace tobrin::features {

class DailyQuestInfoDialog;

// Opens the club's calendar for a member and its offer for everyone else, and ends once the view has gone. The map's
// and the shop's VIP buttons use it.
Routine ShowVipView();

// The club's offer: locked until its level, else the store's price of a month and the way to buy it.
class VipProgramNotSubscriberView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<VipProgramNotSubscriberView>& type);

  void ButtonCloseClicked();
  void ButtonBuyClicked();
  void ButtonShowInfoViewClicked();

  Ref<SceneObject> pivot_locked, pivot_unlocked;
  Ref<UILabel> lockedDescriptionPart2, price, bonusDescriptionPart2Locked, bonusDescriptionPart2Unlocked,
      daysDescriptionPart1;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ScreenSizeChanged() override;

 private:
  static Routine Purchase(Ref<VipProgramNotSubscriberView> self);
  static Routine ShowInfoThenPurchase(Ref<VipProgramNotSubscriberView> self);

  bool processingPurchase = false;
};

// The chest of the member's calendar, which opens to hand out the bonuses one by one.
class VipChest final : public Component {
 public:
  static void Describe(TypeBuilder<VipChest>& type);

  // Slides the bonus in over `seconds`.
  Routine ShowBonus(VipDayBonus bonus, float seconds = 1);
  Routine ChestOpenAnimation();
  Routine ChestCloseAnimation();
  void ChestClosedAnimation();
  void ChestCloseEmptyAnimation();
  Vec3 GetChestRewardPosition() const;
  Vec3 GetCoinRewardPosition() const { return Owner().Position(); }
  void ShowInfoDialog();
  void OnChestClick() {}

  Ref<AnimatedRig> rigAnim;
  Ref<SceneObject> chestRewardPivot;
  Ref<UILabel> chestRewardCoins, chestRewardBooster;
  Ref<UISprite> chestRewardBoosterIcon, chestRewardTournamentTicketInfo;
  Ref<UILabel> chestRewardTournamentTicketAmount;
  Ref<SceneObject> bonusViewBeginPos, bonusViewEndPos;
  Ref<DailyQuestInfoDialog> questInfoDialog;
  int DayId = 0;

 private:
  void OnCreate() override;

  std::optional<Vec3> rewardScale;  // the reward pivot's own, taken before a bonus cut short leaves it half grown
};

// The member's calendar: the days left, and the chest that hands out every bonus that is due, or the time to the
// next. A claim grants and collects all of them in one step before anything flies. The first bonus shows at its
// designed pace and the others share a few seconds, so that a month of them does not keep the player waiting; a tap
// during the show skips the rest of it.
class VipProgramSubscriberView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<VipProgramSubscriberView>& type);

  void ButtonCloseClicked() { Close(0); }
  void ButtonClaimClicked();

  Ref<UILabel> waitTimer;
  Ref<SceneObject> pivot_claim, pivot_wait, pivot_sync;
  Ref<UILabel> daysDescriptionPart1;
  std::shared_ptr<Template> coinAnimationPrefab;
  Ref<SceneObject> coinSpawnPos;
  Ref<SceneObject> chest;
  Ref<SceneObject> calender;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ViewWillDisappear() override;
  void ViewDidDisappear() override;

 private:
  void OnUpdate() override;
  void OnDestroy() override;
  void UpdateFromState();
  void ObtainCurrencyOverlay();
  void ShowLayout(const Ref<SceneObject>& layout);
  Routine Wobble();
  Routine RewardState();
  Routine WaitState();
  Routine ChestIdle();
  Routine Claim();
  Routine ShowBonuses(std::vector<VipDayBonus> bonuses, int daysLeft);
  void ShowDaysLeft(int daysLeft);
  Routine AnimateBonus(VipDayBonus bonus);
  Routine Flight(int count, Vec3 begin, Vec3 end, std::string overlaySprite, std::string iconSprite,
                 economy::ItemAmount landing);
  int ShownAmount(const std::string& item) const;

  Ref<VipChest> vipChest;
  Ref<shop::CurrencyOverlay> currencyOverlay;
  VipManager* vipManager = nullptr;
  bool needUpdateUI = false;
  bool claiming = false;
  bool hurried = false;    // a tap during the claim's show
  bool skipArmed = false;  // the press that started the claim has been let go
  std::optional<Vec3> calenderScale;
  float pace = 1;                          // how many times faster than designed the current bonus shows
  std::map<std::string, int> stillToCome;  // of the claim's items, what has not landed yet
  Fiber logicFiber, animFiber, scaleAnimFiber, bonusFiber;
};

// The club's button on the map's bar: there while the club is in use, with the bonuses that wait on its badge.
class VipBarButton final : public map::IMapBarButtonSource {
 public:
  explicit VipBarButton(VipManager& manager) : manager(manager) {}
  State Current() const override;
  Routine Clicked() override { return ShowVipView(); }

 private:
  VipManager& manager;
};

}  // namespace tobrin::features
