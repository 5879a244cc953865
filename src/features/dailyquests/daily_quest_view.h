#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
#include "features/dailyquests/daily_quest_dot.h"
#include "map/avatar/map_avatar.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

namespace tobrin::shop {
class CurrencyOverlay;
}

namespace tobrin::features {

// The quest screen: a sand path of 25 dots with Tobrin on the current quest, friends on theirs and crosses over the
// quests out of reach, and one of three panels: play (with a skip that counts today's quest as done), wait (the
// countdown to local midnight, with a skip that plays on at once) or claim. Rewards are granted and the chain moved
// on in one step before anything flies, so a game that ends during a claim loses nothing and pays nothing twice.
class DailyQuestView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<DailyQuestView>& type);

  static constexpr float REWARD_FADE_IN_DURATION = 1.4f;
  static constexpr float REWARD_OVERLAY_ALPHA = 0.5f;
  static constexpr float CHEST_SCALE = 3.0f;
  static constexpr std::string_view kSkipPurchaseTag = "DailyQuest|SkipPurchase";
  enum class SkipType { SkipWaiting = 0, SkipPlaying = 1 };

  void ButtonPlayClicked();
  void ButtonSkipPlayingClicked() { BuyOneSkip(SkipType::SkipPlaying); }
  void ButtonSkipWaitingClicked() { BuyOneSkip(SkipType::SkipWaiting); }
  void ButtonClaimRewardClicked();
  void ButtonCloseClicked();
  void DotClicked(const ui::UIEvent& event);

  // The claim of the pending reward: granted and recorded at once, then shown.
  Routine ClaimRewardCr();
  Routine UpdateAvatarPosition(bool moveAnimation);
  const std::vector<Ref<DailyQuestDot>>& Dots() const { return dots; }

  Ref<SceneObject> dialogReadyPivot, dialogNotReadyPivot;
  Ref<UILabel> dialogNotReadyDescription;
  Ref<SceneObject> dotRoot;
  Ref<SceneObject> playPivot, waitPivot, rewardPivot;
  Ref<UILabel> skipPlayingPrice, skipPlayingText, skipWaitingPrice, skipWaitingText;
  Ref<SceneObject> chestRewardPivot;
  Ref<UISprite> chestRewardDarkOverlay;
  Ref<SceneObject> chestRewardShimmer;
  Ref<UILabel> waitTimer, daysLeft;
  std::shared_ptr<Template> friendAvatarTemplate;
  Ref<map::MapAvatar> avatar;
  Ref<SceneObject> closeButton;
  std::shared_ptr<Template> coinAnimationPrefab;
  Ref<SceneObject> coinSpawnPos;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ScreenSizeChanged() override;
  void ViewGotFocus() override;
  void ViewLostFocus() override;
  void ViewWillDisappear() override;
  void ViewDidDisappear() override;

 private:
  void OnUpdate() override;
  void OnDestroy() override;
  void SetupDots();
  void SetupFriends();
  void UpdateUIFromState(bool firstTime);
  void RedrawDots(int shownCompleted);
  Ref<DailyQuestDot> Dot(int index) const;
  // Where a friend stands: beside the dot, and the dot that it stands beside. Tobrin stands on his.
  Vec3 AvatarPlace(int dot) const;
  int AvatarDot(int dot) const;
  Vec3 PlayerPlace(int dot) const;
  void StandPlayerOn(int dot);
  Routine MovePlayerTo(int dot);
  // A dot's number hides while a pin stands on it and covers it.
  void ShowNumbers();
  void ShowPanel(const Ref<SceneObject>& panel);
  Routine PlayPanel();
  Routine WaitPanel();
  Routine ClaimPanel(bool automatic);
  Routine CrossOutDots();
  Routine AnimateFriends();
  Routine FriendsAndCrosses();
  Routine HeadStart();
  Routine AnimateClaim(int day, DailyQuestInfo info);
  Routine ClaimRewardAnimateCoins(int day, DailyQuestInfo info, bool chestDay);
  static void ShowTicketEarnedIfLocked(TournamentRank rank);
  Routine AnimateCoins(int numCoins, Vec3 posBegin, Vec3 posEnd, Vec3 scaleBegin, Vec3 scaleEnd,
                       std::string useCustomSpriteFile, std::string iconSprite);
  Routine ChestFade(Ref<DailyQuestDot> dot, bool in);
  void BuyOneSkip(SkipType type);
  Routine PurchaseOneSkip(SkipType type);
  void ShowShop();

  std::vector<Ref<DailyQuestFriendAvatar>> friendAvatars;
  // The dots with a pin on them: Tobrin's (-1 while he walks), the friends' and the walks of those who came further.
  int playerDot = -1;
  std::multiset<int> friendDots;
  std::vector<std::pair<int, int>> friendWalks;
  std::vector<Ref<DailyQuestDot>> dots;
  Fiber logicFiber, avatarFiber, coinAnimationFiber, friendsAndCrossesFiber;
  bool needUpdateUI = false;
  Ref<shop::CurrencyOverlay> currencyOverlay;
  Ref<DailyQuestDot> dotClicked;
  DailyQuestManager* dailyQuestManager = nullptr;
  bool processingPurchase = false;
  bool headStart = false;
  int shownDayId = -1;
};

}  // namespace tobrin::features
