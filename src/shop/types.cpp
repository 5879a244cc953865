#include "shop/types.h"

#include "shop/lives/life_button.h"
#include "shop/lives/lives_manager.h"
#include "shop/lives/unlimited_lives_view.h"

namespace tobrin::shop {

void RegisterShopTypes(TypeRegistry& types) { types.Add<LivesConfig, LivesManager, LifeButton, UnlimitedLivesView>(); }

}  // namespace tobrin::shop
