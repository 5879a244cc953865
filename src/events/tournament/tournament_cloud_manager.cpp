/*
 * Keeps the one tournament the player is in: asks the cloud service about it, stores the answer on
 * the device and ranks the scores. An answer that is taken over goes through Apply, which replaces
 * the state, saves it, rebuilds the sorted lists and then raises the update event. Queries read
 * that state and test it first, because Reset leaves it empty. Submitting and refreshing compare
 * an answer with the tournament held when it arrives, since that may have changed during the wait.
 * A routine started by the constructor watches for the tournament's end.
 */
#include "events/tournament/tournament_cloud_manager.h"

#include <algorithm>
#include <limits>

#include "base/text.h"
#include "boot/fibers/fiber.h"
#include "boot/fibers/fiber_ctrl.h"
#include "core/json/json_serializer.h"
#include "platform/storage/local_storage_string.h"

namespace tobrin::events {
namespace {

platform::PlayerPrefsSignedString Stored() {
  return platform::PlayerPrefsSignedString("", TournamentCloudManager::PREFS_STATE);
}

// Either id is enough, so a row sent from this device still counts as the player's under another
// user id. Empty ids match nothing; otherwise two players who are both without a user id would own
// each other's rows.
bool Owns(std::string_view rowDevice, std::string_view rowUser, std::string_view deviceId, std::string_view userId) {
  return (!rowUser.empty() && rowUser == userId) || (!rowDevice.empty() && rowDevice == deviceId);
}

}  // namespace

void TournamentCloudManager::Describe(TypeBuilder<TournamentCloudManager>& type) { (void)type; }

void TournamentEntry::Describe(TypeBuilder<TournamentEntry>& type) {
  type.Json("userId", &TournamentEntry::UserId)
      .Json("deviceId", &TournamentEntry::DeviceId)
      .Json("scores", &TournamentEntry::Scores);
}

bool TournamentEntry::IsOwnedByDeviceOrUser(std::string_view deviceId, std::string_view userId) const {
  return Owns(DeviceId, UserId, deviceId, userId);
}

void TournamentState::Describe(TypeBuilder<TournamentState>& type) {
  using T = TournamentState;
  // The state is stored under these short keys, so a renamed key no longer finds the value that a
  // device has already saved.
  type.Json("pid", &T::PeriodId)
      .Json("tid", &T::TournamentId)
      .Json("en", &T::Entries)
      .Json("tcu", &T::Users)
      .Json("e", &T::EndsInSeconds)
      .Json("c", &T::ClosesInSeconds)
      .Json("r", &T::UtcReceived)
      .Json("pr", &T::PresentResult);
}

// The id's range gives the type: 20,000,000 to 29,999,999 is Silver, anything above is Gold and
// anything below is Bronze. Gold has to be tested first, because its ids pass the Silver test too.
cloud::TournamentType TournamentState::TournamentType() const {
  if (TournamentId > 29'999'999) return cloud::TournamentType::Gold;
  if (TournamentId > 19'999'999) return cloud::TournamentType::Silver;
  return cloud::TournamentType::Bronze;
}

// Scores are keyed by the leaderboard number as text, so leaderboard 7 is found under "7". An
// owned entry without that key does not end the search, as another owned entry may have it. With
// none found the score is 0.
int TournamentState::GetScore(int leaderboard, std::string_view deviceId, std::string_view userId) const {
  const std::string key = std::to_string(leaderboard);
  for (const TournamentEntry& entry : Entries) {
    if (!entry.IsOwnedByDeviceOrUser(deviceId, userId)) continue;
    if (const int* score = entry.Scores.Find(key)) return *score;
  }
  return 0;
}

// Writes to every entry the player owns, whether by device or by user. If there is none, nothing
// is added.
void TournamentState::SetScore(std::string_view deviceId, std::string_view userId, int leaderboard, int score) {
  for (TournamentEntry& entry : Entries) {
    if (entry.IsOwnedByDeviceOrUser(deviceId, userId)) entry.Scores.Set(std::to_string(leaderboard), score);
  }
}

// The pointer leads into Users and holds only as long as that list is unchanged. An absent list
// and an unknown id both give null.
const cloud::CloudUser* TournamentState::GetUser(std::string_view userId) const {
  if (!Users) return nullptr;
  const auto user = std::ranges::find(*Users, userId, &cloud::CloudUser::CloudId);
  return user == Users->end() ? nullptr : &*user;
}

std::string TournamentScore::FirstName() const {
  if (!displayName || displayName->empty()) return "";
  // "Star Player" gives "Star". Without a space, find returns npos and substr takes the whole
  // name.
  return displayName->substr(0, displayName->find(' '));
}

bool TournamentScore::IsOwnedByDeviceOrUser(std::string_view ownDevice, std::string_view ownUser) const {
  return Owns(deviceId, userId, ownDevice, ownUser);
}

std::string TournamentScore::ToString() const {
  return fmt::format(
      "score={}, position={}, deviceId={}, userId={}, facebookId={}, displayName={}, submittedToCloud={}", score,
      position, deviceId, userId, facebookId.value_or(""), displayName.value_or(""),
      submittedToCloud ? "True" : "False");
}

// The stored state comes first, so the last known tournament is there before any request. The
// scores are sorted from it before the checker starts, and the checker gets only a weak hold on
// the manager's lifetime.
TournamentCloudManager::TournamentCloudManager(std::shared_ptr<const accounts::IAccount> account,
                                               cloud::IRequestFactory& requestFactory)
    : account(std::move(account)), requestFactory(requestFactory) {
  state = PersistedState();
  if (!state) state = State{};
  UpdateSortedScores();
  FiberCtrl::Pool().Run(TournamentEndedChecker(Lifetime()));
}

// Text that is empty or cannot be decoded counts as no stored state, and the constructor then
// starts with a fresh one.
std::optional<TournamentCloudManager::State> TournamentCloudManager::PersistedState() const {
  const std::string text = Stored().Load();
  if (text.empty()) return std::nullopt;
  const auto stored = core::JsonSerializer::Decode<State>(text);
  return stored ? std::optional(*stored) : std::nullopt;
}

void TournamentCloudManager::SetPersistedState(const std::optional<State>& stored) {
  Stored().Save(stored ? core::JsonSerializer::Encode(*stored) : "");
}

std::string TournamentCloudManager::LocalDeviceId() const {
  return account ? account->GetCloudDeviceId().value_or("") : "";
}

std::string TournamentCloudManager::LocalUserId() const {
  const auto user = account ? account->GetCloudUser() : std::nullopt;
  return user ? user->CloudId : "";
}

// The queries build on each other: joined implies valid, and valid implies that a state is held.
// That is why the ones below may use state right after either test.
bool TournamentCloudManager::TournamentValid() const { return state && state->IsValid(); }
bool TournamentCloudManager::TournamentJoined() const { return TournamentValid() && state->IsJoined(); }
bool TournamentCloudManager::TournamentOpen() const {
  return TournamentValid() && DateTime::UtcNow() <= state->UtcCloseTime();
}
// Ended begins strictly after the end time, while TournamentActive includes it, so a joined
// tournament is never both at the same instant.
bool TournamentCloudManager::TournamentEnded() const {
  return TournamentValid() && DateTime::UtcNow() > state->UtcEndTime();
}
bool TournamentCloudManager::TournamentActive() const {
  return TournamentJoined() && DateTime::UtcNow() <= state->UtcEndTime();
}
// PresentResult is kept as an int, hence the casts. A state applied with Unknown, as the status,
// join, submit and refresh requests do, is not ready, so Update goes on asking for the result once
// the tournament has ended.
bool TournamentCloudManager::IsTournamentResultReady() const {
  return TournamentJoined() && state->IsFinalResult() &&
         (state->PresentResult == static_cast<int>(PresentResult::Presented) ||
          state->PresentResult == static_cast<int>(PresentResult::PreviouslyPresented));
}
bool TournamentCloudManager::TournamentResultPreviouslyPresented() const {
  return TournamentJoined() && state->PresentResult == static_cast<int>(PresentResult::PreviouslyPresented);
}
TournamentCloudManager::Type TournamentCloudManager::TournamentType() const {
  // The joined test is needed because the state's own TournamentType never answers Unknown: an id
  // of 0 would come out as Bronze.
  return TournamentJoined() ? state->TournamentType() : Type::Unknown;
}
DateTime TournamentCloudManager::TournamentUtcEndTime() const {
  // With no valid tournament the time is now, so a countdown to it has nothing left to run.
  return TournamentValid() ? state->UtcEndTime() : DateTime::UtcNow();
}
DateTime TournamentCloudManager::TournamentUtcCloseTime() const {
  return TournamentValid() ? state->UtcCloseTime() : DateTime::UtcNow();
}
int64_t TournamentCloudManager::TournamentId() const { return TournamentValid() ? state->TournamentId : -1; }
int TournamentCloudManager::PeriodId() const { return TournamentValid() ? state->PeriodId : -1; }

TournamentRank TournamentCloudManager::GetTournamentRank() const {
  if (!state) return TournamentRank::None;
  switch (state->TournamentType()) {
    case Type::Bronze: return TournamentRank::Bronze;
    case Type::Silver: return TournamentRank::Silver;
    case Type::Gold: return TournamentRank::Gold;
    case Type::Unknown: break;
  }
  return TournamentRank::None;
}

// Clears both memory and storage, or the next start would bring the old tournament back.
// Afterwards state is empty until the next Apply.
void TournamentCloudManager::Reset() {
  state.reset();
  SetPersistedState(std::nullopt);
}

void TournamentCloudManager::UpdateTournamentState(const cloud::TournamentResult& result, PresentResult presentResult) {
  Apply(result, presentResult);
}

// Replaces the whole state rather than merging, so entries and users missing from the answer are
// gone afterwards. Absent lists are read as empty ones.
void TournamentCloudManager::Apply(const cloud::TournamentResult& result, PresentResult presentResult) {
  State received;
  for (const cloud::TournamentEntryDTO& entry : result.Entries.value_or(std::vector<cloud::TournamentEntryDTO>())) {
    received.Entries.push_back({.UserId = entry.UserId, .DeviceId = entry.DeviceId, .Scores = entry.Scores});
  }
  // Users is optional and must hold a list before the loop can add to it.
  received.Users.emplace();
  for (const cloud::BasicCloudUserDTO& user : result.Users.value_or(std::vector<cloud::BasicCloudUserDTO>())) {
    received.Users->push_back({.CloudId = user.Id, .ExternalId = user.ExternalId, .DisplayName = user.DisplayName});
  }
  received.PeriodId = result.PeriodId;
  received.TournamentId = result.TournamentId;
  received.EndsInSeconds = result.Ends;
  received.ClosesInSeconds = result.Closes;
  // The answer gives its end and close as seconds still to run, which mean something only together
  // with the moment of receipt.
  received.UtcReceived = DateTime::UtcNow();
  received.PresentResult = static_cast<int>(presentResult);
  state = std::move(received);
  SetPersistedState(state);
  // The lists are rebuilt before the event, so a listener that asks for scores gets the ones that
  // belong to the new state.
  UpdateSortedScores();
  OnTournamentStateUpdatedEvent();
}

// Builds one list per leaderboard and one of sums. Both are emptied before the state is tested, so
// without a state no old rows remain.
void TournamentCloudManager::UpdateSortedScores() {
  const std::string ownDevice = LocalDeviceId();
  const std::string ownUser = LocalUserId();
  sortedScores = {};
  sortedOverallScores = {};
  if (!state) return;
  for (const Entry& entry : state->Entries) {
    const cloud::CloudUser* user = state->GetUser(entry.UserId);
    // Makes a new row at each call, because position is written into the row itself. The same
    // entry may be first on one leaderboard and fourth overall, which one shared row could not
    // hold.
    const auto rowOf = [&](int score) {
      return std::make_shared<Score>(Score{
          .score = score,
          .deviceId = entry.DeviceId,
          .userId = entry.UserId,
          .facebookId = user ? std::optional(user->ExternalId) : std::nullopt,
          .displayName = user ? std::optional(user->DisplayName) : std::nullopt,
      });
    };
    // A damaged or hostile answer may hold scores whose sum no int holds.
    int64_t total = 0;
    for (const auto& [key, score] : entry.Scores) {
      const auto level = TryParseInt(key);
      // A key that is not a number is left out of the leaderboards and also out of the sum.
      if (!level) continue;
      total += score;
      sortedScores[*level].push_back(rowOf(score));
    }
    // Two scores of 2,000,000,000 add up to 4,000,000,000 in 64 bits and are cut to 2,147,483,647.
    // An entry without any scores still gets an overall row, with 0.
    sortedOverallScores.push_back(rowOf(static_cast<int>(
        std::clamp<int64_t>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))));
  }
  // Highest first; the player's own row before others of its score; then the greater device id.
  const auto sort = [&](ScoreList& list) {
    std::ranges::stable_sort(list, [&](const std::shared_ptr<Score>& x, const std::shared_ptr<Score>& y) {
      if (x->score != y->score) return x->score > y->score;
      const bool xOwn = x->IsOwnedByDeviceOrUser(ownDevice, ownUser);
      const bool yOwn = y->IsOwnedByDeviceOrUser(ownDevice, ownUser);
      if (xOwn != yOwn) return xOwn;
      // Device ids are compared as text, so "9" comes before "10" here. Rows equal in everything
      // keep the order of the entries.
      return x->deviceId > y->deviceId;
    });
    // Places start at 1 and are not shared: scores of 50, 50 and 40 take places 1, 2 and 3.
    for (size_t index = 0; index < list.size(); ++index) list[index]->position = static_cast<int>(index) + 1;
  };
  for (auto& [level, list] : sortedScores) sort(list);
  sort(sortedOverallScores);
}

