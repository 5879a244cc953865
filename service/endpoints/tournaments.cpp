/*
 * Serves the ticket tournament: five endpoints that let a player look up, join, score in, read and
 * claim a tournament, backed by three database tables. Join writes a tournament with the caller's
 * entry and the seeded competitors' entries, and Submit adds the caller's scores. Competitors have
 * no timer: Standings calls PlayOn, which works out from each seed what has been played since the
 * last answer and stores it. A player's entry is told from a competitor's by its null seed. The
 * handlers answer with Standings, while Status and Present fall back to PeriodOnly when there is
 * no tournament to show.
 */
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "service/endpoints/endpoints.h"
#include "service/game_api.h"

// The ticket tournament, standing in for the maker's tournament servers. Time is in periods of the service's own
// clock; each join opens a tournament of its own, filled up with competitors who play on that clock.
namespace tobrin::service {
namespace {

// Levels run from 0 to 5. Rules refuses a document whose two-star list has another length, so
// arrays of this size can be indexed by level.
constexpr int kLevels = 6;
constexpr int kMaxScore = 10'000'000;
constexpr int64_t kHour = 3600;

// Ids of a rank's tournaments start here: the client reads the rank from the id.
constexpr int64_t FirstTournamentId(int rank) { return rank * 10'000'000LL + 1; }

// Sent to the client as the number in presentResult, so the values must stay as they are.
enum Presentation { NoValidEntry = -1, TournamentActive = 0, Presented = 1, PreviouslyPresented = 2 };

// content/service/Tournaments.yaml.
struct Rules {
  // Read afresh by each handler. The document's start is an offset from the service's first start,
  // not a date.
  explicit Rules(const Service& service) {
    const Hashtable document = service.Document("Service/Tournaments");
    if (document.empty()) throw Refusal(Code::UnexpectedError, "The service has no tournaments.");
    origin = service.FirstStart() + document["start"].AsLong();
    // The floor of one hour also keeps PeriodAt from dividing by zero when the document gives no
    // period.
    period = std::max<int64_t>(document["period"].AsLong(), kHour);
    joinCloses = document["joinCloses"].AsLong();
    competitors = document["competitors"].AsInt();
    for (const JsonValue& limit : document["twoStars"].AsList()) twoStars.push_back(limit.AsInt());
    for (const JsonValue& name : document["names"].AsList()) names.push_back(name.AsString());
    // PlaysOf indexes twoStars by level and Standings takes a remainder by names.size(), so both
    // rely on this check.
    if (twoStars.size() != kLevels || names.empty()) throw Refusal(Code::UnexpectedError, "The tournaments are amiss.");
  }

  // Periods count from 1, and a time before the origin falls in period 1. With a period of 7200,
  // origin + 7199 is still period 1 and origin + 7200 is period 2, which is where StartOf(2) and
  // EndOf(1) meet.
  int PeriodAt(int64_t time) const { return static_cast<int>(std::max<int64_t>(0, time - origin) / period) + 1; }
  int64_t StartOf(int periodId) const { return origin + (periodId - 1) * period; }
  int64_t EndOf(int periodId) const { return StartOf(periodId) + period; }
  int64_t CloseOf(int periodId) const { return EndOf(periodId) - joinCloses; }

  int64_t origin = 0;
  int64_t period = 0;
  // Seconds before a period's end at which joining stops; submitting goes on until the end.
  int64_t joinCloses = 0;
  int competitors = 0;
  // Two-star score of each level, indexed by level.
  std::vector<int> twoStars;
  std::vector<std::string> names;
};

// Made again from a competitor's seed on every answer, so that nothing but the seed need be stored.
class Draw {
 public:
  explicit Draw(int64_t seed) : state(static_cast<uint64_t>(seed)) {}

  // The sequence depends on the seed alone. Changing a constant or a shift would change the plays
  // of competitors already stored, halfway through their tournaments.
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // The top 53 bits, as many as a double holds exactly, are scaled to a fraction from 0 to just
  // under 1.
  double Between(double low, double high) { return low + (high - low) * static_cast<double>(Next() >> 11) * 0x1p-53; }
  // Both ends are included, so Whole(0, 4) gives 0 to 4. high must not be below low.
  int64_t Whole(int64_t low, int64_t high) { return low + static_cast<int64_t>(Next() % (high - low + 1)); }

