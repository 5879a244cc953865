/*
 * Registers devices, queues pushes for them and hands the queued ones out, with all state kept in
 * the database tables that AddPushEndpoints creates. A device registers first and receives a
 * secret, which every later change and poll must repeat. Send proves itself with the app's key
 * instead and writes one queue row for each subscribed player of the app. Poll first deletes what
 * the device acknowledges and then answers the rest, so a push whose answer got lost is delivered
 * again.
 */
#include "service/push.h"

#include <set>

#include <fmt/format.h>

#include "base/hash.h"
#include "base/text.h"
#include "service/endpoints/endpoints.h"
#include "service/endpoints/support.h"

// The push service: devices register under the game's app id and poll for what was sent to them; a push is sent with
// the app's key, which only this service and whoever reads its database know. A push stays queued until a later poll
// of its device acknowledges it.
namespace tobrin::service {
namespace {

constexpr size_t kMaxTitle = 64;
constexpr size_t kMaxBody = 240;
// Measured on the JSON as WriteJson writes it, in bytes, whereas the title and body limits count
// code points.
constexpr size_t kMaxData = 2048;
// A device's token is a few dozen characters; the game's are 64.
constexpr size_t kMaxToken = 256;
// New players from one address in an hour, as for the service's own devices: one a device, each installed once.
constexpr int kMaxNewPlayersAnHour = 1000;
constexpr int64_t kHour = 3600;

Response Refuse(int status, const std::string& error) {
  Response response = Response::Json(Hashtable{{"errors", ArrayList{error}}});
  response.status = status;
  return response;
}

// A handler of a body that is a JSON object, or none, read as a poll's list of megabytes is best read.
using BodyHandler = Response (*)(Service&, const Request&, const std::optional<Hashtable>&);
// The parsed body lives until the handler has returned. A body that is not a JSON object reaches
// the handler as an empty optional, so each handler tests it before anything else. The service is
// captured by reference and must outlive its routes.
Service::Handler WithBody(Service& service, BodyHandler handler) {
  return [&service, handler](const Request& request) {
    const ParsedBody body(service, request.body);
    return handler(service, request, body.Value().TryMap());
  };
}

// A missing key and a value of another type both become an empty text, so an id sent as the number
// 12 is refused just like no id.
std::string Text(const Hashtable& body, std::string_view key) {
  const JsonValue& value = body[key];
  return value.IsString() ? value.AsString() : std::string();
}

bool KnownApp(Service& service, const std::string& appId) {
  return !appId.empty() && service.database.FindOne("SELECT 1 FROM push_apps WHERE app_id = ?", {appId}).has_value();
}

// Only texts, as a push carries them, and not too many.
std::optional<std::string> CheckedData(const JsonValue& data) {
  // An absent map is stored as an empty object, because Poll parses the data column of each row it
  // answers.
  if (data.IsNull()) return "{}";
  if (!data.IsMap()) return std::nullopt;
  for (const auto& [key, value] : data.AsMap()) {
    if (!value.IsString()) return std::nullopt;
  }
  return WriteJson(data);
}

// Registers a device, or changes its own registration with its secret.
Response Register(Service& service, const Request& request, const std::optional<Hashtable>& body) {
  if (!body) return Refuse(400, "The body is not a JSON object.");
  const std::string appId = Text(*body, "app_id");
  if (!KnownApp(service, appId)) return Refuse(400, "The app id is unknown.");
  const std::string id = Text(*body, "id");
  // The device picks its own id. The length is counted in bytes.
  if (id.empty() || id.size() > 64) return Refuse(400, "A player needs an id.");
  const JsonValue& tags = (*body)["tags"];
  const auto checkedTags = CheckedData(tags);
  if (!checkedTags || checkedTags->size() > kMaxData) return Refuse(400, "Tags are texts, at most 2 KB of them.");
  // Anything but a boolean true leaves the player unsubscribed, and Send then passes it by.
  const bool subscribed = (*body)["subscribed"].TryBool().value_or(false);
  const std::string token = Text(*body, "token");
  if (token.size() > kMaxToken) return Refuse(400, fmt::format("A token has at most {} bytes.", kMaxToken));

  // Looked up by id alone, without the app, since the id is the table's primary key and so belongs
  // to one player across all apps.
  const auto known = service.database.FindOne("SELECT secret FROM push_players WHERE id = ?", {id});
  std::string secret = known ? known->At("secret").AsString() : NewId();
  if (known && !SecretsEqual(Text(*body, "secret"), secret)) return Refuse(403, "This is not your player.");
  // Only a player not seen before counts against the limit; a known device may update itself as
  // often as it likes. Without an address there is nothing to count by, and the limit is skipped.
  if (!known && !request.address.empty()) {
    const int64_t now = service.Now();
    // Rows that have left the window go first, so that the plain count below covers just the last
    // hour. At 10000 the rows of 6400 and earlier are deleted.
    service.database.Run("DELETE FROM push_new_players WHERE address = ? AND at <= ?", {request.address, now - kHour});
    const int recent =
        service.database.FindOne("SELECT COUNT(*) AS count FROM push_new_players WHERE address = ?", {request.address})
            ->At("count")
            .AsInt();
    // With 999 recent rows the player is let in and becomes the 1000th; the next one is refused
    // until a row grows an hour old.
    if (recent >= kMaxNewPlayersAnHour) {
      Response refusal = Refuse(429, "Too many new players came from there this hour.");
      refusal.headers["Retry-After"] = "3600";
      return refusal;
    }
    service.database.Run("INSERT INTO push_new_players VALUES (?, ?)", {request.address, now});
  }
  // A conflict means that the device has proved its secret above. The app id and the secret keep
  // their first values, and only the other columns follow the request.
  service.database.Run(
      "INSERT INTO push_players (id, app_id, secret, token, tags, subscribed, updated) VALUES (?, ?, ?, ?, ?, ?, ?) "
      "ON CONFLICT (id) DO UPDATE SET token = excluded.token, tags = excluded.tags, subscribed = excluded.subscribed, "
      "updated = excluded.updated",
      {id, appId, secret, token, *checkedTags, subscribed ? 1 : 0, service.Now()});
  return Response::Json(Hashtable{{"success", true}, {"id", id}, {"secret", secret}});
}

// Acknowledges what the device has seen and answers what is still queued for it, oldest first.
Response Poll(Service& service, const Request&, const std::optional<Hashtable>& body) {
  if (!body) return Refuse(400, "The body is not a JSON object.");
  const std::string id = Text(*body, "id");
  // An unknown player, a player of another app and a wrong secret all get the same refusal, so the
  // answer does not tell which ids exist.
  const auto known = service.database.FindOne("SELECT secret FROM push_players WHERE id = ? AND app_id = ?",
                                              {id, Text(*body, "app_id")});
  if (!known || !SecretsEqual(Text(*body, "secret"), known->At("secret").AsString())) {
    return Refuse(403, "This is not your player.");
  }
  // Runs before the queue is read, so that a push it queues for this player goes out in this same
  // answer.
  AnnounceDueSupportReplies(service, id);
  // Only what is queued for the device is looked for among what it acknowledges, however long its list is.
  if ((*body)["ack"].IsList()) {
    std::set<int64_t> queued;
    for (const Hashtable& row : service.database.Query("SELECT seq FROM push_queue WHERE player = ?", {id})) {
      queued.insert(row["seq"].AsLong());
    }
    for (const JsonValue& seq : (*body)["ack"].AsList()) {
      const auto number = seq.TryLong();
      // Erasing from the set makes a repeated number count once. With 3 and 4 queued, an
      // acknowledgement of 3, 3 and 9 runs a single DELETE, for 3.
      if (number && queued.erase(*number) > 0) {
        service.database.Run("DELETE FROM push_queue WHERE seq = ? AND player = ?", {*number, id});
      }
    }
  }
  ArrayList notifications;
  for (const Hashtable& row : service.database.Query(
           "SELECT seq, title, body, launch_url, data FROM push_queue WHERE player = ? ORDER BY seq", {id})) {
    // Answering removes nothing: the row stays until its seq comes back in a later
    // acknowledgement.
    notifications.Add(Hashtable{{"seq", row["seq"]},
                                {"title", row["title"]},
                                {"body", row["body"]},
                                {"launchURL", row["launch_url"]},
                                {"data", ParseJson(row["data"].AsString())}});
  }
  return Response::Json(Hashtable{{"notifications", notifications}});
}

Response Send(Service& service, const Request& request, const std::optional<Hashtable>& body) {
  if (!body) return Refuse(400, "The body is not a JSON object.");
  const std::string appId = Text(*body, "app_id");
  if (!KnownApp(service, appId)) return Refuse(400, "The app id is unknown.");
  const std::string key = PushServiceKey(service, appId);
  const std::string given = request.Header("authorization");
  // The key follows the six characters of "Basic " as it is, with no Base64 decoding.
  if (!given.starts_with("Basic ") || !SecretsEqual(given.substr(6), key)) {
    return Refuse(403, "The app's key is missing or wrong.");
  }
  const std::string title = Text(*body, "title");
  const std::string text = Text(*body, "body");
  if (CountCodePoints(title) > kMaxTitle) return Refuse(400, "A title has at most 64 characters.");
  if (CountCodePoints(text) > kMaxBody) return Refuse(400, "A body has at most 240 characters.");
  const auto data = CheckedData((*body)["data"]);
  if (!data) return Refuse(400, "The data holds texts only.");
  if (data->size() > kMaxData) return Refuse(400, "The data is larger than 2 KB.");
  int recipients = 0;
  // The rows are written in one transaction, so a failure halfway does not leave a push queued for
  // some of its recipients only.
  service.database.Transaction([&] {
    for (const Hashtable& player :
         service.database.Query("SELECT id FROM push_players WHERE app_id = ? AND subscribed = 1", {appId})) {
      service.database.Run(
          "INSERT INTO push_queue (player, title, body, launch_url, data, created) VALUES (?, ?, ?, ?, ?, ?)",
          {player["id"], title, text, Text(*body, "launchURL"), *data, service.Now()});
      ++recipients;
    }
  });
  // The id is made for the answer alone and is not stored with the queue rows.
  return Response::Json(Hashtable{{"id", NewId()}, {"recipients", recipients}});
}

}  // namespace

// Gives an empty text for an unknown app. Send therefore checks the app before it compares keys,
// as an empty key would equal an empty one given.
std::string PushServiceKey(Service& service, const std::string& appId) {
  const auto row = service.database.FindOne("SELECT rest_key FROM push_apps WHERE app_id = ?", {appId});
  return row ? row->At("rest_key").AsString() : std::string();
}

void AddPushEndpoints(Service& service) {
  service.database.Run("CREATE TABLE IF NOT EXISTS push_apps (app_id TEXT PRIMARY KEY, rest_key TEXT)");
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS push_players (id TEXT PRIMARY KEY, app_id TEXT, secret TEXT, token TEXT, tags TEXT, "
      "subscribed INTEGER, updated INTEGER)");
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS push_queue (seq INTEGER PRIMARY KEY, player TEXT, title TEXT, body TEXT, "
      "launch_url TEXT, data TEXT, created INTEGER)");
  service.database.Run("CREATE TABLE IF NOT EXISTS push_new_players (address TEXT, at INTEGER)");
  service.database.Run("CREATE INDEX IF NOT EXISTS push_new_players_by_address ON push_new_players (address)");
  const std::string appId = service.settings.constant ? service.settings.constant("PUSHSERVICE_APP_ID") : "";
  if (!appId.empty()) {
    // An app that is already there keeps its key, so the key survives a restart; the one generated
    // here is then dropped.
    service.database.Run("INSERT OR IGNORE INTO push_apps VALUES (?, ?)", {appId, NewId() + NewId()});
  }
  service.Route("POST", "/push/v1/players", WithBody(service, Register));
  service.Route("POST", "/push/v1/poll", WithBody(service, Poll));
  service.Route("POST", "/push/v1/notifications", WithBody(service, Send));
}

}  // namespace tobrin::service
