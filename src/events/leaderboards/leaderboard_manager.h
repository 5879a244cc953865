#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/account/account.h"
#include "base/event.h"
#include "base/object.h"
#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "cloud/api/tournaments.h"
#include "cloud/request/cloud_request.h"
#include "cloud/user/cloud_user.h"
#include "events/leaderboards/leaderboard_scores.h"
#include "level/flow/level_records.h"

// A leaderboard for each main level: the player's best on this device, and the scores of the player and their friends
// as the service last gave them.
namespace tobrin::events {

class LeaderboardManager final : public Object, public level::ILevelLeaderboards {
 public:
  static void Describe(TypeBuilder<LeaderboardManager>& type);

  static constexpr std::string_view PREFS_LOCAL_SCORES = "LeaderboardManagerLocalScores";
  static constexpr std::string_view PREFS_CACHED_CLOUD_SCORES = "LeaderboardManagerCachedCloudScores";

  using ScoreList = std::vector<CloudScore>;

  // Loads both tables, and follows the account's changes of user.
  LeaderboardManager(std::shared_ptr<accounts::IAccount> account, cloud::IRequestFactory& requestFactory);
  // A submission in flight ends with the manager.
  ~LeaderboardManager() override;
  LeaderboardManager(const LeaderboardManager&) = delete;
  LeaderboardManager& operator=(const LeaderboardManager&) = delete;

  // Records a won level's points; a new best goes to the service when a user is signed in.
  void SubmitScore(int score, int leaderboard) override;
  std::optional<LocalScore> GetLocalScore(int leaderboard) const;
  // The live list, best first; null when the level has none.
  ScoreList* GetCachedCloudScores(int leaderboard);
  const CloudScore* GetCachedCloudScore(std::string_view userId, int leaderboard) const;
  bool IsOwnScore(const CloudScore& score) const;
  // The 1-based place of the player's own entry; -1 without one.
  int GetPlacement(int leaderboard) const override;
  int GetNumberOfScores(int leaderboard) const override;
  int GetBestScore(int leaderboard) const;
  const CloudScore* GetFirstFriendScoreBetterThan(int score, int leaderboard) const;
  // Fetches one level's scores; does nothing while signed out.
  Routine UpdateCachedCloudScoresCr(int leaderboard);
  void SubmitVideoIdForScore(int score, int leaderboard, int videoId);
  void OnCachedCloudScoresChanged() { CachedCloudScoresChanged.Raise(); }
  static bool IsError(const std::optional<std::string>& error) { return error.has_value(); }

  Event<> CachedCloudScoresChanged;

 private:
  std::optional<std::string> OwnUserId() const;
  void UserChangedHandler(const std::optional<cloud::CloudUser>& user);
  void UpdateCachedScoresForLeaderboard(int leaderboard, ScoreList scores);
  void StartSubmitting();
  // Holds the manager only between its requests, so that it never outlives it.
  static Routine SubmitLocalScoresCr(std::weak_ptr<LeaderboardManager> manager);
  // The first score that the service has not taken, or none.
  std::optional<LocalScore> NextUnsentScore() const;
  // What the service kept of a submission; `sent` is marked as taken unless a better score came meanwhile.
  void TakeSubmitted(int leaderboard, int sent, const std::optional<cloud::LeaderboardScoreDTO>& kept);
  void SaveLocalScores() const;
  void SaveCachedScores();
  void ClearCachedScores();
  static void SortBest(ScoreList& list);

  std::shared_ptr<accounts::IAccount> account;
  cloud::IRequestFactory& requestFactory;
  std::map<int, LocalScore> localScores;
  std::map<int, ScoreList> cachedCloudScores;
  boot::Fiber submitting;
};

// While the main map shows, the friends' avatars on it follow the scores cached for them. The boot makes one.
class LeaderboardMainMapAvatars final : public Object {
 public:
  explicit LeaderboardMainMapAvatars(LeaderboardManager& leaderboards);

 private:
  Subscription scores;
};

}  // namespace tobrin::events
