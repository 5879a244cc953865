#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/account/account.h"
#include "base/date_time.h"
#include "base/event.h"
#include "base/object.h"
#include "base/ordered_map.h"
#include "base/routine.h"
#include "cloud/api/tournaments.h"
#include "cloud/request/cloud_request.h"
#include "cloud/user/cloud_user.h"
#include "events/tournament/tournament_rank.h"

// The ticket tournament on the game's servers: the last state that they sent, kept on the device, the standings built
// from it, and the five calls.
namespace tobrin::events {

// One joined player.
struct TournamentEntry {
  static void Describe(TypeBuilder<TournamentEntry>& type);
  // By a user id or a device id that is not empty.
  bool IsOwnedByDeviceOrUser(std::string_view deviceId, std::string_view userId) const;

  std::string UserId;
  std::string DeviceId;
  OrderedMap<std::string, int> Scores;  // best by level number, in decimal
};

struct TournamentState {
  static void Describe(TypeBuilder<TournamentState>& type);

  bool IsValid() const { return PeriodId > 0; }
  bool IsJoined() const { return PeriodId >= 1 && TournamentId > 0; }
  bool IsFinalResult() const { return PeriodId > 0 && TournamentId > 0 && EndsInSeconds <= 0; }
  DateTime UtcEndTime() const { return UtcReceived.AddSeconds(EndsInSeconds); }
  DateTime UtcCloseTime() const { return UtcReceived.AddSeconds(ClosesInSeconds); }
  // From the id alone.
  cloud::TournamentType TournamentType() const;
  // The first owned entry's score of that level; 0 when none has one.
  int GetScore(int leaderboard, std::string_view deviceId, std::string_view userId) const;
  void SetScore(std::string_view deviceId, std::string_view userId, int leaderboard, int score);
  const cloud::CloudUser* GetUser(std::string_view userId) const;

  int PeriodId = 0;
  int64_t TournamentId = 0;
  std::vector<TournamentEntry> Entries;
  std::optional<std::vector<cloud::CloudUser>> Users;
  int EndsInSeconds = 0;
  int ClosesInSeconds = 0;
  DateTime UtcReceived;
  int PresentResult = static_cast<int>(cloud::Presentation::Unknown);
};

// A row of a sorted standings board; built in memory, never stored.
struct TournamentScore {
  // The display name's first word.
  std::string FirstName() const;
  bool IsOwnedByDeviceOrUser(std::string_view ownDevice, std::string_view ownUser) const;
  std::string ToString() const;

  int score = 0;
  int position = 0;
  std::string deviceId;
  std::string userId;
  std::optional<std::string> facebookId;
  std::optional<std::string> displayName;
  bool submittedToCloud = false;
};

class TournamentCloudManager final : public Object {
 public:
  static void Describe(TypeBuilder<TournamentCloudManager>& type);

  using Type = cloud::TournamentType;
  using PresentResult = cloud::Presentation;
  // None on success, else what went wrong.
  using Callback = std::function<void(const std::optional<std::string>& error)>;

  static constexpr std::string_view PREFS_STATE = "TournamentCloudManagerState";
  static constexpr std::string_view kAlreadyJoined =
      "User already in a tournament - unable to join another tournament until current one is cleared";

  using Entry = TournamentEntry;
  using State = TournamentState;
  using Score = TournamentScore;
  using ScoreList = std::vector<std::shared_ptr<Score>>;

  // Loads the stored state and starts the watcher of the end, which runs for the life of the process.
  TournamentCloudManager(std::shared_ptr<const accounts::IAccount> account, cloud::IRequestFactory& requestFactory);

  Routine UpdateStatus(Callback callback);
  Routine Join(Type type, Callback callback);
  // Sends only a score above the held one.
  Routine SubmitScore(int leaderboard, int score, Callback callback);
  // The standings while the tournament runs, the final result once it has ended.
  Routine Update();
  Routine UpdateState();
  Routine UpdateResult();

  void Reset();
  void UpdateTournamentState(const cloud::TournamentResult& result, PresentResult presentResult);
  void UpdateSortedScores();

  // The live list; an empty one for a level without a board.
  const ScoreList& GetSortedLeaderboardScores(int leaderboard) const;
  const ScoreList& SortedOverallScores() const { return sortedOverallScores; }
  // The player's own row, or a new one below the others.
  std::shared_ptr<Score> GetMyLeaderboardScore(int leaderboard) const;
  std::shared_ptr<Score> GetMyOverallScore() const;

  std::optional<State> PersistedState() const;
  void SetPersistedState(const std::optional<State>& stored);

  bool TournamentValid() const;
  bool TournamentJoined() const;
  bool TournamentOpen() const;
  bool TournamentEnded() const;
  bool TournamentActive() const;
  bool IsTournamentResultReady() const;
  bool TournamentResultPreviouslyPresented() const;
  Type TournamentType() const;
  DateTime TournamentUtcEndTime() const;
  DateTime TournamentUtcCloseTime() const;
  int64_t TournamentId() const;
  int PeriodId() const;
  TournamentRank GetTournamentRank() const;

  // Ids of this player: the registered device's and the signed-in user's, or empty.
  std::string LocalDeviceId() const;
  std::string LocalUserId() const;

  void OnTournamentStateUpdatedEvent() { TournamentStateUpdatedEvent.Raise(); }
  void OnTournamentEndedEvent() { TournamentEndedEvent.Raise(); }

  Event<> TournamentStateUpdatedEvent;
  Event<> TournamentEndedEvent;
  // The service read a join and turned it down, or answered it without a tournament: nothing was joined.
  Event<> JoinRefused;

 private:
  void Apply(const cloud::TournamentResult& result, PresentResult presentResult);
  bool IsAboutHeldTournament(const cloud::TournamentResult& result) const;
  std::shared_ptr<Score> MyRowOf(const ScoreList& list) const;
  Routine TournamentEndedChecker(std::weak_ptr<const void> lifetime);

  std::shared_ptr<const accounts::IAccount> account;
  cloud::IRequestFactory& requestFactory;
  std::optional<State> state;
  std::map<int, ScoreList> sortedScores;
  ScoreList sortedOverallScores;
  bool updateStateInProgress = false;
  bool updateResultInProgress = false;
};

}  // namespace tobrin::events
