#pragma once

#include <memory>

#include "ads/configuration/ad_configuration.h"
#include "base/ref.h"
#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UISprite;
}

namespace tobrin::shop {

// Opened when the player wants to play without a life: the time to the next one, a refill for coins and a life for
// a video. Closes with 1 once lives were bought and with 0 otherwise.
class NoMoreLivesView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<NoMoreLivesView>& type);

  static constexpr std::string_view kRefill = "ShopItemExtraLives";
  static constexpr std::string_view kTournamentRefill = "ShopItemTournamentExtraLives";
  static constexpr std::string_view kVideoTag = "NoMoreLivesView|WatchVideoGetFreeLives";

  void BuyLives();
  void WatchVideoGetFreeLives();
  void ButtonCloseClicked();
  void ButtonAskFriendsClicked();
  void ButtonSocialClicked();
  Routine SignInForLives();
  // A flight of coins from the counter to `spawnPos`, which none of the view's own buttons starts.
  Routine AnimateCoins(int numCoins, Vec3 spawnPos);

  Ref<UILabel> timerLabel;
  Ref<UILabel> buyButtonDescription;
  Ref<SceneObject> watchVideoButton;
  Ref<SceneObject> watchVideoTimer;
  Ref<UILabel> watchVideoTimerLabel;
  Ref<SceneObject> watchVideoReadyPivot;
  Ref<SceneObject> watchVideoBufferPivot;
  Ref<SceneObject> watchVideoNoAdsPivot;
  std::shared_ptr<Template> coinAnimationPrefab;
  Ref<SceneObject> coinSpawnPos;
  Ref<ui::UISprite> buyButtonHeart;
  Ref<ui::UISprite> brokenHeart;
  Ref<SceneObject> askFriendsPivot;
  Ref<SceneObject> connectPivot;

 private:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ScreenSizeChanged() override;
  void ViewWillAppear() override;
  void ViewGotFocus() override;
  void ViewLostFocus() override;
  void ViewWillDisappear() override;
  void ViewDidDisappear() override;
  void OnUpdate() override;
  void ShowSocialButtons();
  Routine Buy();
  Routine WatchVideo();

  Fiber socialFiber;
  Fiber watchVideoFiber;
  Ref<views::UIView> currencyOverlay;
  bool DontUpdateWatchVideoButtonAnyMore = false;
  bool playingTournament = false;
  bool buying = false;
  ads::AdGroupContext adGroupContext = ads::AdGroupContext::OUT_OF_LIVES;
};

}  // namespace tobrin::shop
