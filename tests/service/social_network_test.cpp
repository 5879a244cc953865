/*
 * Checks the social network that the service stands in for, by calling the service in process and
 * reading its JSON answers. A test signs an account in to get a token, then sends that token with
 * calls about friends, pictures, permissions and requests. What one call leaves behind, such as a
 * grant, a request or a revoked token, shows in the calls after it, so the order of steps within a
 * test matters. Tests move the service's clock instead of waiting. The last test goes through a
 * phone, to show that cloud sign-in relies on the same tokens and friends.
 */
#include "fixtures/base/fixtures.h"
#include "service/phone.h"
#include "service/service.h"

namespace tobrin::service {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Robin and Kit sign in; Marina answers an ask for lives after 300 s and gives a life at once; Wren does not play.
const Hashtable kPeople = ParseJson(R"({
  "accounts": [{"id": "100001", "name": "Robin Tidewell"}, {"id": "100002", "name": "Kit Marram"}],
  "friends": [
    {"id": "100011", "name": "Marina Seastrom", "plays": true, "vip": true, "picture": "Marina", "level": 40,
     "levelEvery": 7200, "answers": {"askforlives": 300},
     "periodic": [{"type": "life", "every": 86400, "atFirstSignIn": true}]},
    {"id": "100021", "name": "Wren Puffling"}]})")
                              .AsMap();

// GoogleTest builds a new fixture object for each test, so no token, grant or request passes from
// one test to the next.
class SocialNetwork : public testing::Test {
 protected:
  SocialNetwork() {
    // A fixed origin lets a test compare a whole address, as it does with that of Marina's
    // picture.
    service.origin = "https://here";
    service.ReplaceDocument("Service/SocialNetwork", kPeople);
  }

  Response Graph(std::string method, std::string path, std::map<std::string, std::string> query = {},
                 std::string body = {}) {
    return service.Handle({.method = method, .path = "/graph/" + path, .query = query, .body = body});
  }
  // Returns just the parsed body, so a test that needs the status or the headers calls Graph
  // itself. Deletes go this way too, as a GET with "method" set to "DELETE" in the query.
  JsonValue Get(std::string path, const std::string& token, std::map<std::string, std::string> query = {}) {
    query["access_token"] = token;
    return ParseJson(Graph("GET", "v2.8/" + path, query).body);
  }
  // Gives an empty string when the answer holds no token, so a failed sign-in shows up later as an
  // invalid token unless the test checks for it.
  std::string Login(std::string account, ArrayList permissions = ArrayList{"public_profile", "user_friends"}) {
    const Response answer =
        Graph("POST", "stand-in/login", {}, WriteJson(Hashtable{{"account", account}, {"permissions", permissions}}));
    return ParseJson(answer.body)["access_token"].TryString().value_or("");
  }
  JsonValue Send(const std::string& token, ArrayList to, std::string type, std::string data = {}) {
    // The data is JSON written into a string, so a reader parses it a second time. Empty data
    // means this default, so an empty text cannot be sent through here.
    if (data.empty()) data = WriteJson(Hashtable{{"c", "robin's cloud id"}, {"t", type}, {"s", "Robin"}});
    const Hashtable body{{"access_token", token}, {"to", to}, {"data", data}, {"message", "Help!"}};
    return ParseJson(Graph("POST", "stand-in/apprequests", {}, WriteJson(body)).body);
  }
  // Keeps the order of the answer. The first call for an account can itself bring in a friend's
  // gift, so when it is made matters.
  std::vector<std::string> Types(const std::string& token) {
    std::vector<std::string> types;
    for (const JsonValue& request : Get("me/apprequests", token)["data"].AsList()) {
      types.push_back(ParseJson(request["data"].AsString())["t"].AsString() + " from " +
                      request["from"]["name"].AsString());
    }
    return types;
  }

  // Declared before the service, because members are destroyed in reverse order: the service goes
  // first, while its folder is still there.
  TemporaryFolder folder;
  Service service{{folder / "data", folder / "assets",
                   [](std::string_view name) { return name == "SHARED_GAME_SECRET" ? "abcde" : "game"; }}};
};

