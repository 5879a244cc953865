/*
 * Gives a one-time gift of boosters on devices of one maker and shows a view for it.
 * XperiaGiftPopupManager asks the club manager about the device and the player prefs about an
 * earlier gift, then queues a routine that marks, gives and shows, in that order. The club build
 * flag is found separately and plays no part in that decision.
 */
#include "map/gift/xperia_gift.h"

#include "base/text.h"
#include "boot/fibers/fiber_ctrl.h"
#include "engine/assets/resources.h"
#include "platform/device/system_info_helper.h"
#include "platform/storage/player_prefs.h"

namespace tobrin::map {

void XperiaGamesClubManager::Describe(TypeBuilder<XperiaGamesClubManager>& type) {
  type.FullName("Quorvel.XperiaGamesClub.XperiaGamesClubManager");
}

// A null manufacturer falls back to the system's own reading of the maker.
XperiaGamesClubManager::XperiaGamesClubManager(std::function<std::string()> manufacturer)
    : manufacturer(manufacturer ? std::move(manufacturer) : [] { return SystemInfoHelper::Manufacturer(); }) {
  FiberCtrl::Pool().Run(CheckPackage());
}

bool XperiaGamesClubManager::IsSonyDevice() const {
  const std::string maker = manufacturer();
  // Matches any case and any position, so "Sony Ericsson" counts; an empty maker does not.
  return !maker.empty() && ToLower(maker).find("sony") != std::string::npos;
}

Routine XperiaGamesClubManager::CheckPackage() {
  // The marker is read from the game's own files, never from the network.
  const auto marker = engine::Resources::Library().ReadFile(std::string(kPreinstallMarker) + ".txt");
  // A marker that is missing or holds only whitespace leaves the flag false.
  if (marker && !Trim(*marker).empty()) isXperiaGamesClubBuild = true;
  co_return;
}

void XperiaGiftPopupManagerProvider::GiveRewards() {
  for (const std::string_view booster : {"PowerPieces", "ExtraMoves"}) {
    inventoryManager.Add(booster, 1, "XperiaGift", "", "");
  }
}

views::UIViewState XperiaGiftPopupManagerProvider::ShowGiftView() { return uiViewManager.ShowView<XperiaGiftView>(); }

void XperiaGiftPopupManager::Describe(TypeBuilder<XperiaGiftPopupManager>& type) {
  type.FullName("Quorvel.XperiaGamesClub.XperiaGiftPopupManager");
}

XperiaGiftPopupManager::XperiaGiftPopupManager(std::shared_ptr<XperiaGamesClubManager> manager,
                                               std::shared_ptr<IXperiaGiftProvider> provider)
    : manager(std::move(manager)), provider(std::move(provider)) {
  // Checked through this->, because the parameter of the same name has been moved from. A null
  // provider is accepted and makes TryShowPopup do nothing.
  if (!this->manager) throw NullError("The Xperia gift needs the Xperia games club manager");
}

void XperiaGiftPopupManager::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (!manager || !provider || !manager->IsSonyDevice() || QuorvelPlayerPrefs::GetBool(kRewardedKey)) return;
  popupFlow.AddPopup(ShowPopup(provider));
}

Routine XperiaGiftPopupManager::ShowPopup(std::shared_ptr<IXperiaGiftProvider> provider) {
  // Marked first, so that a crash while the view is open never gives the gift twice.
  QuorvelPlayerPrefs::SetBool(kRewardedKey, true);
  provider->GiveRewards();
  const views::UIViewState view = provider->ShowGiftView();
  co_yield view.WaitForClose();
}

void XperiaGiftView::Describe(TypeBuilder<XperiaGiftView>& type) {
  type.Base<views::UIView>().Handler("ButtonCloseClicked", &XperiaGiftView::ButtonCloseClicked);
}

}  // namespace tobrin::map
