/*
 * Drives the tournament and leaderboard endpoints through simulated phones and checks the answers
 * they get. The fixture loads a three-day tournament schedule into a service whose clock stands
 * still, then registers one phone. A typical test joins, hands the ids from that answer to submit,
 * get or present, and moves time on with AdvanceClock, which is what brings a period to its end.
 * Codes recur throughout: 0 for success, -7 for a value out of range or of the wrong type, -12 for
 * a tournament that is closed or not the caller's.
 */
#include <algorithm>
#include <ctime>

#include "fixtures/base/fixtures.h"
#include "service/phone.h"
#include "service/service.h"

namespace tobrin::service {
namespace {

constexpr int64_t kHour = 3600;
// Has to agree with the period in the fixture's document, 72 * 3600 = 259200 seconds, since the
// tests work out ends and closing times from it.
constexpr int64_t kPeriod = 72 * kHour;
// Repeats the fixture's twoStars list, indexed by level, so that a test can play a level at
// exactly that score.
const std::vector<int> kTwoStars{44500, 51000, 47500, 67500, 134000, 41000};

int64_t TotalOf(const JsonValue& entry) {
  int64_t total = 0;
  for (const auto& [level, score] : entry["scores"].AsMap()) total += score.AsLong();
  return total;
}

class TournamentEndpointsTest : public testing::Test {
 protected:
  // The schedule is in place before the phone makes its first call. Its start of -3600 means that
  // an hour of the first period has already gone when a test begins.
  TournamentEndpointsTest() {
    service.ReplaceDocument("Service/Tournaments", ParseJson(R"({
      "start": -3600, "period": 259200, "joinCloses": 43200, "competitors": 29,
      "twoStars": [44500, 51000, 47500, 67500, 134000, 41000],
      "names": ["Marla Quist", "Bennet Oakes", "Juno Harrow"]})")
                                                       .AsMap());
    deviceId = phone.Register()["_id"].AsString();
  }

  JsonValue Join(Phone& who, int type) { return who.Call("/game/v1/tournament/join", {{"tournamentType", type}}); }
  // Picks out the two ids by which get, submit and present name a tournament. They say nothing of
  // the phone that joined, so a test can pass one phone's answer to another phone's call.
  static Hashtable Reference(const JsonValue& state) {
    return {{"periodId", state["periodId"]}, {"tournamentId", state["tournamentId"]}};
  }
  JsonValue Submit(Phone& who, const JsonValue& state, int level, int score) {
    Hashtable body = Reference(state);
    body.Set("score", Hashtable{{"leaderboard", level}, {"score", score}});
    return who.Call("/game/v1/tournament/submit", body);
  }
  JsonValue Present(Phone& who, const JsonValue& state) {
    return who.Call("/game/v1/tournament/present", Reference(state));
  }
  // The result points into the given state, which must outlive it; a temporary passed in lasts to
  // the end of the full expression. Gives nullptr when the device has no entry.
  const JsonValue* Own(const JsonValue& state, const std::string& device) {
    for (const JsonValue& entry : state["entries"].AsList()) {
      if (entry["deviceId"].AsString() == device) return &entry;
    }
    return nullptr;
  }
  // The 1-based place of the device's entry by its total, ties going to it.
  int PlaceOf(const JsonValue& state, const std::string& device) {
    // The device must have an entry here, as the result of Own is dereferenced unchecked.
    const int64_t own = TotalOf(*Own(state, device));
    int place = 1;
    // Each comparison adds 1 or 0. With totals of 300, 200 and 200, an own total of 200 gives
    // place 2, because the equal one does not count.
    for (const JsonValue& entry : state["entries"].AsList()) place += TotalOf(entry) > own;
    return place;
  }

