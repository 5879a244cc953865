#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
#include "engine/skeleton/animated_rig.h"
#include "features/dailyquests/daily_quest_manager.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"

namespace tobrin::shop {
class CurrencyOverlay;
}

namespace tobrin::features {

// The name under which the coin overlay shows an item's icon and count: "BoostIcon_PowerPieces", "TicketSilver".
std::string OverlaySpriteOf(puzzle::StartBoosterType booster);
std::string OverlaySpriteOf(TournamentRank rank);
// The icon of a booster or a ticket in the atlas "UI".
std::string IconOf(puzzle::StartBoosterType booster);
std::string IconOf(TournamentRank rank);

// The quest dots and the VIP chest show their rewards alike.
// An icon in that sprite, fitted to its frame; an empty name leaves it as it is.
void ShowIcon(const Ref<UISprite>& sprite, std::string_view name);

// The small popover with a day's reward, over a quest dot or the VIP chest. It grows in, stays three seconds or until
// the screen is touched, and shrinks away.
class DailyQuestInfoDialog final : public Component {
 public:
  static void Describe(TypeBuilder<DailyQuestInfoDialog>& type);

  void Show(int coinAmount, puzzle::StartBoosterType boosterType, TournamentRank ticketRank);
  void Close();
  bool IsShowing() const { return infoDialogIsShowing; }

  Ref<SceneObject> smallDialog, bigDialog;
  Ref<UILabel> smallDialogItemAmount;
  Ref<UISprite> smallDialogIcon;
  Ref<UILabel> bigDialogCoinAmount;
  Ref<UISprite> bigDialogBoosterIcon;

 private:
  void OnCreate() override;
  void OnDestroy() override { infoDialogFiber.Terminate(); }
  Routine Showing(Ref<SceneObject> dialog);
  Routine Closing(Ref<SceneObject> dialog);

  Fiber infoDialogFiber;
  Ref<SceneObject> currentShowDialog;
  bool infoDialogIsShowing = false;
};

// One day of the chain on the quest screen: a plain dot, a ticket or a chest, crossed out once it is out of reach.
class DailyQuestDot final : public Component {
 public:
  static void Describe(TypeBuilder<DailyQuestDot>& type);

  int DayId = 0;

  void UpdateUI(DailyQuestDotViewType type, bool unlocked, bool isAvailable);
  void OnClick();
  // The chest opens and shows what the day gave.
  Routine ChestOpenAnimation(DailyQuestInfo info);
  void ChestCloseEmptyAnimation(DailyQuestDotViewType type);
  void ChestCloseRumbleAnimation(DailyQuestDotViewType type, bool isAvailable);
  Vec3 GetChestRewardPosition() const;
  Vec3 GetCoinRewardPosition() const { return Owner().Position(); }
  Vec3 GetAvatarLocation() const { return Owner().Position() + Vec3(-35, 0, 0); }
  void CrossOut();
  void ShowInfoDialog();
  void HideInfoDialog();
  void SetPulsating(bool pulsating);
  // The day's number, hidden while a pin, Tobrin's or a friend's, stands on the dot and covers it.
  void SetNumberShown(bool shown);
  Vec3 ChestSize() const { return chestSize; }
  // Where the layout put the dot, to which it returns after a chest's claim.
  Vec3 RestPosition() const { return restPosition; }

  Ref<SceneObject> normalUnLocked, normalLocked, cross;
  Ref<AnimatedRig> chest;
  Ref<UISprite> ticket;
  Ref<SceneObject> chestRewardPivot;
  Ref<UILabel> chestRewardCoins, chestRewardBooster;
  Ref<UISprite> chestRewardBoosterIcon;
  Color greyOutUnavailable{0.55f, 0.55f, 0.6f, 1};
  Ref<DailyQuestInfoDialog> questInfoDialog;
  Ref<SceneObject> pulsator;
  Ref<SceneObject> number;

 private:
  void OnCreate() override;
  void OnDestroy() override;
  void OnUpdate() override;
  Routine Wobble();
  Routine CrossOutCr();
  void Tint(const Ref<SceneObject>& object, Color color);
  // At the dot's foot over a ticket or a chest, which it would hide; in the middle of a plain dot.
  void PlaceNumber(bool overPrize);

  Fiber wobbleFiber, crossFiber;
  Vec3 chestSize{1, 1, 1};
  Vec3 restPosition{};
  std::optional<Vec3> numberPlace;  // the template's, in the middle of the dot
  bool pulsating = false;
  float pulseTime = 0;
};

// A friend on the quest path. One who has come further since the player last looked walks on and gives a coin.
class DailyQuestFriendAvatar final : public Component {
 public:
  static void Describe(TypeBuilder<DailyQuestFriendAvatar>& type);

  // The walk only, on the avatar's own fiber; the coin was given when the friend's progress was stored.
  void StartMove(float waitTime, Ref<shop::CurrencyOverlay> currencyOverlay) {
    moveFiber.Start(MoveAvatar(waitTime, std::move(currencyOverlay)));
  }
  Routine MoveAvatar(float waitTime, Ref<shop::CurrencyOverlay> currencyOverlay);

  // Stands at a dot's place. Friends standing at one dot would be drawn into each other, the face of one under the
  // crown of another: only the first there shows, and covers the place of the others whole.
  void StandAt(Vec3 place, bool anotherStandsThere);
  // From a dot's place to the next one's, in front of the friends who stand at either.
  void WalkFrom(Vec3 from, Vec3 to);

  Vec3 nextPos{};
  bool shouldMoveToNext = false;
  std::shared_ptr<Template> coinAnimationPrefab;
  Ref<SceneObject> portrait, portraitProgress, vipCrown;

 private:
  void OnEnable() override;
  void OnDestroy() override { moveFiber.Terminate(); }

  Fiber moveFiber;
};

}  // namespace tobrin::features
