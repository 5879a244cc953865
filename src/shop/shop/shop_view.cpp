/*
 * Sells coin packs, pays coins for watched videos, and stages the showing of a coin payment.
 * Loading the view builds the pack grid and fits it to the screen; a tap on a pack or on the video
 * button then starts a fiber that waits for the store or the ad, holds the coin counter back, and
 * lets the overlay fly the coins in. After that the balance is compared with the coins the shop
 * was opened for, and the view closes once they are covered. The layout helpers read which buttons
 * and labels are active, so visibility has to be set before they run.
 */
#include "shop/shop/shop_view.h"

#include <fmt/format.h>

#include "accounts/account/account.h"
#include "ads/interstitial/interstitial_presenter.h"
#include "ads/rewarded/rewarded_video_presenter.h"
#include "ads/system/ads_system.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "economy/purchasing/purchase_flow.h"
#include "engine/scene/scene_object.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/database/database.h"
#include "platform/sound/game_music_manager.h"
#include "playerdata/settings/user_settings.h"
#include "shop/coins/coins_animation_helper.h"
#include "shop/overlay/currency_overlay.h"
#include "shop/shop/vip_club.h"
#include "ui/common/shown.h"
#include "ui/input/ui_camera.h"
#include "ui/layouts/box_layouts.h"
#include "ui/scrolling/ui_scrollable_panel.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"
#include "views/manager/landscape_placement.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::shop::Shop {
namespace {

// Between the packs' list and what stands below it on the panel, in the design's units.
constexpr float kGapAbovePanelFoot = 12;

ads::IRewardedVideoPresenter* Presenter() { return ManagerRepository::Find<ads::RewardedVideoPresenter>(); }

GameMusicManager* Music() { return ManagerRepository::Find<GameMusicManager>(); }

// Without an inventory the balance counts as 0, so a shop opened for a payment stays open.
int Coins() {
  const auto* inventory = ManagerRepository::Find<economy::IInventoryManager>();
  return inventory ? inventory->Coins() : 0;
}

}  // namespace

void ShopViewItem::Describe(TypeBuilder<ShopViewItem>& type) {
  using T = ShopViewItem;
  // The icon alone is marked as one that may be empty, and Initialize tests it before use; the
  // amount and price labels it uses untested.
  type.Base<Component>()
      .Field("amount", &T::amount)
      .Field("saveTitle", &T::saveTitle)
      .Field("saveAmount", &T::saveAmount)
      .Field("price", &T::price)
      .Field("infLivesInHours", &T::infLivesInHours)
      .Field("blueRibbon", &T::blueRibbon)
      .Field("bestOfferSticker", &T::bestOfferSticker)
      .Field("mostPopularSticker", &T::mostPopularSticker)
      .Field("coinSpawnPos", &T::coinSpawnPos)
      .Field("icon", &T::icon, MayBeEmpty())
      .Field("coinSprites", &T::coinSprites)
      .Handler("Clicked", &T::Clicked);
}

// Falls back to a default-constructed config, so callers can read its flags without a null check.
std::shared_ptr<const economy::ShopConfig> ShopViewItem::ShopConfig() {
  const auto* configuration = ManagerRepository::Find<IConfigurationManager>();
  const auto config = configuration ? configuration->GetConfig<economy::ShopConfig>() : nullptr;
  return config ? config : std::make_shared<const economy::ShopConfig>();
}

// Integer division drops the rest of an hour: 7200 seconds give 2, and 9000 give 2 as well.
std::string ShopViewItem::UnlimitedLivesText(int seconds) { return Format(L::Get("{0}h"), seconds / 3600); }