// The reference leads into sortedScores, which each Apply rebuilds, so it must not be kept across
// a wait. An unknown leaderboard gives a shared empty list.
const TournamentCloudManager::ScoreList& TournamentCloudManager::GetSortedLeaderboardScores(int leaderboard) const {
  static const ScoreList kEmpty;
  const auto list = sortedScores.find(leaderboard);
  return list == sortedScores.end() ? kEmpty : list->second;
}

// The list is sorted, so if the player owns two rows, one by device and one by user, the better
// placed one is returned.
std::shared_ptr<TournamentCloudManager::Score> TournamentCloudManager::MyRowOf(const ScoreList& list) const {
  const std::string ownDevice = LocalDeviceId();
  const std::string ownUser = LocalUserId();
  for (const auto& row : list) {
    if (row->IsOwnedByDeviceOrUser(ownDevice, ownUser)) return row;
  }
  const auto user = account ? account->GetCloudUser() : std::nullopt;
  // A player without a row gets one placed after the last: in a list of 4, position 5. It is not
  // added to the list, so the list shows only what the service sent.
  return std::make_shared<Score>(Score{.position = static_cast<int>(list.size()) + 1,
                                       .deviceId = ownDevice,
                                       .userId = ownUser,
                                       .facebookId = user ? user->ExternalId : "",
                                       .displayName = user ? user->DisplayName : ""});
}

