/*
 * Settles the time of the first start once, in the constructor, and afterwards measures from that
 * fixed point. A stored time wins; without one, the earliest of now and the times under the older
 * names is saved and used from then on.
 */
#include "platform/time/install_time.h"

#include <algorithm>
#include <utility>

#include "platform/storage/local_storage_string.h"

namespace tobrin::platform {
namespace {

constexpr std::string_view kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";
constexpr std::string_view kStoreName = "InstallTimeTrackingFirstInstallTime";
constexpr std::string_view kOldStoreNames[] = {"FeatureManagerFirstInstallTime", "AdProviderManagerFirstInstallTime"};

std::optional<DateTime> LoadTime(std::string_view name) {
  return DateTime::TryParseExact(PlayerPrefsSignedString("", name).Load(), kDateTimeFormat);
}

DateTime LoadOrRecord(DateTime now) {
  if (const std::optional<DateTime> stored = LoadTime(kStoreName)) return *stored;
  // Going through whole seconds drops the fraction, which the stored format cannot hold, so this
  // session and later ones count from the same instant.
  DateTime earliest = DateTime::FromUnixSeconds(now.ToUnixSeconds());
  for (const std::string_view name : kOldStoreNames) earliest = std::min(earliest, LoadTime(name).value_or(earliest));
  PlayerPrefsSignedString("", kStoreName).Save(earliest.ToString(kDateTimeFormat));
  return earliest;
}

}  // namespace

// The parameter has been moved from by the time firstInstall is set, hence this->clock. It relies
// on clock being declared before firstInstall.
InstallTime::InstallTime(std::shared_ptr<const IQuorvelDateTime> clock)
    : clock(std::move(clock)), firstInstall(LoadOrRecord(this->clock->UtcNow())) {}

int InstallTime::GetSecondsSinceFirstInstall() const {
  const int64_t seconds = (clock->UtcNow() - firstInstall).ticks / TimeSpan::kTicksPerSecond;
  return std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX);
}

}  // namespace tobrin::platform
