#include "events/leveldash/level_dash_cloud.h"

#include "boot/fibers/fiber.h"

namespace tobrin::events::leveldash {
namespace {

using cloud::ReturnCode;

// Join and status answer alike.
void Update(const LevelDashUpdateResultDelegate& callback,
            const cloud::CloudResponse<cloud::LevelDashResult>* response) {
  if (!response) return callback(ReturnCode::MissingDeviceInContext, "", std::nullopt, std::nullopt, std::nullopt);
  if (!response->WasSuccessful()) {
    return callback(response->GetReturnCode(), "", std::nullopt, std::nullopt, std::nullopt);
  }
  const cloud::LevelDashResult& result = *response->GetResult();
  const cloud::LevelDashCompetitorsDTO competitors = result.Competitors.value_or(cloud::LevelDashCompetitorsDTO());
  callback(std::nullopt, result.FeatureId, result.Entry ? std::optional(Entry::From(*result.Entry)) : std::nullopt,
           LevelDashCloud::ConvertEntries(competitors.Entries), LevelDashCloud::ConvertCloudUsers(competitors.Users));
}

}  // namespace

void Entry::Describe(TypeBuilder<Entry>& type) {
  type.FullName("QuorvelModules.PuzzleGames.LevelDash.Entry")
      .Json("userId", &Entry::UserId)
      .Json("deviceId", &Entry::DeviceId)
      .Json("maxLevel", &Entry::MaxLevel);
  type.Json("tournamentId", &Entry::TournamentId);
}

Entry Entry::From(const cloud::LevelDashEntryDTO& entry) {
  // The group id is narrowed to its low 32 bits, as it was always stored.
  return {entry.UserId, entry.DeviceId, entry.MaxLevel,
          static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(entry.TournamentId)))};
}

bool Entry::IsOwnedByDeviceOrUser(std::string_view deviceId, std::string_view userId) const {
  return (!UserId.empty() && UserId == userId) || (!DeviceId.empty() && DeviceId == deviceId);
}

std::vector<cloud::CloudUser> LevelDashCloud::ConvertCloudUsers(const std::vector<cloud::CloudUserDTO>& users) {
  std::vector<cloud::CloudUser> converted;
  for (const cloud::CloudUserDTO& user : users) {
    converted.push_back({.CloudId = user.Id,
                         .ExternalId = user.ExternalId,
                         .DisplayName = user.DisplayName,
                         .PushEnabled = user.PushEnabled});
  }
  return converted;
}

std::vector<Entry> LevelDashCloud::ConvertEntries(const std::vector<cloud::LevelDashEntryDTO>& entries) {
  std::vector<Entry> converted;
  for (const cloud::LevelDashEntryDTO& entry : entries) converted.push_back(Entry::From(entry));
  return converted;
}

template <class Request>
Routine LevelDashCloud::Send(bool LevelDashCloud::* isSent, typename Request::Parameters parameters,
                             cloud::RequestPriority priority,
                             std::function<void(const cloud::CloudResponse<typename Request::Result>*)> answer) {
  if (this->*isSent) co_return;
  co_yield Fiber::OnExit{[this, isSent] { this->*isSent = false; }};
  this->*isSent = true;
  if (!account.HasValidCloudDevice()) {
    answer(nullptr);
    co_return;
  }
  auto request = requestFactory.Create<Request>(parameters, priority);
  co_yield request.Execute();
  const auto response = request.GetResponse();
  answer(&response);
}

Routine LevelDashCloud::SendJoinRequest(std::string requestedFeatureId, int completedLevelHumanNumber,
                                        LevelDashUpdateResultDelegate responseCallback) {
  cloud::LevelDashJoinParameters parameters;
  parameters.FeatureId = std::move(requestedFeatureId);
  parameters.Level = completedLevelHumanNumber;
  return Send<cloud::LevelDashJoinRequest>(
      &LevelDashCloud::hasSentJoinRequest, parameters, cloud::RequestPriority::Default,
      [callback = std::move(responseCallback)](const auto* response) { Update(callback, response); });
}

Routine LevelDashCloud::SendGetStatusRequest(std::string requestedFeatureId,
                                             LevelDashUpdateResultDelegate responseCallback) {
  cloud::LevelDashStatusParameters parameters;
  parameters.FeatureId = std::move(requestedFeatureId);
  return Send<cloud::LevelDashStatusRequest>(
      &LevelDashCloud::hasSentStatusRequest, parameters, cloud::RequestPriority::Interactive,
      [callback = std::move(responseCallback)](const auto* response) { Update(callback, response); });
}

Routine LevelDashCloud::SendSubmitScore(std::string requestedFeatureId, int completedLevelHumanNumber,
                                        LevelDashSubmitScoreResultDelegate responseCallback) {
  cloud::LevelDashSubmitParameters parameters;
  parameters.FeatureId = std::move(requestedFeatureId);
  parameters.LevelId = completedLevelHumanNumber;
  return Send<cloud::LevelDashSubmitScoreRequest>(&LevelDashCloud::hasSentSubmitScoreRequest, parameters,
                                                  cloud::RequestPriority::Interactive,
                                                  [callback = std::move(responseCallback)](const auto* response) {
                                                    if (!response)
                                                      return callback(ReturnCode::MissingDeviceInContext, "");
                                                    if (!response->WasSuccessful())
                                                      return callback(response->GetReturnCode(), "");
                                                    callback(std::nullopt, response->GetResult()->FeatureId);
                                                  });
}

Routine LevelDashCloud::SendGetRewardStatusRequest(std::string requestedFeatureId,
                                                   LevelDashGetRewardStatusResultDelgate responseCallback) {
  cloud::LevelDashStatusParameters parameters;
  parameters.FeatureId = std::move(requestedFeatureId);
  return Send<cloud::LevelDashRewardStatusRequest>(
      &LevelDashCloud::hasSentRewardStatusRequest, parameters, cloud::RequestPriority::Interactive,
      [callback = std::move(responseCallback)](const auto* response) {
        if (!response)
          return callback(ReturnCode::MissingDeviceInContext, RewardStatus::Unknown, std::nullopt, std::nullopt);
        if (!response->WasSuccessful()) {
          return callback(response->GetReturnCode(), RewardStatus::Unknown, std::nullopt, std::nullopt);
        }
        const cloud::LevelDashResult& result = *response->GetResult();
        const auto competitors = result.Competitors.value_or(cloud::LevelDashCompetitorsDTO());
        callback(std::nullopt, result.RewardStatus, ConvertEntries(competitors.Entries),
                 ConvertCloudUsers(competitors.Users));
      });
}

}  // namespace tobrin::events::leveldash
