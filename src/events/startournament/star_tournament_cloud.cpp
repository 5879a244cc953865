/*
 * Keeps the player's star tournament in step with the web service: stars wait in the device's
 * preferences, go out under an id and are taken off once acknowledged, while standings come back
 * into the stored group. Join, Status, SubmitScore and GetRewardStatus wrap the request routines,
 * whose callbacks leave the answer in a shared holder that is read once the request has ended.
 * Flags stop joins, submissions and result requests from overlapping, and exit handlers clear
 * them. SyncStatusCr strings these steps together under a progress view and ends in the
 * leaderboard, a result or a message.
 */
#include "events/startournament/star_tournament_cloud.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/hash.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_ctrl.h"
#include "core/json/json_marks.h"
#include "engine/scene/time.h"
#include "events/competitions/competition_cloud.h"
#include "events/startournament/star_tournament_manager.h"
#include "liveops/manager/feature_manager.h"
#include "platform/facade/puzzle_game.h"
#include "platform/storage/player_prefs.h"
#include "views/localization/l.h"

namespace tobrin::events::startournament {

using cloud::ReturnCode;
using platform::PuzzleGame;
using platform::QuorvelPlayerPrefs;
using views::L;

namespace {

// A level gives at most three stars.
constexpr int kMostStarsOfALevel = 3;

}  // namespace

void Entry::Describe(TypeBuilder<Entry>& type) {
  type.FullName("QuorvelModules.PuzzleGames.StarTournament.Entry")
      .Json("userId", &Entry::UserId)
      .Json("deviceId", &Entry::DeviceId)
      .Json("stars", &Entry::Stars)
      .Json("maxLevel", &Entry::MaxLevel);
}

// The values are matched by position, so they must keep the order of the members. Both ids are
// strings, and swapping them would still compile.
Entry Entry::From(const cloud::StarTournamentEntryDTO& entry) {
  return {entry.UserId, entry.DeviceId, entry.Stars, entry.MaxLevel};
}

// The two pairs run in opposite order: the entry's user id comes before its device id, the
// player's device id before the user id.
bool Entry::IsOwnedByDeviceOrUser(std::string_view deviceId, std::string_view userId) const {
  return competitions::IsOwnedBy(UserId, DeviceId, deviceId, userId);
}

// The group is saved under these short names. A member can be renamed freely, but a changed short
// name no longer matches a group saved earlier.
void LocalPersistableState::Describe(TypeBuilder<LocalPersistableState>& type) {
  type.FullName("QuorvelModules.PuzzleGames.StarTournament.LocalPersistableState")
      .Mark(core::ObsoleteJsonName{{"cs"}})
      .Json("en", &LocalPersistableState::entry)
      .Json("ens", &LocalPersistableState::Entries)
      .Json("tcu", &LocalPersistableState::Users);
}

const cloud::CloudUser* LocalPersistableState::GetUser(std::string_view userId) const {
  return competitions::FindUser(Users, userId);
}

// The unsubmitted stars, the pending submission and the received result stay as they are; a caller
// that wants those cleared has to do so itself.
void StarTournamentLocalPersistedState::ResetLocalState() {
  SetHasReceivedFinalStatus(false);
  SetLocalState(LocalPersistableState());
}

int StarTournamentLocalPersistedState::PersistedUnsubmittedStars() {
  // A negative cache means that the preference has not been read. The clamp turns a stored -4 into
  // 0, which also keeps the cache from looking unread again.
  if (cachedUnsubmittedStars < 0)
    cachedUnsubmittedStars = std::max(0, QuorvelPlayerPrefs::GetInt(kUnsubmittedStarsKey));
  return cachedUnsubmittedStars;
}

void StarTournamentLocalPersistedState::SetPersistedUnsubmittedStars(int stars) {
  // Taking 3 stars off 2 stores 0. The cache and the preference get the same clamped value, so
  // they agree from the first write on.
  cachedUnsubmittedStars = std::max(0, stars);
  QuorvelPlayerPrefs::SetInt(kUnsubmittedStarsKey, cachedUnsubmittedStars);
}

std::optional<PendingSubmission> StarTournamentLocalPersistedState::PersistedPendingSubmission() const {
  // "STARS ID"
  const std::string text = QuorvelPlayerPrefs::GetSecuredString(kPendingSubmissionKey);
  const size_t space = text.find(' ');
  // A text without a space, or with nothing after it, counts as no submission.
  if (space == std::string::npos || space + 1 == text.size()) return std::nullopt;
  // The part before the space has to be a number of at least 0: "x abc" and "-1 abc" both give
  // none.
  const auto stars = TryParseInt(std::string_view(text).substr(0, space));
  if (!stars || *stars < 0) return std::nullopt;
  // Everything after the first space is the id, even if it holds further spaces.
  return PendingSubmission{.Id = text.substr(space + 1), .Stars = *stars};
}

void StarTournamentLocalPersistedState::SetPersistedPendingSubmission(
    const std::optional<PendingSubmission>& submission) {
  // The stars come first because the reader cuts at the first space: 3 stars under the id abc
  // become "3 abc".
  QuorvelPlayerPrefs::SetSecuredString(kPendingSubmissionKey,
                                       submission ? fmt::format("{} {}", submission->Stars, submission->Id) : "");
  QuorvelPlayerPrefs::Save();
}

int StarTournamentLocalPersistedState::ReceivedResult() const {
  // The fallback for a missing key is the mark for no result, so IsResultReceived stays false
  // until a result is stored.
  return QuorvelPlayerPrefs::GetInt(kResultKey, kDefaultPresentResult);
}

void StarTournamentLocalPersistedState::SetReceivedResult(int result) {
  QuorvelPlayerPrefs::SetInt(kResultKey, result);
}

bool StarTournamentLocalPersistedState::HasReceivedFinalStatus() const {
  return QuorvelPlayerPrefs::GetBool(kFinalStatusKey);
}

void StarTournamentLocalPersistedState::SetHasReceivedFinalStatus(bool received) {
  QuorvelPlayerPrefs::SetBool(kFinalStatusKey, received);
}

StarTournamentCloud::StarTournamentCloud(StarTournamentManager& manager,
                                         std::shared_ptr<const accounts::IAccount> account,
                                         cloud::IRequestFactory& requestFactory)
    : manager(manager), account(std::move(account)), requestFactory(requestFactory) {}

// The sync's routine uses this object's members, so its fiber must not outlive them. The exit
// handlers of the other routines test `alive` instead.
StarTournamentCloud::~StarTournamentCloud() { syncFiber.Terminate(); }

int StarTournamentCloud::ReceivedResult() const { return manager.LocalPersistedState().ReceivedResult(); }

void StarTournamentCloud::SetReceivedResult(int result) { manager.LocalPersistedState().SetReceivedResult(result); }

std::string StarTournamentCloud::FeatureId() const {
  const auto instance = manager.ActiveInstance();
  return instance ? instance->Id() : "";
}

std::string StarTournamentCloud::LocalDeviceId() const { return account ? competitions::OwnDeviceId(*account) : ""; }

std::string StarTournamentCloud::LocalUserId() const { return account ? competitions::OwnUserId(*account) : ""; }

void StarTournamentCloud::UpdateState(const std::optional<std::vector<Entry>>& entries,
                                      const std::optional<std::vector<cloud::CloudUser>>& users,
                                      const std::optional<Entry>& entry) {
  // The stored state knows none of the player's ids, so it is handed IsOwn to tell which entry is
  // the player's.
  manager.LocalPersistedState().UpdateLocalState(entries, users, entry,
                                                 [this](const Entry& candidate) { return IsOwn(candidate); });
}

void StarTournamentCloud::CountInOwnEntry(int stars, int level) {
  LocalPersistableState& state = manager.LocalPersistedState().LocalState();
  // With 10 stars and level 40 in the entry, 3 stars at level 42 make it 13 and 42. The level
  // never goes down, and an entry that is not the player's is left alone.
  const auto count = [&](Entry& entry) {
    if (!IsOwn(entry)) return;
    entry.Stars += stars;
    entry.MaxLevel = std::max(entry.MaxLevel, level);
  };
  // The player stands in the state twice, as the own entry and as a line of the group. Both are
  // raised before the one save, so they do not drift apart.
  count(state.entry);
  std::ranges::for_each(state.Entries, count);
  manager.LocalPersistedState().SaveLocalState();
}

// One step is taken per call, and the order decides: a tournament to join comes first, then the
// final standing of one that should end, and only otherwise is the joined instance noted.
void StarTournamentCloud::UpdateFeatureState() {
  if (!manager.FeatureEnabled()) return;
  if (manager.ShouldStartTournament()) {
    FiberCtrl::Pool().Run(Join(), true);
  } else if (manager.ShouldEndTournament() && !manager.LocalPersistedState().HasReceivedFinalStatus()) {
    // The flag becomes true only if the fetch succeeds. After a failure it stays false and a later
    // call asks again; after a success this branch is no longer taken.
    FiberCtrl::Pool().Run(Status(competitions::Guarded(
        alive, [this](CloudError error) { manager.LocalPersistedState().SetHasReceivedFinalStatus(!error); })));
  } else if (const auto instance = manager.ActiveInstance()) {
    const auto data = instance->GetCustomInstanceData<StarTournamentInstanceCustomData>();
    // Fills in the id only where none has been noted; an id that is there already is kept,
    // whatever the active instance is.
    if (data && data->JoinedInstanceId.empty()) {
      data->JoinedInstanceId = instance->Id();
      manager.Provider().SaveLocal();
    }
  }
}

void StarTournamentCloud::Submit(int diffStars) {
  if (diffStars <= 0) return;
  // A difference of 5 is sent as 3. Nobody waits for the outcome, hence no callback: after a
  // failure the stars stay among the unsubmitted ones.
  FiberCtrl::Pool().Run(SubmitScore(std::min(diffStars, kMostStarsOfALevel), nullptr));
}

Routine StarTournamentCloud::Join() {
  // This test stands before the exit handler, so a second join that turns back here does not clear
  // the flag of the one still running.
  if (hasSentJoinRequest) co_return;
  co_yield Fiber::OnExit{[alive = std::weak_ptr(alive), this] {
    if (!alive.expired()) hasSentJoinRequest = false;
  }};
  hasSentJoinRequest = true;
  liveops::IFeatureManager& features = manager.FeatureManager();
  const liveops::FeaturePtr feature = features.GetAvailableFeature(manager);
  if (!feature) co_return;
  // The callback holds its own share of the answer and touches nothing of this object. The answer
  // stays empty on an error, and the join then ends without activating anything.
  const auto answer =
      std::make_shared<std::optional<std::tuple<std::string, std::optional<Entry>, std::optional<std::vector<Entry>>,
                                                std::optional<std::vector<cloud::CloudUser>>>>>();
  co_yield StarTournamentJoin(feature->Id, manager.FarthestUnlockedLevelNumber(),
                              [answer](CloudError error, const std::string& featureId, const auto& entry,
                                       const auto& entries, const auto& users) {
                                if (!error) *answer = std::tuple(featureId, entry, entries, users);
                              });
  if (!*answer) co_return;
  // The manager may have gone while the request was out. The code below uses it and the `features`
  // it returned, so its lifetime is tested first.
  const auto self = manager.Lifetime();
  if (self.expired()) co_return;
  // The instance is activated only after the service has accepted the join, and the standing is
  // stored only after the activation has worked. A failure at either step leaves the stored group
  // untouched.
  const liveops::InstancePtr instance = features.ActivateFeature(
      liveops::HandlerPtr(manager.shared_from_this(), static_cast<liveops::IFeatureTypeHandler*>(&manager)), feature);
  if (!instance) co_return;
  const auto& [featureId, entry, entries, users] = **answer;
  UpdateState(entries, users, entry);
  if (const auto data = instance->GetCustomInstanceData<StarTournamentInstanceCustomData>()) {
    // The id noted is the one that came with the service's answer, and the start view counts as
    // not yet shown. SaveLocal follows, so that both changes are in what it saves.
    data->JoinedInstanceId = featureId;
    data->StartedViewPresented = false;
  }
  manager.Provider().SaveLocal();
}

Routine StarTournamentCloud::Status(std::function<void(CloudError)> callback) {
  // Starts as an error, so a request that ends without running its callback is reported as failed
  // rather than as a success.
  const auto update = std::make_shared<CloudError>(ReturnCode::UnexpectedError);
  co_yield StarTournamentStatus(
      FeatureId(), competitions::Guarded(alive, [this, update](CloudError error, const std::string&, const auto& entry,
                                                               const auto& entries, const auto& users) {
        *update = error;
        // The new group is stored before the caller's callback runs, so the callback can already
        // read it. An error leaves the last standing in place.
        if (!error) UpdateState(entries, users, entry);
      }));
  if (callback) callback(*update);
}

// The sync calls this with 0 stars to send whatever is still waiting. There is no early exit for
// 0, so a request goes out even when nothing waits.
Routine StarTournamentCloud::SubmitScore(int stars, std::function<void(CloudError)> callback) {
  StarTournamentLocalPersistedState& state = manager.LocalPersistedState();
  // The stars are stored before the wait, so they are not lost if this routine never gets its
  // turn. Say 3 are in flight and a level adds 2: the count is 5, the success of the first leaves
  // 2, and this run sends those 2.
  state.SetPersistedUnsubmittedStars(state.PersistedUnsubmittedStars() + std::max(0, stars));
  // One at a time: what this one sends is counted after the one in flight has taken off its own.
  while (isSubmitting) co_yield kNextFrame;
  // Registered only after the wait: a routine stopped while still waiting must not clear the flag
  // of the submission in flight.
  co_yield Fiber::OnExit{[alive = std::weak_ptr(alive), this] {
    if (!alive.expired()) isSubmitting = false;
  }};
  isSubmitting = true;
  // The stars won since a submission whose answer was lost wait for the next one.
  std::optional<PendingSubmission> submission = state.PersistedPendingSubmission();
  // A pending submission is sent again only if its stars are covered by the count. With 3 pending
  // but 2 unsubmitted, it is replaced by a new one of 2 stars under a new id.
  if (!submission || submission->Stars > state.PersistedUnsubmittedStars()) {
    // Takes the whole count, not just the stars of this call: after several failures 7 stars can
    // go in one submission.
    submission = PendingSubmission{.Id = NewGuid(), .Stars = state.PersistedUnsubmittedStars()};
    state.SetPersistedPendingSubmission(submission);
    // The preferences reach the disk as a frame ends, and the request goes only once this frame has: a process that
    // dies when the service has counted it sends it again under the same id, rather than its stars under a new one.
    for (const int64_t stored = Time::FrameCount(); Time::FrameCount() == stored;) co_yield kNextFrame;
  }
  const auto result = std::make_shared<CloudError>(ReturnCode::UnexpectedError);
  // Read once, so that the level sent is also the one counted into the own entry, even if another
  // level is unlocked during the request.
  const int level = manager.FarthestUnlockedLevelNumber();
  co_yield StarTournamentSubmitScore(FeatureId(), level, submission->Stars, submission->Id,
                                     [result](CloudError error, const std::string&) { *result = error; });
  // On a failure neither the count nor the pending submission changes, and the next call finds
  // both and sends the same submission again.
  if (!*result) {
    // All in one frame, so they reach the disk together.
    StarTournamentLocalPersistedState& after = manager.LocalPersistedState();
    // The count is read anew because levels finished during the request have added to it: 5 less
    // the 3 sent leaves 2 for the next submission.
    after.SetPersistedUnsubmittedStars(after.PersistedUnsubmittedStars() - submission->Stars);
    after.SetPersistedPendingSubmission(std::nullopt);
    CountInOwnEntry(submission->Stars, level);
  }
  if (callback) callback(*result);
}

Routine StarTournamentCloud::GetRewardStatus(std::function<void(CloudError, PresentResult)> callback) {
  // A stored final result is answered from the preferences, without a request.
  if (IsResultReceived()) {
    if (callback) callback(std::nullopt, static_cast<PresentResult>(ReceivedResult()));
    co_return;
  }
  // While a request is out, a second call ends without running its callback, so callers need a
  // starting value that means no answer. SyncStatusCr starts with Unknown, which leads to the
  // error message.
  if (hasSentPresentRequest) co_return;
  co_yield Fiber::OnExit{[alive = std::weak_ptr(alive), this] {
    if (!alive.expired()) hasSentPresentRequest = false;
  }};
  hasSentPresentRequest = true;
  const auto answer =
      std::make_shared<std::pair<CloudError, PresentResult>>(ReturnCode::UnexpectedError, PresentResult::Unknown);
  co_yield StarTournamentPresent(FeatureId(),
                                 competitions::Guarded(alive, [this, answer](CloudError error, PresentResult result,
                                                                             const auto& entries, const auto& users) {
                                   *answer = {error, result};
                                   if (error) return;
                                   // This answer carries no entry of the player's own, only the
                                   // group and its users.
                                   UpdateState(entries, users, std::nullopt);
                                   // Only these three results are final and get stored. Others,
                                   // such as TournamentActive, are not, so the next call asks the
                                   // service again.
                                   if (result == PresentResult::NoValidEntry || result == PresentResult::Presented ||
                                       result == PresentResult::PreviouslyPresented) {
                                     SetReceivedResult(static_cast<int>(result));
                                   }
                                 }));
  if (callback) callback(answer->first, answer->second);
}

void StarTournamentCloud::RequestPresentForOldTournament(std::string id) {
  FiberCtrl::Pool().Run(PresentForOldTournament(std::move(id)));
}

Routine StarTournamentCloud::PresentForOldTournament(std::string id) {
  const auto answer = std::make_shared<std::optional<std::vector<Entry>>>();
  // The answer is filled only if the service presents the prize now; an error or another result
  // leaves it empty and nothing is recorded. The group is not passed to UpdateState, so the stored
  // standing of the current tournament is not overwritten by that of an old one.
  co_yield StarTournamentPresent(id,
                                 [answer](CloudError error, PresentResult result, const auto& entries, const auto&) {
                                   if (!error && result == PresentResult::Presented)
                                     *answer = entries.value_or(std::vector<Entry>());
                                 });
  if (!*answer) co_return;
  std::vector<Entry> sorted = **answer;
  // Most stars first. The stable sort leaves competitors with equal stars in the order in which
  // the service sent them.
  std::ranges::stable_sort(sorted, std::greater<>(), &Entry::Stars);
  const auto typeData = manager.TypeCustomData();
  if (!typeData) co_return;
  for (size_t index = 0; index < sorted.size(); ++index) {
    if (!IsOwn(sorted[index])) continue;
    // Places count from 1: stars of 12, 30 and 30 sort to 30, 30, 12, which puts the player with
    // 12 at index 2 and so in place 3. A place without a reward records nothing.
    if (const auto reward = manager.GetReward(static_cast<int>(index) + 1)) {
      typeData->OldTournamentInfo = OldStartTournamentInfo(id, 1, *reward);
    }
  }
  manager.Provider().SaveLocal();
}

Routine StarTournamentCloud::StarTournamentJoin(std::string featureId, int farthestUnlockedLevelNumber,
                                                StarTournamentUpdateResultDelegate callback) {
  cloud::StarTournamentJoinParameters parameters;
  parameters.FeatureId = std::move(featureId);
  parameters.Level = farthestUnlockedLevelNumber;
  co_yield competitions::SendAsDevice<cloud::StarTournamentJoinRequest>(
      account.get(), &requestFactory, parameters, cloud::RequestPriority::Default, ReturnCode::MissingDeviceInContext,
      [callback](const auto& answer) { competitions::AnswerGroup<Entry>(answer, callback); });
}

Routine StarTournamentCloud::StarTournamentStatus(std::string featureId, StarTournamentUpdateResultDelegate callback) {
  cloud::StarTournamentStatusParameters parameters;
  parameters.FeatureId = std::move(featureId);
  co_yield competitions::SendAsDevice<cloud::StarTournamentStatusRequest>(
      account.get(), &requestFactory, parameters, cloud::RequestPriority::Interactive,
      ReturnCode::MissingDeviceInContext,
      [callback](const auto& answer) { competitions::AnswerGroup<Entry>(answer, callback); });
}

Routine StarTournamentCloud::StarTournamentSubmitScore(std::string featureId, int farthestUnlockedLevelNumber,
                                                       int score, std::string submissionId,
                                                       StarTournamentSubmitScoreResultDelegate callback) {
  cloud::StarTournamentSubmitParameters parameters;
  // Copied rather than moved, because the callback below still needs the id.
  parameters.FeatureId = featureId;
  parameters.Stars = score;
  parameters.LevelId = farthestUnlockedLevelNumber;
  // Without an id the field of the request is left unset instead of being sent empty.
  if (!submissionId.empty()) parameters.SubmissionId = std::move(submissionId);
  co_yield competitions::SendAsDevice<cloud::StarTournamentSubmitScoreRequest>(
      account.get(), &requestFactory, parameters, cloud::RequestPriority::Interactive, ReturnCode::AuthenticationFailed,
      [callback, featureId](const auto& answer) { callback(answer.error, answer.error ? "" : featureId); });
}

Routine StarTournamentCloud::StarTournamentPresent(std::string featureId, StarTournamentPresentResultDelgate callback) {
  // Asking for the final result takes the same parameters as asking for the standing: the feature
  // id alone.
  cloud::StarTournamentStatusParameters parameters;
  parameters.FeatureId = std::move(featureId);
  co_yield competitions::SendAsDevice<cloud::StarTournamentPresentRequest>(
      account.get(), &requestFactory, parameters, cloud::RequestPriority::Interactive,
      ReturnCode::MissingDeviceInContext, [callback](const auto& answer) {
        // The error has to be handled first, since the lines below dereference the result.
        if (answer.error) return callback(answer.error, PresentResult::Unknown, std::nullopt, std::nullopt);
        auto group = competitions::Group<Entry>::From(*answer.result);
        callback(std::nullopt, answer.result->PresentResult, std::move(group.entries), std::move(group.users));
      });
}

void StarTournamentCloud::SyncStatus() { syncFiber.Start(SyncStatusCr()); }

Routine StarTournamentCloud::WaitForSyncingEnd() {
  while (!syncFiber.IsTerminated()) co_yield kNextFrame;
}

// Waits until the progress view has closed, so that the next dialog does not open over it. Does
// nothing if there was no view.
Routine StarTournamentCloud::CloseLoading(Any loadingView) {
  if (!loadingView.HasValue()) co_return;
  PuzzleGame::DialogViews().CloseView(loadingView);
  co_yield PuzzleGame::DialogViews().WaitForClosingView(loadingView);
}

Routine StarTournamentCloud::SyncStatusCr() {
  const Any loadingView = PuzzleGame::DialogViews().ShowProgressView(L::Get("Loading..."));
  // However the sync ends, the progress view goes.
  co_yield Fiber::OnExit{[loadingView] {
    if (loadingView.HasValue()) PuzzleGame::DialogViews().CloseView(loadingView);
  }};
  const auto error = std::make_shared<ReturnCode>(ReturnCode::NoError);
  // HandleError receives copies of this, yet what it sets is read here after each call, so the
  // copies share one value.
  EnumeratorResult<bool> goOn;
  if (manager.IsStarTournamentActive()) {
    // Submitting comes before the standing is fetched, so that the standing can include the stars
    // just sent. The code of a failed submission is passed on as it is, whereas the later requests
    // reduce a failure to ClientConnectionError.
    co_yield SubmitScore(0, [error](CloudError code) { *error = code.value_or(ReturnCode::NoError); });
    co_yield HandleError(error, loadingView, goOn);
    if (!goOn.Value()) co_return;
    co_yield Status(
        [error](CloudError code) { *error = code ? ReturnCode::ClientConnectionError : ReturnCode::NoError; });
    co_yield HandleError(error, loadingView, goOn);
    if (!goOn.Value()) co_return;
    co_yield CloseLoading(loadingView);
    co_yield manager.Provider().ShowLeaderboard();
    co_return;
  }
  // Unknown stands until an answer comes, and ShowResults turns it into the error message.
  const auto result = std::make_shared<PresentResult>(PresentResult::Unknown);
  co_yield GetRewardStatus([error, result](CloudError code, PresentResult answer) {
    *error = code ? ReturnCode::ClientConnectionError : ReturnCode::NoError;
    *result = answer;
  });
  co_yield HandleError(error, loadingView, goOn);
  if (!goOn.Value()) co_return;
  // Everything but a tournament that still runs can be shown at once.
  if (*result != PresentResult::TournamentActive) {
    co_yield CloseLoading(loadingView);
    co_yield ShowResults(std::nullopt, *result);
    co_return;
  }
  // The service still runs it, so the schedule that the game has is out of date.
  *error = ReturnCode::NotLatestVersion;
  // No request has failed here; the code is set so that HandleError refreshes the schedule. The
  // sync goes on only if the error is gone afterwards.
  co_yield HandleError(error, loadingView, goOn);
  if (!goOn.Value()) co_return;
  co_yield Status(
      [error](CloudError code) { *error = code ? ReturnCode::ClientConnectionError : ReturnCode::NoError; });
  co_yield HandleError(error, loadingView, goOn);
  if (!goOn.Value()) co_return;
  co_yield CloseLoading(loadingView);
  // Even with the new standing stored, this path ends in the message that the tournament is still
  // active, not in the leaderboard.
  co_yield ShowResults(std::nullopt, PresentResult::TournamentActive);
}

Routine StarTournamentCloud::HandleError(std::shared_ptr<ReturnCode> error, Any loadingView,
                                         EnumeratorResult<bool> goOn) {
  // Set before anything else, so the early return below means that the sync may go on.
  goOn.Set(true);
  // The refresh shares the error and can change it, so the error is tested only afterwards.
  co_yield competitions::RefreshOutdatedSchedule(&manager.FeatureManager(), error);
  if (*error == ReturnCode::NoError) co_return;
  goOn.Set(false);
  // The progress view goes first, then the message is shown and waited for. The sync thus resumes,
  // and stops, only after the player has closed the message.
  co_yield CloseLoading(loadingView);
  co_yield DisplayErrorMessage();
}

Routine StarTournamentCloud::DisplayErrorMessage() {
  const Any box = PuzzleGame::DialogViews().ShowMessageBox(
      L::Get("Star Tournament"), L::Get("Something went wrong, please try again later."), L::Get("OK"));
  co_yield PuzzleGame::DialogViews().WaitForClosingView(box);
}

Routine StarTournamentCloud::ShowResults(CloudError error, PresentResult result) {
  if (error) {
    co_yield DisplayErrorMessage();
    co_return;
  }
  auto& dialogs = PuzzleGame::DialogViews();
  switch (result) {
    case PresentResult::Presented:
      // Rank and reward are read while the tournament still stands, and it is ended only after the
      // view has finished.
      co_yield manager.Provider().ShowStarTournamentEndedView(manager.GetReward(manager.GetMyRank()));
      // The claim has ended it already; this ends one whose place has no prize.
      manager.EndStarTournament();
      co_return;
    case PresentResult::PreviouslyPresented:
    case PresentResult::NoValidEntry: {
      const Any box = dialogs.ShowMessageBox(L::Get("Star Tournament"),
                                             L::Get(result == PresentResult::PreviouslyPresented
                                                        ? "You have already claimed the reward on another device."
                                                        : "Star Tournament which you were participating is outdated."),
                                             L::Get("OK"));
      // Ended before the wait, so the tournament is over even if the sync is stopped while the
      // message is open.
      manager.EndStarTournament();
      co_yield dialogs.WaitForClosingView(box);
      co_return;
    }
    // The only known result that does not end the tournament here, so the player can ask again
    // later.
    case PresentResult::TournamentActive: {
      const Any box =
          dialogs.ShowMessageBox(L::Get("Star Tournament is active"),
                                 L::Get("Star Tournament is still active, please try again later."), L::Get("OK"));
      co_yield dialogs.WaitForClosingView(box);
      co_return;
    }
    // Reached with Unknown, when no usable result has come; the tournament is not ended.
    default: co_yield DisplayErrorMessage();
  }
}

}  // namespace tobrin::events::startournament
