/*
 * Queues a popup when the stored version differs from the running one in its major or minor
 * number, for players who have come far enough. The constructor and ShowPopup write that version
 * under one key, and DidShowInThisVersion compares it. TryShowPopup only adds the routine to the
 * flow; the version is stored once the routine runs.
 */
#include "features/whatsnew/whats_new_manager.h"

#include <fmt/format.h>

#include "base/type_builder.h"
#include "platform/device/system_info_helper.h"
#include "platform/storage/player_prefs.h"
#include "progression/main/main_progression.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {

void WhatsNewConfig::Describe(TypeBuilder<WhatsNewConfig>& type) {
  type.Mark(ConfigProvider{"WhatsNewConfig"})
      .Json("LevelNrRequired", &WhatsNewConfig::LevelNrRequired)
      .Json("IsAvailable", &WhatsNewConfig::IsAvailable);
}

void WhatsNewManager::Describe(TypeBuilder<WhatsNewManager>& type) { type.FullName("WhatsNewManager").Base<Object>(); }

WhatsNewManager::WhatsNewManager(IConfigurationManager& configurationManager,
                                 progression::IMainProgression& mainProgression)
    : configurationManager(configurationManager), mainProgression(mainProgression) {
  // Below the required level the running version is stored as shown. With level 20 required, a
  // player who starts at 5 and reaches 20 in this version gets no popup until the major or minor
  // number changes.
  if (mainProgression.GetFarthestUnlockedLevelHumanNumber() < Config().LevelNrRequired) {
    QuorvelPlayerPrefs::SetString(kShownKey, CurrentVersionIdentifier());
  }
}

WhatsNewConfig WhatsNewManager::Config() const {
  const auto config = configurationManager.GetConfig<WhatsNewConfig>();
  // Without a delivered config the struct's own defaults apply.
  return config ? *config : WhatsNewConfig();
}

// Leaves out whatever follows the minor number: 4.7.2 and 4.7.3 both give 4.7, so such an update
// does not bring the popup back.
std::string WhatsNewManager::CurrentVersionIdentifier() {
  const std::string version = SystemInfoHelper::BundleShortVersion();
  return fmt::format("{}.{}", SystemInfoHelper::ParseMajorVersion(version),
                     SystemInfoHelper::ParseMinorVersion(version));
}

bool WhatsNewManager::DidShowInThisVersion() const {
  return QuorvelPlayerPrefs::GetString(kShownKey, "") == CurrentVersionIdentifier();
}

bool WhatsNewManager::ShouldShowPopup() const {
  return IsEnabledFromServer() && mainProgression.GetFarthestUnlockedLevelHumanNumber() >= Config().LevelNrRequired &&
         !DidShowInThisVersion();
}

void WhatsNewManager::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (ShouldShowPopup()) popupFlow.AddPopup(ShowPopup());
}

Routine WhatsNewManager::ShowPopup() {
  // Stored before the view opens, so that leaving the game on it does not bring it back.
  QuorvelPlayerPrefs::SetString(kShownKey, CurrentVersionIdentifier());
  const auto view = UIViewManager::Instance().ShowView<WhatsNewView>();
  co_yield view.WaitForClose();
}

void WhatsNewView::Describe(TypeBuilder<WhatsNewView>& type) {
  type.FullName("WhatsNewView").Base<views::UIView>().Handler("Dismiss", &WhatsNewView::Dismiss);
}

}  // namespace tobrin::features