std::shared_ptr<TournamentCloudManager::Score> TournamentCloudManager::GetMyLeaderboardScore(int leaderboard) const {
  return MyRowOf(GetSortedLeaderboardScores(leaderboard));
}

std::shared_ptr<TournamentCloudManager::Score> TournamentCloudManager::GetMyOverallScore() const {
  return MyRowOf(sortedOverallScores);
}

// The callback gets nothing on success and an error otherwise, and is called once on each path
// that ends the routine. The other routines with a callback keep to this too.
Routine TournamentCloudManager::UpdateStatus(Callback callback) {
  if (TournamentJoined()) {
    callback(std::string(kAlreadyJoined));
    co_return;
  }
  auto request = requestFactory.Create<cloud::TournamentStatusRequest>({}, cloud::RequestPriority::Default);
  co_yield request.Execute();
  const auto response = request.GetResponse();
  if (!response.WasSuccessful()) {
    callback(response.GetErrorInfo());
    co_return;
  }
  Apply(*response.GetResult(), PresentResult::Unknown);
  callback(std::nullopt);
}

// Sends no request while a tournament is held, since the answer would replace that one through
// Apply.
Routine TournamentCloudManager::Join(Type type, Callback callback) {
  if (TournamentJoined()) {
    callback(std::string(kAlreadyJoined));
    co_return;
  }
  auto request =
      requestFactory.Create<cloud::TournamentJoinRequest>({.TournamentType = type}, cloud::RequestPriority::Default);
  co_yield request.Execute();
  const auto response = request.GetResponse();
  if (!response.WasSuccessful()) {
    // Without an answer, or with one that could not be read, the service may have joined: the next status tells.
    const cloud::ReturnCode code = response.GetReturnCode();
    // With one of these three codes the caller still gets the error, but JoinRefused is not
    // raised. Any other failure counts as a refusal.
    if (code != cloud::ReturnCode::ClientConnectionError && code != cloud::ReturnCode::UnexpectedError &&
        code != cloud::ReturnCode::TimedOut) {
      JoinRefused.Raise();
    }
    callback(response.GetErrorInfo());
    co_return;
  }
  // An answer that names no tournament has joined nothing.
  if (response.GetResult()->TournamentId <= 0 || response.GetResult()->PeriodId <= 0) {
    JoinRefused.Raise();
    callback(std::string("The answer names no tournament."));
    co_return;
  }
  Apply(*response.GetResult(), PresentResult::Unknown);
  callback(std::nullopt);
}

