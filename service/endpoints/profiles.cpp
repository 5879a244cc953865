/*
 * Finds, creates and changes one profile for each owner. Every request first settles the owner
 * with OwnerOf and looks up the row with FindProfile; Create and Update then check the sent fields
 * with the Read functions before they write, so a refused field leaves the row as it was. Avatar
 * and public data are stored as JSON text, which Stored parses again for Answer.
 */
#include <fmt/format.h>

#include "base/text.h"
#include "service/endpoints/endpoints.h"
#include "service/game_api.h"

// The players' profiles: a name, an avatar and a public table. A profile belongs to the user signed in on the device
// that asks, or to the device itself while nobody is.
namespace tobrin::service {
namespace {

// Counted in code points, not bytes, so accented letters do not shorten the limit.
constexpr size_t kMaxNameLength = 20;

struct Owner {
  std::string user;  // empty for the device's own
  std::string device;
};

Owner OwnerOf(Call& call) {
  const auto signIn =
      call.database.FindOne("SELECT user FROM sign_ins WHERE device = ? AND current = 1", {call.deviceId});
  return {signIn ? (*signIn)["user"].AsString() : "", call.deviceId};
}

// A user's profile is found from any device. The device's own needs user = '' as well, because a
// profile made while signed in also records its device and would otherwise turn up after the
// sign-out.
std::optional<Hashtable> FindProfile(Call& call, const Owner& owner) {
  if (!owner.user.empty()) return call.database.FindOne("SELECT * FROM profiles WHERE user = ?", {owner.user});
  return call.database.FindOne("SELECT * FROM profiles WHERE user = '' AND device = ?", {owner.device});
}

// A profile's tables go out in {"profile": {"publicData": ...}}. One that a service before that limit kept deeper is
// cut to it, as the saved games' tables are.
constexpr int kNesting = NestingBelow(2);

// Gives null for a column that is no text or is empty, as Create leaves the avatar when none is
// sent.
JsonValue Stored(const JsonValue& column) {
  const std::optional<std::string> text = column.TryString();
  return text && !text->empty() ? CutToNesting(ParseJson(*text), kNesting) : JsonValue();
}

Hashtable Answer(const Hashtable& row) {
  Hashtable profile{
      {"_id", row["id"]},          {"userName", row["name"]},
      {"country", row["country"]}, {"publicData", Stored(row["public_data"]).TryMap().value_or(Hashtable())},
      {"userId", row["user"]},     {"deviceId", row["device"]}};
  // An avatar that is no table is left out of the answer, while missing public data go out as an
  // empty table.
  if (const JsonValue avatar = Stored(row["avatar"]); avatar.TryMap()) profile.Set("avatar", avatar);
  return {{"profile", profile}};
}

// Nothing means that no name was sent, which Create refuses and Update takes as keeping the old
// one. A name sent empty is refused in both.
std::optional<std::string> ReadName(const Call& call) {
  if (call.body["userName"].IsNull()) return std::nullopt;
  const std::string name = call.body["userName"].AsString();
  if (name.empty() || CountCodePoints(name) > kMaxNameLength) {
    throw Refusal(Code::InvalidOrMissingDataInBody, "A profile name has from 1 to 20 characters.");
  }
  return name;
}

// Only what an avatar has: a type, a value and a table of features.
std::optional<std::string> ReadAvatar(const Call& call) {
  if (call.body["avatar"].IsNull()) return std::nullopt;
  const Hashtable avatar = call.body["avatar"].AsMap();
  // Other members are dropped before the nesting is measured, so only what is stored counts
  // towards the limit.
  Hashtable kept{{"type", avatar["type"].AsString()}, {"value", avatar["value"].AsString()}};
  if (!avatar["features"].IsNull()) kept.Set("features", avatar["features"].AsMap());
  if (!NestsWithin(kept, kNesting)) {
    throw Refusal(Code::InvalidOrMissingDataInBody, fmt::format("The avatar nests deeper than {} levels.", kNesting));
  }
  return WriteJson(kept);
}

std::string ReadPublicData(const Call& call) {
  // Missing public data count as an empty table, in an update too, whereas a missing name or
  // avatar keeps its stored value.
  if (call.body["publicData"].IsNull()) return "{}";
  const Hashtable publicData = call.body["publicData"].AsMap();
  if (!NestsWithin(publicData, kNesting)) {
    throw Refusal(Code::InvalidOrMissingDataInBody,
                  fmt::format("The public data nest deeper than {} levels.", kNesting));
  }
  return WriteJson(publicData);
}

// Having no profile yet is no error here: the answer is just empty.
Hashtable Get(Call& call) {
  const std::optional<Hashtable> profile = FindProfile(call, OwnerOf(call));
  return profile ? Answer(*profile) : Hashtable();
}

Hashtable Create(Call& call) {
  const Owner owner = OwnerOf(call);
  // Looked up before any field is read, so a repeated request gets the existing profile back
  // unchanged, even without a name.
  if (const auto existing = FindProfile(call, owner)) return Answer(*existing);
  const std::optional<std::string> name = ReadName(call);
  if (!name) throw Refusal(Code::InvalidOrMissingDataInBody, "A new profile needs a name.");
  const std::optional<std::string> avatar = ReadAvatar(call);
  // The values follow the column order of the CREATE TABLE below, so a new column needs its place
  // in both. The country is "ZZ" for every new profile.
  return Answer(*call.database.FindOne(
      "INSERT INTO profiles VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING *",
      {NewId(), owner.user, owner.device, *name, avatar.value_or(""), "ZZ", ReadPublicData(call)}));
}

Hashtable Update(Call& call) {
  const std::optional<Hashtable> existing = FindProfile(call, OwnerOf(call));
  if (!existing) throw Refusal(Code::NotFound, "There is no profile to update.");
  const std::optional<std::string> name = ReadName(call);
  const std::optional<std::string> avatar = ReadAvatar(call);
  // Only name, avatar and public data change; the id, owner and country stay as Create set them.
  return Answer(*call.database.FindOne(
      "UPDATE profiles SET name = ?, avatar = ?, public_data = ? WHERE id = ? RETURNING *",
      {name ? JsonValue(*name) : (*existing)["name"], avatar ? JsonValue(*avatar) : (*existing)["avatar"],
       ReadPublicData(call), (*existing)["id"]}));
}

}  // namespace

void AddProfileEndpoints(Service& service) {
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS profiles (id TEXT PRIMARY KEY, user TEXT, device TEXT, name TEXT, avatar TEXT, "
      "country TEXT, public_data TEXT)");
  AddGameEndpoint(service, "/profile/v1/get", Signer::Device, Get);
  AddGameEndpoint(service, "/profile/v1/create", Signer::Device, Create);
  AddGameEndpoint(service, "/profile/v1/update", Signer::Device, Update);
}

}  // namespace tobrin::service
