/*
 * Runs the level-dash competition, in which a group races to the farthest level, by handing its
 * own rules to the shared competition code. A device joins a round, named by featureId, with its
 * present level, submits higher ones, and asks for the standing or the result. Each handler reads
 * its input from the body and leaves rounds, entries and opponents to that shared code.
 */
#include <cmath>

#include "service/endpoints/competition.h"
#include "service/endpoints/endpoints.h"

namespace tobrin::service {
namespace {

using competition::Rules;

// From 3 to 20 levels a day, most players nearer the top.
double DailyLevels(base::RandomGenerator& opponent) { return 3 + 17 * std::pow(opponent.Value(), 0.3); }

// Everyone of a group starts where the player does.
int SameLevel(base::RandomGenerator&, int level, int) { return level; }

// leastADay and mostADay repeat the ends of DailyLevels, 3 + 17 * 0 and 3 + 17 * 1, so they change
// together. A drawn 0.1 already gives about 11.5 levels a day and 0.5 about 16.8.
constexpr Rules kRules{.type = "level-dash",
                       .groupSize = 5,
                       .levelSpread = 0,
                       .ranksByStars = false,
                       .dailyGain = DailyLevels,
                       .leastADay = 3,
                       .mostADay = 20,
                       .startLevel = SameLevel};

// A completed main level number; 0 before the first win.
int LevelNumber(const Call& call, const char* member, int least) {
  // Join allows 0 as the least, for a player without a win; SubmitScore asks for at least 1, since
  // a score needs a completed level.
  const int level = call.body[member].AsInt();
  if (level < least || level > competition::ReleasedLevels(call.service)) {
    throw Refusal(Code::InvalidOrMissingDataInBody, "There is no such level.");
  }
  return level;
}

// Join, Status and SubmitScore report the round as active; only RewardStatus gives the result that
// Present finds.
Hashtable Answer(Call& call, const std::string& featureId, const competition::Entry& entry) {
  Hashtable answer = competition::StatusAnswer(call, kRules, featureId, entry);
  answer.Set("rewardStatus", static_cast<int>(competition::PresentResult::TournamentActive));
  return answer;
}

Hashtable Join(Call& call) {
  const std::string featureId = call.body["featureId"].AsString();
  const int level = LevelNumber(call, "level", 0);
  return Answer(call, featureId, competition::Join(call, kRules, featureId, level));
}

Hashtable Status(Call& call) {
  const std::string featureId = call.body["featureId"].AsString();
  competition::RoundOf(call, kRules, featureId, false);
  const auto entry = competition::FindEntry(call, kRules, featureId);
  if (!entry) throw Refusal(Code::DataNotAllowed, "This device has not joined that round.");
  return Answer(call, featureId, *entry);
}

// The farthest level only ever rises.
Hashtable SubmitScore(Call& call) {
  // With level 12 stored, a 12 or 9 sent again writes nothing and keeps the time at which 12 was
  // reached; a 13 replaces both level and time.
  const std::string featureId = call.body["featureId"].AsString();
  competition::Entry entry = competition::EntryToScore(call, kRules, featureId);
  const int level = LevelNumber(call, "levelId", 1);
  if (level > entry.score.level) {
    entry.score.level = level;
    entry.score.reachedAt = call.service.Now();
    competition::SaveScore(call, entry);
  }
  return Answer(call, featureId, entry);
}

Hashtable RewardStatus(Call& call) {
  const auto [result, competitors] = competition::Present(call, kRules, call.body["featureId"].AsString());
  return {{"rewardStatus", static_cast<int>(result)}, {"competitors", competitors}};
}

}  // namespace

// The rules sit in the unnamed namespace, so other sources reach them through this reference.
const competition::Rules& competition::LevelDashRules() { return kRules; }

void AddLevelDashEndpoints(Service& service) {
  competition::CreateTables(service.database);
  AddGameEndpoint(service, "/game/v1/level-dash/join", Signer::Device, Join);
  AddGameEndpoint(service, "/game/v1/level-dash/status", Signer::Device, Status);
  AddGameEndpoint(service, "/game/v1/level-dash/submit-score", Signer::Device, SubmitScore);
  AddGameEndpoint(service, "/game/v1/level-dash/reward-status", Signer::Device, RewardStatus);
}

}  // namespace tobrin::service