// Not being in a tournament is no error here: the callback reports success and nothing is sent, so
// a caller need not ask first.
Routine TournamentCloudManager::SubmitScore(int leaderboard, int score, Callback callback) {
  if (!TournamentJoined()) {
    callback(std::nullopt);
    co_return;
  }
  // Only an improvement is sent. With 120 held, 90 and 120 end here and 121 goes out. With no
  // score held, GetScore gives 0, so a first score must be above 0.
  if (score <= state->GetScore(leaderboard, LocalDeviceId(), LocalUserId())) {
    callback(std::nullopt);
    co_return;
  }
  auto request = requestFactory.Create<cloud::TournamentSubmitRequest>(
      {.PeriodId = state->PeriodId,
       .TournamentId = state->TournamentId,
       .Score = cloud::LeaderboardSubmitDTO{.Score = score, .Leaderboard = leaderboard}},
      cloud::RequestPriority::Default);
  co_yield request.Execute();
  const auto response = request.GetResponse();
  if (!response.WasSuccessful()) {
    callback(response.GetErrorInfo());
    co_return;
  }
  // Another routine may have replaced or reset the state during the wait. An answer that no longer
  // fits is reported as an error and leaves the state alone.
  if (!IsAboutHeldTournament(*response.GetResult())) {
    callback(std::string("The answer is about another tournament."));
    co_return;
  }
  Apply(*response.GetResult(), PresentResult::Unknown);
  callback(std::nullopt);
}

