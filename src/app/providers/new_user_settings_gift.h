#pragma once

#include "base/routine.h"
#include "base/type_builder.h"
#include "playerdata/sync/user_settings_provider.h"

namespace tobrin::app {

// The gift for a player's first cloud copy of the saved game: lives topped up to the most that come back on their own,
// and 70 coins, in one frame; then the celebration.
class NewUserSettingsGift final : public playerdata::INewUserSettingsGift {
 public:
  static constexpr int kCoins = 70;
  static void Describe(TypeBuilder<NewUserSettingsGift>& type) { type.Base<playerdata::INewUserSettingsGift>(); }

  void Give() override;
  Routine Celebrate() override;
};

}  // namespace tobrin::app
