#pragma once

#include "base/ref.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

namespace tobrin::shop {

// Opened when the player wants to play without a life: the time to the next one, and a refill for coins. Closes with
// 1 once lives were bought and with 0 otherwise.
class NoMoreLivesView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<NoMoreLivesView>& type);

  static constexpr std::string_view kRefill = "ShopItemExtraLives";
  static constexpr std::string_view kTournamentRefill = "ShopItemTournamentExtraLives";

  void BuyLives();
  void ButtonCloseClicked();

  Ref<UILabel> timerLabel;
  Ref<UILabel> buyButtonDescription;
  Ref<SceneObject> watchVideoButton;
  Ref<SceneObject> askFriendsPivot;
  Ref<SceneObject> connectPivot;

 private:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void OnUpdate() override;
  Routine Buy();

  bool playingTournament = false;
  bool buying = false;
};

}  // namespace tobrin::shop
