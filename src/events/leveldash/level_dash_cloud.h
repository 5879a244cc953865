#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/account/account.h"
#include "base/routine.h"
#include "cloud/api/tournaments.h"
#include "cloud/request/cloud_request.h"
#include "cloud/request/return_code.h"
#include "cloud/user/cloud_user.h"
#include "events/competitions/competition_cloud.h"

// The level dash's side of its exchange with the game web service: joining a group, sending the farthest level,
// fetching the standing and asking for the final result.
namespace tobrin::events::leveldash {

// What the service says of the final result; stored as its number, with `Default` for nothing received yet.
using RewardStatus = cloud::LevelDashRewardStatus;

// One competitor of the group.
struct Entry {
  static void Describe(TypeBuilder<Entry>& type);
  static Entry From(const cloud::LevelDashEntryDTO& entry);

  // An entry with neither id belongs to nobody.
  bool IsOwnedByDeviceOrUser(std::string_view deviceId, std::string_view userId) const;

  bool operator==(const Entry&) const = default;

  std::string UserId;
  std::string DeviceId;
  int MaxLevel = 0;          // the farthest completed main level, counted from 1
  int32_t TournamentId = 0;  // the group
};

// The error is none on success, else the service's or the transport's code.
using LevelDashUpdateResultDelegate = std::function<void(
    std::optional<cloud::ReturnCode> error, const std::string& featureId, const std::optional<Entry>& entry,
    const std::optional<std::vector<Entry>>& entries, const std::optional<std::vector<cloud::CloudUser>>& users)>;
using LevelDashSubmitScoreResultDelegate =
    std::function<void(std::optional<cloud::ReturnCode> error, const std::string& featureId)>;
using LevelDashGetRewardStatusResultDelgate = std::function<void(
    std::optional<cloud::ReturnCode> error, RewardStatus rewardStatus, const std::optional<std::vector<Entry>>& entries,
    const std::optional<std::vector<cloud::CloudUser>>& users)>;

// Each kind of request is in flight at most once: a second one while the first runs ends without a callback. Each
// routine calls back at most once.
class LevelDashCloud {
 public:
  LevelDashCloud(const accounts::IAccount& account, cloud::IRequestFactory& requestFactory)
      : account(account), requestFactory(requestFactory) {}

  Routine SendJoinRequest(std::string requestedFeatureId, int completedLevelHumanNumber,
                          LevelDashUpdateResultDelegate responseCallback);
  Routine SendGetStatusRequest(std::string requestedFeatureId, LevelDashUpdateResultDelegate responseCallback);
  Routine SendSubmitScore(std::string requestedFeatureId, int completedLevelHumanNumber,
                          LevelDashSubmitScoreResultDelegate responseCallback);
  Routine SendGetRewardStatusRequest(std::string requestedFeatureId,
                                     LevelDashGetRewardStatusResultDelgate responseCallback);

  bool HasValidDevice() const { return account.HasValidCloudDevice(); }
  bool HasValidUser() const { return account.GetCloudUser().has_value(); }
  std::optional<cloud::CloudUser> CachedMe() const { return account.GetCloudUser(); }
  std::optional<std::string> CachedDevice() const { return account.GetCloudDeviceId(); }

  // Other players' users carry their name and outside id only: their signing secret is never kept.
  static std::vector<cloud::CloudUser> ConvertCloudUsers(const std::vector<cloud::CloudUserDTO>& users);
  static std::vector<Entry> ConvertEntries(const std::vector<cloud::LevelDashEntryDTO>& entries);

 private:
  // Runs a request of the kind that `isSent` guards, and hands on what came of it; without a device, the error is
  // MissingDeviceInContext.
  template <class Request>
  Routine Send(bool LevelDashCloud::* isSent, typename Request::Parameters parameters, cloud::RequestPriority priority,
               std::function<void(competitions::Answer<typename Request::Result>)> answer);

  const accounts::IAccount& account;
  cloud::IRequestFactory& requestFactory;
  bool hasSentJoinRequest = false;
  bool hasSentStatusRequest = false;
  bool hasSentSubmitScoreRequest = false;
  bool hasSentRewardStatusRequest = false;
};

}  // namespace tobrin::events::leveldash
