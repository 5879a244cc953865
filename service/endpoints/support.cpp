#include <fmt/format.h>

#include "base/text.h"
#include "service/endpoints/endpoints.h"
#include "service/game_api.h"

// Player support: one conversation for each device, in which the player writes and support answers.
namespace tobrin::service {
namespace {

constexpr size_t kMaxBodyLength = 5000;
constexpr size_t kMaxNameLength = 50;
constexpr size_t kMaxFiles = 3;
constexpr size_t kMaxMetaBytes = 2 * 1024 * 1024;
constexpr int kMaxMessagesAnHour = 30;
constexpr int64_t kHour = 3600;

Refusal Invalid(const std::string& info) { return {Code::InvalidOrMissingDataInBody, info}; }
Refusal NotAllowed(const std::string& info) { return {Code::DataNotAllowed, info}; }

std::string OptionalText(const Hashtable& record, std::string_view key) {
  const JsonValue& value = record[key];
  if (value.IsNull()) return "";
  if (!value.IsString()) throw Invalid(fmt::format("\"{}\" is not a text.", key));
  return value.AsString();
}

// The player's metadata: an object of texts, and not too large.
std::string CheckedMeta(const JsonValue& meta) {
  if (meta.IsNull()) return "{}";
  if (!meta.IsMap()) throw Invalid("\"meta\" is not an object.");
  for (const auto& [key, value] : meta.AsMap()) {
    if (!value.IsString()) throw Invalid(fmt::format("The metadata \"{}\" is not a text.", key));
  }
  std::string written = WriteJson(meta);
  if (written.size() > kMaxMetaBytes) throw NotAllowed("The metadata is larger than 2 MB.");
  return written;
}

// TODO(support): the uploads of this device that a message may carry, once the storage takes them.
ArrayList CheckedFiles(const JsonValue& files) {
  if (files.IsNull()) return {};
  if (!files.IsList()) throw Invalid("\"fileAttachments\" is not a list.");
  if (files.AsList().size() > kMaxFiles) throw NotAllowed("A message carries at most 3 files.");
  if (!files.AsList().empty()) throw NotAllowed("A file is not an unused picture uploaded by this device.");
  return {};
}

Hashtable Submit(Call& call) {
  const JsonValue& message = call.body["message"];
  if (!message.IsMap()) throw Invalid("The body has no \"message\".");
  const Hashtable& record = message.AsMap();
  const std::string body = OptionalText(record, "body");
  const std::string name = OptionalText(record, "senderName");
  const std::string email = OptionalText(record, "senderEmail");
  const std::string context = OptionalText(record, "context");
  const ArrayList files = CheckedFiles(record["fileAttachments"]);
  const std::string meta = CheckedMeta(record["meta"]);
  if (IsBlank(body) && files.empty()) throw Invalid("A message needs a text or a file.");
  if (CountCodePoints(body) > kMaxBodyLength) throw NotAllowed("A message has at most 5,000 characters.");
  if (CountCodePoints(name) > kMaxNameLength) throw NotAllowed("A name has at most 50 characters.");
  const int64_t now = call.service.Now();
  const auto recent = call.database.FindOne(
      "SELECT COUNT(*) AS count FROM support_messages WHERE device = ? AND sender = 'user' AND created > ?",
      {call.deviceId, now - kHour});
  if (recent && (*recent)["count"].AsInt() >= kMaxMessagesAnHour) {
    throw NotAllowed("Too many messages this hour; please wait a little.");
  }
  call.database.Run(
      "INSERT INTO support_messages (device, created, sender, sender_name, sender_email, body, context, read, "
      "files, meta, due) VALUES (?, ?, 'user', ?, ?, ?, ?, 1, ?, ?, ?)",
      {call.deviceId, now, name, email, body, context, WriteJson(files), meta, now});
  const auto id = call.database.FindOne("SELECT last_insert_rowid() AS id");
  return {{"_id", fmt::format("{:024x}", (*id)["id"].AsLong())}, {"conversationId", call.deviceId}};
}

}  // namespace

void AddSupportEndpoints(Service& service) {
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS support_messages (id INTEGER PRIMARY KEY, device TEXT, created INTEGER, sender TEXT, "
      "sender_name TEXT, sender_email TEXT, body TEXT, context TEXT, read INTEGER, files TEXT, meta TEXT, "
      "attachments TEXT DEFAULT '[]', backup TEXT, due INTEGER)");
  service.database.Run("CREATE INDEX IF NOT EXISTS support_by_device ON support_messages (device, created)");
  const std::string prefix = "/game/v1/user-support-conversations/";
  AddGameEndpoint(service, prefix + "submit", Signer::Device, Submit);
}

}  // namespace tobrin::service