void ShopViewItem::Initialize(economy::ShopItem item, const std::string& coinFile) {
  // The parameter is moved from here, so everything below has to read the member.
  shopItem = std::move(item);
  const auto config = ShopConfig();
  amount->SetText(std::to_string(shopItem.CoinAmount()));
  SetShown(bestOfferSticker, false);
  const auto* products = ManagerRepository::Find<economy::IProducts>();
  price->SetText(products ? shopItem.FormattedPricePreferIAP(*products) : "-");
  // For a coin pack CurrencyPrice holds the saving in percent, not a price: 20 reads "20%", and
  // anything below 1 hides both labels. TrySpendingCoins below uses the same field as a number of
  // coins.
  if (shopItem.CurrencyPrice < 1) {
    SetShown(saveTitle, false);
    SetShown(saveAmount, false);
  } else if (config->ShowSaveAmountText) {
    SetShown(saveTitle, true);
    SetShown(saveAmount, true);
    saveAmount->SetText(fmt::format("{}%", shopItem.CurrencyPrice));
  }
  SetShown(mostPopularSticker,
           shopItem.CustomTag.find("mostPopular") != std::string::npos && config->ShowMostPopularSticker);
  const int unlimitedSeconds = shopItem.Amount("UnlimitedLives");
  if (unlimitedSeconds <= 0 || !config->ShowInfiniteLifeRibbon) {
    SetShown(blueRibbon, false);
  } else {
    infLivesInHours->SetText(UnlimitedLivesText(unlimitedSeconds));
  }
  // The picture of the pack's place, "coins_01" to "coins_05", as the template draws it.
  if (icon && !coinSprites.empty() && coinFile.size() == 8 && coinFile.starts_with("coins_0")) {
    // The last digit picks the art: "coins_03" gives '3' - '1' = 2, the third sprite. A shorter
    // list is clamped to its last entry, so with three sprites "coins_05" gives 4 and then 2. A
    // "0" would wrap to a huge size_t and be clamped the same way.
    const size_t index = std::min<size_t>(static_cast<size_t>(coinFile.back() - '1'), coinSprites.size() - 1);
    icon->SetSpriteName(coinSprites[index]);
  }
}

// A pack without a spawn point lets its coins fly from its own position.
Vec3 ShopViewItem::GetCoinSpawnPos() const { return coinSpawnPos ? coinSpawnPos->Position() : Owner().Position(); }

void ShopViewItem::Clicked() {
  // Passes the pack itself, so the shop's handler can read both its item and its spawn point.
  if (OnClick) OnClick(Ref(this));
}

void WatchAdShopViewItem::Describe(TypeBuilder<WatchAdShopViewItem>& type) {
  using T = WatchAdShopViewItem;
  type.Base<Component>().Field("amount", &T::amount).Field("coinSpawnPos", &T::coinSpawnPos);
}

void WatchAdShopViewItem::Initialize(int coins) { amount->SetText(std::to_string(coins)); }

Vec3 WatchAdShopViewItem::GetCoinSpawnPos() const { return coinSpawnPos->Position(); }

void ShopView::Describe(TypeBuilder<ShopView>& type) {
  using T = ShopView;
  type.Base<views::UIView>()
      .Field("coinElementPrefab", &T::coinElementPrefab)
      .Field("bottomButtons", &T::bottomButtons)
      .Field("watchAdButton", &T::watchAdButton)
      .Field("pivotPlayVideoButton", &T::pivotPlayVideoButton)
      .Field("pivotLoadingVideoButton", &T::pivotLoadingVideoButton)
      .Field("playWithFriendsButton", &T::playWithFriendsButton)
      .Field("vipButton", &T::vipButton)
      .Field("gridForShopItems", &T::gridForShopItems)
      .Field("coinAnimationPrefab", &T::coinAnimationPrefab)
      .Field("removeAdsLabel", &T::removeAdsLabel)
      .Field("tobrinPortrait", &T::tobrinPortrait)
      .Field("tobrinLandscape", &T::tobrinLandscape)
      .Field("landscapeColumns", &T::landscapeColumns)
      .Handler("WatchAdClicked", &T::WatchAdClicked)
      .Handler("FacebookPlayWithFriendsClicked", &T::FacebookPlayWithFriendsClicked)
      .Handler("VipClicked", &T::VipClicked)
      .Handler("ButtonCloseClicked", &T::ButtonCloseClicked);
}

