#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/configuration/ad_configuration.h"
#include "boot/fibers/fiber.h"
#include "economy/shop/shop_manager.h"
#include "engine/assets/template.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UIGridLayout;
class UILabel;
class UISprite;
}  // namespace tobrin::ui

// The coin shop: coin packs from the store, coins for a video, and the hooks through which every coin payment opens it.
namespace tobrin::shop::Shop {

// One coin pack of the shop's grid.
class ShopViewItem final : public Component {
 public:
  static void Describe(TypeBuilder<ShopViewItem>& type);

  // `coinFile` is the picture for the pack's place ("coins_01" to "coins_05"), which the template maps to its art.
  void Initialize(economy::ShopItem item, const std::string& coinFile);
  const economy::ShopItem& GetShopItem() const { return shopItem; }
  Vec3 GetCoinSpawnPos() const;
  void Clicked();
  static std::shared_ptr<const economy::ShopConfig> ShopConfig();
  // Whole hours: a day of unlimited lives reads 24h.
  static std::string UnlimitedLivesText(int seconds);

  std::function<void(Ref<ShopViewItem>)> OnClick;

  Ref<ui::UILabel> amount;
  Ref<ui::UILabel> saveTitle;
  Ref<ui::UILabel> saveAmount;
  Ref<ui::UILabel> price;
  Ref<ui::UILabel> infLivesInHours;
  Ref<SceneObject> blueRibbon;
  Ref<SceneObject> bestOfferSticker;
  Ref<SceneObject> mostPopularSticker;
  Ref<SceneObject> coinSpawnPos;
  Ref<ui::UISprite> icon;
  // The art of "coins_01" to "coins_05", in that order.
  std::vector<std::string> coinSprites;

 private:
  economy::ShopItem shopItem;
};

// Marks the watch-video button and the point its coins fly from.
class WatchAdShopViewItem final : public Component {
 public:
  static void Describe(TypeBuilder<WatchAdShopViewItem>& type);
  void Initialize(int coins);
  Vec3 GetCoinSpawnPos() const;

  Ref<ui::UILabel> amount;
  Ref<SceneObject> coinSpawnPos;
};

// Opened with the coins that a payment needs (0 to browse), it closes by itself once a purchase has brought the
// balance up to them. Always closes with 0.
class ShopView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<ShopView>& type);

  static std::string GetCoinPackIcon(int coinpack);

  void WatchAdClicked();
  void FacebookPlayWithFriendsClicked();
  void VipClicked();
  void ButtonCloseClicked();
  void HandleCoinItemClicked(Ref<ShopViewItem> item);
  void AnimatePurchaseSuccess(int numCoins, Vec3 spawnPos, bool usedInAppPurchase);

  int NeedCoinsForPurchase() const { return needCoinsForPurchase; }
  bool IsPurchasing() const { return !userInteractionFiber.IsTerminated(); }

  std::shared_ptr<Template> coinElementPrefab;
  Ref<ui::UIGridLayout> bottomButtons;
  Ref<SceneObject> watchAdButton;
  Ref<WatchAdShopViewItem> pivotPlayVideoButton;
  Ref<SceneObject> pivotLoadingVideoButton;
  Ref<SceneObject> playWithFriendsButton;
  Ref<SceneObject> vipButton;
  Ref<ui::UIGridLayout> gridForShopItems;
  std::shared_ptr<Template> coinAnimationPrefab;
  Ref<ui::UILabel> removeAdsLabel;
  Ref<SceneObject> tobrinPortrait;
  Ref<SceneObject> tobrinLandscape;
  // The grid's columns on a screen wider than tall, where the panel is wide and low; upright it has the template's.
  int landscapeColumns = 4;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ViewGotFocus() override;
  void ViewLostFocus() override;
  void ViewWillDisappear() override;
  void ViewDidDisappear() override;
  void ScreenSizeChanged() override { PlaceForScreen(); }

 private:
  void SetTobrinPose();
  // Lays the shop out for the screen as it is turned now.
  void PlaceForScreen();
  // Upright, the packs' list reaches down to what stands below it on the panel, the note on the ads where it shows
  // and else the buttons, so that no empty band stays between them and the row that it cuts at its foot says that it
  // scrolls. A landscape screen shows every pack without scrolling.
  void ReachDownToWhatFollows();
  void BuildGrid();
  void LayoutGrid();
  void LayoutBottomButtons();
  void RequestVideo();
  void ShowVideoState();
  bool IsPlayWithFriendsAvailable() const;
  Routine LoginWithFacebook();
  Routine WaitForVideoRequest();
  Routine WatchAd();
  Routine PurchaseCoins(economy::ShopItem item, Vec3 spawnPos);
  Routine AnimateCoins(int numCoins, Vec3 spawnPos, bool usedInAppPurchase);
  Routine EvaluateCoinsRecieved();
  Routine StartShopMusic();

  Fiber animCoinsFiber, requestingVideoFiber, watchVideoFiber, loginFiber, userInteractionFiber;
  int needCoinsForPurchase = 0;
  Ref<views::UIView> currencyOverlay;
  std::optional<std::pair<int, bool>> uprightGrid;  // the grid's columns and centred last row, as authored
  ads::AdGroupContext adGroupContext = ads::AdGroupContext::SHOP_VIEW;
};

// The screens of a coin payment: the shop when coins are short, and the coins flying off to what they buy.
class ShopScreens final : public economy::IShopManagerInterface {
 public:
  static void Describe(TypeBuilder<ShopScreens>& type);
  // Shows the shop with the coins needed and waits until it has gone.
  static Routine ShowShop(int coinsNeeded);

  Routine TrySpendingCoins(bool canAfford, economy::ShopItem shopItem, Ref<SceneObject> context) override;
  void LogCoinsSpentToAnalytics(const economy::ShopItem&, const Ref<SceneObject>&) override {}
};

void RegisterShopViewTypes(TypeRegistry& types);

}  // namespace tobrin::shop::Shop
