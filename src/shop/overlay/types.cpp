/*
 * Adds the overlay and its coin widgets to the type registry in one call, which the registry's
 * owner makes.
 */
#include "shop/overlay/types.h"

#include "shop/overlay/coin_animation.h"
#include "shop/overlay/coin_panel.h"
#include "shop/overlay/coins_button.h"
#include "shop/overlay/currency_overlay.h"

namespace tobrin::shop {

void RegisterOverlayTypes(TypeRegistry& types) {
  types.Add<AchievementRewardType, CoinAnimation, CoinsButton, CoinPanel, CurrencyOverlay>();
}

}  // namespace tobrin::shop