TEST_F(SocialNetwork, AnAccountSeesItselfItsFriendsOnceAllowedAndWhatItGranted) {
  const std::string robin = Login("100001", ArrayList{"public_profile"});
  ASSERT_FALSE(robin.empty());
  EXPECT_EQ(Get("me", robin, {{"fields", "id,name"}})["first_name"], "Robin");
  EXPECT_THAT(Get("me/friends", robin)["data"].AsList(), IsEmpty()) << "the friend list is not granted yet";

  const std::string again = Login("100001", ArrayList{"user_friends"});
  const ArrayList friends = Get("me/friends", again)["data"].AsList();
  // Three: the one other account, then the two friends of the document, in that order.
  ASSERT_EQ(friends.size(), 3u);
  EXPECT_EQ(friends[0]["name"], "Kit Marram");
  EXPECT_EQ(friends[0]["installed"], false) << "Kit has never played";
  EXPECT_EQ(friends[1]["name"], "Marina Seastrom");
  EXPECT_EQ(friends[1]["installed"], true);
  EXPECT_EQ(friends[2]["installed"], false);
  std::vector<std::string> granted;
  // Read with the first token, which was given for the profile alone. Both grants show, so they
  // belong to the account and add up over its sign-ins.
  for (const JsonValue& grant : Get("me/permissions", robin)["data"].AsList()) {
    granted.push_back(grant["permission"].AsString() + " " + grant["status"].AsString());
  }
  EXPECT_THAT(granted, ElementsAre("public_profile granted", "user_friends granted"));

  const JsonValue picture = Get("100011/picture", robin, {{"redirect", "false"}})["data"];
  EXPECT_EQ(picture["url"], "https://here/graph/pictures/100011.png");
  EXPECT_FALSE(Get("100021/picture", robin)["data"]["url"].IsString()) << "Wren has no picture";
  EXPECT_EQ(Get("../x/picture", robin)["error"]["code"], 100);
}

TEST_F(SocialNetwork, AnUnknownMissingOrRevokedTokenIsRefusedAsInvalid) {
  const std::string robin = Login("100001");
  const std::string second = Login("100001");
  // Both an empty and an unknown token go through Graph, as Get would drop the status and the
  // header.
  for (const std::string& token : {std::string(), std::string("forged")}) {
    const Response answer = Graph("GET", "v2.8/me", {{"access_token", token}});
    EXPECT_EQ(answer.status, 401);
    EXPECT_NE(answer.headers.at("WWW-Authenticate").find("invalid_token"), std::string::npos);
    EXPECT_EQ(ParseJson(answer.body)["error"]["code"], 190);
  }
  EXPECT_EQ(Get("me/permissions", robin, {{"method", "DELETE"}})["success"], true);
  EXPECT_EQ(Get("me", robin)["error"]["code"], 190);
  EXPECT_EQ(Get("me", second)["error"]["code"], 190) << "a revoke ends every token of the account";
  // Asks for the profile alone on purpose: grants add up over sign-ins, so a "user_friends" that
  // outlived the revoke would fill the list.
  const std::string fresh = Login("100001", ArrayList{"public_profile"});
  EXPECT_THAT(Get("me/friends", fresh)["data"].AsList(), IsEmpty()) << "and drops every grant";
  EXPECT_TRUE(Graph("POST", "stand-in/login", {}, R"({"account": "999"})").status >= 400);
}

