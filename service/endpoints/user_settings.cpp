#include <array>

#include <fmt/format.h>

#include "base/hash.h"
#include "base/text.h"
#include "service/endpoints/endpoints.h"
#include "service/game_api.h"

// The cloud copy of each user's save game: a private and a public table under a version that each write raises by
// one. A write must name the version it was made against, so that two devices never overwrite each other unseen.
namespace tobrin::service {
namespace {

constexpr std::string_view kPrivate = "privateSettings";
constexpr std::string_view kPublic = "publicSettings";
// How deep each table may nest: the private table goes out in the record, {"userSettings": {"privateSettings": ...}},
// and the public one in a friend's list too, {"settings": [{"publicSettings": ...}]}, one level deeper.
constexpr int kPrivateNesting = NestingBelow(2);
constexpr int kPublicNesting = NestingBelow(3);

int NestingOf(std::string_view table) { return table == kPrivate ? kPrivateNesting : kPublicNesting; }

// "3.2.0": the first three parts as numbers, a part that is missing or not a number counting 0.
std::array<int, 3> VersionParts(const std::string& version) {
  std::array<int, 3> parts{};
  const std::vector<std::string> words = Split(version, '.');
  for (size_t index = 0; index < parts.size() && index < words.size(); ++index) {
    parts[index] = TryParseInt(words[index]).value_or(0);
  }
  return parts;
}

// A client older than the data of the cloud copies may not touch them.
std::optional<Hashtable> Incompatible(const Call& call) {
  const std::string required =
      call.service.Document("Service/Compatibility")["minCompatibleVersion"].TryString().value_or("");
  if (required.empty()) return std::nullopt;
  const std::string version = call.body["context"]["versionName"].TryString().value_or("");
  if (VersionParts(version) >= VersionParts(required)) return std::nullopt;
  return Hashtable{{"returnCode", -20},
                   {"errorInfo", "This version of the game is too old for the saved game."},
                   {"minCompatibleVersion", required}};
}

std::string SignedInUser(const Call& call) {
  if (call.userId.empty()) throw Refusal(Code::MissingUserInContext, "The user must sign.");
  return call.userId;
}

std::optional<Hashtable> FindRecord(Call& call, const std::string& user) {
  return call.database.FindOne("SELECT * FROM user_settings WHERE user = ?", {user});
}

// A table as it was kept. One that a service before the nesting limit kept deeper than its answers can carry is cut
// to the limit, and kept so at its next write: no game nests its save so deep, only a hostile or broken client.
Hashtable TableOf(const JsonValue& column, std::string_view table) {
  const JsonValue kept = ParseJson(column.TryString().value_or("{}"));
  return CutToNesting(kept, NestingOf(table)).TryMap().value_or(Hashtable());
}

Hashtable Record(const Hashtable& row) {
  return {{"_id", row["id"]},
          {"userId", row["user"]},
          {"version", row["version"]},
          {std::string(kPrivate), TableOf(row["private"], kPrivate)},
          {std::string(kPublic), TableOf(row["public"], kPublic)}};
}

Hashtable Answer(const Hashtable& row) { return {{"userSettings", Record(row)}}; }

Hashtable Stale(const Hashtable& row, std::string why) {
  Hashtable answer = Answer(row);
  answer.Set("returnCode", -8);
  answer.Set("errorInfo", std::move(why));
  return answer;
}

Hashtable Store(Call& call, const std::string& user, const Hashtable& privateTable, const Hashtable& publicTable,
                int version) {
  for (const auto& [name, table] : {std::pair(kPrivate, privateTable), std::pair(kPublic, publicTable)}) {
    if (!NestsWithin(table, NestingOf(name))) {
      throw Refusal(Code::InvalidOrMissingDataInBody,
                    fmt::format("The {} nest deeper than {} levels.", name, NestingOf(name)));
    }
  }
  return *call.database.FindOne(
      "INSERT INTO user_settings VALUES (?, ?, ?, ?, ?) ON CONFLICT (user) DO UPDATE SET version = excluded.version, "
      "private = excluded.private, public = excluded.public RETURNING *",
      {user, NewId(), version, WriteJson(privateTable), WriteJson(publicTable)});
}

// The tables of a written record, as they were sent.
std::pair<Hashtable, Hashtable> SentTables(const Call& call) {
  const Hashtable record = call.body["userSettings"].AsMap();
  const auto table = [&](std::string_view key) { return record[key].IsNull() ? Hashtable() : record[key].AsMap(); };
  return {table(kPrivate), table(kPublic)};
}

Hashtable Get(Call& call) {
  if (auto refusal = Incompatible(call)) return *refusal;
  const std::optional<Hashtable> row = FindRecord(call, SignedInUser(call));
  return row ? Answer(*row) : Hashtable();
}

Hashtable Create(Call& call) {
  if (auto refusal = Incompatible(call)) return *refusal;
  const std::string user = SignedInUser(call);
  if (const auto existing = FindRecord(call, user)) return Stale(*existing, "The saved game exists already.");
  const auto [privateTable, publicTable] = SentTables(call);
  return Answer(Store(call, user, privateTable, publicTable, 1));
}

Hashtable Update(Call& call) {
  if (auto refusal = Incompatible(call)) return *refusal;
  const std::string user = SignedInUser(call);
  const std::optional<Hashtable> existing = FindRecord(call, user);
  if (!existing) throw Refusal(Code::NotFound, "There is no saved game to update.");
  const int version = call.body["userSettings"]["version"].AsInt();
  if (version != (*existing)["version"].AsInt()) return Stale(*existing, "The saved game has moved on.");
  const auto [privateTable, publicTable] = SentTables(call);
  return Answer(Store(call, user, privateTable, publicTable, version + 1));
}

// "privateSettings.le.levels": the table, then the keys below it, none of them empty.
std::pair<std::string_view, std::vector<std::string>> ReadPath(const std::string& path) {
  std::vector<std::string> keys = Split(path, '.');
  const bool rooted = keys.size() >= 2 && (keys.front() == kPrivate || keys.front() == kPublic);
  if (!rooted || std::ranges::any_of(keys, &std::string::empty)) {
    throw Refusal(Code::InvalidOrMissingDataInBody, "\"" + path + "\" names no member of a table.");
  }
  const std::string_view root = keys.front() == kPrivate ? kPrivate : kPublic;
  keys.erase(keys.begin());
  // Each key but the last is a table below the root table.
  if (keys.size() > static_cast<size_t>(NestingOf(root))) {
    throw Refusal(Code::InvalidOrMissingDataInBody, "\"" + path + "\" goes deeper than the table may nest.");
  }
  return {root, std::move(keys)};
}

// The table that holds the last key, made on the way where it is missing.
Hashtable Parent(Hashtable table, const std::vector<std::string>& keys, const std::string& path, bool make) {
  for (size_t index = 0; index + 1 < keys.size(); ++index) {
    const JsonValue& next = table[keys[index]];
    if (next.IsNull()) {
      if (!make) return {};
      table.Set(keys[index], Hashtable());
    } else if (!next.IsMap()) {
      throw Refusal(Code::InvalidOrMissingDataInBody, "\"" + path + "\" goes through a value that is no table.");
    }
    table = table[keys[index]].AsMap();
  }
  return table;
}

Hashtable Patch(Call& call) {
  if (auto refusal = Incompatible(call)) return *refusal;
  const std::string user = SignedInUser(call);
  const std::optional<Hashtable> existing = FindRecord(call, user);
  if (!existing) throw Refusal(Code::NotFound, "There is no saved game to patch.");
  const int version = call.body["version"].AsInt();
  if (version != (*existing)["version"].AsInt()) return Stale(*existing, "The saved game has moved on.");

  std::map<std::string_view, Hashtable> tables{{kPrivate, TableOf((*existing)["private"], kPrivate)},
                                               {kPublic, TableOf((*existing)["public"], kPublic)}};
  const Hashtable set = call.body["set"].IsNull() ? Hashtable() : call.body["set"].AsMap();
  const Hashtable unset = call.body["unset"].IsNull() ? Hashtable() : call.body["unset"].AsMap();
  for (const auto& [path, value] : set) {
    const auto [root, keys] = ReadPath(path);
    Parent(tables[root], keys, path, true).Set(keys.back(), value);
  }
  for (const auto& [path, value] : unset) {
    const auto [root, keys] = ReadPath(path);
    Parent(tables[root], keys, path, false).Remove(keys.back());
  }
  return Answer(Store(call, user, tables[kPrivate], tables[kPublic], version + 1));
}

// What a saved game's public table may hold where it goes out to others: the game's holds a few numbers, a few hundred
// bytes. A larger one, which only a hostile client writes, goes out empty, and to its own player whole: 20 friends
// with tables of 7 MB made one answer of 140 MB that held every other device for more than a second.
constexpr int64_t kMaxSharedPublicBytes = 4096;

// The signed-in user's friends who play, as their own sign-in named them, each with the public table of their saved
// game. The friends are the ones that the user's last sign-in listed, and only those of the same sign-in provider.
Hashtable GetFriends(Call& call) {
  const std::string user = SignedInUser(call);
  const std::vector<Hashtable> rows = call.database.Query(
      "SELECT friend.id, friend.external_id, friend.name, friend.account_type, settings.id AS settings_id, "
      "iif(length(CAST(settings.public AS BLOB)) <= ?, settings.public, '{}') AS public, settings.version "
      "FROM users AS me JOIN json_each(iif(json_valid(me.friends), me.friends, '[]')) AS listed JOIN users AS friend "
      "ON friend.account_type = me.account_type AND friend.external_id = listed.value AND friend.id != me.id "
      "LEFT JOIN user_settings AS settings ON settings.user = friend.id WHERE me.id = ? ORDER BY listed.key",
      {kMaxSharedPublicBytes, user});
  ArrayList friends;
  ArrayList settings;
  for (const Hashtable& row : rows) {
    friends.Add(Hashtable{{"_id", row["id"]},
                          {"externalId", row["external_id"]},
                          {"displayName", ShownName(row["name"].TryString().value_or(""))},
                          {"accountType", row["account_type"]},
                          {"pushEnabled", false}});
    if (row["settings_id"].IsNull()) {
      // A made-up friend of the stand-in social network plays on the service's clock.
      if (const auto madeUp = MadeUpPublicSettings(call.service, row["id"].AsString())) {
        settings.Add(Hashtable{{"_id", "made-up-" + row["id"].AsString()},
                               {"userId", row["id"]},
                               {std::string(kPublic), *madeUp},
                               {"version", 1}});
      }
      continue;
    }
    settings.Add(Hashtable{{"_id", row["settings_id"]},
                           {"userId", row["id"]},
                           {std::string(kPublic), TableOf(row["public"], kPublic)},
                           {"version", row["version"]}});
  }
  return {{"friends", friends}, {"settings", settings}};
}

constexpr size_t kMaxBackupBytes = 1 << 20;
constexpr int kBackupsKept = 5;

Response BackupAnswer(int code) { return Response::Json(Hashtable{{"returnCode", code}}); }

// A backup of a whole saved game for player support: the device, the game, and the gzip of a JSON object with both
// tables, signed with the backup secret over exactly the bytes sent.
Response SaveBackup(Service& service, const Request& request) {
  const auto part = [&](const char* name) {
    const auto found = request.form.find(name);
    return found == request.form.end() ? std::optional<std::string>() : std::optional(found->second);
  };
  const std::optional<std::string> device = part("deviceUid");
  const std::optional<std::string> game = part("game");
  const std::optional<std::string> compressed = part("userSettings");
  if (!device || device->empty() || !game || !compressed) return BackupAnswer(-7);
  if (*game != service.settings.constant("GAME_ID")) return BackupAnswer(-7);
  const std::string message = "{\"deviceUid\":" + WriteJson(*device) + ",\"game\":" + WriteJson(*game) +
                              ",\"userSettings\":" + WriteJson(ToBase64(*compressed)) + "}";
  const std::string expected = ToHex(HmacSha256(service.settings.constant("HMAC_SIGNATURE_SECRET"), message));
  if (!SecretsEqual(expected, request.Header("x-quorvel-backup-signature"))) return BackupAnswer(10);
  // Only a device that the service knows, which keeps its last few: a backup of a megabyte packs into a kilobyte, and
  // for names made up each time, 100 of them grew the database by 100 MB in five seconds.
  if (!service.database.FindOne("SELECT 1 FROM devices WHERE uid = ?", {*device})) {
    return BackupAnswer(static_cast<int>(Code::InvalidDeviceInContext));
  }
  const std::optional<std::string> text = Gunzip(*compressed, kMaxBackupBytes);
  const std::optional<Hashtable> backup = text ? ParseJson(*text).TryMap() : std::nullopt;
  if (!backup || !(*backup)["privateSettings"].IsMap() || !(*backup)["publicSettings"].IsMap()) return BackupAnswer(-7);
  service.database.Transaction([&] {
    service.database.Run("INSERT INTO backups (device, received, data) VALUES (?, ?, ?)",
                         {*device, service.Now(), *text});
    service.database.Run(
        "DELETE FROM backups WHERE device = ? AND rowid NOT IN "
        "(SELECT rowid FROM backups WHERE device = ? ORDER BY rowid DESC LIMIT ?)",
        {*device, *device, kBackupsKept});
  });
  return BackupAnswer(0);
}

}  // namespace

void AddUserSettingsEndpoints(Service& service) {
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS user_settings (user TEXT PRIMARY KEY REFERENCES users ON DELETE CASCADE, id TEXT, "
      "version INTEGER, private TEXT, public TEXT)");
  AddGameEndpoint(service, "/game/v1/user-settings/get", Signer::User, Get);
  AddGameEndpoint(service, "/game/v1/user-settings/create", Signer::User, Create);
  AddGameEndpoint(service, "/game/v1/user-settings/update", Signer::User, Update);
  AddGameEndpoint(service, "/game/v2/user-settings/patch", Signer::User, Patch);
  AddGameEndpoint(service, "/game/v1/user-settings/get-friends", Signer::User, GetFriends);
  service.database.Run("CREATE TABLE IF NOT EXISTS backups (device TEXT, received INTEGER, data TEXT)");
  service.Route("POST", "/save", [&service](const Request& request) { return SaveBackup(service, request); });
}

}  // namespace tobrin::service