// Numbers outside 1 to 5 share the last picture: a sixth pack gets "coins_05".
std::string ShopView::GetCoinPackIcon(int coinpack) {
  if (coinpack >= 1 && coinpack <= 5) return "coins_0" + std::to_string(coinpack);
  return "coins_05";
}

// The order matters. The buttons are shown or hidden before LayoutBottomButtons counts them, and
// the label about ads is settled before PlaceForScreen, which measures down to that label if it is
// active and to the buttons if not.
void ShopView::ViewLoad(const views::ViewParameters& parameters) {
  // A missing parameter counts as 0, which EvaluateCoinsRecieved takes as having no payment to
  // wait for.
  needCoinsForPurchase = parameters.GetOr<int>(0, 0);
  RequestVideo();
  SetTobrinPose();
  // The club has its own button on the map's bar; here its button stays hidden.
  SetShown(vipButton, false);
  BuildGrid();
  SetShown(playWithFriendsButton, IsPlayWithFriendsAvailable());
  LayoutBottomButtons();
  const auto* settings = ManagerRepository::Find<playerdata::IUserSettings>();
  const auto purchases = settings ? settings->GetSettings<economy::InAppPurchasePersistableState>() : nullptr;
  auto* interstitials = ManagerRepository::Find<ads::InterstitialPresenter>();
  // A missing purchase state counts as a user who has not paid; a missing interstitial presenter
  // hides the label.
  SetShown(removeAdsLabel,
           !(purchases && purchases->IsPayingUser) && interstitials && interstitials->InterstitialRequirementsAreMet());
  PlaceForScreen();
}

void ShopView::SetTobrinPose() {
  // A ratio above 1 means upright here, so it is height against width. Without a view manager the
  // upright pose is used.
  const bool portrait =
      !views::UIViewManager::HasInstance() || views::UIViewManager::Instance().CurrentAspectRatio() > 1;
  SetShown(tobrinPortrait, portrait);
  SetShown(tobrinLandscape, !portrait);
}

void ShopView::BuildGrid() {
  for (const std::shared_ptr<SceneObject>& child : gridForShopItems->Owner().Children()) child->Destroy();
  const auto* shop = ManagerRepository::Find<economy::IShopManager>();
  if (!shop) return;
  int position = 1;
  for (economy::ShopItem& item : shop->ShopItemsWithIAPForItems("Coin")) {
    // Created inactive, so that the element and its children have the shop's layer before they
    // become active.
    const Ref<SceneObject> element = coinElementPrefab->InstantiateInactive(Ref(&gridForShopItems->Owner()));
    element->SetLayerRecursively(Owner().Layer());
    element->SetActive(true);
    element->name = std::to_string(position);
    if (const Ref<ShopViewItem> pack = element->GetComponent<ShopViewItem>()) {
      pack->Initialize(std::move(item), GetCoinPackIcon(position));
      // The pack keeps this handler, so it tests its reference to the shop before calling into it.
      pack->OnClick = [self = Ref(this)](Ref<ShopViewItem> clicked) {
        if (self) self->HandleCoinItemClicked(std::move(clicked));
      };
    }
    // Counts elements rather than packs: one without a ShopViewItem still uses up a number, and
    // with it a picture.
    ++position;
  }
  LayoutGrid();
}

// Works from the inside out: the grid places its cells, the list measures the result, and the
// scroll position is then taken from that measured size.
void ShopView::LayoutGrid() {
  if (const Ref<ui::UIElement> element = gridForShopItems->Owner().GetComponent<ui::UIElement>()) element->DoLayout();
  // The list that the grid scrolls in measures it anew, and shows its first row.
  if (const Ref<ui::UIScrollablePanel> list = gridForShopItems->Owner().GetComponentInParent<ui::UIScrollablePanel>()) {
    list->CalculateContentSize();
    list->SetScroll(-list->TotalContentSize);
  }
}

