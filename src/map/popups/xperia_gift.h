#pragma once

#include <functional>
#include <memory>
#include <string>

#include "economy/inventory/inventory_manager.h"
#include "map/popups/map_popup_manager.h"
#include "ui/controls/ui_button.h"
#include "views/manager/ui_view_manager.h"
#include "views/view/ui_view.h"

// The one-time welcome gift for players on Sony devices: one power pieces and one extra moves booster, shown among
// the map's popups.
namespace tobrin::map {

class XperiaGamesClubManager final : public Object {
 public:
  static void Describe(TypeBuilder<XperiaGamesClubManager>& type);

  // `manufacturer` gives the device maker's name, empty when the device does not say.
  explicit XperiaGamesClubManager(std::function<std::string()> manufacturer);

  bool IsSonyDevice() const;
  // Whether the package carries the preinstall marker of the games club; nothing in this game reads it.
  bool IsXperiaGamesClubBuild = false;

 private:
  std::function<std::string()> manufacturer;
};

class XperiaGiftView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<XperiaGiftView>& type);
  void ButtonCloseClicked(const UIEvent&) { Close(0); }
};

class XperiaGiftPopupManager final : public Object, public IMapPopup {
 public:
  static constexpr std::string_view kRewardedKey = "XperiaUserRewarded";

  class IDataProvider {
   public:
    virtual ~IDataProvider() = default;
    virtual views::UIViewState ShowGiftView() = 0;
    virtual void GiveRewards() = 0;
  };

  static void Describe(TypeBuilder<XperiaGiftPopupManager>& type);

  // Fails without the club's manager.
  XperiaGiftPopupManager(std::shared_ptr<const XperiaGamesClubManager> xperiaGamesClubManager,
                         std::shared_ptr<IDataProvider> provider);

  bool ShouldShowPopup() const;
  void TryShowPopup(int unlockedLevelIndex, PopupFlow& popupFlow) override;
  static bool PersistedXperiaUserRewarded();
  static void SetPersistedXperiaUserRewarded(bool rewarded);

 private:
  Routine ShowPopup();

  std::shared_ptr<const XperiaGamesClubManager> manager;
  std::shared_ptr<IDataProvider> provider;
};

// Gives the gift through the inventory and shows its view.
class XperiaGiftPopupManagerProvider final : public XperiaGiftPopupManager::IDataProvider {
 public:
  XperiaGiftPopupManagerProvider(economy::IInventoryManager& inventoryManager, views::UIViewManager& uiViewManager)
      : inventoryManager(inventoryManager), uiViewManager(uiViewManager) {}

  views::UIViewState ShowGiftView() override;
  void GiveRewards() override;

 private:
  economy::IInventoryManager& inventoryManager;
  views::UIViewManager& uiViewManager;
};

}  // namespace tobrin::map