TEST_F(SocialNetwork, FriendsAnswerAsksInTheirOwnTimeAndRequestsAreDeletedByTheirRecipientOnly) {
  const std::string robin = Login("100001");
  const std::string kit = Login("100002");
  EXPECT_THAT(Types(robin), ElementsAre("life from Marina Seastrom")) << "Marina's daily life, at the first sign-in";
  EXPECT_THAT(Types(robin), ElementsAre("life from Marina Seastrom")) << "one unclaimed of a kind";

  const JsonValue sent = Send(robin, ArrayList{"100011", "100002"}, "askforlives");
  ASSERT_TRUE(sent["request"].IsString());
  EXPECT_EQ(sent["to"], ArrayList({"100011", "100002"}));
  // Kit signed in before the ask was sent, yet Marina's gift stands first, since it was made by
  // this very look and so after the ask.
  EXPECT_THAT(Types(kit), ElementsAre("life from Marina Seastrom", "askforlives from Robin Tidewell"))
      << "newest first: Marina's came at Kit's first look";
  const JsonValue kits = Get("me/apprequests", kit)["data"].AsList()[1];
  // One send makes a request per recipient, with the recipient's id after the shared one, so Kit
  // and Marina each have their own to delete.
  EXPECT_EQ(kits["id"], sent["request"].AsString() + "_100002");
  EXPECT_TRUE(kits["created_time"].AsString().ends_with("+0000"));

  const std::string marinas = Get("me/apprequests", robin)["data"].AsList()[0]["id"].AsString();
  EXPECT_EQ(Get(marinas, kit, {{"method", "DELETE"}})["error"]["code"], 100) << "not Kit's";
  EXPECT_EQ(Get(marinas, robin, {{"method", "DELETE"}})["success"], true);
  EXPECT_EQ(Get(marinas, robin, {{"method", "DELETE"}})["error"]["code"], 100) << "gone";
  EXPECT_EQ(Get("../x", robin, {{"method", "DELETE"}})["error"]["code"], 100);
  EXPECT_THAT(Types(robin), IsEmpty()) << "Marina's answer is not due yet, and her next daily gift neither";
  // Marina's answer to the ask above takes 300 s. Her daily gift needs 86400 s, so the life that
  // now appears is the answer.
  service.AdvanceClock(300);
  EXPECT_THAT(Types(robin), ElementsAre("life from Marina Seastrom"));
}

TEST_F(SocialNetwork, ARequestGoesToAtMostFiftyFriendsWithShortData) {
  const std::string robin = Login("100001");
  EXPECT_EQ(Send(robin, ArrayList{"100099"}, "life")["error"]["code"], 100) << "a stranger";
  EXPECT_EQ(Send(robin, ArrayList{"../1"}, "life")["error"]["code"], 100);
  EXPECT_EQ(Send(robin, ArrayList{}, "life")["error"]["code"], 100);
  // 256 characters are refused, so the longest data that can pass has 255.
  EXPECT_EQ(Send(robin, ArrayList{"100011"}, "life", std::string(256, 'x'))["error"]["code"], 100);
  ArrayList many;
  // One friend 51 times over: the length of the list goes over the limit, not the number of
  // different people.
  for (int index = 0; index < 51; ++index) many.Add("100011");
  EXPECT_EQ(Send(robin, many, "life")["error"]["code"], 100);
  EXPECT_EQ(Send("forged", ArrayList{"100011"}, "life")["error"]["code"], 190);
  // Texts longer than the game keeps of them.
  for (const auto& [member, text] :
       std::vector<std::pair<std::string, std::string>>{{"message", std::string(5001, 'm')},
                                                        {"title", std::string(201, 't')},
                                                        {"action_type", std::string(129, 'a')},
                                                        {"object_id", std::string(129, '1')}}) {
    // Built afresh in each round, so that one text alone is too long. Each is one character over a
    // round limit, such as 5001 for a message.
    Hashtable body{{"access_token", robin}, {"to", ArrayList{"100011"}}, {"data", R"({"t":"life"})"}};
    body.Set(member, text);
    EXPECT_EQ(ParseJson(Graph("POST", "stand-in/apprequests", {}, WriteJson(body)).body)["error"]["code"], 100)
        << member;
  }
  // Looks at the table itself, because an error answer does not prove that nothing was kept.
  EXPECT_TRUE(service.Inspect("SELECT * FROM social_requests").empty());
}

