/*
 * Answers sign-in, Graph calls, pictures and friend requests from one handler below "/graph/",
 * which builds a Network for each request over the people's document and the database. Login hands
 * out a token, and Call and CreateRequest turn that token back into its account before they do
 * anything for it. Failed checks throw GraphError, which these two catch and turn into the
 * network's error body. Requests are rows that are marked deleted once claimed. Replies and
 * periodic requests from made-up people have no timer: they are created when the recipient lists
 * their requests.
 */
#include <algorithm>

#include <fmt/format.h>

#include "base/date_time.h"
#include "base/files.h"
#include "base/hash.h"
#include "base/text.h"
#include "service/endpoints/endpoints.h"

// The social network that the game signs in with, played by the service: the made-up people of
// content/service/SocialNetwork.yaml, the tokens that it hands the stand-in SDK, what each account has granted, and the
// app requests between friends. It answers as the network's Graph API does, below "/graph/v2.8/", and serves the
// stand-in SDK alone below "/graph/stand-in/". Everyone who plays has a cloud user, so requests carry real cloud ids.
namespace tobrin::service {
namespace {

// The slash at the end belongs to it: a POST to exactly this path is a batch, and cutting this
// many characters off leaves the path that Call expects.
constexpr std::string_view kVersion = "v2.8/";
constexpr std::string_view kFriendsPermission = "user_friends";
constexpr size_t kPageSize = 25;
// Compared with the length in bytes, as are the limits on ids; message and title are counted in
// code points.
constexpr size_t kMaxData = 255;
constexpr size_t kMaxRecipients = 50;
// What a request's texts hold at most, as the game keeps them; each recipient's copy keeps them, and the recipient is
// answered them: 20 requests with 7 MB in them made an inbox of 70 MB that held the service for most of a second.
constexpr size_t kMaxMessage = 5000;
constexpr size_t kMaxTitle = 200;
constexpr size_t kMaxId = 128;
constexpr size_t kMaxBatch = 50;

// What the Graph API answers: a status, and a body that is a JSON object.
struct Answer {
  int status = 200;
  JsonValue body;
  // Makes ToResponse add the WWW-Authenticate header. Batch passes on only the status and body of
  // its parts, so the header appears for single calls alone.
  bool invalidToken = false;
};

// The status becomes the HTTP status, while code and type go into the body. It is thrown by checks
// deep in a call, and also built without a throw where an error answer is simply returned.
struct GraphError : Error {
  GraphError(int status, int code, const std::string& message, std::string type = "GraphMethodException")
      : Error(message), status(status), code(code), type(std::move(type)) {}
  int status;
  int code;
  std::string type;
};

// Being noreturn, it lets callers use an optional right after a failed check has called it.
[[noreturn]] void Refuse(const std::string& message) { throw GraphError(400, 100, message); }
[[noreturn]] void InvalidToken() { throw GraphError(401, 190, "Invalid OAuth access token.", "OAuthException"); }

Answer ErrorAnswer(const GraphError& error) {
  return {error.status,
          Hashtable{{"error", Hashtable{{"message", error.what()}, {"type", error.type}, {"code", error.code}}}},
          error.code == 190};
}

Response ToResponse(const Answer& answer) {
  Response response = Response::Json(answer.body);
  response.status = answer.status;
  if (answer.invalidToken) response.headers["WWW-Authenticate"] = R"(OAuth "Facebook Platform" "invalid_token")";
  return response;
}

bool IsDigits(std::string_view text) {
  // Empty text is no number. Only the ASCII digits count, whatever the locale.
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// "123_456": the request, then its recipient.
bool IsRequestId(std::string_view text) {
  const size_t line = text.find('_');
  // The split is at the first underscore, so "1_2_3" fails: its second part, "2_3", is not all
  // digits.
  return line != std::string_view::npos && IsDigits(text.substr(0, line)) && IsDigits(text.substr(line + 1));
}

// MadeUpPublicSettings undoes this by cutting the same prefix off, which it gets by passing an
// empty id.
std::string CloudIdOf(std::string_view personId) { return "social-" + std::string(personId); }

std::string Iso8601(int64_t unixSeconds) {
  return DateTime::FromUnixSeconds(static_cast<double>(unixSeconds)).ToString("yyyy-MM-ddTHH:mm:ss") + "+0000";
}

// "a=1&b=2", as the stand-in sends it: nothing is escaped.
std::map<std::string, std::string> ParseQuery(std::string_view text) {
  std::map<std::string, std::string> query;
  for (const std::string& pair : Split(std::string(text), '&')) {
    if (pair.empty()) continue;
    const size_t equals = pair.find('=');
    // A pair without "=" is taken whole as a key with an empty value, and a repeated key keeps its
    // last value. "a=1&b&c=x=y" gives a as "1", b as empty and c as "x=y".
    query[pair.substr(0, equals)] = equals == std::string::npos ? "" : pair.substr(equals + 1);
  }
  return query;
}

// The view of the network that the functions below share. The people come from the document read
// at construction, while tokens, grants and players are queried anew at each call. It holds the
// service by reference, so it must not outlive it.
class Network {
 public:
  explicit Network(Service& service) : service(service), people(service.Document("Service/SocialNetwork")) {}

  // The accounts are everyone's friends; the people are friends of the accounts.
  ArrayList Accounts() const { return people["accounts"].TryList().value_or(ArrayList()); }
  ArrayList Friends() const { return people["friends"].TryList().value_or(ArrayList()); }

  // Accounts are searched first, so an id found in both lists resolves to the account.
  std::optional<Hashtable> Person(std::string_view id) const {
    for (const ArrayList& list : {Accounts(), Friends()}) {
      for (const JsonValue& person : list) {
        if (person["id"].TryString() == id) return person.AsMap();
      }
    }
    return std::nullopt;
  }
  bool IsAccount(std::string_view id) const {
    return std::ranges::any_of(Accounts(), [&](const JsonValue& person) { return person["id"].TryString() == id; });
  }
  // Friendship is worked out from the lists and not stored. With accounts A and B and friend F, A
  // has B and F, in that order; F itself has none, since only accounts have friends here.
  std::vector<std::string> FriendsOf(std::string_view account) const {
    std::vector<std::string> ids;
    if (!IsAccount(account)) return ids;
    for (const ArrayList& list : {Accounts(), Friends()}) {
      for (const JsonValue& person : list) {
        const std::string id = person["id"].AsString();
        if (id != account) ids.push_back(id);
      }
    }
    return ids;
  }
  bool AreFriends(std::string_view account, std::string_view other) const {
    const std::vector<std::string> friends = FriendsOf(account);
    return std::ranges::find(friends, other) != friends.end();
  }

  // The account whose token it is, or an invalid token's error.
  std::string Owner(const std::string& token) const {
    // An empty, an unknown and a revoked token all end in the same error, so a caller learns
    // nothing more about a token.
    if (token.empty()) InvalidToken();
    const auto row =
        service.database.FindOne("SELECT account FROM social_tokens WHERE token = ? AND revoked = 0", {token});
    if (!row) InvalidToken();
    return (*row)["account"].AsString();
  }
  std::vector<std::string> Grants(std::string_view account) const {
    std::vector<std::string> granted;
    for (const Hashtable& row : service.database.Query(
             "SELECT permission FROM social_grants WHERE account = ? ORDER BY permission", {std::string(account)})) {
      granted.push_back(row["permission"].AsString());
    }
    return granted;
  }
  // Looks for a cloud user under this external id. Made-up people pass because SeedPeople inserts
  // such users for them.
  bool Plays(std::string_view id) const {
    return service.database
        .FindOne("SELECT 1 FROM users WHERE account_type = 'facebook' AND external_id = ?", {std::string(id)})
        .has_value();
  }

  Hashtable UserRecord(const Hashtable& person, bool withInstalled) const {
    const std::string name = person["name"].AsString();
    const size_t space = name.find(' ');
    Hashtable record{{"id", person["id"]},
                     {"name", name},
                     {"first_name", name.substr(0, space)},
                     {"last_name", space == std::string::npos ? "" : name.substr(space + 1)},
                     {"email", person["email"]}};
    if (withInstalled) record.Set("installed", Plays(person["id"].AsString()));
    return record;
  }

  Service& service;
  Hashtable people;
};

// Declared ahead because MakeRequestFrom needs it before its definition.
std::string NextRequestId(Database& database);

// The replies that the people owe, and the requests that they make by themselves, are made when their recipient asks
// for the list: each once it is due on the service's clock, and never while one of that kind waits unclaimed.
// A request that a made-up person makes by themselves; none while one of that kind waits unclaimed.
bool MakeRequestFrom(const Network& network, const std::string& sender, const std::string& account,
                     const std::string& type) {
  Database& database = network.service.database;
  const std::optional<Hashtable> person = network.Person(sender);
  // Accounts are played by someone and send their own requests, so nothing is made up in their
  // name.
  if (!person || network.IsAccount(sender)) return false;
  // A row counts as waiting until its recipient deletes it. This keeps a friend's gifts from
  // piling up while nobody claims them.
  const bool waiting =
      database
          .FindOne("SELECT 1 FROM social_requests WHERE sender = ? AND recipient = ? AND type = ? AND deleted = 0",
                   {sender, account, type})
          .has_value();
  if (waiting) return false;
  const std::string firstName = Split((*person)["name"].AsString(), ' ').front();
  // The type is repeated under "t", the same key from which CreateRequest reads the type of a sent
  // request.
  const Hashtable data{{"c", CloudIdOf(sender)}, {"t", type}, {"s", firstName}};
  // The start of the type chooses the wording and the action: "askforkey" gives "Ann asks for your
  // help." with "askfor", and "life" gives "Ann sent you a gift." with "send".
  const bool asks = type.starts_with("askfor");
  database.Run("INSERT INTO social_requests VALUES (?, ?, ?, ?, ?, ?, '', ?, '', ?, 0)",
               {NextRequestId(database), sender, account, type, WriteJson(data),
                asks ? firstName + " asks for your help." : firstName + " sent you a gift.", asks ? "askfor" : "send",
                network.service.Now()});
  return true;
}

// Makes what has fallen due for one account: first the owed replies, then the periodic requests.
// Call runs it before it reads the list, so new requests are in that same answer.
void MakeDueRequests(const Network& network, const std::string& account) {
  Database& database = network.service.database;
  const int64_t now = network.service.Now();
  const auto make = [&](const std::string& sender, const std::string& type) {
    return MakeRequestFrom(network, sender, account, type);
  };
  for (const Hashtable& due :
       database.Query("SELECT rowid, sender, type FROM social_due WHERE recipient = ? AND due <= ? ORDER BY due",
                      {account, now})) {
    // A reply that could not be made stays due and is tried at the next listing. If a friend owes
    // two lives, the first goes out now and the second once the first has been claimed.
    if (make(due["sender"].AsString(), due["type"].AsString())) {
      database.Run("DELETE FROM social_due WHERE rowid = ?", {due["rowid"]});
    }
  }
  for (const JsonValue& person : network.Friends()) {
    for (const JsonValue& periodic : person["periodic"].TryList().value_or(ArrayList())) {
      const std::string sender = person["id"].AsString();
      const std::string type = periodic["type"].AsString();
      const int64_t every = periodic["every"].AsLong();
      const auto last = database.FindOne(
          "SELECT last FROM social_periodic WHERE sender = ? AND recipient = ? AND type = ?", {sender, account, type});
      // The first comes at once for a gift, and after a whole period for an ask.
      if (!last) {
        // The flag in the person's entry decides this, whatever the type is.
        const bool atOnce = periodic["atFirstSignIn"].TryBool().value_or(false);
        // Going back one period makes the request due now. With a period of 3600 at time 10000,
        // 6400 is stored; should the request fail below, that value stays and the next listing
        // tries again.
        database.Run("INSERT INTO social_periodic VALUES (?, ?, ?, ?)",
                     {sender, account, type, atOnce ? now - every : now});
        if (!atOnce) continue;
      } else if ((*last)["last"].AsLong() + every > now) {
        continue;
      }
      // The clock moves on only when a request was made, and it moves to now, so missed periods
      // are not made up for. With a period of 3600 and a last time of 10000, a listing at 30000
      // makes one request, and the next is due at 33600.
      if (make(sender, type)) {
        database.Run("UPDATE social_periodic SET last = ? WHERE sender = ? AND recipient = ? AND type = ?",
                     {now, sender, account, type});
      }
    }
  }
}

// Ids are numbers, as the network's are, counted on from the last one.
std::string NextRequestId(Database& database) {
  // The ids are stored as text, so they are cast: as text, "9" would be larger than "10". Claimed
  // requests still count, because they are only marked deleted, and so their ids are not given out
  // again.
  const auto last = database.FindOne("SELECT max(CAST(id AS INTEGER)) AS id FROM social_requests");
  // On an empty table max yields a row that holds null, hence the test for a number. The first id
  // is then 5000000001.
  const int64_t id = last && (*last)["id"].IsNumber() ? (*last)["id"].AsLong() : 5000000000;
  return std::to_string(id + 1);
}

Hashtable Paged(ArrayList data, size_t total) {
  Hashtable answer{{"data", std::move(data)}};
  Hashtable paging{{"cursors", Hashtable{{"before", "MA=="}, {"after", "MjQ="}}}};
  // The link tells the game that there is more than one page. It is the same text for every list,
  // as are the cursors.
  if (total > kPageSize) paging.Set("next", "https://graph.stand-in.invalid/v2.8/next-page");
  answer.Set("paging", paging);
  return answer;
}

// One Graph call: `path` is what follows "v2.8/", without its query.
Answer Call(const Network& network, std::string method, const std::string& path,
            std::map<std::string, std::string> query) {
  try {
    // The query may turn any method into DELETE. Indexing adds missing keys, which is harmless
    // because the query is the call's own copy.
    if (query["method"] == "DELETE") method = "DELETE";
    // The token is checked before the path, so a call with a bad token gets the token's error even
    // when its path is unknown.
    const std::string account = network.Owner(query["access_token"]);
    Database& database = network.service.database;
    const std::vector<std::string> parts = Split(path, '/');
    if (path == "me" && method == "GET") return {200, network.UserRecord(*network.Person(account), false)};
    if (path == "me/friends" && method == "GET") {
      ArrayList data;
      const std::vector<std::string> friends = network.FriendsOf(account);
      const std::vector<std::string> grants = network.Grants(account);
      // Without the granted permission the call still succeeds, but it names no friends.
      if (std::ranges::find(grants, kFriendsPermission) != grants.end()) {
        for (size_t index = 0; index < friends.size() && index < kPageSize; ++index) {
          data.Add(network.UserRecord(*network.Person(friends[index]), true));
        }
      }
      return {200, Paged(std::move(data), friends.size())};
    }
    if (path == "me/permissions" && method == "GET") {
      ArrayList data;
      for (const std::string& permission : network.Grants(account)) {
        data.Add(Hashtable{{"permission", permission}, {"status", "granted"}});
      }
      return {200, Hashtable{{"data", data}}};
    }
    if (path == "me/permissions" && method == "DELETE") {
      // Signing out of the app takes back the grants and every token of the account, the one used
      // for this call included. The next call needs a new login.
      database.Run("DELETE FROM social_grants WHERE account = ?", {account});
      database.Run("UPDATE social_tokens SET revoked = 1 WHERE account = ?", {account});
      return {200, Hashtable{{"success", true}}};
    }
    if (path == "me/apprequests" && method == "GET") {
      MakeDueRequests(network, account);
      // A page and whether there is more; a text kept longer before its limit held goes out cut to it.
      const std::vector<Hashtable> rows = database.Query(
          "SELECT id, created, sender, substr(message, 1, ?) AS message, data, substr(action_type, 1, ?) AS "
          "action_type FROM social_requests WHERE recipient = ? AND deleted = 0 ORDER BY created DESC, rowid DESC "
          "LIMIT ?",
          {kMaxMessage, kMaxId, account, kPageSize + 1});
      ArrayList data;
      // The query asks for 26 rows, one more than a page. The extra row is not sent; it only makes
      // Paged add the link to a next page.
      for (size_t index = 0; index < rows.size() && index < kPageSize; ++index) {
        const Hashtable& row = rows[index];
        const std::optional<Hashtable> sender = network.Person(row["sender"].AsString());
        const std::optional<Hashtable> me = network.Person(account);
        // The id carries the account because one request may have several recipients. The DELETE
        // branch below splits it again to find this recipient's row.
        Hashtable request{{"id", row["id"].AsString() + "_" + account},
                          {"created_time", Iso8601(row["created"].AsLong())},
                          {"message", row["message"]},
                          {"data", row["data"]},
                          {"to", Hashtable{{"id", account}, {"name", (*me)["name"]}}}};
        // A sender who is no longer in the document is left out, and the request is still listed.
        if (sender) request.Set("from", Hashtable{{"id", row["sender"]}, {"name", (*sender)["name"]}});
        if (!row["action_type"].AsString().empty()) request.Set("action_type", row["action_type"]);
        data.Add(request);
      }
      return {200, Paged(std::move(data), rows.size())};
    }
    if (parts.size() == 2 && parts[1] == "picture" && method == "GET") {
      if (!IsDigits(parts[0])) Refuse("The id is malformed.");
      const std::optional<Hashtable> person = network.Person(parts[0]);
      if (!person) Refuse("Unsupported get request.");
      const std::string picture = (*person)["picture"].TryString().value_or("");
      Hashtable data{{"is_silhouette", picture.empty()}, {"width", 128}, {"height", 128}};
      // The address carries the person's id and not the file's name; Picture looks the name up
      // again when the address is fetched.
      if (!picture.empty()) data.Set("url", network.service.origin + "/graph/pictures/" + parts[0] + ".png");
      return {200, Hashtable{{"data", data}}};
    }
    if (parts.size() == 1 && method == "DELETE") {
      if (!IsRequestId(parts[0])) Refuse("The request id is malformed.");
      const size_t line = parts[0].find('_');
      const std::string id = parts[0].substr(0, line);
      const std::string recipient = parts[0].substr(line + 1);
      // The recipient is compared twice, with the one named in the id and with the token's
      // account. Both must match, so an account can delete only requests that were sent to itself.
      const auto found = database.FindOne(
          "SELECT 1 FROM social_requests WHERE id = ? AND recipient = ? AND recipient = ? AND deleted = 0",
          {id, recipient, account});
      if (!found) Refuse("The request does not exist, or it is not yours.");
      // Marking the row instead of removing it keeps its id counted, and it lets the same friend
      // send another request of this type.
      database.Run("UPDATE social_requests SET deleted = 1 WHERE id = ? AND recipient = ?", {id, recipient});
      return {200, Hashtable{{"success", true}}};
    }
    if (parts.size() == 1 && method == "GET" && !IsDigits(parts[0]) && !IsRequestId(parts[0])) {
      Refuse("The id is malformed.");
    }
    // Everything that no branch above has answered ends here, well-formed ids included. Refuse
    // does not return, so no answer is needed after it.
    Refuse("Unsupported " + ToLower(method) + " request.");
  } catch (const GraphError& error) {
    return ErrorAnswer(error);
  }
}

// Each part is answered as a call of its own would be, its body as text.
Answer Batch(const Network& network, const Request& request) {
  // The query string wins over the form when both hold the field.
  const auto field = [&](const char* name) {
    if (const auto found = request.query.find(name); found != request.query.end()) return found->second;
    if (const auto found = request.form.find(name); found != request.form.end()) return found->second;
    return std::string();
  };
  const ParsedBody read(network.service, field("batch"));
  const std::optional<ArrayList> batch = read.Value().TryList();
  if (!batch) return ErrorAnswer(GraphError(400, 100, "The batch parameter is no list."));
  if (batch->size() > kMaxBatch) return ErrorAnswer(GraphError(400, 100, "A batch holds at most 50 requests."));
  ArrayList answers;
  for (const JsonValue& part : *batch) {
    const std::string relative = part["relative_url"].TryString().value_or("");
    Answer answer;
    // A part with a bad URL gets an error entry of its own, and the other parts are still answered
    // in their places.
    if (!relative.starts_with(kVersion)) {
      answer = ErrorAnswer(GraphError(400, 100, "The relative URL must name version 2.8."));
    } else {
      const std::string rest = relative.substr(kVersion.size());
      // For "v2.8/me?fields=id" the rest is "me?fields=id", the mark is at 2, the path is "me" and
      // the query holds fields. Without a question mark, min below takes the whole rest as the
      // path.
      const size_t mark = rest.find('?');
      auto query = ParseQuery(mark == std::string::npos ? "" : rest.substr(mark + 1));
      // A token in the part's own URL comes first; the batch's token serves the parts that bring
      // none.
      if (!query.contains("access_token")) query["access_token"] = field("access_token");
      answer = Call(network, part["method"].TryString().value_or("GET"), rest.substr(0, std::min(mark, rest.size())),
                    std::move(query));
    }
    // A failed part shows only in its own code, since the batch as a whole answers 200.
    answers.Add(Hashtable{{"code", answer.status}, {"body", WriteJson(answer.body)}});
  }
  return {200, answers};
}

// Every person who plays has a cloud user of their own.
void SeedPeople(Service& service) {
  const Network network(service);
  for (const JsonValue& person : network.Friends()) {
    if (!person["plays"].TryBool().value_or(false)) continue;
    // Each login runs this again, so users who are already there have to be ignored.
    service.database.Run("INSERT OR IGNORE INTO users VALUES (?, 'facebook', ?, ?, ?, '[]')",
                         {CloudIdOf(person["id"].AsString()), person["id"], NewId() + NewId(), person["name"]});
  }
}

// The stand-in SDK signs in to an account: all that the account granted so far, and what it asks for now.
Response Login(const Network& network, const Request& request) {
  const ParsedBody read(network.service, request.body);
  const std::optional<Hashtable> body = read.Value().TryMap();
  // A body that is no object leaves the account empty and ends in the refusal below, so the body
  // can be used without a test after that.
  const std::string account = body ? (*body)["account"].TryString().value_or("") : "";
  if (!network.IsAccount(account)) return ToResponse(ErrorAnswer(GraphError(400, 100, "There is no such account.")));
  Database& database = network.service.database;
  for (const JsonValue& permission : (*body)["permissions"].TryList().value_or(ArrayList())) {
    if (const auto name = permission.TryString(); name && !name->empty()) {
      database.Run("INSERT OR IGNORE INTO social_grants VALUES (?, ?)", {account, *name});
    }
  }
  database.Run("INSERT OR IGNORE INTO social_grants VALUES (?, 'public_profile')", {account});
  SeedPeople(network.service);
  // Each login adds a token and leaves the earlier ones valid. They are revoked together when the
  // account deletes its permissions.
  const std::string token = "EAAT" + NewId() + NewId();
  database.Run("INSERT INTO social_tokens VALUES (?, ?, 0)", {token, account});
  ArrayList granted;
  // Read back after the inserts, so the answer also names what earlier logins granted.
  for (const std::string& permission : network.Grants(account)) granted.Add(permission);
  return Response::Json(Hashtable{{"access_token", token}, {"id", account}, {"permissions", granted}});
}

// The stand-in SDK's request dialog has been sent: a row for each recipient, and the replies that people owe.
Response CreateRequest(const Network& network, const Request& request) {
  try {
    const ParsedBody read(network.service, request.body);
    const std::optional<Hashtable> body = read.Value().TryMap();
    if (!body) Refuse("The request is no object.");
    const std::string account = network.Owner((*body)["access_token"].TryString().value_or(""));
    const std::optional<ArrayList> to = (*body)["to"].TryList();
    if (!to || to->empty()) Refuse("A request needs recipients.");
    if (to->size() > kMaxRecipients) Refuse("A request goes to at most 50 people.");
    const std::string data = (*body)["data"].TryString().value_or("");
    if (data.size() > kMaxData) Refuse("The data of a request holds at most 255 characters.");
    const std::string message = (*body)["message"].TryString().value_or("");
    const std::string title = (*body)["title"].TryString().value_or("");
    const std::string actionType = (*body)["action_type"].TryString().value_or("");
    const std::string objectId = (*body)["object_id"].TryString().value_or("");
    if (CountCodePoints(message) > kMaxMessage) Refuse("The message of a request holds at most 5000 characters.");
    if (CountCodePoints(title) > kMaxTitle) Refuse("The title of a request holds at most 200 characters.");
    if (actionType.size() > kMaxId || objectId.size() > kMaxId) Refuse("An action or object is named in 128 bytes.");
    // All recipients are checked before the first row is written, so one stranger among them
    // refuses the whole request and nothing is stored.
    std::vector<std::string> recipients;
    for (const JsonValue& recipient : *to) {
      const std::string id = recipient.TryString().value_or("");
      if (!IsDigits(id)) Refuse("A recipient's id is malformed.");
      if (!network.AreFriends(account, id)) Refuse("A request goes to friends only.");
      // A repeated recipient is kept once. A second row with the same request id and recipient
      // would break the table's primary key.
      if (!(std::ranges::find(recipients, id) != std::ranges::end(recipients))) recipients.push_back(id);
    }
    Database& database = network.service.database;
    const int64_t now = network.service.Now();
    // One id serves all recipients. Request 5000000001 to 12 and 34 is stored as two rows, which
    // are listed as "5000000001_12" and "5000000001_34".
    const std::string id = NextRequestId(database);
    const std::string type = ParseJson(data)["t"].TryString().value_or("");
    ArrayList sent;
    for (const std::string& recipient : recipients) {
      database.Run("INSERT INTO social_requests VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
                   {id, account, recipient, type, data, message, title, actionType, objectId, now});
      sent.Add(recipient);
      // A friend who answers asks of this kind owes the account a reply.
      const std::optional<Hashtable> person = network.Person(recipient);
      const JsonValue delay = person ? (*person)["answers"][type] : JsonValue();
      if (delay.IsNumber()) {
        // Only these three asks have a reply. For any other type nothing is owed, even if the
        // person's entry gives a delay.
        const std::string reply = type == "askforlives"             ? "life"
                                  : type == "askforkey"             ? "key"
                                  : type == "askforTournamentlives" ? "tournamentLife"
                                                                    : "";
        if (!reply.empty()) {
          // The roles swap: the recipient becomes the sender of the reply. An "askforlives" sent
          // at 1000 with a delay of 60 stores a "life" due at 1060, which the account's first
          // listing from then on creates.
          database.Run("INSERT INTO social_due VALUES (?, ?, ?, ?)", {recipient, account, reply, now + delay.AsLong()});
        }
      }
    }
    return Response::Json(Hashtable{{"request", id}, {"to", sent}});
  } catch (const GraphError& error) {
    return ToResponse(ErrorAnswer(error));
  }
}

Response Picture(Service& service, const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  const std::string id = name.ends_with(".png") ? name.substr(0, name.size() - 4) : "";
  // The name in the path must be a number that belongs to a person. The file's name then comes
  // from that person's entry, so no part of the path reaches the file system.
  const std::optional<Hashtable> person = IsDigits(id) ? Network(service).Person(id) : std::nullopt;
  const std::string picture = person ? (*person)["picture"].TryString().value_or("") : "";
  std::optional<std::string> bytes;
  if (!picture.empty()) {
    // The file is read inside Unlocked, and the block writes nothing but a local variable.
    service.Unlocked([&] { bytes = TryReadFile(service.settings.assetFolder / "Pictures" / (picture + ".png")); });
  }
  if (!bytes) return {.status = 404, .body = "Not found."};
  return {.contentType = "image/png", .body = *bytes};
}

}  // namespace

// Turns the thrown token error into an empty result, for callers that do not answer as the Graph
// API does.
std::optional<std::string> SocialNetworkAccountOf(Service& service, const std::string& token) {
  try {
    return Network(service).Owner(token);
  } catch (const GraphError&) {
    return std::nullopt;
  }
}

std::vector<std::string> SocialNetworkFriendsOf(Service& service, const std::string& account) {
  return Network(service).FriendsOf(account);
}

std::optional<Hashtable> MadeUpPublicSettings(Service& service, const std::string& cloudId) {
  const std::string prefix = CloudIdOf("");
  if (!cloudId.starts_with(prefix)) return std::nullopt;
  const std::optional<Hashtable> person = Network(service).Person(cloudId.substr(prefix.size()));
  // People who do not play have no settings, just like ids without the prefix and ids of nobody.
  if (!person || !(*person)["plays"].TryBool().value_or(false)) return std::nullopt;
  const int64_t every = (*person)["levelEvery"].TryLong().value_or(0);
  // A clock that stands before the first start counts as no time passed, so the level does not
  // fall below its starting value.
  const int64_t since = std::max<int64_t>(service.Now() - service.FirstStart(), 0);
  // The level grows by one for each whole period. A level of 10 with a period of 86400 is 13 after
  // 302400 seconds, which is three and a half days. Without a period it stays as given.
  const int64_t level = (*person)["level"].TryLong().value_or(0) + (every > 0 ? since / every : 0);
  return Hashtable{{"at", level}, {"mrl", level}, {"vip", (*person)["vip"].TryBool().value_or(false)}};
}

bool SendAsFriend(Service& service, const std::string& friendName, const std::string& account,
                  const std::string& type) {
  const Network network(service);
  for (const JsonValue& person : network.Friends()) {
    // Case is ignored and the start of a name is enough. The first match in the document's order
    // is used, even if its request cannot be made because one is still waiting.
    if (!ToLower(person["name"].AsString()).starts_with(ToLower(friendName))) continue;
    return MakeRequestFrom(network, person["id"].AsString(), account, type);
  }
  return false;
}

void AddSocialNetworkEndpoints(Service& service) {
  Database& database = service.database;
  database.Run("CREATE TABLE IF NOT EXISTS social_tokens (token TEXT PRIMARY KEY, account TEXT, revoked INTEGER)");
  database.Run(
      "CREATE TABLE IF NOT EXISTS social_grants (account TEXT, permission TEXT, PRIMARY KEY (account, permission))");
  database.Run(
      "CREATE TABLE IF NOT EXISTS social_requests (id TEXT, sender TEXT, recipient TEXT, type TEXT, data TEXT, "
      "message TEXT, title TEXT, action_type TEXT, object_id TEXT, created INTEGER, deleted INTEGER, "
      "PRIMARY KEY (id, recipient))");
  database.Run("CREATE TABLE IF NOT EXISTS social_due (sender TEXT, recipient TEXT, type TEXT, due INTEGER)");
  database.Run(
      "CREATE TABLE IF NOT EXISTS social_periodic (sender TEXT, recipient TEXT, type TEXT, last INTEGER, "
      "PRIMARY KEY (sender, recipient, type))");

  const auto graph = [&service](const Request& request) {
    const std::string path = request.path.substr(std::string_view("/graph/").size());
    // Pictures are answered before a Network is built here, and they need no token.
    if (request.method == "GET" && path.starts_with("pictures/")) return Picture(service, path);
    const Network network(service);
    if (request.method == "POST" && path == "stand-in/login") return Login(network, request);
    if (request.method == "POST" && path == "stand-in/apprequests") return CreateRequest(network, request);
    // This comes before the general call below, which would otherwise receive the batch with an
    // empty path.
    if (request.method == "POST" && path == kVersion) return ToResponse(Batch(network, request));
    if (!path.starts_with(kVersion)) {
      return ToResponse(ErrorAnswer(GraphError(400, 100, "Unknown version of the Graph API.")));
    }
    return ToResponse(Call(network, request.method, path.substr(kVersion.size()), request.query));
  };
  // The three methods share one handler, which tells them apart by the request's method.
  service.Route("GET", "/graph/", graph);
  service.Route("POST", "/graph/", graph);
  service.Route("DELETE", "/graph/", graph);
}

}  // namespace tobrin::service
