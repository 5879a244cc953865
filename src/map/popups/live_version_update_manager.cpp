/*
 * Compares the installed bundle version, read as a whole number, with the live version in the
 * configuration, and adds an update prompt to the popup flow when the installed one is smaller. A
 * missing configuration means no prompt. The prompt waits until its box is closed before it reads
 * the answer, and only a closing result of 0 leads to the store.
 */
#include "map/popups/live_version_update_manager.h"

#include <charconv>

#include "base/type_builder.h"
#include "engine/system/application.h"
#include "platform/configuration/records.h"
#include "platform/device/system_info_helper.h"
#include "views/dialogs/stock_views.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::map {

void LiveVersionUpdateManager::Describe(TypeBuilder<LiveVersionUpdateManager>& type) {
  type.FullName("LiveVersionUpdateManager");
}

void LiveVersionUpdateManager::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (ShouldShowPopup()) popupFlow.AddPopup(ShowPopup());
}

bool LiveVersionUpdateManager::ShouldShowPopup() const {
  const std::shared_ptr<const LiveVersionConfig> config = configurationManager.GetConfig<LiveVersionConfig>();
  if (!config) return false;
  const std::string installed = SystemInfoHelper::BundleVersion();
  int versionCode = 0;
  // The whole text must be one number that fits an int: "120" passes, while "1.20" stops at the
  // dot, leaves end short of the text and gives false.
  const auto [end, error] = std::from_chars(installed.data(), installed.data() + installed.size(), versionCode);
  if (error != std::errc() || end != installed.data() + installed.size()) return false;
  return versionCode < config->VersionNumber;
}

Routine LiveVersionUpdateManager::ShowPopup() {
  const auto box = UIViewManager::Instance().ShowView<views::MessageBoxView>(
      L::Get("New Version"), L::Get("New version available. Update now?"), L::Get("Update"), L::Get("Not Now"));
  co_yield box.WaitForClose();
  if (box.ClosingResult().TryAs<int>() == 0) {
    Application::OpenURL("market://details?id=" + SystemInfoHelper::BundleIdentifier());
  }
}

}  // namespace tobrin::map