  // Declaration order matters: the service is built on the folder and the phone on the service,
  // and they are destroyed the other way round.
  TemporaryFolder folder;
  // The clock stands still between the test's own steps, so that a second ticking over never moves an end.
  Service service{{folder / "data", folder / "assets",
                   [](std::string_view name) { return name == "SHARED_GAME_SECRET" ? "abcde" : "game"; },
                   [start = std::time(nullptr)] { return static_cast<int64_t>(start); }}};
  Phone phone{service, "phone-1"};
  std::string deviceId;
};

TEST_F(TournamentEndpointsTest, AJoinOpensATournamentOfThirtyThatARepeatFindsAgain) {
  const JsonValue before = phone.Call("/game/v1/tournament/status");
  EXPECT_EQ(before["periodId"], 1);
  EXPECT_EQ(before["tournamentId"], 0);
  // From now the end is 72 - 1 = 71 hours away, and the close of joining, 12 hours earlier, is 59.
  EXPECT_EQ(before["ends"], kPeriod - kHour);
  EXPECT_EQ(before["closes"], kPeriod - 13 * kHour);
  EXPECT_TRUE(before["entries"].AsList().empty());

  const JsonValue joined = Join(phone, 2);
  ASSERT_EQ(joined["returnCode"], 0);
  // The id is the type times 10,000,000 plus a number that counts up within the type: 20,000,001
  // here, 20,000,002 for the tablet's below, and 10,000,001 for the first of type 1.
  EXPECT_EQ(joined["tournamentId"], 20'000'001);
  EXPECT_EQ(joined["entries"].AsList().size(), 30u);
  // One fewer than the entries: the phone is not signed in, so its own entry has an empty userId
  // and no user to go with it.
  EXPECT_EQ(joined["users"].AsList().size(), 29u);
  ASSERT_NE(Own(joined, deviceId), nullptr);
  EXPECT_EQ((*Own(joined, deviceId))["userId"], "");
  for (const JsonValue& entry : joined["entries"].AsList()) {
    EXPECT_THAT(entry["deviceId"].AsString(), testing::MatchesRegex("[0-9a-f]{24}"));
  }
  // Asking for another type does not open a second tournament in the same period; the one already
  // joined comes back.
  EXPECT_EQ(Join(phone, 3)["tournamentId"], 20'000'001);
  EXPECT_EQ(phone.Call("/game/v1/tournament/status")["tournamentId"], 20'000'001);

  Phone tablet{service, "tablet"};
  tablet.Register();
  EXPECT_EQ(Join(tablet, 2)["tournamentId"], 20'000'002);
  Phone other{service, "other"};
  other.Register();
  EXPECT_EQ(Join(other, 1)["tournamentId"], 10'000'001);
  for (const int type : {0, 4}) EXPECT_EQ(Join(other, type)["returnCode"], -7) << type;
  EXPECT_EQ(other.CodeOf("/game/v1/tournament/join", {{"tournamentType", "gold"}}), -7);
}

TEST_F(TournamentEndpointsTest, ASignedInPlayerIsOneEntryOnEveryDeviceAndNoAnswerHoldsASecret) {
  ASSERT_EQ(phone.SignIn("ann"), 0);
  const JsonValue joined = Join(phone, 1);
  EXPECT_EQ((*Own(joined, deviceId))["userId"], phone.user["_id"]);
  EXPECT_EQ(WriteJson(joined).find("authSecret"), std::string::npos);
  // Looks for the secret's value as well as its key, so that it cannot slip out under another
  // name.
  EXPECT_EQ(WriteJson(joined).find(phone.user["authSecret"].AsString()), std::string::npos);

  Phone tablet{service, "tablet"};
  tablet.Register();
  tablet.SignIn("ann");
  EXPECT_EQ(Join(tablet, 3)["tournamentId"], joined["tournamentId"]);
  EXPECT_EQ(Submit(tablet, joined, 0, 900)["returnCode"], 0);
  // Both sides hold the same entries whichever call runs first: the phone's 10 cannot replace the
  // 900 the tablet scored for the same player, and the clock does not move between them.
  EXPECT_EQ(phone.Call("/game/v1/tournament/get", Reference(joined))["entries"],
            Submit(phone, joined, 0, 10)["entries"]);
}

TEST_F(TournamentEndpointsTest, KeepsTheBestOfEachLevelAndRefusesWhatIsNotTheCallers) {
  const JsonValue joined = Join(phone, 1);
  EXPECT_EQ((*Own(Submit(phone, joined, 2, 5000), deviceId))["scores"], Hashtable({{"2", 5000}}));
  EXPECT_EQ((*Own(Submit(phone, joined, 2, 4000), deviceId))["scores"], Hashtable({{"2", 5000}}));
  EXPECT_EQ((*Own(Submit(phone, joined, 5, 10'000'000), deviceId))["scores"],
            Hashtable({{"2", 5000}, {"5", 10'000'000}}));

  // Each row breaks one bound by the smallest step, apart from the last, which is a plainly
  // negative score. Levels run from 0 to 5, one for each two-star score, and scores from 1 to
  // 10,000,000, the top one having just been accepted above.
  const struct {
    int level;
    int score;
  } kBad[] = {{-1, 10}, {6, 10}, {0, 0}, {0, 10'000'001}, {0, -5}};
  for (const auto& bad : kBad) {
    EXPECT_EQ(Submit(phone, joined, bad.level, bad.score)["returnCode"], -7) << bad.level << " " << bad.score;
  }
  Phone stranger{service, "stranger"};
  stranger.Register();
  EXPECT_EQ(Submit(stranger, joined, 0, 10)["returnCode"], -12);
  EXPECT_EQ(stranger.CodeOf("/game/v1/tournament/get", Reference(joined)), -12);
  // The right tournament id with the wrong period is refused too: the two must match as a pair.
  Hashtable elsewhere = Reference(joined);
  elsewhere.Set("periodId", 2);
  EXPECT_EQ(phone.CodeOf("/game/v1/tournament/get", elsewhere), -12);

  // Once the period is over a new score is refused, yet the tournament can still be read with the
  // scores it had.
  service.AdvanceClock(kPeriod);
  EXPECT_EQ(Submit(phone, joined, 1, 10)["returnCode"], -12);
  EXPECT_EQ((*Own(phone.Call("/game/v1/tournament/get", Reference(joined)), deviceId))["scores"],
            Hashtable({{"2", 5000}, {"5", 10'000'000}}));
}

TEST_F(TournamentEndpointsTest, PaysTheFirstDeviceToAskOnlyAfterTheEnd) {
  ASSERT_EQ(phone.SignIn("ann"), 0);
  const JsonValue joined = Join(phone, 1);
  // Before the end the answer is -1 while the player has no score, and 0 once there is one.
  EXPECT_EQ(Present(phone, joined)["presentResult"], -1);
  Submit(phone, joined, 0, 3000);
  EXPECT_EQ(Present(phone, joined)["presentResult"], 0);

  service.AdvanceClock(kPeriod);
  // The clock is now an hour into period 2, but status keeps giving the old tournament until its
  // result has been presented.
  const JsonValue ended = phone.Call("/game/v1/tournament/status");
  EXPECT_EQ(ended["tournamentId"], joined["tournamentId"]);
  EXPECT_LE(ended["ends"].AsInt(), 0);

  Phone tablet{service, "tablet"};
  tablet.Register();
  tablet.SignIn("ann");
  // The phone has to ask before the tablet. It gets 1, and gets it again on a repeat, while the
  // same player's other device gets 2.
  const JsonValue paid = Present(phone, joined);
  EXPECT_EQ(paid["presentResult"], 1);
  EXPECT_EQ(paid["entries"].AsList().size(), 30u);
  EXPECT_EQ(Present(phone, joined)["presentResult"], 1);
  EXPECT_EQ(Present(tablet, joined)["presentResult"], 2);

  const JsonValue next = phone.Call("/game/v1/tournament/status");
  EXPECT_EQ(next["periodId"], 2);
  EXPECT_EQ(next["tournamentId"], 0);
  Hashtable nothing{{"periodId", 2}, {"tournamentId", 0}};
  EXPECT_EQ(phone.Call("/game/v1/tournament/present", nothing)["presentResult"], -1);
}

TEST_F(TournamentEndpointsTest, JoiningClosesTwelveHoursBeforeTheEnd) {
  // One second short of the 59 hours at which joining closes, so the next second shuts it.
  service.AdvanceClock(kPeriod - 13 * kHour - 1);
  EXPECT_EQ(phone.Call("/game/v1/tournament/status")["closes"], 1);
  service.AdvanceClock(1);
  EXPECT_EQ(Join(phone, 1)["returnCode"], -12);
  // Twelve more hours land exactly on the end, the first second of period 2, which therefore has
  // its full length left.
  service.AdvanceClock(12 * kHour);
  const JsonValue next = Join(phone, 1);
  EXPECT_EQ(next["returnCode"], 0);
  EXPECT_EQ(next["periodId"], 2);
  EXPECT_EQ(next["ends"], kPeriod);
}

// A whole period, an hour at a time, with a player who plays each level once at its two-star score.
TEST_F(TournamentEndpointsTest, CompetitorsPlayOnTheClockAndFreezeAtTheEnd) {
  const JsonValue joined = Join(phone, 1);
  std::map<std::string, int64_t> lastTotals;
  JsonValue state = joined;
  // The period ends at hour 71, so the last rounds also cover the hours after the end. The player
  // submits at hours 8, 16 and so on to 48, for levels 0 to 5.
  for (int64_t hour = 1; hour < 80; ++hour) {
    service.AdvanceClock(kHour);
    if (hour % 8 == 0 && hour / 8 <= 6) Submit(phone, joined, static_cast<int>(hour / 8 - 1), kTwoStars[hour / 8 - 1]);
    state = phone.Call("/game/v1/tournament/get", Reference(joined));
    for (const JsonValue& entry : state["entries"].AsList()) {
      const int64_t total = TotalOf(entry);
      // A device seen for the first time compares with 0, the map's default.
      EXPECT_GE(total, lastTotals[entry["deviceId"].AsString()]) << "hour " << hour;
      lastTotals[entry["deviceId"].AsString()] = total;
    }
  }
  std::vector<size_t> levelsPlayed;
  for (const JsonValue& entry : state["entries"].AsList()) levelsPlayed.push_back(entry["scores"].AsMap().size());
  std::ranges::sort(levelsPlayed);
  // With 30 sorted entries this is index 15, so at least half of them have played all six levels.
  EXPECT_EQ(levelsPlayed[levelsPlayed.size() / 2], 6u);
  const int place = PlaceOf(state, deviceId);
  // The player's two-star total of 385,500 should land in the middle of the field, with between 5
  // and 24 entries above it.
  EXPECT_GE(place, 6);
  EXPECT_LE(place, 25);

  service.AdvanceClock(kPeriod);
  EXPECT_EQ(phone.Call("/game/v1/tournament/get", Reference(joined))["entries"], state["entries"]);
}

TEST_F(TournamentEndpointsTest, PlacingsDifferBetweenTournaments) {
  Phone tablet{service, "tablet"};
  tablet.Register();
  // Both are of the same type and open at the same moment, so neither can explain a difference in
  // the totals.
  const JsonValue first = Join(phone, 1);
  const JsonValue second = Join(tablet, 1);
  service.AdvanceClock(kPeriod);
  std::vector<std::vector<int64_t>> totals;
  for (auto [who, state] : {std::pair{&phone, first}, std::pair{&tablet, second}}) {
    std::vector<int64_t>& list = totals.emplace_back();
    for (const JsonValue& entry : who->Call("/game/v1/tournament/get", Reference(state))["entries"].AsList()) {
      list.push_back(TotalOf(entry));
    }
  }
  EXPECT_NE(totals[0], totals[1]);
}

TEST_F(TournamentEndpointsTest, FriendsLeaderboardsHoldTheUsersAndTheirFriendsBests) {
  Phone ann{service, "ann"}, bob{service, "bob"}, cy{service, "cy"}, stranger{service, "stranger"};
  for (Phone* who : {&ann, &bob, &cy, &stranger}) who->Register();
  // Ann names her friends before either has signed in; they still show up on her leaderboard
  // later.
  ASSERT_EQ(ann.SignIn("ann", std::nullopt, "apple", "", ArrayList{"bob", "cy"}), 0);
  bob.SignIn("bob");
  cy.SignIn("cy");
  stranger.SignIn("stranger");
  const auto submit = [](Phone& who, int leaderboard, int score) {
    return who.Call("/game/v1/leaderboards/submit",
                    {{"score", Hashtable{{"leaderboard", leaderboard}, {"score", score}}}}, true);
  };
  EXPECT_EQ(submit(ann, 12, 900)["score"]["score"], 900);
  EXPECT_EQ(submit(ann, 12, 800)["score"]["score"], 900);
  submit(bob, 12, 1500);
  submit(cy, 12, 300);
  submit(cy, 13, 5000);
  // The highest score on leaderboard 12, but from no friend of Ann's, so it must not appear below.
  // Cy's 5000 must stay out as well, being on leaderboard 13.
  submit(stranger, 12, 9999);
  for (const auto [leaderboard, score] : {std::pair{10'000, 1}, {-1, 1}, {12, -1}, {12, 10'000'001}}) {
    EXPECT_EQ(submit(ann, leaderboard, score)["returnCode"], -7);
  }

  const ArrayList scores = ann.Call("/game/v1/leaderboards/get", {{"leaderboard", 12}}, true)["scores"]["12"].AsList();
  ASSERT_EQ(scores.size(), 3u);
  EXPECT_EQ(scores[0], Hashtable({{"score", 1500}, {"userId", bob.user["_id"]}, {"leaderboard", 12}}));
  EXPECT_EQ(scores[1]["userId"], ann.user["_id"]);
  EXPECT_EQ(scores[2]["score"], 300);
  // Friendship runs one way: Bob named nobody when he signed in, so he sees his own score alone.
  EXPECT_EQ(bob.Call("/game/v1/leaderboards/get", {{"leaderboard", 12}}, true)["scores"]["12"].AsList().size(), 1u);
  EXPECT_EQ(ann.CodeOf("/game/v1/leaderboards/get", {{"leaderboard", 12}}), -10);
}

}  // namespace
}  // namespace tobrin::service
