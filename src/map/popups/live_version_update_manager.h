#pragma once

#include "map/popups/map_popup_manager.h"
#include "platform/configuration/configuration_manager.h"

namespace tobrin::map {

// Asks the player to update while the installed version is older than the newest live one ("LiveVersionConfig"),
// in every popup run until the update is installed.
class LiveVersionUpdateManager final : public Object, public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<LiveVersionUpdateManager>& type);

  explicit LiveVersionUpdateManager(const IConfigurationManager& configurationManager)
      : configurationManager(configurationManager) {}

  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;
  bool ShouldShowPopup() const;
  // "New Version"; "Update" opens the game's page in the store.
  static Routine ShowPopup();

 private:
  const IConfigurationManager& configurationManager;
};

}  // namespace tobrin::map