 private:
  uint64_t state;
};

// One finished game: when it ends on the service's clock, in seconds, and what it scored.
struct Play {
  int64_t time;
  int level;
  int score;
};

// A competitor's skill is a share of each level's two-star score. It plays the six levels in turn, then replays a few,
// each replay raising that level's best.
std::vector<Play> PlaysOf(int64_t seed, const Rules& rules, int64_t periodStart) {
  // The draws must keep their number and order, since each answer replays them from the start. A
  // draw added in the middle would shift all that follow.
  Draw draw(seed);
  const double skill = draw.Between(0.6, 1.4);
  std::vector<Play> plays;
  std::array<double, kLevels> best{};
  // The first play ends 1 to 30 hours into the period and each later one 2 to 10 hours after the
  // one before, so the last can fall up to 30 + 9 * 10 = 120 hours in. In a shorter period PlayOn
  // drops what comes too late.
  int64_t time = periodStart + draw.Whole(1 * kHour, 30 * kHour);
  for (int level = 0; level < kLevels; ++level) {
    if (level > 0) time += draw.Whole(2 * kHour, 10 * kHour);
    // With skill 1.2, a two-star score of 100000 and a draw of 1.0 this is 120000; a later replay
    // drawing 0.10 raises it to 132000.
    best[level] = skill * rules.twoStars[level] * draw.Between(0.95, 1.05);
    // The clamp keeps competitors within the range that Submit accepts from players. Only the
    // stored score is rounded and clamped; best stays exact for the replays.
    plays.push_back({time, level, static_cast<int>(std::clamp(std::lround(best[level]), 1L, long{kMaxScore}))});
  }
  for (int64_t replays = draw.Whole(0, 4); replays > 0; --replays) {
    time += draw.Whole(2 * kHour, 10 * kHour);
    const int level = static_cast<int>(draw.Whole(0, kLevels - 1));
    best[level] *= 1 + draw.Between(0.03, 0.15);
    plays.push_back({time, level, static_cast<int>(std::clamp(std::lround(best[level]), 1L, long{kMaxScore}))});
  }
  return plays;
}

// Inserts the first score of a level, then only ever raises it. In the update, plain best is the
// stored value even after the assignment before it, so the time moves only with a higher score:
// 500 at time 10 stays so after another 500 at 20, and becomes 600 at 30 after a 600.
void KeepBest(Call& call, int64_t entry, int level, int score, int64_t time) {
  call.database.Run(
      "INSERT INTO tournament_scores VALUES (?, ?, ?, ?) ON CONFLICT (entry, level) DO UPDATE SET "
      "best = max(best, excluded.best), time = CASE WHEN excluded.best > best THEN excluded.time ELSE time END",
      {entry, level, score, time});
}

// Writes the competitors' plays that the clock has reached since the last answer; nothing after the end counts.
void PlayOn(Call& call, const Rules& rules, const Hashtable& tournament) {
  const int64_t until = std::min(call.service.Now(), tournament["ends"].AsLong());
  const int64_t since = tournament["played_until"].AsLong();
  // Nothing is new when the clock has not moved, or when the tournament was already played to its
  // end.
  if (until <= since) return;
  const int64_t periodStart = rules.StartOf(tournament["period"].AsInt());
  for (const Hashtable& competitor : call.database.Query(
           "SELECT id, seed FROM tournament_entries WHERE tournament = ? AND seed IS NOT NULL", {tournament["id"]})) {
    for (const Play& play : PlaysOf(competitor["seed"].AsLong(), rules, periodStart)) {
      // The window leaves out its start and includes its end, so a play falling exactly on one
      // answer's time is counted then and not again by the next.
      if (play.time > since && play.time <= until) {
        KeepBest(call, competitor["id"].AsLong(), play.level, play.score, play.time);
      }
    }
  }
  // Moved only after the plays are written. Should writing fail before this, the next answer
  // writes them again, which KeepBest absorbs.
  call.database.Run("UPDATE tournaments SET played_until = ? WHERE id = ?", {until, tournament["id"]});
}

// Whoever is signed in on the calling device, or no one.
std::string SignedInUser(const Call& call) {
  const auto user = call.database.FindOne("SELECT user FROM sign_ins WHERE device = ? AND current", {call.deviceId});
  return user ? user->At("user").AsString() : "";
}

// The caller's entry of one tournament, or of any in one period when `tournament` is 0.
std::optional<Hashtable> EntryOf(Call& call, int periodId, int64_t tournament) {
  // The null seed leaves competitors out. The test for an empty user matters because entries made
  // while signed out store an empty user, and would otherwise match every other signed-out caller.
  // If both the device and the user have an entry, the older one is taken.
  return call.database.FindOne(
      "SELECT e.id, e.presented_to, t.id AS tournament FROM tournament_entries e JOIN tournaments t "
      "ON t.id = e.tournament WHERE t.period = ? AND (? = 0 OR t.id = ?) AND e.seed IS NULL "
      "AND (e.device = ? OR (e.user <> '' AND e.user = ?)) ORDER BY e.id LIMIT 1",
      {periodId, tournament, tournament, call.deviceId, SignedInUser(call)});
}

// An entry without a score has no result to claim, so Present turns it away.
bool HasScore(Call& call, const Hashtable& entry) {
  return call.database.FindOne("SELECT 1 FROM tournament_scores WHERE entry = ?", {entry["id"]}).has_value();
}

// The answer when the caller has no tournament, marked by tournamentId 0. ends and closes are
// seconds left, not times; closes is zero or negative once joining has stopped.
Hashtable PeriodOnly(Call& call, const Rules& rules, int periodId) {
  const int64_t now = call.service.Now();
  return {{"entries", ArrayList()},
          {"users", ArrayList()},
          {"periodId", periodId},
          {"tournamentId", 0},
          {"ends", rules.EndOf(periodId) - now},
          {"closes", rules.CloseOf(periodId) - now}};
}

// Everyone's best of each level, and who they are. No answer carries a secret.
Hashtable Standings(Call& call, const Rules& rules, int64_t tournamentId) {
  // The id must exist, as the result is used unchecked; callers take it from a stored entry or
  // have just inserted it.
  const Hashtable tournament = *call.database.FindOne("SELECT * FROM tournaments WHERE id = ?", {tournamentId});
  // Must come before the scores are read, or the answer would lack the competitors' latest plays.
  PlayOn(call, rules, tournament);

  ArrayList entries;
  ArrayList users;
  for (const Hashtable& entry : call.database.Query(
           "SELECT id, device, user, seed FROM tournament_entries WHERE tournament = ? ORDER BY id", {tournamentId})) {
    Hashtable scores;
    for (const Hashtable& score : call.database.Query(
             "SELECT level, best FROM tournament_scores WHERE entry = ? ORDER BY level", {entry["id"]})) {
      // Keyed by the level as text; a level not yet played is simply absent.
      scores.Set(std::to_string(score["level"].AsInt()), score["best"]);
    }
    const std::string user = entry["user"].AsString();
    entries.Add(Hashtable{{"userId", user}, {"deviceId", entry["device"]}, {"scores", scores}});
    if (!entry["seed"].IsNull()) {
      // The mask keeps the index from going negative. A seed of -1 becomes 2147483647, which with
      // 10 names picks index 7. Two competitors may share a name.
      const auto index = static_cast<size_t>(entry["seed"].AsLong() & 0x7fffffff) % rules.names.size();
      // A player without an account row still appears in entries, only without a match in users.
      users.Add(Hashtable{{"_id", user}, {"displayName", rules.names[index]}});
    } else if (const auto account = call.database.FindOne(
                   "SELECT id, external_id, name, account_type FROM users WHERE id = ?", {user})) {
      users.Add(Hashtable{{"_id", account->At("id")},
                          {"externalId", account->At("external_id")},
                          {"displayName", ShownName(account->At("name").TryString().value_or(""))},
                          {"accountType", account->At("account_type")}});
    }
  }
  const int64_t now = call.service.Now();
  return {{"entries", entries},
          {"users", users},
          {"periodId", tournament["period"]},
          {"tournamentId", tournamentId},
          {"ends", tournament["ends"].AsLong() - now},
          {"closes", tournament["closes"].AsLong() - now}};
}

// The player's tournament of the current period, or an ended one whose result they have not claimed yet.
Hashtable Status(Call& call) {
  const Rules rules(call.service);
  const int periodId = rules.PeriodAt(call.service.Now());
  // A tournament of the current period comes first, even if an older result is still unclaimed.
  if (const auto entry = EntryOf(call, periodId, 0)) return Standings(call, rules, entry->At("tournament").AsLong());
  // Only entries with a score count, as Present would refuse the rest. The latest ended comes
  // first; once Present has marked it, the next older one can show.
  const auto unclaimed = call.database.FindOne(
      "SELECT t.id FROM tournament_entries e JOIN tournaments t ON t.id = e.tournament WHERE t.ends <= ? "
      "AND e.seed IS NULL AND e.presented_to IS NULL AND (e.device = ? OR (e.user <> '' AND e.user = ?)) "
      "AND EXISTS (SELECT 1 FROM tournament_scores WHERE entry = e.id) ORDER BY t.ends DESC LIMIT 1",
      {call.service.Now(), call.deviceId, SignedInUser(call)});
  if (unclaimed) return Standings(call, rules, unclaimed->At("id").AsLong());
  return PeriodOnly(call, rules, periodId);
}

Hashtable Join(Call& call) {
  const Rules rules(call.service);
  const int rank = call.body["tournamentType"].AsInt();
  if (rank < 1 || rank > 3) throw Refusal(Code::InvalidOrMissingDataInBody, "There is no such tournament.");
  const int64_t now = call.service.Now();
  const int periodId = rules.PeriodAt(now);
  // A repeat, from this device or another of the same player, finds the entry that the first made.
  if (const auto entry = EntryOf(call, periodId, 0)) return Standings(call, rules, entry->At("tournament").AsLong());
  if (now >= rules.CloseOf(periodId)) throw Refusal(Code::DataNotAllowed, "Joining has closed for this period.");

  const int64_t first = FirstTournamentId(rank);
  // Each rank has its own range of ids. For rank 1 the first id is 10000001, because max over no
  // rows is null and coalesce then gives the start; the last is 19999999, and the check below
  // refuses the next.
  const int64_t id = call.database
                         .FindOne("SELECT coalesce(max(id) + 1, ?) AS id FROM tournaments WHERE id BETWEEN ? AND ?",
                                  {first, first, first + 9'999'998})
                         ->At("id")
                         .AsLong();
  if (id > first + 9'999'998) throw Refusal(Code::UnexpectedError, "There is no room for another tournament.");
  // Values go by the column order of the table made in AddTournamentEndpoints. played_until begins
  // at the period's start, not now, so a late joiner meets competitors who have already played.
  call.database.Run("INSERT INTO tournaments VALUES (?, ?, ?, ?, ?, ?)",
                    {id, periodId, rank, rules.EndOf(periodId), rules.CloseOf(periodId), rules.StartOf(periodId)});
  // seed is left out and so stays null, which marks this entry as a player's.
  call.database.Run("INSERT INTO tournament_entries (tournament, device, user, rank) VALUES (?, ?, ?, ?)",
                    {id, call.deviceId, SignedInUser(call), rank});
  for (int competitor = 0; competitor < rules.competitors; ++competitor) {
    // The tournament's id and the competitor's number make each name unique, and the device, user
    // and seed are all derived from it.
    const std::string name = fmt::format("tournament {} {}", id, competitor);
    call.database.Run("INSERT INTO tournament_entries (tournament, device, user, rank, seed) VALUES (?, ?, ?, ?, ?)",
                      {id, call.service.StandInId(name + " device"), call.service.StandInId(name + " user"), rank,
                       call.service.StandInSeed(name)});
  }
  return Standings(call, rules, id);
}

// The caller's entry in the tournament that the body names.
Hashtable NamedEntry(Call& call) {
  // Both the period and the id must match the entry. An id of 0 is refused first because EntryOf
  // would take it to mean any tournament of the period.
  const int periodId = call.body["periodId"].AsInt();
  const int64_t tournament = call.body["tournamentId"].AsLong();
  if (tournament <= 0) throw Refusal(Code::InvalidOrMissingDataInBody, "No tournament is named.");
  const auto entry = EntryOf(call, periodId, tournament);
  if (!entry) throw Refusal(Code::DataNotAllowed, "The caller is not in that tournament.");
  return *entry;
}

// Takes one level's score while the tournament runs. A score below the stored best is no error: it
// changes nothing and the standings are answered as usual.
Hashtable Submit(Call& call) {
  const Rules rules(call.service);
  const Hashtable score = call.body["score"].AsMap();
  const int level = score["leaderboard"].AsInt();
  const int points = score["score"].AsInt();
  if (level < 0 || level >= kLevels) throw Refusal(Code::InvalidOrMissingDataInBody, "There is no such level.");
  if (points < 1 || points > kMaxScore) throw Refusal(Code::InvalidOrMissingDataInBody, "That is no score.");
  const Hashtable entry = NamedEntry(call);
  const Hashtable tournament =
      *call.database.FindOne("SELECT ends FROM tournaments WHERE id = ?", {entry["tournament"]});
  if (call.service.Now() >= tournament["ends"].AsLong()) {
    throw Refusal(Code::DataNotAllowed, "The tournament has ended.");
  }
  KeepBest(call, entry["id"].AsLong(), level, points, call.service.Now());
  return Standings(call, rules, entry["tournament"].AsLong());
}

Hashtable Get(Call& call) {
  const Rules rules(call.service);
  return Standings(call, rules, NamedEntry(call)["tournament"].AsLong());
}

// The first device to ask is paid, and told so again on every repeat, so that a lost answer costs no prize.
Hashtable Present(Call& call) {
  const Rules rules(call.service);
  const int periodId = call.body["periodId"].AsInt();
  const int64_t tournamentId = call.body["tournamentId"].AsLong();
  // EntryOf is not asked about id 0, which it would answer with any entry of that period.
  const auto entry = tournamentId > 0 ? EntryOf(call, periodId, tournamentId) : std::nullopt;
  if (!entry || !HasScore(call, *entry)) {
    // A caller in the tournament but without a score still gets its standings; one with no entry
    // gets the current period instead of the period asked for.
    Hashtable answer =
        entry ? Standings(call, rules, tournamentId) : PeriodOnly(call, rules, rules.PeriodAt(call.service.Now()));
    answer.Set("presentResult", static_cast<int>(NoValidEntry));
    return answer;
  }
  Hashtable answer = Standings(call, rules, tournamentId);
  const int64_t ends =
      call.database.FindOne("SELECT ends FROM tournaments WHERE id = ?", {tournamentId})->At("ends").AsLong();
  Presentation result = TournamentActive;
  // Before the end the result stays TournamentActive and nothing is recorded. Afterwards, if
  // device A asks first it is stored and gets 1, on repeats too, while device B of the same player
  // gets 2.
  if (call.service.Now() >= ends) {
    if (entry->At("presented_to").IsNull()) {
      call.database.Run("UPDATE tournament_entries SET presented_to = ? WHERE id = ?",
                        {call.deviceId, entry->At("id")});
      result = Presented;
    } else {
      result = entry->At("presented_to").AsString() == call.deviceId ? Presented : PreviouslyPresented;
    }
  }
  answer.Set("presentResult", static_cast<int>(result));
  return answer;
}

}  // namespace

// Makes the tables before adding the endpoints that use them. An existing table is left as it is,
// so a column added here would not reach a database that already has the table.
void AddTournamentEndpoints(Service& service) {
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS tournaments (id INTEGER PRIMARY KEY, period INTEGER, rank INTEGER, ends INTEGER, "
      "closes INTEGER, played_until INTEGER)");
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS tournament_entries (id INTEGER PRIMARY KEY, tournament INTEGER REFERENCES "
      "tournaments, device TEXT, user TEXT, rank INTEGER, seed INTEGER, presented_to TEXT)");
  // KeepBest's ON CONFLICT needs this primary key, which also holds each entry to one row per
  // level.
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS tournament_scores (entry INTEGER REFERENCES tournament_entries, level INTEGER, "
      "best INTEGER, time INTEGER, PRIMARY KEY (entry, level))");
  AddGameEndpoint(service, "/game/v1/tournament/status", Signer::Device, Status);
  AddGameEndpoint(service, "/game/v1/tournament/join", Signer::Device, Join);
  AddGameEndpoint(service, "/game/v1/tournament/submit", Signer::Device, Submit);
  AddGameEndpoint(service, "/game/v1/tournament/get", Signer::Device, Get);
  AddGameEndpoint(service, "/game/v1/tournament/present", Signer::Device, Present);
}

}  // namespace tobrin::service
