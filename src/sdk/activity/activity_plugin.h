#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/native/native_bridge.h"

namespace tobrin::sdk {

// What the activity knows about the device and the app. The defaults are the answers off Android.
struct ActivityFacts {
  std::string manufacturer = {};
  std::string model = {};
  std::string device = {};
  // The engine's own descriptions: "Maker Model" and "Android OS 12 / API-31".
  std::string deviceModel = {};
  std::string operatingSystem = {};
  int apiLevel = 0;

  std::string packageName = {};
  int packageVersionCode = -1;
  std::string packageVersionName = {};
  std::string signature = {};

  std::string uniqueGlobalDeviceIdentifier = {};
  std::string appSetId = {};
  std::string androidId = {};
  bool isAdvertisingInfoAvailable = true;
  bool isAdTrackingEnabled = true;
  std::string advertisingId = {};
  std::string advertisingIdType = {};

  std::string currentLocale = {};
  std::string localeCountryCode = {};
};

// In bytes.
struct StorageSizes {
  bool externalAvailable = false;
  int64_t availableInternal = -1;
  int64_t totalInternal = -1;
  int64_t availableExternal = -1;
  int64_t totalExternal = -1;
};

struct DisplayMetrics {
  int widthPixels = 0;
  int heightPixels = 0;
  float xdpi = 160;
  float ydpi = 160;
  int densityDpi = 160;
  float density = 1;
  int rotation = 0;  // in quarter turns
};

struct MemoryInfo {
  int64_t availMem = 0;
  bool lowMemory = false;
  int64_t threshold = 0;
  int64_t totalMem = 0;
};

// The activity that the game runs in, and the system around it. It sends its life cycle to the receiver `kReceiver`:
// "onResume", "onOpenUrl", "onNewIntent", "onWindowFocusChanged", "onRequestPermissionsResult" and "onTrimMemory".
//
// As it stands here it is the activity of a platform that has none.
class ActivityPlugin : public NativePlugin {
 public:
  static constexpr std::string_view kClassName = "com.quorvel.activity.ActivityPlugin";
  static constexpr const char* kReceiver = "ActivityManager";

  virtual StorageSizes Storage() const { return {}; }
  virtual DisplayMetrics Display() const { return {}; }
  virtual MemoryInfo Memory() const { return {}; }
  virtual std::optional<int> SystemSetting(std::string_view) const { return std::nullopt; }
  virtual void OpenAppSettings() {}

  virtual bool IsPackageInstalled(std::string_view) const { return false; }
  virtual void LaunchOtherApp(std::string_view /*packageName*/, std::string_view /*url*/) {}

  virtual void RequestPermissions(const std::vector<std::string>&, int /*requestCode*/) {}
  virtual bool CheckSelfPermission(std::string_view) const { return false; }
  virtual bool ShouldShowRequestPermissionRationale(std::string_view) const { return false; }

  ActivityFacts facts;
};

}  // namespace tobrin::sdk