// An answer about one's own tournament names it; one that names another is no answer to the question.
bool TournamentCloudManager::IsAboutHeldTournament(const cloud::TournamentResult& result) const {
  return state && result.PeriodId == state->PeriodId && result.TournamentId == state->TournamentId;
}

// Before the end it refreshes the standings. After it, it asks for the final result until one is
// ready, and from then on calls send nothing.
Routine TournamentCloudManager::Update() {
  if (!TournamentJoined()) co_return;
  if (TournamentEnded()) {
    if (!IsTournamentResultReady()) co_yield UpdateResult();
  } else {
    co_yield UpdateState();
  }
}

Routine TournamentCloudManager::UpdateState() {
  // This return must come before the cleanup is registered. Otherwise a second call, on leaving,
  // would clear the flag that belongs to the first.
  if (updateStateInProgress) co_return;
  // The cleanup may run after the manager is gone, and this would then point to nothing. The weak
  // lifetime is tested before the member is touched.
  co_yield Fiber::OnExit{[this, alive = Lifetime()] {
    if (!alive.expired()) updateStateInProgress = false;
  }};
  updateStateInProgress = true;
  if (!TournamentJoined()) co_return;
  auto request = requestFactory.Create<cloud::TournamentGetRequest>(
      {.PeriodId = state->PeriodId, .TournamentId = state->TournamentId}, cloud::RequestPriority::Default);
  co_yield request.Execute();
  const auto response = request.GetResponse();
  // A failed or unfitting answer is dropped in silence, and the last known standings stay in
  // place.
  if (response.WasSuccessful() && IsAboutHeldTournament(*response.GetResult())) {
    Apply(*response.GetResult(), PresentResult::Unknown);
  }
}

