/*
 * Plays the star tournament and the level dash against a service in a temporary folder, with
 * simulated phones that join, submit scores, read standings and collect results while AdvanceClock
 * moves the time. A phone has to register before it calls and join a round before it scores in it.
 * Other tests call competition::OpponentScore directly with generated seeds, to check how
 * simulated opponents progress and how often a steady player beats them. The last group replays
 * whole services from a seed and compares the standings they show.
 */
#include <optional>
#include <set>

#include "base/random.h"
#include "base/stand_in_names.h"
#include "fixtures/base/fixtures.h"
#include "service/database.h"
#include "service/endpoints/competition.h"
#include "service/phone.h"

namespace tobrin::service {
namespace {

using testing::Each;
using testing::Not;

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;
constexpr const char* kStars = "/game/v2/star-tournament/";
constexpr const char* kDash = "/game/v1/level-dash/";

std::string StarPath(std::string call) {
  // Two calls live under v2 and the others under v1: join becomes /game/v2/star-tournament/join,
  // status becomes /game/v1/star-tournament/status.
  return (call == "join" || call == "submit-score" ? kStars : "/game/v1/star-tournament/") + call;
}
std::string DashPath(std::string call) { return kDash + call; }

class CompetitionEndpoints : public testing::Test {
 protected:
  CompetitionEndpoints() {
    // The rounds must be scheduled before a test joins one, since a join to an unknown round is
    // refused with -8.
    ScheduleTheCompetitions(service);
    phone.Register();
  }

  Phone NewPhone(std::string uid) {
    Phone other{service, uid};
    other.Register();
    return other;
  }

  static std::vector<std::string> Devices(const JsonValue& answer) {
    std::vector<std::string> devices;
    // Keeps the order of the answer, which is the standing's order; the test of ties depends on
    // that.
    for (const JsonValue& entry : answer["competitors"]["entries"].AsList())
      devices.push_back(entry["deviceId"].AsString());
    return devices;
  }

