#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/activity/activity_plugin.h"

namespace tobrin::platform {

class AndroidPluginManager {
 public:
  // Null when the plugin is missing, which on Android is reported as an error.
  template <class Interface>
  static std::shared_ptr<Interface> GetPlugin() {
    std::shared_ptr<Interface> plugin = sdk::NativeBridge::Find<Interface>();
    if (!plugin) ReportMissing(Interface::kClassName);
    return plugin;
  }

  // On Android, or under the desktop's stand-in for it.
  static bool IsOnAndroid();

 private:
  static void ReportMissing(std::string_view className);
};

// Questions and requests to the activity. Off Android they get fixed answers and do nothing.
class ActivityAndroid {
 public:
  static sdk::ActivityPlugin& Plugin();
  // The game reads these through SystemInfoHelper.
  static const sdk::ActivityFacts& Facts() { return Plugin().facts; }

  static bool IsPackageInstalled(std::string_view packageName) { return Plugin().IsPackageInstalled(packageName); }
  static void LaunchOtherApp(std::string_view packageName, std::string_view url = {}) {
    Plugin().LaunchOtherApp(packageName, url);
  }

  // The answer is ActivityManager::OnRequestPermissionsResultEvent.
  static void RequestPermissions(const std::vector<std::string>& permissions, int requestCode) {
    Plugin().RequestPermissions(permissions, requestCode);
  }
  static bool CheckSelfPermission(std::string_view permission) { return Plugin().CheckSelfPermission(permission); }
  static bool ShouldShowRequestPermissionRationale(std::string_view permission) {
    return Plugin().ShouldShowRequestPermissionRationale(permission);
  }

  static bool ExternalStorageAvailable() { return Plugin().Storage().externalAvailable; }
  static int64_t GetAvailableInternalStorageSize() { return Plugin().Storage().availableInternal; }
  static int64_t GetTotalInternalStorageSize() { return Plugin().Storage().totalInternal; }
  static int64_t GetAvailableExternalStorageSize() { return Plugin().Storage().availableExternal; }
  static int64_t GetTotalExternalStorageSize() { return Plugin().Storage().totalExternal; }
};

// The display and the system's settings.
class DeviceUtilsAndroid {
 public:
  static int GetWidthPixels() { return Metrics().widthPixels; }
  static int GetHeightPixels() { return Metrics().heightPixels; }
  static float GetXDPI() { return Metrics().xdpi; }
  static float GetYDPI() { return Metrics().ydpi; }
  static float GetWidthInches() { return GetWidthPixels() / GetXDPI(); }
  static float GetHeightInches() { return GetHeightPixels() / GetYDPI(); }
  static float GetScreenInches();
  static int GetDensityDpi() { return Metrics().densityDpi; }
  static float GetDensity() { return Metrics().density; }
  // 0 to 3, in quarter turns.
  static int GetRotation() { return ActivityAndroid::Plugin().Display().rotation; }

  static int GetSystemSetting(std::string_view settingName, int defaultValue);
  static int GetAccelerometerRotation() { return GetSystemSetting("accelerometer_rotation", 0); }
  static int GetUserRotation(int defaultValue) { return GetSystemSetting("user_rotation", defaultValue); }
  static void OpenAppSettings() { ActivityAndroid::Plugin().OpenAppSettings(); }

  static int GetAPILevel() { return ActivityAndroid::Facts().apiLevel; }
  static sdk::MemoryInfo GetMemoryInfo() { return ActivityAndroid::Plugin().Memory(); }

 private:
  // As they were when first asked for.
  static const sdk::DisplayMetrics& Metrics();
};

}  // namespace tobrin::platform
