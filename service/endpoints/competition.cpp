/*
 * Runs timed rounds in which a device plays in a group of real players and computed opponents.
 * Join puts a device into a group, either in place of an opponent that has not scored or in a new
 * group filled with opponents. A real player's score is stored, while an opponent's is worked out
 * from its seed and the clock whenever it is read, so no job has to move opponents along. Standing
 * brings both kinds together and ranks them, and StatusAnswer and Present turn that ranking into
 * answers. CreateTables must have run before the functions that read or write entries.
 */
#include "service/endpoints/competition.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/stand_in_names.h"
#include "service/endpoints/endpoints.h"

namespace tobrin::service::competition {
namespace {

constexpr int64_t kDay = 86400;
// A score sent this long after the entry's end still counts: the last level may have been won just before it.
constexpr int64_t kLateScoreGrace = 5 * 60;
constexpr int kDefaultReleasedLevels = 100;
// A final result that a device was presented is presented to it again for this long, since a cut answer, a time-out
// or a kill may have kept the first answer from it; later it is PreviouslyPresented.
constexpr int64_t kPresentAgainFor = kDay;

// A stand-in opponent's device, which the game does not name as it names anyone in `taken`: the first of a row of ids
// made from the opponent's name whose substitute name is free.
std::string OpponentDevice(const Service& service, const std::string& name, std::vector<std::string_view>& taken) {
  // The first try uses the plain name, later ones "name #1", "name #2" and so on, so the same name
  // and the same taken list lead to the same device. Once there have been as many tries as there
  // are substitute names, a taken name is accepted: a group larger than the list would otherwise
  // loop forever.
  for (size_t attempt = 0;; ++attempt) {
    std::string device = service.StandInId(attempt == 0 ? name : fmt::format("{} #{}", name, attempt));
    if (std::ranges::find(taken, StandInNameOf(device)) != taken.end() && attempt < StandInNames().size()) continue;
    taken.push_back(StandInNameOf(device));
    return device;
  }
}

// The row must come from a query that asks for rowid by name, since SQLite leaves it out of `*`. A
// null seed marks a real player and leaves entry.seed empty, which the other functions test to
// tell players from opponents.
Entry EntryOf(const Hashtable& row) {
  Entry entry{.row = row["rowid"].AsLong(),
              .group = row["group_id"].AsLong(),
              .device = row["device"].AsString(),
              .user = row["user"].TryString().value_or(""),
              .startLevel = row["start_level"].AsInt(),
              .score = {row["stars"].AsInt(), row["level"].AsInt(), row["scored_at"].AsLong()},
              .endsAt = row["ends_at"].AsLong(),
              .presentedAt = row["presented"].AsLong(),
              .submission = row["submission"].TryString().value_or("")};
  if (!row["seed"].IsNull()) entry.seed = row["seed"].AsLong();
  return entry;
}

// Row order matters to Standing, whose stable sort leaves members with equal points and equal
// times in the order given here.
std::vector<Entry> GroupMembers(Call& call, int64_t group) {
  std::vector<Entry> members;
  for (const Hashtable& row :
       call.database.Query("SELECT rowid, * FROM competition_entries WHERE group_id = ? ORDER BY rowid", {group})) {
    members.push_back(EntryOf(row));
  }
  return members;
}

// An opponent's score of now; a real player's as stored.
Score CurrentScore(Call& call, const Rules& rules, const Entry& entry, int64_t joinedAt) {
  // An opponent's row holds its starting score, so reading its stars and level directly would show
  // an opponent that never plays.
  if (!entry.seed) return entry.score;
  return OpponentScore(rules, *entry.seed, entry.startLevel, joinedAt, entry.endsAt, call.service.Now(),
                       ReleasedLevels(call.service));
}

// The entry's row must still exist, because the result of FindOne is used without a test for an
// empty one.
int64_t JoinedAt(Call& call, const Entry& entry) {
  return call.database.FindOne("SELECT joined_at FROM competition_entries WHERE rowid = ?", {entry.row})
      ->At("joined_at")
      .AsLong();
}

// Empty when nobody is signed in on the device. Opponents carry the same empty user, so an empty
// user alone does not tell one from a player.
std::string SignedInUser(Call& call) {
  const auto row = call.database.FindOne("SELECT user FROM sign_ins WHERE device = ? AND current", {call.deviceId});
  return row ? row->At("user").AsString() : "";
}

// Starts at no stars and at startLevel, which is bound twice: once as the fixed start and once as
// the level reached so far. The group must exist first, as group_id refers to it. A second entry
// for the same kind, round and device breaks the table's UNIQUE rule and throws.
void InsertEntry(Call& call, const Rules& rules, const std::string& round, int64_t group, const std::string& device,
                 const std::string& user, int startLevel, int64_t now, int64_t endsAt, std::optional<int64_t> seed) {
  call.database.Run(
      "INSERT INTO competition_entries (kind, round, group_id, device, user, start_level, stars, level, scored_at, "
      "joined_at, ends_at, presented, seed) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, 0, ?)",
      {rules.type, round, group, device, user, startLevel, startLevel, now, now, endsAt, seed});
}

// A group of the round whose real players fit `level`, with an opponent that has not played yet to make room.
std::optional<std::pair<int64_t, int64_t>> RoomInAGroup(Call& call, const Rules& rules, const std::string& round,
                                                        int level) {
  // Opponents are left out of the lowest and highest level, so only real players decide whether a
  // newcomer fits.
  const auto groups = call.database.Query(
      "SELECT group_id, MIN(start_level) AS lowest, MAX(start_level) AS highest FROM competition_entries "
      "WHERE kind = ? AND round = ? AND seed IS NULL GROUP BY group_id ORDER BY group_id",
      {rules.type, round});
  for (const Hashtable& group : groups) {
    const int lowest = std::min(group["lowest"].AsInt(), level);
    const int highest = std::max(group["highest"].AsInt(), level);
    // The newcomer's level is already part of the range. With a levelSpread of 20 and players from
    // 40 to 55, level 60 fits (60 - 40 = 20) and level 62 does not.
    if (highest - lowest > rules.levelSpread) continue;
    for (const Entry& member : GroupMembers(call, group["group_id"].AsLong())) {
      if (!member.seed || member.HasEnded(call.service.Now())) continue;
      const Score score = CurrentScore(call, rules, member, JoinedAt(call, member));
      // Only an opponent still at its start may go, so nobody in the group sees a rival with
      // points vanish.
      if (score.stars == 0 && score.level == member.startLevel)
        return std::pair(group["group_id"].AsLong(), member.row);
    }
  }
  return std::nullopt;
}

}  // namespace

// The result depends on the arguments alone. With the same releasedLevels, a later now gives the
// same sessions plus any since, so a score does not fall between two reads. The order of the
// random draws is part of this: drawing in another order would change the scores of opponents in
// running rounds.
Score OpponentScore(const Rules& rules, int64_t seed, int startLevel, int64_t joinedAt, int64_t endsAt, int64_t now,
                    int releasedLevels) {
  base::RandomGenerator opponent(seed);
  const double dailyGain = rules.dailyGain(opponent);
  // An endsAt of 0 means no end. Otherwise the score freezes at the end, however late it is read.
  const int64_t until = endsAt > 0 ? std::min(now, endsAt) : now;
  int gained = 0;
  int64_t reachedAt = joinedAt;
  // Days are counted from joinedAt in steps of 24 hours, not from midnight.
  for (int64_t day = 0; joinedAt + day * kDay <= until; ++day) {
    // Each day has a generator of its own, so a day's sessions do not depend on the days before
    // it. The + 1 keeps the first day from using the bare seed, which would repeat the draws that
    // dailyGain was made from. The product is unsigned, so it may wrap.
    base::RandomGenerator today(seed ^ static_cast<int64_t>((day + 1) * 0x9E3779B97F4A7C15ULL));
    const int sessions = today.Range(2, 5);
    std::vector<int64_t> times;
    for (int session = 0; session < sessions; ++session) times.push_back(joinedAt + day * kDay + today.Next(kDay));
    // In order of time, so that reachedAt ends up as the latest session that counted.
    std::ranges::sort(times);
    int total = static_cast<int>(std::lround(dailyGain * today.Range(0.6f, 1.4f)));
    if (rules.leastADay > 0) total = std::max(total, rules.leastADay);
    if (rules.mostADay > 0) total = std::min(total, rules.mostADay);
    for (int session = 0; session < sessions; ++session) {
      // The remainder goes to the first sessions: a total of 7 over 3 sessions gives 3, 2 and 2.
      const int share = total / sessions + (session < total % sessions ? 1 : 0);
      // A session still to come adds nothing yet. One with no share is passed over so that it does
      // not move reachedAt, which decides ties.
      if (times[session] > until || share == 0) continue;
      gained += share;
      reachedAt = times[session];
    }
  }
  Score score{.reachedAt = reachedAt};
  if (rules.ranksByStars) {
    // At most three stars for each released level. The level then follows from the capped stars:
    // 10 stars put the opponent 4 levels above its start.
    score.stars = std::min(gained, 3 * releasedLevels);
    // About two and a half stars a level.
    score.level = std::min(releasedLevels, startLevel + score.stars * 2 / 5);
  } else {
    score.level = std::min(releasedLevels, startLevel + gained);
  }
  return score;
}

// Takes the highest level number among the schedule's level releases, and kDefaultReleasedLevels
// when none gives a number above 0, since a limit of 0 would hold every opponent at level 0.
int ReleasedLevels(const Service& service) {
  int released = 0;
  for (const auto& [name, entry] : service.Document("Service/Schedule")) {
    if (entry["type"].TryString() != "level-release") continue;
    released = std::max(released, entry["meta"]["maxAvailableHumanNumber"].TryInt().value_or(0));
  }
  return released > 0 ? released : kDefaultReleasedLevels;
}

void CreateTables(Database& database) {
  database.Run(
      "CREATE TABLE IF NOT EXISTS competition_groups (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT, round TEXT, "
      "band INTEGER)");
  database.Run(
      "CREATE TABLE IF NOT EXISTS competition_entries (kind TEXT, round TEXT, group_id INTEGER REFERENCES "
      "competition_groups, device TEXT, user TEXT, start_level INTEGER, stars INTEGER, level INTEGER, scored_at "
      "INTEGER, joined_at INTEGER, ends_at INTEGER, presented INTEGER, seed INTEGER, submission TEXT, UNIQUE (kind, "
      "round, device))");
  // A table of an older service has no submission ids: its entries have counted none.
  if (database.Query("SELECT 1 FROM pragma_table_info('competition_entries') WHERE name = 'submission'").empty()) {
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so the column has to be added
    // here, and only when absent, because adding it twice is an error.
    database.Run("ALTER TABLE competition_entries ADD COLUMN submission TEXT");
  }
}

// Refuses a round that is unknown, of another type or not yet started. A round past its endAt is
// refused only when joining, so players can still send late scores and fetch results.
Hashtable RoundOf(const Call& call, const Rules& rules, const std::string& featureId, bool joining) {
  const auto round = ScheduledRound(call.service, featureId);
  const int64_t now = call.service.Now();
  if (!round || round->At("type").TryString() != rules.type || round->At("startAt").AsLong() > now) {
    throw Refusal(Code::NotLatestVersion, "There is no such round.");
  }
  const int64_t endAt = round->At("endAt").AsLong();
  // Closes early enough that a newcomer still has minDuration to play: with endAt 10000 and
  // minDuration 3600, joining is refused from 6400 on. An endAt of 0 never closes.
  if (joining && endAt > 0 && endAt - round->At("minDuration").AsLong() <= now) {
    throw Refusal(Code::NotLatestVersion, "The round is closed to new players.");
  }
  return *round;
}

// Finds the entry by device, not by user, and brings its stored user up to date on the way, so a
// lookup may write. Signing out empties the user of the entry.
std::optional<Entry> FindEntry(Call& call, const Rules& rules, const std::string& featureId) {
  const auto row =
      call.database.FindOne("SELECT rowid, * FROM competition_entries WHERE kind = ? AND round = ? AND device = ?",
                            {rules.type, featureId, call.deviceId});
  if (!row) return std::nullopt;
  Entry entry = EntryOf(*row);
  const std::string user = SignedInUser(call);
  if (user != entry.user) {
    call.database.Run("UPDATE competition_entries SET user = ? WHERE rowid = ?", {user, entry.row});
    entry.user = user;
  }
  return entry;
}

Entry EntryToScore(Call& call, const Rules& rules, const std::string& featureId) {
  RoundOf(call, rules, featureId, false);
  const auto entry = FindEntry(call, rules, featureId);
  if (!entry) throw Refusal(Code::DataNotAllowed, "This device has not joined that round.");
  // With endsAt at 1000, a score is still taken at 1300 and refused at 1301.
  if (entry->endsAt > 0 && entry->endsAt + kLateScoreGrace < call.service.Now()) {
    throw Refusal(Code::DataNotAllowed, "That entry has ended.");
  }
  return *entry;
}

// The existing entry is looked for before the round is checked, so a repeated join gets the same
// entry back even after the round has closed to newcomers.
Entry Join(Call& call, const Rules& rules, const std::string& featureId, int level) {
  if (auto entry = FindEntry(call, rules, featureId)) return *entry;
  const Hashtable round = RoundOf(call, rules, featureId, true);
  const int64_t now = call.service.Now();
  int64_t endsAt = round["endAt"].AsLong();
  if (const int64_t longest = round["maxDuration"].AsLong(); longest > 0) {
    // The earlier of the round's end and the player's own longest time, so members of one group
    // may end at different times. With neither set, endsAt stays 0 and the entry has no end.
    endsAt = endsAt > 0 ? std::min(endsAt, now + longest) : now + longest;
  }

  const std::string user = SignedInUser(call);
  if (const auto room = RoomInAGroup(call, rules, featureId, level)) {
    // The opponent's row goes and the player's takes its place, which keeps the group at its size.
    call.database.Run("DELETE FROM competition_entries WHERE rowid = ?", {room->second});
    InsertEntry(call, rules, featureId, room->first, call.deviceId, user, level, now, endsAt, std::nullopt);
  } else {
    const int64_t group =
        call.database
            .FindOne("INSERT INTO competition_groups (kind, round, band) VALUES (?, ?, ?) RETURNING id",
                     {rules.type, featureId, level})
            ->At("id")
            .AsLong();
    InsertEntry(call, rules, featureId, group, call.deviceId, user, level, now, endsAt, std::nullopt);
    const int released = ReleasedLevels(call.service);
    // Begins with the player's own substitute name, so that no opponent in the new group shares it
    // while free names remain.
    std::vector<std::string_view> names{StandInNameOf(call.deviceId)};
    // Counts from 1 because the player fills the first place: a groupSize of 10 makes 9 opponents.
    for (int opponent = 1; opponent < rules.groupSize; ++opponent) {
      const std::string name = fmt::format("{} {} {} {}", rules.type, featureId, group, opponent);
      const int64_t seed = call.service.StandInSeed(name);
      // Seeded apart from OpponentScore, which starts from the seed itself, so the start level and
      // the daily gain do not come from the same draws.
      base::RandomGenerator placing(seed + 1);
      InsertEntry(call, rules, featureId, group, OpponentDevice(call.service, name, names), "",
                  rules.startLevel(placing, level, released), now, endsAt, seed);
    }
  }
  return *FindEntry(call, rules, featureId);
}

// Overwrites the stored score without comparing it with the old one, so the caller must have
// settled that the new one counts.
void SaveScore(Call& call, const Entry& entry) {
  call.database.Run(
      "UPDATE competition_entries SET stars = ?, level = ?, scored_at = ?, submission = ? WHERE rowid = ?",
      {entry.score.stars, entry.score.level, entry.score.reachedAt, entry.submission, entry.row});
}

std::vector<Entry> Standing(Call& call, const Rules& rules, const Entry& entry) {
  std::vector<Entry> members = GroupMembers(call, entry.group);
  // Scores are filled in before sorting, so the comparison sees fixed values and runs no queries.
  for (Entry& member : members) member.score = CurrentScore(call, rules, member, JoinedAt(call, member));
  const auto points = [&](const Entry& member) { return rules.ranksByStars ? member.score.stars : member.score.level; };
  std::ranges::stable_sort(members, [&](const Entry& a, const Entry& b) {
    if (points(a) != points(b)) return points(a) > points(b);
    // With equal points, whoever got there first ranks higher.
    return a.score.reachedAt < b.score.reachedAt;
  });
  return members;
}

Hashtable Competitors(Call& call, const Rules& rules, const std::vector<Entry>& standing) {
  ArrayList entries;
  ArrayList users;
  for (const Entry& member : standing) {
    Hashtable wire{{"userId", member.user}, {"deviceId", member.device}};
    if (rules.ranksByStars) wire.Set("stars", member.score.stars);
    wire.Set("maxLevel", member.score.level);
    wire.Set("tournamentId", member.group);
    entries.Add(wire);
    // Opponents and signed-out players appear among the entries only.
    if (member.user.empty()) continue;
    // Only what others may see of a player: never the secret that their requests are signed with.
    if (const auto user =
            call.database.FindOne("SELECT id, name, external_id FROM users WHERE id = ?", {member.user})) {
      users.Add(Hashtable{{"_id", user->At("id")},
                          {"displayName", ShownName(user->At("name").TryString().value_or(""))},
                          {"externalId", user->At("external_id")}});
    }
  }
  return {{"entries", entries}, {"users", users}};
}

Hashtable StatusAnswer(Call& call, const Rules& rules, const std::string& featureId, const Entry& entry) {
  const std::vector<Entry> standing = Standing(call, rules, entry);
  const Hashtable competitors = Competitors(call, rules, standing);
  Hashtable own;
  for (const JsonValue& wire : competitors["entries"].AsList()) {
    // A device has at most one entry in a round, so at most one member matches.
    if (wire["deviceId"].AsString() == entry.device) own = wire.AsMap();
  }
  return {{"entry", own}, {"competitors", competitors}, {"featureId", featureId}, {"endAt", entry.endsAt}};
}

// The first call after the entry's end records the time, and later calls leave it alone, so asking
// again does not prolong the day in which the result is presented anew. While the entry runs,
// nothing is recorded.
std::pair<PresentResult, Hashtable> Present(Call& call, const Rules& rules, const std::string& featureId) {
  RoundOf(call, rules, featureId, false);
  const auto entry = FindEntry(call, rules, featureId);
  if (!entry) return {PresentResult::NoValidEntry, Hashtable{{"entries", ArrayList()}, {"users", ArrayList()}}};
  Hashtable competitors = Competitors(call, rules, Standing(call, rules, *entry));
  if (!entry->HasEnded(call.service.Now())) return {PresentResult::TournamentActive, competitors};
  const int64_t now = call.service.Now();
  if (entry->presentedAt == 0) {
    // A stored 0 means not yet presented, so the time written is at least 1.
    call.database.Run("UPDATE competition_entries SET presented = ? WHERE rowid = ?",
                      {std::max<int64_t>(now, 1), entry->row});
  } else if (now - entry->presentedAt >= kPresentAgainFor) {
    return {PresentResult::PreviouslyPresented, competitors};
  }
  return {PresentResult::Presented, competitors};
}

}  // namespace tobrin::service::competition
