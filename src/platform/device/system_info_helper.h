#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/namespaces.h"
#include "base/type.h"

namespace tobrin::platform {

enum class Environment { Development, Production, Unknown };
enum class PackageType { Local, Inhouse, Store, Unknown };
enum class TrackingAuthorizationStatus { NotSupported = -1, NotDetermined, Restricted, Denied, Authorized };
void Describe(TypeBuilder<TrackingAuthorizationStatus>& type);

// Facts about the device and the installed app, for code that is handed no ISystemInfo. None of them fails: off
// Android the texts are empty. The identity of the device and of the app is kept once it is known.
class SystemInfoHelper {
 public:
  static std::string Device();
  static std::string Model();
  static std::string Manufacturer();
  static std::string DeviceType() { return IsKindleFire() ? "FireOS" : "Android"; }
  static bool IsKindleFire();
  static bool IsHuawei();
  static bool IsTablet();
  static bool IsLowMemoryDevice() { return false; }
  static bool IsLowPerformanceDevice() { return false; }
  static std::string GetDeviceOperatingSystemVersion() { return {}; }
  static std::string GetCurrentLocale();
  static std::string GetLocaleCountryCode();

  static std::string DeviceID();
  static std::string GetAppSetId();
  static std::string GetAndroidId();
  static std::string AID();
  static std::string AdvertisingId() { return AID(); }
  static std::string AdvertisingIdType();
  static bool AdTrackingEnabled();
  static std::string IFA() { return {}; }
  static std::optional<std::string> IFV() { return std::nullopt; }
  static TrackingAuthorizationStatus GetTrackingAuthorizationStatus() {
    return TrackingAuthorizationStatus::NotSupported;
  }

  // The package name, the version code and the version name.
  static std::string BundleIdentifier();
  static std::string BundleVersion();
  static std::string BundleShortVersion();
  static std::string Signature();
  static std::string GetStore() { return "google"; }
  static std::string GetStoreName() { return GetStore(); }
  static Environment GetEnvironment() { return Environment::Production; }
  static PackageType GetPackageType() { return PackageType::Store; }
  static bool IsEditor() { return false; }
  static bool IsCheatMode() { return false; }

  // These count from both ends and are meant for versions of three numbers: "1.4" has the minor 1 and the patch 4.
  static int ParseMajorVersion(std::string_view version);
  static int ParseMinorVersion(std::string_view version);
  static int ParsePatchVersion(std::string_view version);
  static std::string ParseMajorAndMinorVersion(std::string_view version);
  static std::string MajorAndMinorVersion() { return ParseMajorAndMinorVersion(BundleShortVersion()); }

  // Whether that part of the version is the app's own.
  static bool IsMajorVersionMatch(std::string_view version);
  static bool IsMinorVersionMatch(std::string_view version);
  static bool IsPatchVersionMatch(std::string_view version);
  static bool IsMajorAndMinorVersionMatch(std::string_view version);
};

}  // namespace tobrin::platform
