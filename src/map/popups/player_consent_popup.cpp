/*
 * Adds the presenter's routine to the flow without a test of its own, so whether anything is due
 * is left to the presenter.
 */
#include "map/popups/player_consent_popup.h"

#include "base/error.h"
#include "base/type_builder.h"

namespace tobrin::map {

void PlayerConsentPopup::Describe(TypeBuilder<PlayerConsentPopup>& type) {
  type.FullName("Code.System.Providers.AgeInfoManager.PlayerConsentPopup");
}

PlayerConsentPopup::PlayerConsentPopup(std::shared_ptr<analytics::PlayerConsent::IPlayerConsentsPresenter> presenter)
    : playerConsentsPresenter(std::move(presenter)) {
  // Checked at construction because TryShowPopup uses the presenter without a null test.
  if (!playerConsentsPresenter) throw ArgumentError("The consent popup needs the consents presenter.");
}

void PlayerConsentPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  popupFlow.AddPopup(playerConsentsPresenter->Show());
}

}  // namespace tobrin::map