// A request that was kept with a longer message before its limit held goes out cut to it.
TEST_F(SocialNetwork, ARequestKeptLongerBeforeGoesOutCut) {
  const std::string kit = Login("100002");
  ASSERT_TRUE(Send(Login("100001"), ArrayList{"100002"}, "life")["error"].IsNull());
  // Written past the service, which refuses such a message when it is sent. 7 << 20 makes
  // 7,340,032 characters.
  service.database.Run("UPDATE social_requests SET message = ? WHERE sender = '100001'", {std::string(7 << 20, 'm')});
  std::vector<std::string> fromRobin;
  for (const JsonValue& request : Get("me/apprequests", kit)["data"].AsList()) {
    // Kit's list also holds Marina's gift, so the sender picks out the request that was changed.
    if (request["from"]["id"] == "100001") fromRobin.push_back(request["message"].AsString());
  }
  EXPECT_THAT(fromRobin, testing::ElementsAre(std::string(5000, 'm')));
}

TEST_F(SocialNetwork, ABatchAnswersEachPartAsItsOwnCallWould) {
  const std::string robin = Login("100001");
  const auto batch = [&](ArrayList parts, std::string token) {
    // The parts travel as JSON text in the query and name no token of their own, so the one of the
    // batch serves them all.
    return ParseJson(Graph("POST", "v2.8/", {{"batch", WriteJson(parts)}, {"access_token", token}}).body);
  };
  const auto part = [](std::string url) { return Hashtable{{"method", "GET"}, {"relative_url", url}}; };
  const JsonValue answer =
      batch(ArrayList{part("v2.8/me/permissions"), part("v2.8/me?fields=id,name"), part("v3.0/me")}, robin);
  const ArrayList parts = answer.AsList();
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0]["code"], 200);
  EXPECT_EQ(ParseJson(parts[1]["body"].AsString())["name"], "Robin Tidewell");
  // The unknown version fails in its own part, and the two parts before it still have their
  // answers.
  EXPECT_EQ(ParseJson(parts[2]["body"].AsString())["error"]["code"], 100);

  const ArrayList refused = batch(ArrayList{part("v2.8/me")}, "forged").AsList();
  // A bad token still gives a list with a refusal inside, whereas a batch of 51 parts below is
  // answered by a single error.
  EXPECT_EQ(refused[0]["code"], 401);
  EXPECT_EQ(ParseJson(refused[0]["body"].AsString())["error"]["code"], 190);
  ArrayList many;
  for (int index = 0; index < 51; ++index) many.Add(part("v2.8/me"));
  EXPECT_EQ(batch(many, robin)["error"]["code"], 100);
}

TEST_F(SocialNetwork, ACloudUserOfTheNetworkNeedsItsOwnTokenAndKeepsOnlyItsFriends) {
  const std::string robin = Login("100001");
  Phone phone{service, "phone-1"};
  phone.Register();
  EXPECT_EQ(phone.SignIn("100002", robin, "facebook"), -13) << "Robin's token is not Kit's";
  EXPECT_EQ(phone.SignIn("100001", "forged", "facebook"), -13);
  ASSERT_EQ(phone.SignIn("100001", robin, "facebook", "Robin Tidewell", ArrayList{"100011", "100099", "100021"}), 0);
  const JsonValue friends = phone.Call("/game/v1/user-settings/get-friends", {}, true);
  ASSERT_EQ(friends["friends"].AsList().size(), 1u) << "a stranger is dropped, and Wren does not play";
  EXPECT_EQ(friends["friends"].AsList()[0]["displayName"], "Marina Seastrom");
  EXPECT_EQ(friends["settings"].AsList()[0]["publicSettings"]["at"], 40);
  EXPECT_EQ(friends["settings"].AsList()[0]["publicSettings"]["vip"], true);
  // Marina gains a level every 7200 s, so 4 * 3600 = 14400 s bring two: 40 becomes 42.
  service.AdvanceClock(4 * 3600);
  EXPECT_EQ(phone.Call("/game/v1/user-settings/get-friends", {}, true)["settings"].AsList()[0]["publicSettings"]["at"],
            42);

  Get("me/permissions", robin, {{"method", "DELETE"}});
  EXPECT_EQ(phone.SignIn("100001", robin, "facebook"), -13) << "a revoked token";
}

}  // namespace
}  // namespace tobrin::service
