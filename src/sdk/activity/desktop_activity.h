#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/activity/activity_plugin.h"
#include "sdk/native/stand_in_state.h"

namespace tobrin::sdk {

// The activity of a phone, played by the desktop: the window's focus is its life cycle, the environment its locale, and
// sheets on the system overlay its dialogs. Its identifiers and permissions are kept in stand-ins/activity.json, where
// a list "installedPackages" can name the other apps that it has. A link to the store page of an app
// ("market://details?id=" and its package) shows that page as a sheet, whose "Install" adds the app to that list.
class DesktopActivity final : public ActivityPlugin {
 public:
  static constexpr std::string_view kPackageName = "com.vashtor.tobrinnomwick";
  static constexpr std::string_view kVersionName = "1.0.0";
  static constexpr int kVersionCode = 1;

  // Before the boot. A new device makes up its identifiers, from `deviceSeed` when that is given. The installed app
  // reports `versionName`, so that a start with another one plays an update.
  static std::shared_ptr<DesktopActivity> Install(const std::filesystem::path& dataFolder,
                                                  std::string_view deviceSeed = {},
                                                  std::string_view versionName = kVersionName);
  DesktopActivity(const std::filesystem::path& dataFolder, std::string_view deviceSeed,
                  std::string_view versionName = kVersionName);

  StorageSizes Storage() const override;
  DisplayMetrics Display() const override;
  // Those of a phone's screen of that many pixels.
  static DisplayMetrics DisplayOf(int widthPixels, int heightPixels);
  MemoryInfo Memory() const override;
  std::optional<int> SystemSetting(std::string_view name) const override;
  void OpenAppSettings() override;

  bool IsPackageInstalled(std::string_view packageName) const override;
  void LaunchOtherApp(std::string_view packageName, std::string_view url) override;
  void InstallPackage(const std::string& packageName);

  // As on a phone, the second refusal is final until the app's settings lift it.
  void RequestPermissions(const std::vector<std::string>& permissions, int requestCode) override;
  bool CheckSelfPermission(std::string_view permission) const override;
  bool ShouldShowRequestPermissionRationale(std::string_view permission) const override;

  // Reopens the running game, as a link or a notification does. The URL may be empty.
  static void DeliverIntent(const std::string& url);

 private:
  void ShowStorePage(const std::string& url);
  std::string PermissionState(std::string_view permission) const;
  void SetPermissionState(const std::string& permission, std::string_view value);
  void AnswerPermissions(const std::vector<std::string>& permissions, bool granted);

  std::filesystem::path dataFolder;
  StandInState state;
};

}  // namespace tobrin::sdk
