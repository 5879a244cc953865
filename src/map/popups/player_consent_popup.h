#pragma once

#include <memory>

#include "analytics/privacy/player_consents.h"
#include "map/popups/map_popup_manager.h"

namespace tobrin::map {

// Offers again, in every popup run of the map, the consents that have become due since the player last answered.
class PlayerConsentPopup final : public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<PlayerConsentPopup>& type);

  explicit PlayerConsentPopup(std::shared_ptr<analytics::PlayerConsent::IPlayerConsentsPresenter> presenter);
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  std::shared_ptr<analytics::PlayerConsent::IPlayerConsentsPresenter> playerConsentsPresenter;
};

}  // namespace tobrin::map
