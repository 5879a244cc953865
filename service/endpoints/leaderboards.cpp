/*
 * Keeps one best score for each user and level, and lists those of a user and their friends.
 * Submit writes the row that Get later reads, and both pass the level through LeaderboardOf first,
 * so a number outside 0 to 9,999 reaches no query.
 */
#include "service/endpoints/endpoints.h"
#include "service/game_api.h"

// Each level's leaderboard among friends, standing in for the maker's leaderboard servers. A user's friends are the
// accounts of the friend list that their sign-in brought.
namespace tobrin::service {
namespace {

constexpr int kLeaderboards = 10'000;
constexpr int kMaxScore = 10'000'000;

int LeaderboardOf(const JsonValue& value) {
  const int leaderboard = value.AsInt();
  if (leaderboard < 0 || leaderboard >= kLeaderboards) {
    throw Refusal(Code::InvalidOrMissingDataInBody, "There is no such leaderboard.");
  }
  return leaderboard;
}

Hashtable Submit(Call& call) {
  const Hashtable score = call.body["score"].AsMap();
  const int leaderboard = LeaderboardOf(score["leaderboard"]);
  const int points = score["score"].AsInt();
  if (points < 0 || points > kMaxScore) throw Refusal(Code::InvalidOrMissingDataInBody, "That is no score.");
  // One statement inserts or raises the score and returns what is kept: with 500 stored, a
  // submitted 300 answers 500. It gives a row either way, so the result can be dereferenced.
  const Hashtable kept = *call.database.FindOne(
      "INSERT INTO leaderboard_scores VALUES (?, ?, ?) ON CONFLICT (user, leaderboard) "
      "DO UPDATE SET score = max(score, excluded.score) RETURNING score",
      {call.userId, leaderboard, points});
  return {{"score", Hashtable{{"score", kept["score"]}, {"userId", call.userId}, {"leaderboard", leaderboard}}}};
}

Hashtable Get(Call& call) {
  const int leaderboard = LeaderboardOf(call.body["leaderboard"]);
  ArrayList scores;
  // "me" is the asking user's single row. Friends are matched by external id only within the same
  // account type, since another type may use the same id. The user's own score is let in
  // separately, and ties are ordered by user id to keep the list stable.
  for (const Hashtable& row : call.database.Query(
           "SELECT s.user, s.score FROM leaderboard_scores s JOIN users u ON u.id = s.user, users me "
           "WHERE me.id = ? AND s.leaderboard = ? AND (s.user = me.id OR (u.account_type = me.account_type "
           "AND u.external_id IN (SELECT value FROM json_each(me.friends)))) ORDER BY s.score DESC, s.user",
           {call.userId, leaderboard})) {
    scores.Add(Hashtable{{"score", row["score"]}, {"userId", row["user"]}, {"leaderboard", leaderboard}});
  }
  return {{"scores", Hashtable{{std::to_string(leaderboard), scores}}}};
}

}  // namespace

void AddLeaderboardEndpoints(Service& service) {
  // Submit's ON CONFLICT needs this primary key on user and leaderboard.
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS leaderboard_scores (user TEXT REFERENCES users ON DELETE CASCADE, "
      "leaderboard INTEGER, score INTEGER, PRIMARY KEY (user, leaderboard))");
  AddGameEndpoint(service, "/game/v1/leaderboards/submit", Signer::User, Submit);
  AddGameEndpoint(service, "/game/v1/leaderboards/get", Signer::User, Get);
}

}  // namespace tobrin::service
