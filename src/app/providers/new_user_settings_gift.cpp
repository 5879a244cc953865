/*
 * Grants the gift and presents it in two separate steps: Give changes the inventory, Celebrate
 * shows the coins. Both read kCoins, so the amount shown matches the amount granted.
 */
#include "app/providers/new_user_settings_gift.h"

#include <algorithm>

#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "events/tournament/tournament_manager.h"
#include "features/celebrations/celebration_manager.h"
#include "platform/configuration/configuration_manager.h"
#include "shop/lives/lives_manager.h"

namespace tobrin::app {

void NewUserSettingsGift::Give() {
  auto* inventory = ManagerRepository::Find<economy::IInventoryManager>();
  if (!inventory) return;
  const auto lives = ConfigGetter<shop::LivesConfig>(ManagerRepository::Get<IConfigurationManager>()).Get();
  // Taking the larger value never lowers the count: with a maximum of 5, a player with 2 lives
  // gets 5 and one with 7 keeps 7.
  inventory->SetAmount("Life", std::max(lives->LifeRegenerationMaxCount(), inventory->Lives()), std::nullopt);
  if (auto* tournament = ManagerRepository::Find<events::TournamentManager>()) tournament->FillLives();
  inventory->Add("Coin", kCoins, "NewUserSettingsCreated", std::nullopt, std::nullopt);
}

Routine NewUserSettingsGift::Celebrate() {
  const std::shared_ptr<features::CelebrationManager> celebrations = features::CelebrationManager::Shared();
  // The reward is added first, so that it is there when the view opens.
  celebrations->AddRewardForCelebration("Coins", kCoins);
  co_yield celebrations->ShowCelebrationViewCr(features::RewardType::FirstTimeFacebookLogin, false, {});
}

}  // namespace tobrin::app
