#include "shop/lives/no_more_lives_view.h"

#include <memory>

#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "economy/shop/shop_manager.h"
#include "shop/lives/lives_manager.h"

namespace tobrin::shop {

void NoMoreLivesView::Describe(TypeBuilder<NoMoreLivesView>& type) {
  using T = NoMoreLivesView;
  type.Base<views::UIView>()
      .Field("timerLabel", &T::timerLabel)
      .Field("buyButtonDescription", &T::buyButtonDescription)
      .Field("watchVideoButton", &T::watchVideoButton)
      .Field("askFriendsPivot", &T::askFriendsPivot)
      .Field("connectPivot", &T::connectPivot)
      .Handler("BuyLives", &T::BuyLives)
      .Handler("ButtonCloseClicked", &T::ButtonCloseClicked);
}

void NoMoreLivesView::ViewLoad(const views::ViewParameters& parameters) {
  playingTournament = parameters.GetOr<bool>(0, false);
  buying = false;
  // TODO(ads): the video for a life, once the rewarded-video presenter exists.
  watchVideoButton->SetActive(false);
  // TODO(accounts): sign-in and asking friends, once accounts and friends exist.
  askFriendsPivot->SetActive(false);
  connectPivot->SetActive(false);
}

void NoMoreLivesView::ViewWillAppear() {
  const auto* shop = ManagerRepository::Find<economy::ShopManager>();
  const auto item = shop ? shop->GetShopItem(playingTournament ? kTournamentRefill : kRefill) : std::nullopt;
  buyButtonDescription->SetText(item ? std::to_string(item->CurrencyPrice) : "");
}

void NoMoreLivesView::OnUpdate() {
  const LivesManager* lives = ManagerRepository::Find<LivesManager>();
  // TODO(events): in tournament mode, the tournament's own time to its next life.
  const int seconds = lives ? static_cast<int>(lives->GetRegenerationTimeLeft()) : 0;
  timerLabel->SetText(FormatMinutesSeconds(seconds));
}

void NoMoreLivesView::BuyLives() {
  // A second tap while the first purchase is answered is ignored.
  if (buying || IsClosing()) return;
  buying = true;
  FiberCtrl::Pool().Run(Buy());
}

Routine NoMoreLivesView::Buy() {
  co_yield Fiber::OnExit{[self = Ref(this)] {
    if (self) self->buying = false;
  }};
  auto* helper = ManagerRepository::Find<economy::ShopManagerHelper>();
  auto* shop = ManagerRepository::Find<economy::ShopManager>();
  if (!helper || !shop) co_return;
  const auto item = shop->GetShopItem(playingTournament ? kTournamentRefill : kRefill);
  if (!item) co_return;
  const auto bought = std::make_shared<bool>(false);
  co_yield helper->TryPurchase(item->CurrencyPrice, *item, Ref(buyButtonDescription->Owner()),
                               [bought](bool paid) { *bought = paid; });
  if (*bought && !IsClosing()) Close(1);
}

void NoMoreLivesView::ButtonCloseClicked() {
  if (!IsClosing()) Close(0);
}

}  // namespace tobrin::shop
