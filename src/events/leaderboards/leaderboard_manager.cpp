/*
 * Keeps the player's best score for each leaderboard and a cached list of the service's scores,
 * both in local storage, and brings the two in line with the service. SubmitScore updates them and
 * starts a fiber that sends unsent scores one after another, while UpdateCachedCloudScoresCr
 * fetches lists and merges an unsent score into them. Placement and comparison with others rely on
 * the lists being ordered best first. Changes to the cache are announced, and the main map
 * refreshes its avatars on them while it is shown.
 */
#include "events/leaderboards/leaderboard_manager.h"

#include <algorithm>

#include "base/text.h"
#include "boot/fibers/fiber_ctrl.h"
#include "cloud/api/tournaments.h"
#include "core/json/json_serializer.h"
#include "map/views/map_view.h"
#include "platform/storage/local_storage_string.h"

namespace tobrin::events {
namespace {

platform::PlayerPrefsSignedString Stored(std::string_view key) { return platform::PlayerPrefsSignedString("", key); }

// A stored table: members named by leaderboard numbers in decimal.
template <class T>
std::map<int, T> LoadTable(std::string_view key) {
  std::map<int, T> table;
  const std::string text = Stored(key).Load();
  // No stored text and text that does not decode both lead to an empty table, so loading has no
  // failure for the caller to handle.
  if (text.empty()) return table;
  const auto members = core::JsonSerializer::Decode<OrderedMap<std::string, T>>(text);
  if (!members) return table;
  for (const auto& [name, value] : *members) {
    // The name "12" becomes leaderboard 12; a member whose name is not a number is dropped and the
    // rest are still loaded.
    if (const auto leaderboard = TryParseInt(name)) table.insert_or_assign(*leaderboard, value);
  }
  return table;
}

// The counterpart of LoadTable. The numbers are written as text because JSON member names are
// strings.
template <class T>
void SaveTable(std::string_view key, const std::map<int, T>& table) {
  OrderedMap<std::string, T> members;
  for (const auto& [leaderboard, value] : table) members.Set(std::to_string(leaderboard), value);
  Stored(key).Save(core::JsonSerializer::Encode(members));
}

}  // namespace

void LeaderboardManager::Describe(TypeBuilder<LeaderboardManager>& type) { type.Base<Object>(); }

LeaderboardManager::LeaderboardManager(std::shared_ptr<accounts::IAccount> account,
                                       cloud::IRequestFactory& requestFactory)
    : account(std::move(account)), requestFactory(requestFactory) {
  CachedCloudScoresChanged.Add(this, [] {});
  localScores = LoadTable<LocalScore>(PREFS_LOCAL_SCORES);
  cachedCloudScores = LoadTable<ScoreList>(PREFS_CACHED_CLOUD_SCORES);
  // The parameter of the same name has been moved from and is empty, so the member has to be named
  // with this. The handler is added after both tables are loaded, because it clears the cache and
  // sends local scores, and a load that came later would bring the cleared lists back.
  if (this->account) this->account->UserChanged.Add(this, &LeaderboardManager::UserChangedHandler);
}

// No value without an account or a valid cloud user; then nothing is sent and no cached entry
// counts as the player's own.
std::optional<std::string> LeaderboardManager::OwnUserId() const {
  if (!account || !account->HasValidCloudUser()) return std::nullopt;
  const auto user = account->GetCloudUser();
  return user ? std::optional(user->CloudId) : std::nullopt;
}

void LeaderboardManager::SortBest(ScoreList& list) {
  // Highest first. Equal scores keep their order, so an entry raised from 100 to the 150 of one
  // above it stays below that one.
  std::ranges::stable_sort(list, std::ranges::greater(), &CloudScore::Score);
}

void LeaderboardManager::SubmitScore(int score, int leaderboard) {
  LocalScore& local = localScores.try_emplace(leaderboard, LocalScore{.Leaderboard = leaderboard}).first->second;
  const auto user = OwnUserId();
  // Only an improvement goes further: with 120 stored, a score of 120 or 90 changes nothing.
  if (local.Score >= score) return;
  if (user) {
    ScoreList& list = cachedCloudScores[leaderboard];
    const auto own = std::ranges::find(list, *user, &CloudScore::UserId);
    if (own != list.end()) {
      // A better score is known to the service already, from another device.
      if (own->Score >= score) return;
      own->Score = score;
      // The id belonged to the score that has just been replaced.
      own->VideoId = 0;
    } else {
      list.push_back({.Leaderboard = leaderboard, .Score = score, .UserId = *user});
    }
    SortBest(list);
    SaveCachedScores();
  }
  // Reached without a signed-in user as well: the score is then stored as unsent and goes out once
  // UserChangedHandler reports a user.
  local.Score = score;
  local.SubmittedToCloud = false;
  SaveLocalScores();
  if (user) StartSubmitting();
}

std::optional<LocalScore> LeaderboardManager::GetLocalScore(int leaderboard) const {
  const auto found = localScores.find(leaderboard);
  return found == localScores.end() ? std::nullopt : std::optional(found->second);
}

// Gives the stored list itself, not a copy, or null if there is none for that leaderboard. The
// pointer ends with the clearing of the cache, as on a change of user.
LeaderboardManager::ScoreList* LeaderboardManager::GetCachedCloudScores(int leaderboard) {
  const auto found = cachedCloudScores.find(leaderboard);
  return found == cachedCloudScores.end() ? nullptr : &found->second;
}

// The pointer leads into the list's vector. A later submission, refresh or clearing can move or
// destroy the entry, so use the result before anything changes the cache and do not keep it across
// a suspension.
const CloudScore* LeaderboardManager::GetCachedCloudScore(std::string_view userId, int leaderboard) const {
  const auto list = cachedCloudScores.find(leaderboard);
  if (list == cachedCloudScores.end()) return nullptr;
  const auto found = std::ranges::find(list->second, userId, &CloudScore::UserId);
  return found == list->second.end() ? nullptr : &*found;
}

bool LeaderboardManager::IsOwnScore(const CloudScore& score) const {
  const auto user = OwnUserId();
  return user && score.UserId == *user;
}

// Counts from 1, so the entry at index 0 has place 1. Gives -1 if there is no list, nobody is
// signed in or the list lacks the player. Equal scores still get different places, by their order
// in the list.
int LeaderboardManager::GetPlacement(int leaderboard) const {
  const auto list = cachedCloudScores.find(leaderboard);
  if (list == cachedCloudScores.end()) return -1;
  for (size_t index = 0; index < list->second.size(); ++index) {
    if (IsOwnScore(list->second[index])) return static_cast<int>(index) + 1;
  }
  return -1;
}

int LeaderboardManager::GetNumberOfScores(int leaderboard) const {
  int count = localScores.contains(leaderboard) ? 1 : 0;
  const auto list = cachedCloudScores.find(leaderboard);
  // The two counts are not added, because the list can hold the player's own score too: a local
  // score and a list of five give 5, and a local score without a signed-in user gives 1.
  if (OwnUserId() && list != cachedCloudScores.end()) count = std::max(count, static_cast<int>(list->second.size()));
  return count;
}

int LeaderboardManager::GetBestScore(int leaderboard) const {
  const auto local = localScores.find(leaderboard);
  int best = local == localScores.end() ? 0 : local->second.Score;
  if (const auto user = OwnUserId()) {
    // Either side can be ahead: the local score before it has been sent, the cached one after a
    // better game on another device. With neither, the best is 0.
    if (const CloudScore* own = GetCachedCloudScore(*user, leaderboard)) best = std::max(best, own->Score);
  }
  return best;
}

const CloudScore* LeaderboardManager::GetFirstFriendScoreBetterThan(int score, int leaderboard) const {
  const auto list = cachedCloudScores.find(leaderboard);
  if (list == cachedCloudScores.end()) return nullptr;
  for (const CloudScore& entry : list->second) {
    // The search starts at the top, so in a list sorted best first the result is the highest score
    // of another player and not the next one up: for 150 and a list of 300, 200 and 100 it is 300.
    if (entry.Score > score && !IsOwnScore(entry)) return &entry;
  }
  return nullptr;
}

LeaderboardManager::~LeaderboardManager() { submitting.Terminate(); }

void LeaderboardManager::StartSubmitting() {
  // One submission runs at a time. A running one needs no restart for a new score, because it
  // looks for the next unsent one on every pass.
  if (!submitting.IsTerminated()) return;
  submitting.Start(SubmitLocalScoresCr(SharedFrom(*this)));
}

std::optional<LocalScore> LeaderboardManager::NextUnsentScore() const {
  const auto next = std::ranges::find_if(localScores, [](const auto& entry) { return !entry.second.SubmittedToCloud; });
  if (next == localScores.end()) return std::nullopt;
  LocalScore unsent = next->second;
  // The number comes from the table's key, so the score is sent for the leaderboard it is stored
  // under, whatever the entry's own field says.
  unsent.Leaderboard = next->first;
  return unsent;
}

void LeaderboardManager::TakeSubmitted(int leaderboard, int sent,
                                       const std::optional<cloud::LeaderboardScoreDTO>& kept) {
  if (kept) {
    const auto list = cachedCloudScores.find(kept->Leaderboard);
    if (list != cachedCloudScores.end()) {
      const auto own = std::ranges::find(list->second, kept->UserId, &CloudScore::UserId);
      // The score in the answer can be higher than the cached one, and the cached entry is only
      // ever raised to it. Its place may change with that, hence the sort before saving.
      if (own != list->second.end() && own->Score < kept->Score) {
        own->Score = kept->Score;
        SortBest(list->second);
        SaveCachedScores();
      }
    }
  }
  // A better score that came while the request ran is sent in the next pass.
  const auto local = localScores.find(leaderboard);
  if (local != localScores.end() && local->second.Score == sent) {
    local->second.SubmittedToCloud = true;
    SaveLocalScores();
  }
}

// One score at a time, the first that has not been sent. A failure ends the loop and leaves the score unsent, so that
// the next win or sign-in sends it.
Routine LeaderboardManager::SubmitLocalScoresCr(std::weak_ptr<LeaderboardManager> manager) {
  while (true) {
    std::optional<cloud::LeaderboardsSubmitRequest> request;
    LocalScore next;
    // The manager is locked only while the request is made and again when the answer is taken in.
    // In between only the weak pointer remains, so a waiting request does not keep the manager
    // alive, and the score is copied into next for use afterwards. Signing out also ends the loop
    // here, before another score is sent.
    if (const auto self = manager.lock(); self && self->OwnUserId()) {
      const auto unsent = self->NextUnsentScore();
      if (!unsent) co_return;
      next = *unsent;
      request.emplace(self->requestFactory.Create<cloud::LeaderboardsSubmitRequest>(
          {.Score = cloud::LeaderboardSubmitDTO{.Score = next.Score, .Leaderboard = next.Leaderboard}},
          cloud::RequestPriority::Default));
    } else {
      co_return;
    }
    co_yield request->Execute();
    const auto response = request->GetResponse();
    if (!response.WasSuccessful()) co_return;
    if (const auto self = manager.lock()) {
      self->TakeSubmitted(next.Leaderboard, next.Score, response.GetResult()->Score);
    } else {
      co_return;
    }
  }
}

// Unlike the submission, this routine works on the manager directly, which must therefore live
// until it ends. Without a user or after a failed request, the cached lists stay as they were.
Routine LeaderboardManager::UpdateCachedCloudScoresCr(int leaderboard) {
  if (!OwnUserId()) co_return;
  auto request = requestFactory.Create<cloud::LeaderboardsGetRequest>({.Leaderboard = leaderboard},
                                                                      cloud::RequestPriority::Default);
  co_yield request.Execute();
  const auto response = request.GetResponse();
  if (!response.WasSuccessful()) co_return;
  // Each list in the answer replaces the cached one of its number, and leaderboards that the
  // answer does not name keep theirs. An answer without scores counts as an empty set.
  for (const auto& [name, scores] :
       response.GetResult()->Scores.value_or(OrderedMap<std::string, std::vector<cloud::LeaderboardScoreDTO>>())) {
    const auto number = TryParseInt(name);
    if (!number) continue;
    ScoreList list;
    for (const cloud::LeaderboardScoreDTO& score : scores) {
      list.push_back({.Leaderboard = score.Leaderboard, .Score = score.Score, .UserId = score.UserId});
    }
    UpdateCachedScoresForLeaderboard(*number, std::move(list));
  }
  // Saved and announced once after all lists are in, so listeners do not see a half-updated cache.
  SaveCachedScores();
}

// The service may not have the player's newest score yet; the list shows it all the same.
void LeaderboardManager::UpdateCachedScoresForLeaderboard(int leaderboard, ScoreList scores) {
  // The reference is to the list now in the cache, so the changes below need no writing back.
  ScoreList& list = cachedCloudScores[leaderboard] = std::move(scores);
  const auto local = localScores.find(leaderboard);
  const auto user = OwnUserId();
  // Only an unsent score has to be merged; once it is sent, the service's list is taken as it
  // came.
  if (local == localScores.end() || local->second.SubmittedToCloud || !user) return;
  const auto own = std::ranges::find(list, *user, &CloudScore::UserId);
  // With 150 unsent and 120 from the service, the own entry becomes 150. If the service already
  // has 150 or more, nothing changes and the list keeps the order it arrived in, without a sort.
  if (own == list.end()) {
    list.push_back({.Leaderboard = leaderboard, .Score = local->second.Score, .UserId = *user});
  } else if (own->Score < local->second.Score) {
    own->Score = local->second.Score;
  } else {
    return;
  }
  SortBest(list);
}

void LeaderboardManager::SubmitVideoIdForScore(int score, int leaderboard, int videoId) {
  const auto local = localScores.find(leaderboard);
  // The id is taken only for the score that is still the local best; if a better one has been
  // stored since, the numbers differ and the id is dropped.
  if (local != localScores.end() && local->second.Score == score && local->second.Leaderboard == leaderboard) {
    const auto user = OwnUserId();
    const CloudScore* own = user ? GetCachedCloudScore(*user, leaderboard) : nullptr;
    // A higher cached score of the player, for example from another device, has overtaken this
    // one, so its id is not stored either.
    if (!own || own->Score <= score) {
      local->second.SubmittedToCloud = false;
      local->second.VideoId = videoId;
      SaveLocalScores();
    }
  }
  // Runs even if nothing changed above; with no unsent score left, the routine ends without a
  // request.
  if (OwnUserId()) StartSubmitting();
}

// Another user's friends are not this one's: the cache goes on every change, and the new user gets what was won
// while nobody was signed in.
void LeaderboardManager::UserChangedHandler(const std::optional<cloud::CloudUser>& user) {
  ClearCachedScores();
  if (user) StartSubmitting();
}

void LeaderboardManager::SaveLocalScores() const { SaveTable(PREFS_LOCAL_SCORES, localScores); }

// Saving also announces the change, so code that alters cached lists ends with this call to let
// listeners know.
void LeaderboardManager::SaveCachedScores() {
  SaveTable(PREFS_CACHED_CLOUD_SCORES, cachedCloudScores);
  OnCachedCloudScoresChanged();
}

void LeaderboardManager::ClearCachedScores() {
  Stored(PREFS_CACHED_CLOUD_SCORES).Save("");
  // The table is emptied before the change is announced, so listeners that read it find no scores
  // of the previous user.
  cachedCloudScores.clear();
  OnCachedCloudScoresChanged();
}

// Ties the refresh of the avatars to the time the main map is shown: the subscription is made when
// the map is about to appear and cancelled when it is about to go. The leaderboard manager is
// captured by reference and has to outlive these handlers.
LeaderboardMainMapAvatars::LeaderboardMainMapAvatars(LeaderboardManager& leaderboards) {
  map::MapView::MainMapViewWillAppear.Add(this, [this, &leaderboards](map::MapView& view) {
    // The map is held as a Ref so that the callback can check whether it still exists before
    // updating it.
    scores = leaderboards.CachedCloudScoresChanged.Subscribe([map = Ref<map::MapView>(&view)] {
      if (map) map->UpdateOtherAvatars(-1);
    });
  });
  map::MapView::MainMapViewWillDisappear.Add(this, [this](map::MapView&) { scores.Cancel(); });
}

}  // namespace tobrin::events