// Runs on load and again at each change of screen size, so it has to give the same result when
// repeated and must be able to undo the landscape values.
void ShopView::PlaceForScreen() {
  SetTobrinPose();
  views::PlaceForScreen(Owner());
  // Saved once, before the first overwrite. After a turn to landscape numColums holds
  // landscapeColumns, so reading it later would lose the template's own value.
  if (!uprightGrid) uprightGrid = {gridForShopItems->numColums, gridForShopItems->centerAlign};
  const bool landscape =
      views::UIViewManager::HasInstance() && views::UIViewManager::Instance().CurrentAspectRatio() < 1;
  // The last row starts on the left there, and the buttons stand beside it.
  gridForShopItems->numColums = landscape ? landscapeColumns : uprightGrid->first;
  gridForShopItems->centerAlign = !landscape && uprightGrid->second;
  // The list gets its new height first, so that LayoutGrid measures and scrolls it at that height.
  if (!landscape) ReachDownToWhatFollows();
  LayoutGrid();
  LayoutBottomButtons();
}

// Keeps the list's top edge and moves its bottom edge down. With a centre at y 100, height 400 and
// scale 1, the top is 300 and the bottom -100. If the thing below has its top at -250, the floor
// is -238, the new height 538 and the new centre 31.
void ShopView::ReachDownToWhatFollows() {
  const Ref<ui::UIScrollablePanel> list = gridForShopItems->Owner().GetComponentInParent<ui::UIScrollablePanel>();
  SceneObject* parent = list ? list->Owner().Parent() : nullptr;
  if (!parent) return;
  const SceneObject& below =
      removeAdsLabel && removeAdsLabel->Owner().IsActiveSelf() ? removeAdsLabel->Owner() : bottomButtons->Owner();
  SceneObject& packs = list->Owner();
  const Ref<ui::UIElement> element = ui::GetElement(packs);
  if (!element) return;
  const Vec2 size = element->Size();
  const float top = packs.LocalPosition().y + size.y * packs.LocalScale().y / 2;
  // Goes through world space, because the object below may have another parent and scale than the
  // list.
  const Vec3 topOfBelow = below.TransformPoint({0, ui::GetElementSize(below).y / 2, 0});
  const float floor = parent->InverseTransformPoint(topOfBelow).y + kGapAbovePanelFoot;
  // The list grows but does not shrink: a floor level with or above its present bottom edge leaves
  // it alone, which also makes a repeated call harmless.
  if (floor >= top - size.y * packs.LocalScale().y) return;
  // The distance is in the parent's units and the size in the list's own, hence the division: at
  // scale 0.5 a span of 300 needs a height of 600.
  element->SetSizeAndDoLayout({size.x, (top - floor) / packs.LocalScale().y});
  packs.SetLocalPosition({packs.LocalPosition().x, (top + floor) / 2, packs.LocalPosition().z});
}

// Without a cloud user, where the device offers no Apple sign-in.
bool ShopView::IsPlayWithFriendsAvailable() const {
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  return account && !account->HasValidCloudUser() && !account->IsPlatformSupported("apple");
}

// Gives the row one column per active button, so it has to be called after a button is shown or
// hidden. With all three hidden the column count stays at 1.
void ShopView::LayoutBottomButtons() {
  int shown = 0;
  for (const Ref<SceneObject>& button : {vipButton, playWithFriendsButton, watchAdButton}) {
    if (button && button->IsActiveSelf()) ++shown;
  }
  bottomButtons->numColums = std::max(1, shown);
  bottomButtons->Layout();
}

