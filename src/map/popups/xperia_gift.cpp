/*
 * Offers a gift when the manufacturer's name points to a Sony device and the stored flag says it
 * has not been given. ShouldShowPopup combines the two tests, TryShowPopup adds the routine to the
 * flow, and the routine sets the flag, hands out the boosters and waits for the gift view to
 * close. The data provider does the giving and showing, which keeps the inventory and the view
 * manager out of the popup class.
 */
#include "map/popups/xperia_gift.h"

#include "base/error.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "engine/assets/resources.h"
#include "engine/assets/text_asset.h"
#include "platform/storage/player_prefs.h"

namespace tobrin::map {
namespace {

// Where a games-club build carries the attribution preinstall marker.
constexpr std::string_view kPreinstallMarker = "XperiaGamesClub/Preinstall";

}  // namespace

void XperiaGamesClubManager::Describe(TypeBuilder<XperiaGamesClubManager>& type) {
  type.FullName("Quorvel.XperiaGamesClub.XperiaGamesClubManager");
}

XperiaGamesClubManager::XperiaGamesClubManager(std::function<std::string()> manufacturerName)
    : manufacturer(std::move(manufacturerName)) {
  const auto marker = Resources::Load<TextAsset>(kPreinstallMarker);
  // A missing marker and one with empty text both leave the flag false.
  IsXperiaGamesClubBuild = marker && !marker->text.empty();
}

bool XperiaGamesClubManager::IsSonyDevice() const {
  // Without a callback the name is empty and the answer is false. Otherwise case and surrounding
  // words do not matter: "Sony Ericsson" becomes "sony ericsson" and matches.
  const std::string name = manufacturer ? manufacturer() : std::string();
  return ToLower(name).find("sony") != std::string::npos;
}

void XperiaGiftView::Describe(TypeBuilder<XperiaGiftView>& type) {
  type.FullName("XperiaGiftView")
      .Base<views::UIView>()
      .Handler("ButtonCloseClicked", &XperiaGiftView::ButtonCloseClicked);
}

void XperiaGiftPopupManager::Describe(TypeBuilder<XperiaGiftPopupManager>& type) {
  type.FullName("Quorvel.XperiaGamesClub.XperiaGiftPopupManager");
}

XperiaGiftPopupManager::XperiaGiftPopupManager(std::shared_ptr<const XperiaGamesClubManager> xperiaGamesClubManager,
                                               std::shared_ptr<IDataProvider> giftProvider)
    : manager(std::move(xperiaGamesClubManager)), provider(std::move(giftProvider)) {
  // Only the manager is required here, since ShouldShowPopup uses it unchecked; a null provider is
  // allowed.
  if (!manager) throw ArgumentError("xperiaGamesClubManager");
}

bool XperiaGiftPopupManager::PersistedXperiaUserRewarded() { return QuorvelPlayerPrefs::GetBool(kRewardedKey); }

void XperiaGiftPopupManager::SetPersistedXperiaUserRewarded(bool rewarded) {
  QuorvelPlayerPrefs::SetBool(kRewardedKey, rewarded);
}

bool XperiaGiftPopupManager::ShouldShowPopup() const {
  return manager->IsSonyDevice() && !PersistedXperiaUserRewarded();
}

void XperiaGiftPopupManager::TryShowPopup(int, PopupFlow& popupFlow) {
  // The provider test belongs here because ShowPopup uses the provider without one. With none, no
  // popup is added and the stored flag stays untouched.
  if (ShouldShowPopup() && provider) popupFlow.AddPopup(ShowPopup());
}

Routine XperiaGiftPopupManager::ShowPopup() {
  // Stored first, so that an interruption never gives the gift twice.
  SetPersistedXperiaUserRewarded(true);
  provider->GiveRewards();
  co_yield provider->ShowGiftView().WaitForClose();
}

views::UIViewState XperiaGiftPopupManagerProvider::ShowGiftView() { return uiViewManager.ShowView<XperiaGiftView>(); }

void XperiaGiftPopupManagerProvider::GiveRewards() {
  // One of each booster, both booked under the same "XperiaGift" source text.
  for (const std::string_view booster : {"PowerPieces", "ExtraMoves"}) {
    inventoryManager.Add(booster, 1, "XperiaGift", "", "");
  }
}

}  // namespace tobrin::map
