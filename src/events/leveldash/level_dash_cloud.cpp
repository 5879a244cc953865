/*
 * Turns four calls of the level dash into web service requests that share one path. Each public
 * send fills in its parameters, names the flag that guards its kind and passes Send a small
 * adapter; Send runs the request as the device, and the adapter unpacks the answer into the
 * caller's callback. The flags are the only state that changes here, and each is set just while
 * its request runs.
 */
#include "events/leveldash/level_dash_cloud.h"

#include "boot/fibers/fiber.h"
#include "events/competitions/competition_cloud.h"

namespace tobrin::events::leveldash {

using cloud::ReturnCode;
using competitions::Answer;

void Entry::Describe(TypeBuilder<Entry>& type) {
  type.FullName("QuorvelModules.PuzzleGames.LevelDash.Entry")
      .Json("userId", &Entry::UserId)
      .Json("deviceId", &Entry::DeviceId)
      .Json("maxLevel", &Entry::MaxLevel);
  type.Json("tournamentId", &Entry::TournamentId);
}

// An id of 4294967301, which is 2^32 + 5, is stored as 5, and one of 2147483648 comes out
// negative, so the stored number cannot be turned back into the full id.
Entry Entry::From(const cloud::LevelDashEntryDTO& entry) {
  // The group id is narrowed to its low 32 bits, as it was always stored.
  return {entry.UserId, entry.DeviceId, entry.MaxLevel,
          static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(entry.TournamentId)))};
}

bool Entry::IsOwnedByDeviceOrUser(std::string_view deviceId, std::string_view userId) const {
  // The order flips between the two pairs: the entry's ids go in as user then device, the asked
  // ones as device then user.
  return competitions::IsOwnedBy(UserId, DeviceId, deviceId, userId);
}

std::vector<cloud::CloudUser> LevelDashCloud::ConvertCloudUsers(const std::vector<cloud::CloudUserDTO>& users) {
  return competitions::ConvertUsers(users);
}

std::vector<Entry> LevelDashCloud::ConvertEntries(const std::vector<cloud::LevelDashEntryDTO>& entries) {
  return competitions::ConvertEntries<Entry>(entries);
}

// The flag comes in as a pointer to member, so one body serves every kind while each kind blocks
// only itself: a join can run beside a status request.
template <class Request>
Routine LevelDashCloud::Send(bool LevelDashCloud::* isSent, typename Request::Parameters parameters,
                             cloud::RequestPriority priority,
                             std::function<void(Answer<typename Request::Result>)> answer) {
  // A second call leaves before the exit action below is set up; otherwise its end would clear the
  // flag of the request still running.
  if (this->*isSent) co_return;
  // Clearing is arranged before the flag is set, so that a stop in between cannot leave the kind
  // blocked.
  co_yield Fiber::OnExit{[this, isSent] { this->*isSent = false; }};
  this->*isSent = true;
  co_yield competitions::SendAsDevice<Request>(&account, &requestFactory, std::move(parameters), priority,
                                               ReturnCode::MissingDeviceInContext, std::move(answer));
}

Routine LevelDashCloud::SendJoinRequest(std::string requestedFeatureId, int completedLevelHumanNumber,
                                        LevelDashUpdateResultDelegate responseCallback) {
  cloud::LevelDashJoinParameters parameters;
  parameters.FeatureId = std::move(requestedFeatureId);
  parameters.Level = completedLevelHumanNumber;
  // This is a plain function that returns the routine, so the parameters go in by value and the
  // callback is moved into the adapter to outlive this call.
  return Send<cloud::LevelDashJoinRequest>(&LevelDashCloud::hasSentJoinRequest, parameters,
                                           cloud::RequestPriority::Default,
                                           [callback = std::move(responseCallback)](const auto& answer) {
                                             competitions::AnswerGroup<Entry>(answer, callback);
                                           });
}

Routine LevelDashCloud::SendGetStatusRequest(std::string requestedFeatureId,
                                             LevelDashUpdateResultDelegate responseCallback) {
  cloud::LevelDashStatusParameters parameters;
  parameters.FeatureId = std::move(requestedFeatureId);
  return Send<cloud::LevelDashStatusRequest>(&LevelDashCloud::hasSentStatusRequest, parameters,
                                             cloud::RequestPriority::Interactive,
                                             [callback = std::move(responseCallback)](const auto& answer) {
                                               competitions::AnswerGroup<Entry>(answer, callback);
                                             });
}

Routine LevelDashCloud::SendSubmitScore(std::string requestedFeatureId, int completedLevelHumanNumber,
                                        LevelDashSubmitScoreResultDelegate responseCallback) {
  cloud::LevelDashSubmitParameters parameters;
  parameters.FeatureId = std::move(requestedFeatureId);
  parameters.LevelId = completedLevelHumanNumber;
  return Send<cloud::LevelDashSubmitScoreRequest>(&LevelDashCloud::hasSentSubmitScoreRequest, parameters,
                                                  cloud::RequestPriority::Interactive,
                                                  [callback = std::move(responseCallback)](const auto& answer) {
                                                    // The error branch returns first because the result
                                                    // is read only on success.
                                                    if (answer.error) return callback(answer.error, "");
                                                    callback(std::nullopt, answer.result->FeatureId);
                                                  });
}

Routine LevelDashCloud::SendGetRewardStatusRequest(std::string requestedFeatureId,
                                                   LevelDashGetRewardStatusResultDelgate responseCallback) {
  cloud::LevelDashStatusParameters parameters;
  parameters.FeatureId = std::move(requestedFeatureId);
  return Send<cloud::LevelDashRewardStatusRequest>(
      &LevelDashCloud::hasSentRewardStatusRequest, parameters, cloud::RequestPriority::Interactive,
      [callback = std::move(responseCallback)](const auto& answer) {
        if (answer.error) return callback(answer.error, RewardStatus::Unknown, std::nullopt, std::nullopt);
        auto group = competitions::Group<Entry>::From(*answer.result);
        // The lists can be moved out because the group was built here for this answer alone.
        callback(std::nullopt, answer.result->RewardStatus, std::move(group.entries), std::move(group.users));
      });
}

}  // namespace tobrin::events::leveldash
