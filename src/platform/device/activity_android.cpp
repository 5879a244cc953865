/*
 * Finds the activity plugin through the native bridge and answers questions about the device from
 * it. Plugin() looks it up at each call and falls back to a default-constructed one, so callers
 * need no null check.
 */
#include "platform/device/activity_android.h"

#include <cmath>

#include <fmt/format.h>

#include "base/diagnostics.h"

namespace tobrin::platform {

bool AndroidPluginManager::IsOnAndroid() { return sdk::NativeBridge::Find<sdk::ActivityPlugin>() != nullptr; }

void AndroidPluginManager::ReportMissing(std::string_view className) {
  // Off Android a missing plugin is normal and goes unreported.
  if (IsOnAndroid()) ReportError(fmt::format("Failed to get plugin named {}", className));
}

sdk::ActivityPlugin& ActivityAndroid::Plugin() {
  static sdk::ActivityPlugin absent;
  const auto installed = sdk::NativeBridge::Find<sdk::ActivityPlugin>();
  return installed ? *installed : absent;
}

// The diagonal: 3 by 4 inches gives 5.
float DeviceUtilsAndroid::GetScreenInches() { return std::hypot(GetWidthInches(), GetHeightInches()); }

int DeviceUtilsAndroid::GetSystemSetting(std::string_view settingName, int defaultValue) {
  return ActivityAndroid::Plugin().SystemSetting(settingName).value_or(defaultValue);
}

const sdk::DisplayMetrics& DeviceUtilsAndroid::Metrics() {
  // Read once and kept. GetRotation asks the plugin itself, since this copy would not follow a
  // turn.
  static const sdk::DisplayMetrics metrics = ActivityAndroid::Plugin().Display();
  return metrics;
}

}  // namespace tobrin::platform