Routine TournamentCloudManager::UpdateResult() {
  if (updateResultInProgress) co_return;
  co_yield Fiber::OnExit{[this, alive = Lifetime()] {
    if (!alive.expired()) updateResultInProgress = false;
  }};
  updateResultInProgress = true;
  // Repeats what Update has tested, so the routine asks for a result only after the end even when
  // it is started in another way.
  if (!TournamentJoined() || !TournamentEnded() || IsTournamentResultReady()) co_return;
  auto request = requestFactory.Create<cloud::TournamentPresentRequest>(
      {.PeriodId = state->PeriodId, .TournamentId = state->TournamentId}, cloud::RequestPriority::Default);
  co_yield request.Execute();
  const auto response = request.GetResponse();
  if (!response.WasSuccessful()) co_return;
  const cloud::TournamentPresentResult& result = *response.GetResult();
  // Drops the held tournament. TournamentJoined is false from then on, so Update stops asking for
  // a result that will not come.
  if (result.PresentResult == PresentResult::NoValidEntry) {
    Reset();
  } else if (IsAboutHeldTournament(result)) {
    // Passes on the service's own PresentResult instead of Unknown, the only request here that
    // does. This is what lets IsTournamentResultReady become true.
    Apply(result, result.PresentResult);
  }
}

// Reports each change from running to ended, and once at the start for a stored tournament that
// ended while the game was not running. The lifetime is taken by value, so the routine keeps its
// own copy across the waits.
Routine TournamentCloudManager::TournamentEndedChecker(std::weak_ptr<const void> lifetime) {
  // The first step may come after the manager is gone, when it went before a frame had passed.
  if (lifetime.expired()) co_return;
  if (TournamentEnded()) OnTournamentEndedEvent();
  // Listeners run inside the event and may let the manager go, so the lifetime is tested again on
  // each round.
  while (!lifetime.expired()) {
    // Read before the wait and compared after it: false then true raises the event, while true
    // then true stays quiet, so one ending is not reported each round.
    const bool wasEnded = TournamentEnded();
    co_yield Fiber::Wait{1};
    // Has to come before TournamentEnded, which reads members that are gone once the lifetime has
    // expired.
    if (lifetime.expired()) co_return;
    if (!wasEnded && TournamentEnded()) OnTournamentEndedEvent();
  }
}

}  // namespace tobrin::events
