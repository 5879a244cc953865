#include "platform/device/system_info_helper.h"

#include <fmt/format.h>

#include "base/text.h"
#include "base/type_builder.h"
#include "platform/device/activity_android.h"
#include "platform/device/version_name.h"

namespace tobrin::platform {
namespace {

constexpr float kLargestPhoneInches = 6.5f;

struct {
  std::string deviceId, manufacturer, bundleIdentifier, bundleVersion, bundleShortVersion;
} cache;

const sdk::ActivityFacts& Facts() { return ActivityAndroid::Facts(); }

// An empty answer is asked for again.
const std::string& Kept(std::string& kept, const std::string& answer) {
  if (kept.empty()) kept = answer;
  return kept;
}

// A dot in first place separates nothing.
bool Separates(size_t dot) { return dot != std::string_view::npos && dot > 0; }

std::string_view Before(std::string_view text, size_t dot) { return Separates(dot) ? text.substr(0, dot) : text; }

std::string_view AfterLastDot(std::string_view text) {
  const size_t dot = text.rfind('.');
  return Separates(dot) ? text.substr(dot + 1) : text;
}

}  // namespace

void Describe(TypeBuilder<TrackingAuthorizationStatus>& type) {
  using enum TrackingAuthorizationStatus;
  type.Values({{"NotSupported", NotSupported},
               {"NotDetermined", NotDetermined},
               {"Restricted", Restricted},
               {"Denied", Denied},
               {"Authorized", Authorized}});
}

std::string SystemInfoHelper::Device() { return Facts().device; }
std::string SystemInfoHelper::Model() { return Facts().model; }
std::string SystemInfoHelper::Manufacturer() { return Kept(cache.manufacturer, Facts().manufacturer); }

bool SystemInfoHelper::IsKindleFire() {
  const std::string& model = Facts().deviceModel;
  return Manufacturer() == "Amazon" && (model == "Amazon Kindle Fire" || model.starts_with("Amazon KF"));
}

bool SystemInfoHelper::IsHuawei() { return EqualsIgnoreCase(Manufacturer(), "huawei"); }
bool SystemInfoHelper::IsTablet() { return DeviceUtilsAndroid::GetScreenInches() > kLargestPhoneInches; }
std::string SystemInfoHelper::GetCurrentLocale() { return Facts().currentLocale; }
std::string SystemInfoHelper::GetLocaleCountryCode() { return Facts().localeCountryCode; }

std::string SystemInfoHelper::DeviceID() { return Kept(cache.deviceId, Facts().uniqueGlobalDeviceIdentifier); }
std::string SystemInfoHelper::GetAppSetId() { return Facts().appSetId; }
std::string SystemInfoHelper::GetAndroidId() { return Facts().androidId; }
std::string SystemInfoHelper::AID() { return Facts().isAdvertisingInfoAvailable ? Facts().advertisingId : ""; }
std::string SystemInfoHelper::AdvertisingIdType() { return Facts().advertisingIdType; }

bool SystemInfoHelper::AdTrackingEnabled() {
  return !Facts().isAdvertisingInfoAvailable || Facts().isAdTrackingEnabled;
}

std::string SystemInfoHelper::BundleIdentifier() { return Kept(cache.bundleIdentifier, Facts().packageName); }
std::string SystemInfoHelper::BundleVersion() { return Kept(cache.bundleVersion, ToText(Facts().packageVersionCode)); }
std::string SystemInfoHelper::BundleShortVersion() {
  return Kept(cache.bundleShortVersion, Facts().packageVersionName);
}
std::string SystemInfoHelper::Signature() { return Facts().signature; }

int SystemInfoHelper::ParseMajorVersion(std::string_view version) {
  return VersionName::ParseComponent(Before(version, version.find('.')));
}

int SystemInfoHelper::ParseMinorVersion(std::string_view version) {
  return VersionName::ParseComponent(AfterLastDot(Before(version, version.rfind('.'))));
}

int SystemInfoHelper::ParsePatchVersion(std::string_view version) {
  return VersionName::ParseComponent(AfterLastDot(version));
}

std::string SystemInfoHelper::ParseMajorAndMinorVersion(std::string_view version) {
  return fmt::format("{}.{}", ParseMajorVersion(version), ParseMinorVersion(version));
}

bool SystemInfoHelper::IsMajorVersionMatch(std::string_view version) {
  return ParseMajorVersion(version) == ParseMajorVersion(BundleShortVersion());
}

bool SystemInfoHelper::IsMinorVersionMatch(std::string_view version) {
  return ParseMinorVersion(version) == ParseMinorVersion(BundleShortVersion());
}

bool SystemInfoHelper::IsPatchVersionMatch(std::string_view version) {
  return ParsePatchVersion(version) == ParsePatchVersion(BundleShortVersion());
}

bool SystemInfoHelper::IsMajorAndMinorVersionMatch(std::string_view version) {
  return ParseMajorAndMinorVersion(version) == MajorAndMinorVersion();
}

}  // namespace tobrin::platform