  TemporaryFolder folder;
  Service service{{folder / "data", folder / "assets",
                   [](std::string_view name) { return name == "SHARED_GAME_SECRET" ? "abcde" : "game"; }}};
  Phone phone{service, "phone-1"};
};

TEST_F(CompetitionEndpoints, AJoinIsKeptAndGroupsRealPlayersFirst) {
  const JsonValue first = phone.Call(StarPath("join"), {{"featureId", "stars-0"}, {"level", 20}});
  ASSERT_EQ(first["returnCode"].AsInt(), 0);
  EXPECT_EQ(Devices(first).size(), 10u);
  EXPECT_EQ(first["entry"]["stars"], 0);
  EXPECT_EQ(first["entry"]["maxLevel"], 20);
  EXPECT_EQ(first["featureId"], "stars-0");
  EXPECT_LT(first["entry"]["tournamentId"].AsLong(), 10);
  // A second join changes nothing, even with another level: the entry that comes back still says
  // 20, not 30.
  const JsonValue again = phone.Call(StarPath("join"), {{"featureId", "stars-0"}, {"level", 30}});
  EXPECT_EQ(again["entry"], first["entry"]);
  EXPECT_EQ(again["competitors"], first["competitors"]);

  // A near player takes an opponent's place in the group; a far one gets a group of their own.
  Phone near = NewPhone("phone-2");
  // Level 29 is 9 away from the first player's 20 and shares the group, which stays at ten entries
  // because a simulated opponent makes room.
  const JsonValue beside = near.Call(StarPath("join"), {{"featureId", "stars-0"}, {"level", 29}});
  EXPECT_EQ(beside["entry"]["tournamentId"], first["entry"]["tournamentId"]);
  EXPECT_EQ(Devices(beside).size(), 10u);
  EXPECT_THAT(Devices(beside),
              testing::Contains(phone.Call(StarPath("status"), {{"featureId", "stars-0"}})["entry"]["deviceId"]));
  Phone far = NewPhone("phone-3");
  // Level 31 is 11 away from the first player but only 2 from the second, so being near just one
  // member of a group is not enough to enter it.
  EXPECT_NE(far.Call(StarPath("join"), {{"featureId", "stars-0"}, {"level", 31}})["entry"]["tournamentId"],
            first["entry"]["tournamentId"]);

  // A dash groups only those who start at the same level.
  const JsonValue dash = phone.Call(DashPath("join"), {{"featureId", "dash-0"}, {"level", 12}});
  EXPECT_EQ(Devices(dash).size(), 5u);
  EXPECT_EQ(near.Call(DashPath("join"), {{"featureId", "dash-0"}, {"level", 12}})["entry"]["tournamentId"],
            dash["entry"]["tournamentId"]);
  EXPECT_NE(far.Call(DashPath("join"), {{"featureId", "dash-0"}, {"level", 13}})["entry"]["tournamentId"],
            dash["entry"]["tournamentId"]);
}

TEST_F(CompetitionEndpoints, AnUnknownOrClosedRoundAsksForANewSchedule) {
  // In turn: no round number, a number that is no number, a round that is not open, a round of the
  // other competition, and a name that is not scheduled. All get the same code, for status as well
  // as for join.
  for (const char* round : {"stars", "stars-x", "stars-1", "dash-0", "nothing-0"}) {
    EXPECT_EQ(phone.CodeOf(StarPath("join"), {{"featureId", round}, {"level", 5}}), -8) << round;
    EXPECT_EQ(phone.CodeOf(StarPath("status"), {{"featureId", round}}), -8) << round;
  }
  EXPECT_EQ(phone.CodeOf(DashPath("join"), {{"featureId", "stars-0"}, {"level", 5}}), -8);
  service.AdvanceClock(2 * kDay + 12 * kHour);  // within 12 hours of the end
  EXPECT_EQ(phone.CodeOf(StarPath("join"), {{"featureId", "stars-0"}, {"level", 5}}), -8);
  // By now the dash has moved on to its second round, number 1, which takes joins while the star
  // round no longer does.
  EXPECT_EQ(phone.CodeOf(DashPath("join"), {{"featureId", "dash-1"}, {"level", 5}}), 0);
}

TEST_F(CompetitionEndpoints, RefusesScoresThatCannotBe) {
  // Without a join there is no entry to score in, which has its own code, -12, apart from the -7
  // for impossible values.
  EXPECT_EQ(phone.CodeOf(StarPath("submit-score"), {{"featureId", "stars-0"}, {"stars", 1}, {"levelId", 9}}), -12);
  phone.Call(StarPath("join"), {{"featureId", "stars-0"}, {"level", 20}});
  struct Case {
    JsonValue stars;
    JsonValue level;
    int code;
  };
  // The rows run in order on one entry, so their order matters. The first adds 3 stars and the
  // later 297 brings the total to exactly 300, which is allowed; one more star would make 301 and
  // is refused. Levels 1 to 100 are the range, and stars sent as text are refused even when they
  // spell a number.
  for (const auto& [stars, level, code] : std::vector<Case>{{3, 21, 0},
                                                            {-1, 21, -7},
                                                            {301, 21, -7},
                                                            {"3", 21, -7},
                                                            {0, 0, -7},
                                                            {0, 101, -7},
                                                            {297, 100, 0},
                                                            {1, 100, -7}}) {
    EXPECT_EQ(phone.CodeOf(StarPath("submit-score"), {{"featureId", "stars-0"}, {"stars", stars}, {"levelId", level}}),
              code)
        << stars.ToString() << " " << level.ToString();
  }
  const JsonValue status = phone.Call(StarPath("status"), {{"featureId", "stars-0"}});
  EXPECT_EQ(status["entry"]["stars"], 300);
  EXPECT_EQ(status["entry"]["maxLevel"], 100);

  // The dash's farthest level only rises.
  phone.Call(DashPath("join"), {{"featureId", "dash-0"}, {"level", 12}});
  phone.Call(DashPath("submit-score"), {{"featureId", "dash-0"}, {"levelId", 15}});
  EXPECT_EQ(phone.Call(DashPath("submit-score"), {{"featureId", "dash-0"}, {"levelId", 13}})["entry"]["maxLevel"], 15);

  // A score may come a little late, not much.
  service.AdvanceClock(kDay + 4 * 60);
  EXPECT_EQ(phone.CodeOf(DashPath("submit-score"), {{"featureId", "dash-0"}, {"levelId", 16}}), 0);
  service.AdvanceClock(2 * 60);
  EXPECT_EQ(phone.CodeOf(DashPath("submit-score"), {{"featureId", "dash-0"}, {"levelId", 17}}), -12);
  EXPECT_EQ(phone.Call(DashPath("status"), {{"featureId", "dash-0"}})["entry"]["maxLevel"], 16);
}

TEST_F(CompetitionEndpoints, ASubmissionSentAgainIsCountedOnce) {
  phone.Call(StarPath("join"), {{"featureId", "stars-0"}, {"level", 20}});
  const auto submit = [&](const JsonValue& id, int stars) {
    Hashtable body{{"featureId", "stars-0"}, {"stars", stars}, {"levelId", 21}};
    // A null id leaves the field out of the request altogether, which is different from sending an
    // empty one: the first is accepted and the second refused.
    if (!id.IsNull()) body.Set("submissionId", id);
    return phone.CodeOf(StarPath("submit-score"), body);
  };
  const auto total = [&] { return phone.Call(StarPath("status"), {{"featureId", "stars-0"}})["entry"]["stars"]; };
  struct Case {
    JsonValue id;
    int stars;
    int code;
    int total;
  };
  // Only the last id is remembered for an entry. So a1 sent twice in a row counts once (2, 2), b2
  // makes 5, and a1 after b2 counts as new and makes 7. Submissions without an id add up each
  // time, to 8 and 9. An empty id, a number and a text of 65 characters are refused and leave the
  // total at 9.
  for (const auto& [id, stars, code, expected] : std::vector<Case>{{"a1", 2, 0, 2},
                                                                   {"a1", 2, 0, 2},  // its answer was lost
                                                                   {"b2", 3, 0, 5},
                                                                   {"a1", 2, 0, 7},  // not the last: new
                                                                   {{}, 1, 0, 8},    // an older game's
                                                                   {{}, 1, 0, 9},
                                                                   {"", 1, -7, 9},
                                                                   {7, 1, -7, 9},
                                                                   {std::string(65, 'x'), 1, -7, 9}}) {
    EXPECT_EQ(submit(id, stars), code) << id.ToString();
    EXPECT_EQ(total(), expected) << id.ToString();
  }

  // A dash's farthest level is the same however often it comes.
  phone.Call(DashPath("join"), {{"featureId", "dash-0"}, {"level", 12}});
  const JsonValue first = phone.Call(DashPath("submit-score"), {{"featureId", "dash-0"}, {"levelId", 14}})["entry"];
  service.AdvanceClock(60);
  // The whole entry is compared, so the repeat may not alter any field that the answer shows,
  // although the clock has moved on by a minute.
  EXPECT_EQ(phone.Call(DashPath("submit-score"), {{"featureId", "dash-0"}, {"levelId", 14}})["entry"], first);
}

TEST(CompetitionTables, AnOlderServicesEntriesGainSubmissionIdsAndKeepTheirScores) {
  TemporaryFolder folder;
  Database database(folder / "old.sqlite");
  // This table has the columns of the entries but no submission column, and one row with a score.
  database.Run(
      "CREATE TABLE competition_entries (kind TEXT, round TEXT, group_id INTEGER, device TEXT, user TEXT, start_level "
      "INTEGER, stars INTEGER, level INTEGER, scored_at INTEGER, joined_at INTEGER, ends_at INTEGER, presented "
      "INTEGER, seed INTEGER, UNIQUE (kind, round, device))");
  database.Run("INSERT INTO competition_entries (kind, round, device, stars) VALUES ('star-tournament', 's', 'd', 7)");
  competition::CreateTables(database);
  // The second call meets a table that already has the new column and must leave it as it is, as
  // at any later start.
  competition::CreateTables(database);
  // Naming the column in the query checks that it was added; the old row then reads null there and
  // keeps its 7 stars.
  const auto rows = database.Query("SELECT stars, submission FROM competition_entries");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["stars"], 7);
  EXPECT_TRUE(rows[0]["submission"].IsNull());
}

TEST_F(CompetitionEndpoints, TheStandingIsBestFirstAndShowsOnlyWhatOthersMaySee) {
  // Signing in comes before joining, so this player has a user to show in the standing, while the
  // second phone stays without one.
  ASSERT_EQ(phone.SignIn("ann"), 0);
  Phone second = NewPhone("phone-2");
  phone.Call(StarPath("join"), {{"featureId", "stars-0"}, {"level", 20}});
  second.Call(StarPath("join"), {{"featureId", "stars-0"}, {"level", 20}});
  second.Call(StarPath("submit-score"), {{"featureId", "stars-0"}, {"stars", 3}, {"levelId", 21}});
  // Both reach 3 stars, the second phone a minute earlier, so that only the time of the score can
  // decide between them.
  service.AdvanceClock(60);
  phone.Call(StarPath("submit-score"), {{"featureId", "stars-0"}, {"stars", 3}, {"levelId", 21}});

  const JsonValue status = phone.Call(StarPath("status"), {{"featureId", "stars-0"}});
  const ArrayList entries = status["competitors"]["entries"].AsList();
  // Starts at 1 because each entry is compared with the one before it. Equal stars are allowed
  // here; their order is checked below.
  for (size_t index = 1; index < entries.size(); ++index) {
    EXPECT_GE(entries[index - 1]["stars"].AsInt(), entries[index]["stars"].AsInt());
  }
  // Level with the first, the one who got there first stands above.
  const std::vector<std::string> devices = Devices(status);
  const auto position = [&](const JsonValue& device) {
    // A device that is not listed gets the number of devices, one past the last place.
    return std::ranges::find(devices, device.AsString()) - devices.begin();
  };
  const JsonValue secondDevice = second.Call(StarPath("status"), {{"featureId", "stars-0"}})["entry"]["deviceId"];
  EXPECT_LT(position(secondDevice), position(status["entry"]["deviceId"]));
  EXPECT_EQ(status["entry"]["userId"], phone.user["_id"]);

  const ArrayList users = status["competitors"]["users"].AsList();
  ASSERT_EQ(users.size(), 1u);
  // The maps are compared whole, so any further field of the user, such as a private one, would
  // fail the test.
  EXPECT_EQ(users[0].AsMap(), Hashtable({{"_id", phone.user["_id"]},
                                         {"displayName", phone.user["displayName"]},
                                         {"externalId", phone.user["externalId"]}}));
  std::set<std::string> opponents;
  for (const JsonValue& entry : entries) {
    // Ten entries less the two real players leave eight opponents, and the set counts a repeated
    // device once, so the count of 8 also shows that they all differ.
    if (entry["deviceId"] == secondDevice || entry["deviceId"] == status["entry"]["deviceId"]) continue;
    EXPECT_EQ(entry["userId"], "");
    opponents.insert(entry["deviceId"].AsString());
  }
  EXPECT_EQ(opponents.size(), 8u);
  EXPECT_THAT(opponents, Each(Not("")));
}

// The game names an opponent by a hash of its device, so the devices of one group are chosen to give different names.
TEST_F(CompetitionEndpoints, NoGroupHasTwoOpponentsOfOneSubstituteName) {
  // A dash groups only equal start levels, so the 60 levels from 10 to 69 give 60 separate groups
  // to check.
  for (int level = 10; level < 70; ++level) {
    Phone player = NewPhone(fmt::format("dash-{}", level));
    const JsonValue joined = player.Call(DashPath("join"), {{"featureId", "dash-0"}, {"level", level}});
    ASSERT_EQ(joined["returnCode"].AsInt(), 0);
    std::set<std::string> names;
    for (const std::string& device : Devices(joined)) names.insert(StandInNameOf(device));
    // The set drops repeated names, so it is smaller than the list when two devices share one. The
    // player's own device is in the list too, and no opponent may have its name either.
    EXPECT_EQ(names.size(), Devices(joined).size()) << "at level " << level;
  }
}

// Presented once, and again to the same device for a day, since the first answer may never have reached it.
TEST_F(CompetitionEndpoints, TheFinalResultIsPresentedOnceAndToARetryWithinADay) {
  // Registers but never joins, so it gets -1 at every stage, before the end and after it.
  Phone stranger = NewPhone("phone-2");
  phone.Call(StarPath("join"), {{"featureId", "stars-0"}, {"level", 20}});
  phone.Call(DashPath("join"), {{"featureId", "dash-0"}, {"level", 20}});
  const auto stars = [&](Phone& who) {
    return who.Call(StarPath("present"), {{"featureId", "stars-0"}})["presentResult"].AsInt();
  };
  const auto dash = [&](Phone& who) {
    return who.Call(DashPath("reward-status"), {{"featureId", "dash-0"}})["rewardStatus"].AsInt();
  };
  // In both calls 0 means still running, 1 that the result is to be shown now, and 2 that it was
  // shown and the time for a retry is over.
  EXPECT_EQ(stars(phone), 0);
  EXPECT_EQ(dash(phone), 0);
  EXPECT_EQ(stars(stranger), -1);
  EXPECT_EQ(dash(stranger), -1);

  service.AdvanceClock(kDay);
  EXPECT_EQ(stars(phone), 0);
  EXPECT_EQ(dash(phone), 1);
  service.AdvanceClock(kDay - 60);
  // Asking again a minute before the day is over still gives 1, yet a minute later the answer is
  // 2: the day counts from the first presentation, and a retry does not extend it.
  EXPECT_EQ(dash(phone), 1);
  service.AdvanceClock(60);
  EXPECT_EQ(dash(phone), 2);
  // This makes three days since the join, the end of the star round. The dash, over after one day,
  // has long finished by then.
  service.AdvanceClock(kDay);
  const JsonValue final = phone.Call(StarPath("present"), {{"featureId", "stars-0"}});
  EXPECT_EQ(final["presentResult"], 1);
  EXPECT_EQ(final["competitors"]["entries"].AsList().size(), 10u);
  EXPECT_EQ(stars(phone), 1);
  service.AdvanceClock(kDay);
  EXPECT_EQ(stars(phone), 2);
  EXPECT_EQ(stars(stranger), -1);
}

// Where each of an opponent's scores stands every hour, from its join to a day after its end.
template <typename Check>
void FollowOpponents(const competition::Rules& rules, int64_t length, int level, Check check) {
  // A fixed seed gives the same thousand opponents in every run, so a failure can be repeated.
  base::RandomGenerator seeds(7);
  for (int opponent = 0; opponent < 1000; ++opponent) {
    const int64_t seed = seeds.NextBits();
    competition::Score last{.level = level};
    // The numbers after level are the join time, the end, the moment to look at and the last
    // level. With the moment equal to the end, this is the final score.
    const competition::Score final = competition::OpponentScore(rules, seed, level, 0, length, length, 100);
    for (int64_t now = 0; now <= length + kDay; now += kHour) {
      const competition::Score score = competition::OpponentScore(rules, seed, level, 0, length, now, 100);
      // Up to the end the score is its own expectation, so the equality checks bite only after it,
      // when the score must stay at the final one.
      check(last, score, now > length ? final : score);
      last = score;
    }
  }
}

TEST(CompetitionOpponents, NeverGoDownPassTheLastLevelOrMoveAfterTheEnd) {
  for (const auto* rules : {&competition::StarTournamentRules(), &competition::LevelDashRules()}) {
    // Starting at level 90 leaves ten levels to the last one, 100, so the limit is within reach.
    // Both sets of rules are followed for three days and the day after.
    FollowOpponents(
        *rules, 3 * kDay, 90,
        [&](const competition::Score& before, const competition::Score& now, const competition::Score& expected) {
          ASSERT_GE(now.stars, before.stars) << rules->type;
          ASSERT_GE(now.level, before.level) << rules->type;
          ASSERT_LE(now.level, 100) << rules->type;
          ASSERT_LE(now.stars, 300) << rules->type;
          ASSERT_EQ(now.stars, expected.stars) << rules->type;
          ASSERT_EQ(now.level, expected.level) << rules->type;
        });
  }
}

// What a device sees of its opponents in the star tournament, the level dash and the ticket tournament, through a
// half a day of play on a service whose stand-ins come from `seed`.
std::vector<std::string> StandingsOfADay(const std::filesystem::path& folder, std::optional<uint64_t> seed) {
  // The clock function returns a constant, so two runs start at the same moment and their
  // standings do not differ because of the time of day.
  Service service{{folder / "data", folder / "assets",
                   [](std::string_view name) { return name == "SHARED_GAME_SECRET" ? "abcde" : "game"; },
                   [] { return int64_t{1'800'000'000}; }, seed}};
  service.ReplaceDocument("Service/Schedule", ParseJson(R"({
    "stars": {"type": "star-tournament", "start": "-1h", "lasts": "3d", "every": "3d"},
    "dash": {"type": "level-dash", "start": "-1h", "lasts": "2d", "every": "2d", "maxDuration": "1d"},
    "release": {"type": "level-release", "start": "-1h", "meta": {"maxAvailableHumanNumber": 100}}})")
                                                  .AsMap());
  service.ReplaceDocument("Service/Tournaments", ParseJson(R"({
    "start": -3600, "period": 259200, "joinCloses": 43200, "competitors": 29,
    "twoStars": [44500, 51000, 47500, 67500, 134000, 41000], "names": ["Marla Quist", "Bennet Oakes", "Juno Harrow"]})")
                                                     .AsMap());
  // The service names each device anew; the device's own entry is found by its name. A group's opponents take names
  // other than its player's own, so each run plays as a device of one stand-in name to meet the same opponents.
  std::optional<Phone> phone;
  std::string device;
  for (int attempt = 0; device.empty() || StandInNameOf(device) != StandInNames().front(); ++attempt) {
    // If names are spread evenly, 20 tries for each name miss the wanted one with a chance of
    // about e^-20, roughly 2 in a billion, so reaching this limit points to a real change in how
    // names are given.
    if (attempt == 20 * static_cast<int>(StandInNames().size())) {
      ADD_FAILURE() << "no device of the first stand-in name";
      return {};
    }
    phone.emplace(service, fmt::format("phone-1.{}", attempt));
    device = phone->Register()["_id"].AsString();
  }
  // Another player's groups come first, so that the device's own are not the service's first.
  Phone other{service, "phone-2"};
  other.Register();
  other.Call(StarPath("join"), {{"featureId", "stars-0"}, {"level", 60}});
  other.Call("/game/v1/tournament/join", {{"tournamentType", 1}});

  phone->Call(StarPath("join"), {{"featureId", "stars-0"}, {"level", 20}});
  phone->Call(DashPath("join"), {{"featureId", "dash-0"}, {"level", 12}});
  const JsonValue ticket = phone->Call("/game/v1/tournament/join", {{"tournamentType", 1}});
  const Hashtable reference{{"periodId", ticket["periodId"]}, {"tournamentId", ticket["tournamentId"]}};
  std::vector<std::string> seen;
  const auto see = [&](const JsonValue& standing) {
    std::string text = WriteJson(standing);
    // Device names differ between runs, so the player's own becomes "me" before standings are
    // compared. The search starts over after each replacement and ends because device cannot be
    // empty once the loop above is done.
    for (size_t at = text.find(device); at != std::string::npos; at = text.find(device))
      text.replace(at, device.size(), "me");
    seen.push_back(text);
  };
  for (int hour = 1; hour <= 12; ++hour) {
    service.AdvanceClock(kHour);
    // The player scores at hours 4, 8 and 12, reaching levels 21 to 23 in the tournament and 13 to
    // 15 in the dash, before that hour's standings are read.
    if (hour % 4 == 0) {
      phone->Call(StarPath("submit-score"), {{"featureId", "stars-0"}, {"stars", 3}, {"levelId", 20 + hour / 4}});
      phone->Call(DashPath("submit-score"), {{"featureId", "dash-0"}, {"levelId", 12 + hour / 4}});
    }
    see(phone->Call(StarPath("status"), {{"featureId", "stars-0"}})["competitors"]);
    see(phone->Call(DashPath("status"), {{"featureId", "dash-0"}})["competitors"]);
    const JsonValue tickets = phone->Call("/game/v1/tournament/get", reference);
    // Takes just the entries and users, so the other fields of the answer play no part in the
    // comparison.
    see(Hashtable{{"entries", tickets["entries"]}, {"users", tickets["users"]}});
  }
  return seen;
}

// A script that plays the same steps against a service of the same seed sees the same opponents, with the same names
// and scores, every time; without a seed, as for players, no one can foresee them.
TEST(CompetitionOpponents, TheSameSeedAndStepsMeetTheSameOpponents) {
  TemporaryFolder folder;
  // Each run has a folder of its own, so no service finds the groups that an earlier one stored.
  const std::vector<std::string> first = StandingsOfADay(folder / "first", 7);
  EXPECT_EQ(StandingsOfADay(folder / "again", 7), first);

  const auto lastDiffer = [](const std::vector<std::string>& one, const std::vector<std::string>& other) {
    // Twelve hours with three standings each make 36 texts. The last three, 33 to 35, are the
    // final hour's, when opponents have had the most time to drift apart.
    for (size_t step = one.size() - 3; step < one.size(); ++step) EXPECT_NE(one[step], other[step]) << step;
  };
  lastDiffer(first, StandingsOfADay(folder / "other", 8));
  lastDiffer(StandingsOfADay(folder / "unseeded", std::nullopt),
             StandingsOfADay(folder / "unseeded again", std::nullopt));
}

// How often a player who keeps a steady pace takes a prize against a group of opponents.
double PrizeRate(const competition::Rules& rules, int64_t length, int score, int prizes, bool denseRanks) {
  // The fixed seed makes the rate the same number in every run, so the bounds that the test sets
  // cannot fail by chance.
  base::RandomGenerator seeds(11);
  int prizesTaken = 0;
  constexpr int kGroups = 1000;
  for (int group = 0; group < kGroups; ++group) {
    std::set<int> higher;
    int ahead = 0;
    // Counts from 1 because groupSize includes the player.
    for (int opponent = 1; opponent < rules.groupSize; ++opponent) {
      const int64_t seed = seeds.NextBits();
      const competition::Score final = competition::OpponentScore(rules, seed, 20, 0, length, length, 100);
      // The dash ranks by levels gained, so the start level, 20, is taken off.
      const int points = rules.ranksByStars ? final.stars : final.level - 20;
      // The player's last points come at the very end, so a tie goes to the opponent.
      if (points > score || (!denseRanks && points == score)) {
        higher.insert(points);
        ++ahead;
      }
    }
    // With dense ranks, opponents on equal points take one rank together. For a score of 12
    // against 15, 15 and 13, the set holds two values and the rank is 3, a prize; counting
    // opponents gives 3 ahead and rank 4, no prize.
    const int rank = 1 + (denseRanks ? static_cast<int>(higher.size()) : ahead);
    if (rank <= prizes) ++prizesTaken;
  }
  // The cast comes before the division; whole numbers would turn 437 of 1000 into 0 instead of
  // 0.437.
  return static_cast<double>(prizesTaken) / kGroups;
}

TEST(CompetitionOpponents, AFairPlayerTakesAPrizeAboutHalfTheTime) {
  // The steady pace is 20 stars a day for three days, 60 in all, and for the dash 12 levels in its
  // single day. Three prizes are given in both.
  const double stars = PrizeRate(competition::StarTournamentRules(), 3 * kDay, 3 * 20, 3, false);
  const double dash = PrizeRate(competition::LevelDashRules(), kDay, 12, 3, true);
  // Both bounds are exclusive, so between 401 and 599 prizes in 1000 groups pass. A change to the
  // opponents' pace in the rules shows up here first as a shifted rate.
  EXPECT_GT(stars, 0.4);
  EXPECT_LT(stars, 0.6);
  EXPECT_GT(dash, 0.4);
  EXPECT_LT(dash, 0.6);
  std::cout << "prize rates: stars " << stars << ", dash " << dash << "\n";
}

}  // namespace
}  // namespace tobrin::service
