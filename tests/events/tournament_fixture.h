#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "accounts/account/account.h"
#include "base/date_time.h"
#include "base/text.h"
#include "engine/storage/preferences.h"

namespace tobrin::events {

inline const DateTime kStart = DateTime::FromUnixSeconds(1'800'000'000);

// A test starts on a device without what an earlier test of the same process stored: the tournament's state, its
// pending join and kept score, the registered device. A fixture lists it first among its bases.
struct ForgetTheDevice {
  ForgetTheDevice() { Preferences::Instance().DeleteAll(); }
};

struct FakeAccount final : accounts::IAccount {
  bool HasValidCloudDevice() const override { return !device.empty(); }
  std::optional<std::string> CloudDeviceCountryCode() const override { return "ZZ"; }
  std::optional<std::string> GetCloudDeviceId() const override {
    return device.empty() ? std::nullopt : std::optional(device);
  }
  std::optional<cloud::CloudUser> GetCloudUser() const override { return user; }

  std::string device = "me";
  std::optional<cloud::CloudUser> user;
};

// A service answer: each entry is a device id and its scores by level.
inline std::string Standings(std::vector<std::pair<std::string, std::string>> entries,
                             int64_t tournamentId = 10'000'001, int ends = 3600, std::string extra = "") {
  std::vector<std::string> rows;
  for (const auto& [device, scores] : entries) {
    rows.push_back(fmt::format(R"({{"userId": "", "deviceId": "{}", "scores": {}}})", device, scores));
  }
  return fmt::format(
      R"({{"returnCode": 0, "entries": [{}], "users": [], "periodId": 4, "tournamentId": {}, "ends": {},
          "closes": {}{}}})",
      Join(rows, ", "), tournamentId, ends, ends - 600, extra);
}

}  // namespace tobrin::events