void ShopView::ShowVideoState() {
  ads::IRewardedVideoPresenter* presenter = Presenter();
  const bool canShow = presenter && presenter->CanShowRewardedVideo(adGroupContext);
  const bool requesting = presenter && presenter->IsRequestingVideo();
  // The play button is held as a component, so a reference to its object is made here, empty if
  // there is no button.
  SetShown(Ref<SceneObject>(pivotPlayVideoButton ? &pivotPlayVideoButton->Owner() : nullptr), canShow);
  SetShown(pivotLoadingVideoButton, requesting);
  // The button stands while a video is ready or on its way, and goes when the presenter has
  // neither.
  SetShown(watchAdButton, canShow || requesting);
  LayoutBottomButtons();
}

// Shows the state at once, loading or ready, and leaves a fiber to show it again when the request
// has ended.
void ShopView::RequestVideo() {
  if (ads::IRewardedVideoPresenter* presenter = Presenter()) presenter->RequestVideo();
  ShowVideoState();
  requestingVideoFiber.Start(WaitForVideoRequest());
}

// Looks the presenter up anew on each frame instead of keeping a pointer across the yields, so the
// wait also ends if the presenter is gone.
Routine ShopView::WaitForVideoRequest() {
  while (Presenter() && Presenter()->IsRequestingVideo()) co_yield kNextFrame;
  if (!IsClosing()) ShowVideoState();
}

void ShopView::WatchAdClicked() {
  // A tap while a video's fiber is still running is ignored.
  if (!watchVideoFiber.IsTerminated() || IsClosing()) return;
  watchVideoFiber.Start(WatchAd());
}

Routine ShopView::WatchAd() {
  ads::IRewardedVideoPresenter* presenter = Presenter();
  if (!presenter || !presenter->CanShowRewardedVideo(adGroupContext)) co_return;
  if (GameMusicManager* music = Music()) music->PauseBackgroundMusic(true);
  // Registered before the video starts, so that resuming the music hangs on the fiber's exit and
  // not on reaching a later line of this routine.
  co_yield Fiber::OnExit{[] {
    if (GameMusicManager* music = Music()) music->PauseBackgroundMusic(false);
  }};
  const auto config = ManagerRepository::Get<IConfigurationManager>().GetConfig<ads::HVAdConfig>();
  const int coins = config ? config->CoinsForWatchingAd : 0;
  // Shared with the callback, which can therefore still write to it if this routine's frame has
  // gone.
  const auto completed = std::make_shared<bool>(false);
  co_yield presenter->ShowRewardedVideo({adGroupContext, "coin", coins},
                                        [completed](bool didComplete) { *completed = didComplete; });
  if (*completed && !IsClosing()) {
    // The counter is held before the coins are added, so that it does not jump ahead of the flying
    // coins; AnimateCoins releases it.
    CoinsAnimationHelper::PauseCoinsUpdate(true);
    ManagerRepository::Get<economy::IInventoryManager>().Add("Coin", coins, "Shop|WatchAd", std::nullopt, std::nullopt);
    AnimatePurchaseSuccess(coins, pivotPlayVideoButton->GetCoinSpawnPos(), false);
    Database::Sounds().itemReceived.Play();
  }
  // Asks for the next video, whether or not this one was watched to its end.
  if (!IsClosing()) RequestVideo();
}

void ShopView::HandleCoinItemClicked(Ref<ShopViewItem> item) {
  // One purchase at a time: a second tap while the store is answering is ignored.
  if (!item || IsClosing() || IsPurchasing()) return;
  // The item and the point are passed by value, so the purchase does not depend on the pack's
  // element staying alive.
  userInteractionFiber.Start(PurchaseCoins(item->GetShopItem(), item->GetCoinSpawnPos()));
}

