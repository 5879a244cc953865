/*
 * Fills and handles the popup that offers unlimited lives for a coin purchase. The text is built
 * once on load from the lives manager's configuration, and continuing closes the popup and opens
 * the shop.
 */
#include "shop/lives/unlimited_lives_view.h"

#include "base/text.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "shop/lives/lives_manager.h"
#include "shop/shop/shop_view.h"
#include "views/localization/l.h"

namespace tobrin::shop {

void UnlimitedLivesView::Describe(TypeBuilder<UnlimitedLivesView>& type) {
  using T = UnlimitedLivesView;
  type.Base<views::UIView>()
      .Field("description", &T::description)
      .Field("continueButton", &T::continueButton)
      .Handler("CloseClicked", &T::CloseClicked)
      .Handler("ContinueClicked", &T::ContinueClicked);
}

std::string UnlimitedLivesView::Description(const LivesConfig& config) {
  // Integer division drops the rest: 86400 gives 24, 5400 gives 1, and anything below 3600 gives
  // 0.
  const int hours = config.InfiniteLivesDurationInSeconds / 3600;
  const char* text = hours == 1 ? L::Source("Buy {0} or more coins and receive {1} hour of Unlimited Lives!")
                                : L::Source("Buy {0} or more coins and receive {1} hours of Unlimited Lives!");
  return Format(L::Get(text), config.MinCoinsPurchForInfLives, hours);
}

void UnlimitedLivesView::ViewLoad(const views::ViewParameters&) {
  const LivesManager* manager = ManagerRepository::Find<LivesManager>();
  // Without a manager the defaults apply: 3600 seconds, so 1 hour, and 0 coins.
  description->SetText(Description(manager ? *manager->Config() : LivesConfig{}));
  continueButton->SetActive(true);
}

void UnlimitedLivesView::CloseClicked() {
  if (!IsClosing()) Close(0);
}

void UnlimitedLivesView::ContinueClicked() {
  if (IsClosing()) return;
  Close(0);
  // Run in the shared pool, as this view is already closing.
  FiberCtrl::Pool().Run(Shop::ShopScreens::ShowShop(0));
}

}  // namespace tobrin::shop
