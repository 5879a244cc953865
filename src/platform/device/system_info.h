#pragma once

#include <optional>
#include <string>

#include "platform/device/system_info_helper.h"
#include "platform/device/version_name.h"

namespace tobrin::platform {

// The facts of SystemInfoHelper as a service. A test overrides the few that matter to it.
class ISystemInfo {
 public:
  virtual ~ISystemInfo() = 0;

  virtual std::string GetDevice() const { return Helper::Device(); }
  virtual std::string GetModel() const { return Helper::Model(); }
  virtual std::string GetManufacturer() const { return Helper::Manufacturer(); }
  virtual std::string GetDeviceType() const { return Helper::DeviceType(); }
  virtual bool IsKindleFire() const { return Helper::IsKindleFire(); }
  virtual bool IsHuawei() const { return Helper::IsHuawei(); }
  virtual bool IsTablet() const { return Helper::IsTablet(); }
  virtual bool IsLowMemoryDevice() const { return Helper::IsLowMemoryDevice(); }
  virtual bool IsLowPerformanceDevice() const { return Helper::IsLowPerformanceDevice(); }
  virtual std::string GetDeviceOperatingSystemVersion() const { return Helper::GetDeviceOperatingSystemVersion(); }
  virtual VersionName GetOperatingSystemVersion() const;
  virtual std::string GetCurrentLocale() const { return Helper::GetCurrentLocale(); }
  virtual std::string GetLocaleCountryCode() const { return Helper::GetLocaleCountryCode(); }

  virtual std::string GetDeviceId() const { return Helper::DeviceID(); }
  virtual std::string GetAppSetId() const { return Helper::GetAppSetId(); }
  virtual std::string GetAndroidId() const { return Helper::GetAndroidId(); }
  virtual std::string GetAid() const { return Helper::AID(); }
  virtual std::string GetAdvertisingId() const { return Helper::AdvertisingId(); }
  virtual std::string GetAdvertisingIdType() const { return Helper::AdvertisingIdType(); }
  virtual bool GetAdTrackingEnabled() const { return Helper::AdTrackingEnabled(); }
  virtual std::string GetIfa() const { return Helper::IFA(); }
  virtual std::optional<std::string> GetIfv() const { return Helper::IFV(); }

  virtual std::string GetPackageName() const { return Helper::BundleIdentifier(); }
  virtual std::string GetVersionCode() const { return Helper::BundleVersion(); }
  virtual std::string GetVersionName() const { return Helper::BundleShortVersion(); }
  int GetMajorVersion() const { return Helper::ParseMajorVersion(GetVersionName()); }
  int GetMinorVersion() const { return Helper::ParseMinorVersion(GetVersionName()); }
  int GetPatchVersion() const { return Helper::ParsePatchVersion(GetVersionName()); }
  virtual std::string GetSignature() const { return Helper::Signature(); }
  virtual std::string GetStore() const { return Helper::GetStore(); }
  virtual Environment GetEnvironment() const { return Helper::GetEnvironment(); }
  virtual PackageType GetPackageType() const { return Helper::GetPackageType(); }
  virtual bool IsEditor() const { return Helper::IsEditor(); }
  virtual bool IsCheatMode() const { return Helper::IsCheatMode(); }

 private:
  using Helper = SystemInfoHelper;
};

class SystemInfo : public ISystemInfo {};

}  // namespace tobrin::platform
