#pragma once

#include <functional>
#include <memory>
#include <string>

#include "economy/inventory/inventory_manager.h"
#include "map/popups/map_popup_manager.h"
#include "views/manager/ui_view_manager.h"
#include "views/view/ui_view.h"

namespace tobrin::map {

// Whether the device is one of the maker whose games club gives its players a welcome gift, and whether this build is
// the club's.
class XperiaGamesClubManager : public Object {
 public:
  static void Describe(TypeBuilder<XperiaGamesClubManager>& type);

  // `manufacturer` reads the device's maker; the package check starts at once on the fiber pool.
  explicit XperiaGamesClubManager(std::function<std::string()> manufacturer = nullptr);

  bool IsSonyDevice() const;
  bool IsXperiaGamesClubBuild() const { return isXperiaGamesClubBuild; }

  // The attribution's preinstall marker in the game's own files; a club build carries it.
  static constexpr std::string_view kPreinstallMarker = "Attribution/preinstall";

 private:
  Routine CheckPackage();

  std::function<std::string()> manufacturer;
  bool isXperiaGamesClubBuild = false;
};

// What the gift popup needs: the gift itself and its view.
class IXperiaGiftProvider {
 public:
  virtual ~IXperiaGiftProvider() = default;
  virtual views::UIViewState ShowGiftView() = 0;
  virtual void GiveRewards() = 0;
};

class XperiaGiftPopupManagerProvider final : public IXperiaGiftProvider {
 public:
  XperiaGiftPopupManagerProvider(economy::IInventoryManager& inventoryManager, views::UIViewManager& uiViewManager)
      : inventoryManager(inventoryManager), uiViewManager(uiViewManager) {}

  // One of each booster of the gift.
  void GiveRewards() override;
  views::UIViewState ShowGiftView() override;

 private:
  economy::IInventoryManager& inventoryManager;
  views::UIViewManager& uiViewManager;
};

// Among the map's popups once per installation on such a device: the gift, then its view.
class XperiaGiftPopupManager final : public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<XperiaGiftPopupManager>& type);
  static constexpr std::string_view kRewardedKey = "XperiaUserRewarded";

  // Without the club's manager there is no telling the device: a NullError.
  XperiaGiftPopupManager(std::shared_ptr<XperiaGamesClubManager> manager,
                         std::shared_ptr<IXperiaGiftProvider> provider);

  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  static Routine ShowPopup(std::shared_ptr<IXperiaGiftProvider> provider);

  std::shared_ptr<XperiaGamesClubManager> manager;
  std::shared_ptr<IXperiaGiftProvider> provider;
};

// The gift's thanks: one close button.
class XperiaGiftView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<XperiaGiftView>& type);
  void ButtonCloseClicked() { Close(0); }
};

}  // namespace tobrin::map