Routine ShopView::PurchaseCoins(economy::ShopItem item, Vec3 spawnPos) {
  // Held before the store is asked. A missing product or a failed purchase releases the counter
  // here, while a success leaves that to AnimateCoins.
  CoinsAnimationHelper::PauseCoinsUpdate(true);
  const auto* products = ManagerRepository::Find<economy::IProducts>();
  const std::shared_ptr<economy::InAppProduct> product =
      products ? products->GetProductFromIdentifier(item.FullIAPIdentifier()) : nullptr;
  if (!product) {
    CoinsAnimationHelper::PauseCoinsUpdate(false);
    co_return;
  }
  EnumeratorResult<economy::PurchaseResult> result;
  co_yield ManagerRepository::Get<economy::IPurchaseFlowFactory>().CreatePurchaseFlow()->DoPurchase(product, result);
  const bool succeeded = result.Value().Status == economy::PurchaseStatus::Succeeded;
  if (succeeded) ManagerRepository::Get<economy::IShopManager>().HandleIapSuccess(*product, result.Value());
  if (succeeded) {
    co_yield AnimateCoins(item.CoinAmount(), spawnPos, true);
  } else {
    CoinsAnimationHelper::PauseCoinsUpdate(false);
  }
  co_yield EvaluateCoinsRecieved();
}

// Runs in a fiber of its own, so WatchAd can go on to request the next video while the coins fly.
void ShopView::AnimatePurchaseSuccess(int numCoins, Vec3 spawnPos, bool usedInAppPurchase) {
  animCoinsFiber.Start(
      boot::FiberHelper::RunSerial(AnimateCoins(numCoins, spawnPos, usedInAppPurchase), EvaluateCoinsRecieved()));
}

Routine ShopView::AnimateCoins(int numCoins, Vec3 spawnPos, bool usedInAppPurchase) {
  // Registered first, so the release also happens when there is no overlay to animate.
  co_yield Fiber::OnExit{[] { CoinsAnimationHelper::PauseCoinsUpdate(false); }};
  if (const Ref<CurrencyOverlay> overlay = currencyOverlay.As<CurrencyOverlay>()) {
    co_yield overlay->AnimateCoins(numCoins, spawnPos, usedInAppPurchase);
  }
  co_yield boot::FiberHelper::Wait(0.1f);
}

// Closes the shop once the payment that opened it is covered. With 500 needed and 300 owned, a
// pack of 250 brings 550 and closes it, while a pack of 100 brings 400 and leaves it open.
Routine ShopView::EvaluateCoinsRecieved() {
  if (needCoinsForPurchase <= 0 || Coins() < needCoinsForPurchase) co_return;
  co_yield boot::FiberHelper::Wait(0.1f);
  // Waits until no other view lies on top, so that the shop does not close beneath one.
  while (views::UIViewManager::HasInstance() && views::UIViewManager::Instance().GetTopLayerView() != Ref(this)) {
    co_yield kNextFrame;
  }
  // The user may have closed the shop during the waits above, so this is tested again.
  if (!IsClosing()) Close(0);
}

void ShopView::FacebookPlayWithFriendsClicked() { loginFiber.Start(LoginWithFacebook()); }

Routine ShopView::LoginWithFacebook() {
  if (auto* account = ManagerRepository::Find<accounts::IAccount>()) {
    const EnumeratorResult<bool> loggedIn;
    co_yield account->DoLogin("facebook", loggedIn);
  }
  // The login's result is not read; the account is asked afresh, so the button stays after a login
  // that brought no valid cloud user.
  SetShown(playWithFriendsButton, IsPlayWithFriendsAvailable());
  LayoutBottomButtons();
}

void ShopView::VipClicked() {
  // Runs in the shared pool and not in one of the view's fibers, so ViewWillDisappear does not end
  // it.
  if (auto* club = ManagerRepository::Find<IVipClub>()) FiberCtrl::Pool().Run(club->ShowClub());
}

void ShopView::ButtonCloseClicked() {
  SetShown(playWithFriendsButton, false);
  if (!IsClosing()) Close(0);
}

