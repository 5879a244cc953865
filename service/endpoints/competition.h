#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/random.h"
#include "service/game_api.h"

// What the star tournament and the level dash share: rounds of the schedule that a device joins, groups of players
// that opponents fill up, and a standing that is worked out at each request.
namespace tobrin::service::competition {

// Where a competitor stands.
struct Score {
  int stars = 0;
  int level = 0;          // the farthest level
  int64_t reachedAt = 0;  // when the score was last raised
};

// What tells one competition from the other.
struct Rules {
  const char* type;  // of the schedule's rounds, and the kind of the stored rows
  int groupSize;
  int levelSpread;    // how far apart the real players' start levels of a group may lie
  bool ranksByStars;  // else by the farthest level
  // How much an opponent gains on an average day: stars or levels.
  double (*dailyGain)(base::RandomGenerator& opponent);
  // The least and the most that a day may bring, or 0 for no limit.
  int leastADay;
  int mostADay;
  // Where an opponent of a player at `level` starts.
  int (*startLevel)(base::RandomGenerator& opponent, int level, int releasedLevels);
};

const Rules& StarTournamentRules();
const Rules& LevelDashRules();

// An opponent's score at `now`, from its seed alone. It plays a few sessions a day at seeded hours from `joinedAt`, and
// nothing moves after `endsAt`.
Score OpponentScore(const Rules& rules, int64_t seed, int startLevel, int64_t joinedAt, int64_t endsAt, int64_t now,
                    int releasedLevels);

// The highest main level number that the schedule releases.
int ReleasedLevels(const Service& service);

struct Entry {
  int64_t row = 0;
  int64_t group = 0;
  std::string device;
  std::string user;
  int startLevel = 0;
  Score score;
  int64_t endsAt = 0;           // 0 for never
  int64_t presentedAt = 0;      // when the final result was first presented, 0 before
  std::optional<int64_t> seed;  // an opponent's
  std::string submission;       // the id of the last submission counted, empty for none

  bool HasEnded(int64_t now) const { return endsAt > 0 && endsAt <= now; }
};

void CreateTables(Database& database);

// The round of the schedule that `featureId` names; refused with NotLatestVersion unless it is of this type and has
// begun. A join also needs it not to have ended and its join window to be open.
Hashtable RoundOf(const Call& call, const Rules& rules, const std::string& featureId, bool joining);

// The calling device's entry in a round, with who is signed in on it now.
std::optional<Entry> FindEntry(Call& call, const Rules& rules, const std::string& featureId);
// The same, refused when there is none or it ended more than a grace period ago.
Entry EntryToScore(Call& call, const Rules& rules, const std::string& featureId);

// The device's entry in the round; a new one joins a group with real players first, and opponents fill the rest.
Entry Join(Call& call, const Rules& rules, const std::string& featureId, int level);

// The score and the id of the submission that brought it.
void SaveScore(Call& call, const Entry& entry);

// The whole group with the scores of now, best first, ties to whoever reached the score first.
std::vector<Entry> Standing(Call& call, const Rules& rules, const Entry& entry);

// The members of an answer: "entry", "competitors", "featureId" and "endAt".
Hashtable StatusAnswer(Call& call, const Rules& rules, const std::string& featureId, const Entry& entry);
Hashtable Competitors(Call& call, const Rules& rules, const std::vector<Entry>& standing);

// The outcome of asking for the final result, which is marked as presented the first time after the end. The device
// that asks again within a day is presented it again: the answer that it asked about may never have reached it.
enum class PresentResult { NoValidEntry = -1, TournamentActive = 0, Presented = 1, PreviouslyPresented = 2 };
std::pair<PresentResult, Hashtable> Present(Call& call, const Rules& rules, const std::string& featureId);

}  // namespace tobrin::service::competition
