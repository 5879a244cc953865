#include "service/endpoints/competition.h"
#include "service/endpoints/endpoints.h"

namespace tobrin::service {
namespace {

using competition::Rules;

// A level gives at most three stars, so no more than this may come in one submission.
constexpr int kMostStarsAtOnce = 300;
// A submission's id is the device's own, as a GUID is; anything longer is not one.
constexpr size_t kLongestSubmissionId = 64;

// Strong, middling and light players, about 3 : 4 : 3.
double DailyStars(base::RandomGenerator& opponent) {
  const float kind = opponent.Value();
  const double stars = kind < 0.3f ? 25 : kind < 0.7f ? 12 : 4;
  return stars * opponent.Range(0.85f, 1.15f);
}

// Near the player's, so that a group's levels lie within ten of each other.
int NearbyLevel(base::RandomGenerator& opponent, int level, int releasedLevels) {
  return std::clamp(level + opponent.Range(-5, 6), 1, releasedLevels);
}

constexpr Rules kRules{.type = "star-tournament",
                       .groupSize = 10,
                       .levelSpread = 10,
                       .ranksByStars = true,
                       .dailyGain = DailyStars,
                       .leastADay = 0,
                       .mostADay = 0,
                       .startLevel = NearbyLevel};

int LevelNumber(const Call& call, const char* member) {
  const int level = call.body[member].AsInt();
  if (level < 1 || level > competition::ReleasedLevels(call.service)) {
    throw Refusal(Code::InvalidOrMissingDataInBody, "There is no such level.");
  }
  return level;
}

Hashtable Join(Call& call) {
  const std::string featureId = call.body["featureId"].AsString();
  const int level = LevelNumber(call, "level");
  return competition::StatusAnswer(call, kRules, featureId, competition::Join(call, kRules, featureId, level));
}

Hashtable Status(Call& call) {
  const std::string featureId = call.body["featureId"].AsString();
  competition::RoundOf(call, kRules, featureId, false);
  const auto entry = competition::FindEntry(call, kRules, featureId);
  if (!entry) throw Refusal(Code::DataNotAllowed, "This device has not joined that round.");
  return competition::StatusAnswer(call, kRules, featureId, *entry);
}

// The stars are added to the entry. A submission with an id is counted once: the device sends it again, as it was,
// when the answer to it was lost, and the service acknowledges the copy of the last one it counted without adding it.
// One without an id, from an older game, is always added.
Hashtable SubmitScore(Call& call) {
  const std::string featureId = call.body["featureId"].AsString();
  competition::Entry entry = competition::EntryToScore(call, kRules, featureId);
  std::string submission;
  if (!call.body["submissionId"].IsNull()) {
    submission = call.body["submissionId"].AsString();
    if (submission.empty() || submission.size() > kLongestSubmissionId) {
      throw Refusal(Code::InvalidOrMissingDataInBody, "That is not a submission's id.");
    }
    if (submission == entry.submission) return {};
  }
  const int stars = call.body["stars"].AsInt();
  const int level = LevelNumber(call, "levelId");
  if (stars < 0 || stars > kMostStarsAtOnce ||
      entry.score.stars + stars > 3 * competition::ReleasedLevels(call.service)) {
    throw Refusal(Code::InvalidOrMissingDataInBody, "That is more stars than there are.");
  }
  entry.score.stars += stars;
  entry.score.level = std::max(entry.score.level, level);
  if (stars > 0) entry.score.reachedAt = call.service.Now();
  if (!submission.empty()) entry.submission = std::move(submission);
  competition::SaveScore(call, entry);
  return {};
}

Hashtable Present(Call& call) {
  const auto [result, competitors] = competition::Present(call, kRules, call.body["featureId"].AsString());
  return {{"presentResult", static_cast<int>(result)}, {"competitors", competitors}};
}

}  // namespace

const competition::Rules& competition::StarTournamentRules() { return kRules; }

void AddStarTournamentEndpoints(Service& service) {
  competition::CreateTables(service.database);
  AddGameEndpoint(service, "/game/v2/star-tournament/join", Signer::Device, Join);
  AddGameEndpoint(service, "/game/v1/star-tournament/status", Signer::Device, Status);
  AddGameEndpoint(service, "/game/v2/star-tournament/submit-score", Signer::Device, SubmitScore);
  AddGameEndpoint(service, "/game/v1/star-tournament/present", Signer::Device, Present);
}

}  // namespace tobrin::service