void ShopView::ViewWillAppear() {
  // Paired with the release in ViewDidDisappear, so the overlay lasts through the closing
  // animation.
  if (views::UIViewManager::HasInstance()) currencyOverlay = ObtainOverlay<CurrencyOverlay>();
  if (GameMusicManager* music = Music()) music->SetBackgroundMusic(nullptr);
  StartRoutine(StartShopMusic());
}

Routine ShopView::StartShopMusic() {
  co_yield boot::FiberHelper::Wait(0.35f);
  if (GameMusicManager* music = Music()) music->SetBackgroundMusic(Database::Sounds().ShopBackgroundMusic);
}

void ShopView::ViewGotFocus() {
  if (const Ref<CurrencyOverlay> overlay = currencyOverlay.As<CurrencyOverlay>()) {
    // The overlay's coin button closes the shop while the shop has focus. ViewLostFocus takes the
    // handler away, so that the button does not close a shop lying under another view.
    overlay->OnCoinButtonClicked = [self = Ref(this)] {
      if (self && !self->IsClosing()) self->Close(0);
    };
  }
}

void ShopView::ViewLostFocus() {
  if (const Ref<CurrencyOverlay> overlay = currencyOverlay.As<CurrencyOverlay>()) overlay->OnCoinButtonClicked = {};
}

void ShopView::ViewWillDisappear() {
  // Ends the routines before the overlay they animate is released in ViewDidDisappear.
  for (Fiber* fiber : {&animCoinsFiber, &requestingVideoFiber, &watchVideoFiber, &loginFiber, &userInteractionFiber}) {
    fiber->Terminate();
  }
  // The shop's music never becomes the current music, so this plays what played before.
  if (GameMusicManager* music = Music()) music->SetBackgroundMusic(music->CurrentBackgroundMusic());
}

void ShopView::ViewDidDisappear() {
  if (currencyOverlay && views::UIViewManager::HasInstance()) ReleaseOverlay<CurrencyOverlay>();
  // Dropped even when there is no view manager left to release it to.
  currencyOverlay = nullptr;
}

void ShopScreens::Describe(TypeBuilder<ShopScreens>& type) { type.Base<economy::IShopManagerInterface>(); }

Routine ShopScreens::ShowShop(int coinsNeeded) {
  if (!views::UIViewManager::HasInstance()) co_return;
  // The number arrives as parameter 0 in ViewLoad.
  const auto shop = views::UIViewManager::Instance().ShowView<ShopView>(coinsNeeded);
  co_yield shop.WaitForClose();
}

// Shows the payment but takes no coins from the inventory itself. When coins are short it opens
// the shop for the price and ends after the shop closes, without the flying coins, even if the
// balance would now do.
Routine ShopScreens::TrySpendingCoins(bool canAfford, economy::ShopItem shopItem, Ref<SceneObject> context) {
  if (!canAfford) {
    co_yield ShowShop(shopItem.CurrencyPrice);
    co_return;
  }
  if (!context || !views::UIViewManager::HasInstance()) co_return;
  const Ref<CurrencyOverlay> overlay = views::UIViewManager::Instance().FindOverlay<CurrencyOverlay>();
  if (!overlay) co_return;
  // A local of the routine, so it lives until the coins have landed.
  InputLock lock;
  overlay->PauseRefreshingCoins(true);
  // Follows the pause directly, so the counter's refresh is tied to the routine's exit and not to
  // the animation running to its end.
  co_yield Fiber::OnExit{[overlay] {
    if (overlay) overlay->PauseRefreshingCoins(false);
  }};
  co_yield overlay->AnimateCoinsSpent(shopItem.CurrencyPrice, context->Position());
}

void RegisterShopViewTypes(TypeRegistry& types) {
  types.Add<ShopViewItem, WatchAdShopViewItem, ShopView, ShopScreens>();
}

}  // namespace tobrin::shop::Shop
