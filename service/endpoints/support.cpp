/*
 * Keeps support messages in database tables and serves them through device endpoints, with storage
 * routes for pictures beside them. The device handlers start with AnnounceDueReplies, which also
 * makes the device's row, and then work on the message rows. Submit stores the player's message
 * and, in the same call, the agent's answer with a later due time; the reading queries filter on
 * that time. Gifts and backups lie as JSON in those rows and change state there. A picture goes
 * from GenerateUploadForm through Upload to Submit, which ties its key to a message.
 * AddSupportEndpoints must run first, as it makes the tables and the storage's secret.
 */
#include "service/endpoints/support.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "base/date_time.h"
#include "base/files.h"
#include "base/hash.h"
#include "base/text.h"
#include "service/endpoints/endpoints.h"
#include "service/endpoints/pictures.h"
#include "service/game_api.h"

// Player support: one conversation for each device, in which the player writes and a scripted agent answers a little
// later on the service's clock. Pictures reach it through the storage stand-in below: the service hands out a signed
// form for one file, and the storage route takes the file only with that form.
namespace tobrin::service {
namespace {

// Submit counts this limit, the name's and the context's in code points and the email's in bytes,
// so 5,000 two-byte letters still pass as a body. The refusal texts spell the numbers out, so a
// limit and its text have to change together.
constexpr size_t kMaxBodyLength = 5000;
constexpr size_t kMaxNameLength = 50;
// The longest address that mail carries, and what names the place that a message was written from.
constexpr size_t kMaxEmailLength = 254;
constexpr size_t kMaxContextLength = 256;
constexpr size_t kMaxFiles = 3;
constexpr size_t kMaxMetaBytes = 2 * 1024 * 1024;
constexpr int kMaxMessagesAnHour = 30;
// Times here are whole seconds on the service's clock, and these constants are taken from or added
// to Now() directly.
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;

constexpr std::string_view kDocument = "Service/Support";
// The closing slash matters: a picture's URL is the origin, this path and the key with nothing
// between them. Submit and CheckedFiles get the key back by cutting off that many characters, and
// Download cuts this path from the request's.
constexpr std::string_view kStoragePath = "/storage/support/";
constexpr std::string_view kGuideName = "guide.pdf";
constexpr std::string_view kAccessKeyId = "TOBRIN-LOCAL-STORAGE";
constexpr int64_t kFormLifetime = 15 * 60;
// A form holds its place until it is used or expires, so one that the player gave up on frees it
// after 900 seconds.
constexpr int kMaxOpenForms = 5;
// The day is a sliding one of 86,400 seconds before the upload, not a calendar day, and only
// pictures that were kept count.
constexpr int kMaxUploadsADay = 20;
constexpr size_t kMaxUploadBytes = 5 * 1024 * 1024;
constexpr uint32_t kMaxPictureSide = 4096;

Refusal Invalid(const std::string& info) { return {Code::InvalidOrMissingDataInBody, info}; }
Refusal NotAllowed(const std::string& info) { return {Code::DataNotAllowed, info}; }

// Pads the row number with zeros to 24 lower-case hexadecimal digits, so row 255 becomes 22 zeros
// and "ff". RowOf turns it back.
std::string MessageId(int64_t row) { return fmt::format("{:024x}", row); }

// The row of a message id as the service gives them out, 24 hexadecimal digits; refused as malformed when it is none.
int64_t RowOf(const JsonValue& id) {
  const auto text = id.TryString();
  uint64_t row = 0;
  // The digits are checked first because from_chars stops at the first foreign character and still
  // reports success, so "12zz" would read as 18. Twenty-four digits can hold more than 64 bits,
  // which from_chars reports as an error, and the last check refuses values that a signed row
  // number cannot hold.
  const bool isId = text && text->size() == 24 && std::ranges::all_of(*text, [](char c) { return std::isxdigit(c); }) &&
                    std::from_chars(text->data(), text->data() + text->size(), row, 16).ec == std::errc() &&
                    std::in_range<int64_t>(row);
  if (!isId) throw Invalid("That is not a message id.");
  return static_cast<int64_t>(row);
}

std::string IsoTime(int64_t seconds) { return DateTime::FromUnixSeconds(static_cast<double>(seconds)).ToIso8601(); }

// Null reads as an empty text, so a caller cannot tell a field left null from one sent empty. A
// value of another type is refused instead of being converted.
std::string OptionalText(const Hashtable& record, std::string_view key) {
  const JsonValue& value = record[key];
  if (value.IsNull()) return "";
  if (!value.IsString()) throw Invalid(fmt::format("\"{}\" is not a text.", key));
  return value.AsString();
}

std::string StorageOrigin(const Service& service) { return service.origin + std::string(kStoragePath); }

// The ignored insert keeps the first_seen of a device that is known already. GiveWelcomeGift
// counts its waiting time from that value, so replacing the row would start the wait again and
// clear its welcomed and announced marks.
void EnsureDevice(Service& service, const std::string& device) {
  service.database.Run("INSERT OR IGNORE INTO support_devices (device, first_seen) VALUES (?, ?)",
                       {device, service.Now()});
}

// A COUNT query gives one row even when nothing matches, which is why the result is used without a
// check. Replies that are stored but not yet due are left out, so the number does not give away an
// answer on its way.
int UnreadCount(Service& service, const std::string& device) {
  return service.database
      .FindOne(
          "SELECT COUNT(*) AS count FROM support_messages WHERE device = ? AND sender = 'support' AND read = 0 "
          "AND due <= ?",
          {device, service.Now()})
      ->At("count")
      .AsInt();
}

// English text to translation, in one of the languages that the game ships.
using Translations = std::map<std::string, std::string, std::less<>>;

// The languages that the game has translations of, by the name that it gives the device's language in a message's
// metadata, and the bake's file of each.
constexpr std::pair<std::string_view, std::string_view> kLanguages[] = {
    {"German", "DE"}, {"Japanese", "JA"}, {"Polish", "PL"}};

// What the bake made of the game's translations: "EN.json" lists its English texts, and "DE.json" and the others their
// translations in the same order. Read once for each folder and language; empty for English and the rest.
const Translations& TranslationsOf(const std::filesystem::path& assets, std::string_view languageName) {
  // The cache is shared by the whole process, so the mutex covers both the lookup and the filling.
  // The returned reference outlives the lock because a std::map does not move its entries and a
  // filled entry is not changed again.
  static std::mutex mutex;
  static std::map<std::pair<std::filesystem::path, std::string>, Translations> read;
  static const Translations none;
  const auto* language =
      std::ranges::find(kLanguages, languageName, &std::pair<std::string_view, std::string_view>::first);
  if (language == std::end(kLanguages)) return none;
  const std::scoped_lock lock(mutex);
  // The entry is put in empty before the files are read. When a file is missing it stays empty and
  // later calls return it as it is, so a file added afterwards is not seen until the process
  // starts again.
  auto [entry, added] = read.try_emplace({assets, std::string(language->second)});
  if (!added) return entry->second;
  const auto english = TryReadFile(assets / "EN.json");
  const auto translated = TryReadFile(assets / (std::string(language->second) + ".json"));
  if (!english || !translated) return entry->second;
  const JsonValue from = ParseJson(*english), to = ParseJson(*translated);
  const ArrayList sources = from.TryList().value_or(ArrayList()), targets = to.TryList().value_or(ArrayList());
  // Texts pair up by position alone, so both lists must keep the same order; where one is shorter,
  // the rest of the other is ignored. An entry that is no text or has an empty translation is
  // passed over without shifting the others, and of two equal English texts the first translation
  // stays.
  for (size_t i = 0; i < sources.size() && i < targets.size(); ++i) {
    const auto source = sources[i].TryString();
    const auto target = targets[i].TryString();
    if (source && target && !target->empty()) entry->second.emplace(*source, *target);
  }
  return entry->second;
}

// The language that the device's latest message says it speaks.
std::string DeviceLanguage(Database& database, const std::string& device) {
  // The highest id is the newest message. With no message, or no language in its metadata, the
  // answer is empty, which TranslationsOf treats as a language without translations.
  const auto latest = database.FindOne(
      "SELECT meta FROM support_messages WHERE device = ? AND sender = 'user' ORDER BY id DESC LIMIT 1", {device});
  if (!latest) return "";
  return ParseJson((*latest)["meta"].TryString().value_or("{}"))["DeviceLanguage"].TryString().value_or("");
}

// Replies that have come due since the last look are announced once, with a push to the device when it takes them.
void AnnounceDueReplies(Service& service, const std::string& device) {
  // The row must exist before the next query, whose result is used without a check. This also sets
  // first_seen at the device's first support call.
  EnsureDevice(service, device);
  const int64_t announced =
      service.database.FindOne("SELECT announced FROM support_devices WHERE device = ?", {device})
          ->At("announced")
          .AsLong();
  // MAX gives a row even when nothing matches, with a null id, so the value is tested below and
  // not just the row. Several replies that came due together lead to one push: with 4 and 6
  // waiting, 6 is stored as announced and both are covered.
  const auto newest = service.database.FindOne(
      "SELECT MAX(id) AS id FROM support_messages WHERE device = ? AND sender = 'support' AND due <= ? AND id > ?",
      {device, service.Now(), announced});
  const auto id = newest ? (*newest)["id"].TryLong() : std::nullopt;
  if (!id) return;
  // The mark moves before the push settings are looked at. A device without a push player or a
  // subscription thus has its replies counted as announced, and subscribing later does not bring
  // pushes for old ones.
  service.database.Run("UPDATE support_devices SET announced = ? WHERE device = ?", {*id, device});
  const auto player = PushPlayerOf(service.database, device);
  if (!player) return;
  const auto subscribed =
      service.database.FindOne("SELECT 1 FROM push_players WHERE id = ? AND subscribed = 1", {*player});
  if (!subscribed) return;
  // The count goes in as text, not as a number, and includes earlier replies that are still
  // unread, not just the new ones.
  const Hashtable data{{"event", "newSupportMessage"},
                       {"unreadMessages", std::to_string(UnreadCount(service, device))}};
  // The push speaks the language of the device's last message, where the game has a translation of it.
  const Hashtable document = service.Document(std::string(kDocument));
  const Translations& translations =
      TranslationsOf(service.settings.assetFolder, DeviceLanguage(service.database, device));
  // The lookup is by the whole English text, so a wording in the document that differs from the
  // game's by one character is sent in English.
  const auto text = [&](std::string_view key, std::string_view fallback) {
    const std::string english = document["announcement"][key].TryString().value_or(std::string(fallback));
    const auto found = translations.find(english);
    return found == translations.end() ? english : found->second;
  };
  service.database.Run(
      "INSERT INTO push_queue (player, title, body, launch_url, data, created) VALUES (?, ?, ?, '', ?, ?)",
      {*player, text("pushTitle", "Support"), text("pushBody", "Support has answered your message."), WriteJson(data),
       service.Now()});
}

// The agent writes in English; each of its paragraphs that the game has a translation of is given in the device's
// language too. Empty where none has one, so that the game shows the English body.
std::string Translated(const Translations& translations, const std::string& body) {
  // Without translations there is nothing to look up, and an empty result lets Record hand out the
  // English body alone.
  if (translations.empty()) return "";
  std::string text;
  bool any = false;
  // Cuts the body at blank lines and joins it again the same way. For "Hi\n\nBye", 7 characters
  // long, the paragraphs are 0 to 2 and 4 to 7, then start is 9 and the loop ends. The condition
  // includes start equal to the size, so that a body ending in a blank line keeps it.
  for (size_t start = 0; start <= body.size();) {
    const size_t end = std::min(body.find("\n\n", start), body.size());
    const std::string_view paragraph = std::string_view(body).substr(start, end - start);
    const auto found = translations.find(paragraph);
    any = any || found != translations.end();
    if (start > 0) text += "\n\n";
    // A paragraph without a translation stays in English between the translated ones, so nothing
    // of the message is lost.
    text += found != translations.end() ? found->second : std::string(paragraph);
    start = end + 2;
  }
  return any ? text : "";
}

// Turns a stored row into the message that the game reads. The creation time given is the due
// time, so an answer written at 1000 and due at 1020 shows 1020 and does not reveal that it was
// ready before. The update time is the later of due and updated, where a row that was never
// changed counts as 0. The device doubles as the conversation's id.
Hashtable Record(const Hashtable& row, const Translations& translations) {
  Hashtable message{{"_id", MessageId(row["id"].AsLong())},
                    {"createdAt", IsoTime(row["due"].AsLong())},
                    {"updatedAt", IsoTime(std::max(row["due"].AsLong(), row["updated"].TryLong().value_or(0)))},
                    {"bodyTranslated", row["sender"].TryString() == "support"
                                           ? Translated(translations, row["body"].TryString().value_or(""))
                                           : std::string()},
                    {"context", row["context"].TryString().value_or("")},
                    {"read", row["read"].AsInt() != 0},
                    {"body", row["body"].TryString().value_or("")},
                    {"sender", row["sender"]},
                    {"senderEmail", row["sender_email"].TryString().value_or("")},
                    {"senderName", row["sender_name"].TryString().value_or("")},
                    {"conversationId", row["device"]},
                    {"attachments", ParseJson(row["attachments"].TryString().value_or("[]"))},
                    {"device", row["device"]},
                    {"fileAttachments", ParseJson(row["files"].TryString().value_or("[]"))}};
  // A player's row has no backup and a support row without one holds an empty text; both leave the
  // member out.
  if (const auto backup = row["backup"].TryString(); backup && !backup->empty()) {
    message.Set("backup", ParseJson(*backup));
  }
  return message;
}

// Shared by GetAll and CheckUnread. Sorting by due time and then id puts an answer where it
// arrived in the conversation and gives messages of the same second a fixed order. The
// translations are fetched once for the whole list, as they depend on the device and not on the
// row.
ArrayList Messages(Call& call, bool unreadOnly) {
  ArrayList messages;
  const auto rows =
      unreadOnly ? call.database.Query(
                       "SELECT * FROM support_messages WHERE device = ? AND due <= ? AND sender = "
                       "'support' AND read = 0 ORDER BY due, id",
                       {call.deviceId, call.service.Now()})
                 : call.database.Query("SELECT * FROM support_messages WHERE device = ? AND due <= ? ORDER BY due, id",
                                       {call.deviceId, call.service.Now()});
  const Translations& translations =
      TranslationsOf(call.service.settings.assetFolder, DeviceLanguage(call.database, call.deviceId));
  for (const Hashtable& row : rows) messages.Add(Record(row, translations));
  return messages;
}

// Stores a message from the agent as unread, with a due time that may lie ahead; until then the
// queries for the player pass it over. The attachments must have the shape that Gift gives them,
// since ClaimIn later reads their names and claimed marks from this row.
int64_t AddSupportMessage(Service& service, const std::string& device, int64_t due, const std::string& body,
                          const std::string& context, const ArrayList& attachments, const ArrayList& files,
                          const std::optional<Hashtable>& backup) {
  const Hashtable document = service.Document(std::string(kDocument));
  const std::string signature = document["signature"].TryString().value_or("");
  // The signature is joined on as a paragraph of its own, so Translated can find its translation
  // apart from the body's.
  const std::string text = signature.empty() ? body : body + "\n\n" + signature;
  service.database.Run(
      "INSERT INTO support_messages (device, created, sender, sender_name, sender_email, body, context, read, files, "
      "meta, attachments, backup, due) VALUES (?, ?, 'support', ?, '', ?, ?, 0, ?, '{}', ?, ?, ?)",
      {device, service.Now(), document["agent"].TryString().value_or("Support"), text, context, WriteJson(files),
       WriteJson(attachments), backup ? WriteJson(*backup) : std::string(), due});
  // This is the id of the connection's latest insert, so no other insert may come between the one
  // above and this line.
  return service.database.FindOne("SELECT last_insert_rowid() AS id")->At("id").AsLong();
}

// Each item starts unclaimed, the mark that ClaimIn turns later. A gift that is missing or is no
// list gives an empty list, which is stored as a message without attachments.
ArrayList Gift(const JsonValue& gift) {
  ArrayList attachments;
  for (const JsonValue& item : gift.TryList().value_or(ArrayList())) {
    attachments.Add(Hashtable{{"name", item["name"]}, {"amount", item["amount"]}, {"claimed", false}});
  }
  return attachments;
}

// The save game that the device's first message carried, offered as it was then.
std::optional<Hashtable> FirstBackup(Service& service, const std::string& device) {
  // Just the first message counts: when it carried no userSettings the device has no backup, even
  // if later messages brought some. The state starts as pending, the one state that MoveBackup
  // moves on from, and lastModified is the time that the message was sent.
  const auto first = service.database.FindOne(
      "SELECT created, meta FROM support_messages WHERE device = ? AND sender = 'user' ORDER BY id LIMIT 1", {device});
  if (!first) return std::nullopt;
  const JsonValue meta = ParseJson((*first)["meta"].TryString().value_or("{}"));
  const auto settings = meta["userSettings"].TryString();
  if (!settings || settings->empty()) return std::nullopt;
  return Hashtable{{"state", "pending"}, {"data", *settings}, {"lastModified", IsoTime((*first)["created"].AsLong())}};
}

// One condition is enough: a file where the reply asks for one, an equal context, or a keyword.
// Keywords are found inside words too, so "gem" also matches "management". The body comes in lower
// case but the keywords are not changed, so one with a capital letter in the document would not
// match. A reply with none of the three never matches.
bool Matches(const JsonValue& reply, const std::string& lowerBody, const std::string& context, bool hasFiles) {
  if (reply["files"].TryBool().value_or(false) && hasFiles) return true;
  if (const auto wanted = reply["context"].TryString(); wanted && !context.empty() && *wanted == context) return true;
  for (const JsonValue& keyword : reply["keywords"].TryList().value_or(ArrayList())) {
    if (const auto word = keyword.TryString(); word && lowerBody.find(*word) != std::string::npos) return true;
  }
  return false;
}

// The agent's answer to what the player wrote, due a little later.
void ScheduleReply(Service& service, const std::string& device, const std::string& body, const std::string& context,
                   bool hasFiles) {
  const Hashtable document = service.Document(std::string(kDocument));
  // At a clock of 1000 and without a delay in the document, the answer is due at 1020.
  const int64_t due = service.Now() + document["delaySeconds"].TryLong().value_or(20);
  const std::string lowerBody = ToLower(body);
  // The first reply that matches is the answer and the rest are not looked at, so the document's
  // order decides: a narrow reply has to stand before a broad one that would match the same
  // message.
  for (const JsonValue& reply : document["replies"].TryList().value_or(ArrayList())) {
    if (!Matches(reply, lowerBody, context, hasFiles)) continue;
    const std::string text = reply["body"].TryString().value_or("");
    ArrayList gift = Gift(reply["gift"]);
    // A reply marked once gives its gift a single time to a device, recorded in support_gifts by
    // the reply's id. Later matches get the "again" text, or the usual one, without the gift.
    // Replies without an id share the empty one, so each of these needs an id of its own.
    if (reply["once"].TryBool().value_or(false)) {
      const auto given = service.database.FindOne("SELECT 1 FROM support_gifts WHERE device = ? AND reply = ?",
                                                  {device, reply["id"].TryString().value_or("")});
      if (given) {
        AddSupportMessage(service, device, due, reply["again"].TryString().value_or(text), "", {}, {}, std::nullopt);
        return;
      }
      service.database.Run("INSERT INTO support_gifts (device, reply) VALUES (?, ?)",
                           {device, reply["id"].TryString().value_or("")});
    }
    std::optional<Hashtable> backup;
    if (reply["backup"].TryBool().value_or(false)) {
      backup = FirstBackup(service, device);
      // With no save to offer, the player gets the "missing" text instead. The gift still comes
      // with it, since a once reply was marked as given above and would not bring it again, but
      // pictures and guide are left out.
      if (!backup) {
        AddSupportMessage(service, device, due, reply["missing"].TryString().value_or(text), "", gift, {},
                          std::nullopt);
        return;
      }
    }
    ArrayList files;
    // The document names pictures without an ending; the URL and the file name both add ".png".
    for (const JsonValue& picture : reply["pictures"].TryList().value_or(ArrayList())) {
      files.Add(Hashtable{{"url", fmt::format("{}/pictures/{}.png", service.origin, picture.AsString())},
                          {"fileType", "image/png"},
                          {"fileName", picture.AsString() + ".png"}});
    }
    if (reply["guide"].TryBool().value_or(false)) {
      files.Add(Hashtable{{"url", StorageOrigin(service) + std::string(kGuideName)},
                          {"fileType", "application/pdf"},
                          {"fileName", std::string(kGuideName)}});
    }
    AddSupportMessage(service, device, due, text, "", gift, files, backup);
    return;
  }
  // Reached when no reply matched, so a message is answered even when the document has no replies.
  AddSupportMessage(service, device, due, document["greeting"].TryString().value_or("Hello!"), "", {}, {},
                    std::nullopt);
}

// The files of a new message: each an unused picture that this device uploaded.
ArrayList CheckedFiles(Call& call, const JsonValue& files) {
  if (files.IsNull()) return {};
  if (!files.IsList()) throw Invalid("\"fileAttachments\" is not a list.");
  if (files.AsList().size() > kMaxFiles) throw NotAllowed("A message carries at most 3 files.");
  ArrayList checked;
  const std::string origin = StorageOrigin(call.service);
  for (const JsonValue& file : files.AsList()) {
    if (!file.IsMap()) throw Invalid("A file attachment is not an object.");
    const std::string url = OptionalText(file.AsMap(), "url");
    // A URL must begin with the storage's own address, and what follows is the key. The key has to
    // belong to this device and have no message yet, so another player's picture, or one sent in
    // an earlier message, is refused.
    const auto upload =
        url.starts_with(origin)
            ? call.database.FindOne("SELECT key FROM support_uploads WHERE key = ? AND device = ? AND message IS NULL",
                                    {url.substr(origin.size()), call.deviceId})
            : std::nullopt;
    if (!upload) throw NotAllowed("A file is not an unused picture uploaded by this device.");
    // The type is set here and not taken from the player, as Upload keeps nothing but PNG files.
    // The name is the player's own and is cut at 120.
    checked.Add(Hashtable{{"url", url},
                          {"fileType", "image/png"},
                          {"fileName", Substring(OptionalText(file.AsMap(), "fileName"), 0, 120)}});
  }
  return checked;
}

// The player's metadata: an object of texts, and not too large.
std::string CheckedMeta(const JsonValue& meta) {
  // Stored as an empty object, so later readers can look members up without a special case.
  if (meta.IsNull()) return "{}";
  if (!meta.IsMap()) throw Invalid("\"meta\" is not an object.");
  // Texts alone are accepted, which is what FirstBackup and DeviceLanguage expect; a saved game
  // therefore comes as one text and not as a nested object.
  for (const auto& [key, value] : meta.AsMap()) {
    if (!value.IsString()) throw Invalid(fmt::format("The metadata \"{}\" is not a text.", key));
  }
  // The limit is held against the JSON as it will be stored, in bytes, so quotes, escapes and keys
  // count towards the 2,097,152.
  std::string written = WriteJson(meta);
  if (written.size() > kMaxMetaBytes) throw NotAllowed("The metadata is larger than 2 MB.");
  return written;
}

Hashtable Submit(Call& call) {
  AnnounceDueReplies(call.service, call.deviceId);
  const JsonValue& message = call.body["message"];
  if (!message.IsMap()) throw Invalid("The body has no \"message\".");
  const Hashtable& record = message.AsMap();
  const std::string body = OptionalText(record, "body");
  const std::string name = OptionalText(record, "senderName");
  const std::string email = OptionalText(record, "senderEmail");
  const std::string context = OptionalText(record, "context");
  // The checks from here to the hourly limit come before the first insert, so a refused message
  // leaves no row, uses up no picture and gets no answer.
  const std::string meta = CheckedMeta(record["meta"]);
  const ArrayList files = CheckedFiles(call, record["fileAttachments"]);
  // A picture may come without words, but blanks alone do not count as a text.
  if (IsBlank(body) && files.empty()) throw Invalid("A message needs a text or a file.");
  if (CountCodePoints(body) > kMaxBodyLength) throw NotAllowed("A message has at most 5,000 characters.");
  if (CountCodePoints(name) > kMaxNameLength) throw NotAllowed("A name has at most 50 characters.");
  if (email.size() > kMaxEmailLength) throw NotAllowed("An address has at most 254 characters.");
  if (CountCodePoints(context) > kMaxContextLength) throw NotAllowed("A context has at most 256 characters.");
  const int64_t now = call.service.Now();
  // The hour slides: a message sent exactly 3600 seconds ago no longer counts. With 30 newer ones
  // the next is refused, and refused attempts do not count themselves.
  const auto recent = call.database.FindOne(
      "SELECT COUNT(*) AS count FROM support_messages WHERE device = ? AND sender = 'user' AND created > ?",
      {call.deviceId, now - kHour});
  if (recent && (*recent)["count"].AsInt() >= kMaxMessagesAnHour) {
    throw NotAllowed("Too many messages this hour; please wait a little.");
  }
  // The player's own message is stored as read and due at once, so it appears in the conversation
  // immediately and is not counted as unread. The attachments column is left to its default, an
  // empty list.
  call.database.Run(
      "INSERT INTO support_messages (device, created, sender, sender_name, sender_email, body, context, read, "
      "files, meta, due) VALUES (?, ?, 'user', ?, ?, ?, ?, 1, ?, ?, ?)",
      {call.deviceId, now, name, email, body, context, WriteJson(files), meta, now});
  // The id has to be taken before ScheduleReply, which inserts a row of its own and would change
  // the last row id.
  const int64_t id = call.database.FindOne("SELECT last_insert_rowid() AS id")->At("id").AsLong();
  const std::string origin = StorageOrigin(call.service);
  // Setting the message marks the picture as used, which is what CheckedFiles tests. It happens
  // after the insert because the message's id is not known before.
  for (const JsonValue& file : files) {
    call.database.Run("UPDATE support_uploads SET message = ? WHERE key = ?",
                      {id, file["url"].AsString().substr(origin.size())});
  }
  // Comes after the insert so that FirstBackup can find this message: a player whose very first
  // message asks for the save gets the one that it carried.
  ScheduleReply(call.service, call.deviceId, body, context, !files.empty());
  return {{"_id", MessageId(id)}, {"conversationId", call.deviceId}};
}

Hashtable GetAll(Call& call) {
  AnnounceDueReplies(call.service, call.deviceId);
  return {{"messages", Messages(call, false)}};
}

// The welcome gift comes once for each device, at its first look a day after it first called.
void GiveWelcomeGift(Call& call) {
  const auto device =
      call.database.FindOne("SELECT first_seen, welcomed FROM support_devices WHERE device = ?", {call.deviceId});
  // A device that was welcomed is done. One whose document has no welcome, or whose time has not
  // come, is left unmarked, so a later look can still bring the gift.
  if (!device || (*device)["welcomed"].AsInt() != 0) return;
  const Hashtable welcome = call.service.Document(std::string(kDocument))["welcome"].TryMap().value_or(Hashtable());
  if (welcome.empty()) return;
  // With the usual wait of a day, a device first seen at 1000 gets the gift from 87400 on.
  if (call.service.Now() < (*device)["first_seen"].AsLong() + welcome["afterSeconds"].TryLong().value_or(kDay)) return;
  call.database.Run("UPDATE support_devices SET welcomed = 1 WHERE device = ?", {call.deviceId});
  AddSupportMessage(call.service, call.deviceId, call.service.Now(), welcome["body"].TryString().value_or(""),
                    welcome["context"].TryString().value_or(""), Gift(welcome["gift"]), {}, std::nullopt);
}

Hashtable CheckUnread(Call& call) {
  // The order matters: the first call makes the device row that GiveWelcomeGift reads, and the
  // gift is added due now, before the list is read, so it appears in this same answer. Its push
  // comes with a later look, because the announcing is already over.
  AnnounceDueReplies(call.service, call.deviceId);
  GiveWelcomeGift(call);
  const ArrayList messages = Messages(call, true);
  return {{"messages", messages}, {"unread", static_cast<int>(messages.size())}};
}

// Sets the mark for the whole conversation, and false makes the messages unread again. Answers
// that are not yet due are left out, so they still arrive as unread.
Hashtable SetRead(Call& call) {
  AnnounceDueReplies(call.service, call.deviceId);
  if (!call.body["read"].IsBool()) throw Invalid("\"read\" is not true or false.");
  call.database.Run("UPDATE support_messages SET read = ? WHERE device = ? AND sender = 'support' AND due <= ?",
                    {call.body["read"].AsBool() ? 1 : 0, call.deviceId, call.service.Now()});
  return {};
}

// Marks the named attachments of one message, or all, claimed, and answers those that were not claimed before.
ArrayList ClaimIn(Call& call, const Hashtable& row, const std::optional<std::vector<std::string>>& names) {
  ArrayList attachments = ParseJson(row["attachments"].TryString().value_or("[]")).TryList().value_or(ArrayList());
  if (names) {
    // The names are checked together before anything is marked, so one unknown name refuses the
    // claim and leaves the message as it was.
    for (const std::string& name : *names) {
      const bool known = std::ranges::any_of(
          attachments, [&](const JsonValue& a) { return a["name"].TryString().value_or("") == name; });
      if (!known) throw NotAllowed(fmt::format("The message has no attachment \"{}\".", name));
    }
  }
  ArrayList claimed;
  ArrayList updated;
  // Builds two lists: updated keeps the whole message's attachments, claimed just those taken now.
  // With A claimed before and B not, asking for both gives B as claimed and writes back A and B.
  // Attachments that share a name are claimed together.
  for (const JsonValue& attachment : attachments) {
    const bool wanted =
        !names || std::ranges::find(*names, attachment["name"].TryString().value_or("")) != names->end();
    if (wanted && !attachment["claimed"].TryBool().value_or(false)) {
      Hashtable marked = attachment.AsMap().Clone();
      marked.Set("claimed", true);
      claimed.Add(marked);
      updated.Add(marked);
    } else {
      updated.Add(attachment);
    }
  }
  // A claim that took nothing writes nothing, so the message's update time does not move.
  if (!claimed.empty()) {
    call.database.Run("UPDATE support_messages SET attachments = ?, updated = ? WHERE id = ?",
                      {WriteJson(updated), call.service.Now(), row["id"]});
  }
  return claimed;
}

// A claim may carry an id of the game's choosing, kept before it is sent: asked again with the same id, as after an
// answer that never arrived, the service answers what that claim took, and takes nothing more. Ids are the device's
// own; another device's claim of the same id is a claim of its own.
constexpr size_t kClaimIdLength = 64;

// No id means a claim that is not remembered, while an empty or oversized one is refused and not
// treated as missing. The length is counted in bytes.
std::optional<std::string> ClaimId(const Call& call) {
  const JsonValue& given = call.body["claimId"];
  if (given.IsNull()) return std::nullopt;
  if (!given.IsString() || given.AsString().empty() || given.AsString().size() > kClaimIdLength) {
    throw Invalid(fmt::format("\"claimId\" is not a text of 1 to {} characters.", kClaimIdLength));
  }
  return given.AsString();
}

// Runs take at most once and stores what it returned under the claim's id. An empty result is
// stored too, so repeating that id later still answers empty, even if new gifts have come. When
// take throws, nothing is stored and the id stays free. Both claim endpoints share the table, so
// an id used at one is known at the other.
template <class Take>
Hashtable AnsweredOnce(Call& call, Take take) {
  const std::optional<std::string> id = ClaimId(call);
  if (id) {
    if (const auto earlier = call.database.FindOne("SELECT answer FROM support_claims WHERE device = ? AND claim = ?",
                                                   {call.deviceId, *id})) {
      return {{"claimedAttachments", ParseJson((*earlier)["answer"].AsString()).TryList().value_or(ArrayList())}};
    }
  }
  const ArrayList claimed = take();
  if (id) {
    call.database.Run("INSERT INTO support_claims (device, claim, answer, claimed) VALUES (?, ?, ?, ?)",
                      {call.deviceId, *id, WriteJson(claimed), call.service.Now()});
  }
  return {{"claimedAttachments", claimed}};
}

Hashtable ClaimAll(Call& call) {
  AnnounceDueReplies(call.service, call.deviceId);
  return AnsweredOnce(call, [&] {
    ArrayList claimed;
    // The query reads just the id and the attachments, the two columns that ClaimIn uses. Messages
    // are claimed from oldest to newest, so the answer lists gifts in the order they arrived.
    for (const Hashtable& row : call.database.Query(
             "SELECT id, attachments FROM support_messages WHERE device = ? AND sender = 'support' AND due <= ? "
             "ORDER BY due, id",
             {call.deviceId, call.service.Now()})) {
      for (const JsonValue& attachment : ClaimIn(call, row, std::nullopt)) claimed.Add(attachment);
    }
    return claimed;
  });
}

// One of the caller's support messages, by the id that the service gave out.
Hashtable OwnMessage(Call& call) {
  // The device, the sender and the due time are part of the lookup, so an id of another player, of
  // the caller's own message or of an answer still to come is refused in the same words as one
  // that does not exist.
  const auto message = call.database.FindOne(
      "SELECT * FROM support_messages WHERE id = ? AND device = ? AND sender = 'support' AND due <= ?",
      {RowOf(call.body["messageId"]), call.deviceId, call.service.Now()});
  if (!message) throw NotAllowed("That message is not in your conversation.");
  return *message;
}

Hashtable ClaimAttachments(Call& call) {
  AnnounceDueReplies(call.service, call.deviceId);
  const Hashtable message = OwnMessage(call);
  const JsonValue& given = call.body["attachmentNames"];
  if (!given.IsList()) throw Invalid("\"attachmentNames\" is not a list.");
  std::vector<std::string> names;
  for (const JsonValue& name : given.AsList()) {
    if (!name.IsString()) throw Invalid("An attachment name is not a text.");
    names.push_back(name.AsString());
  }
  // The message and the names are checked before the claim's id is looked up, so a repeated
  // request must still be well formed to get its earlier answer.
  return AnsweredOnce(call, [&] { return ClaimIn(call, message, names); });
}

// Moves a pending backup on; asking again for the state that it is in already answers success.
Hashtable MoveBackup(Call& call, std::string_view state) {
  AnnounceDueReplies(call.service, call.deviceId);
  const Hashtable message = OwnMessage(call);
  const auto stored = message["backup"].TryString();
  if (!stored || stored->empty()) throw NotAllowed("That message offers no backup.");
  Hashtable backup = ParseJson(*stored).TryMap().value_or(Hashtable());
  const std::string current = backup["state"].TryString().value_or("");
  // This test stands before the next so that a repeated request succeeds. Applied and dismissed
  // are both final: a dismissed backup cannot be applied afterwards. Just the state is recorded
  // here, and the saved data in the row stays as it is.
  if (current == state) return {};
  if (current != "pending") throw NotAllowed(fmt::format("That backup was {} already.", current));
  backup.Set("state", std::string(state));
  call.database.Run("UPDATE support_messages SET backup = ?, updated = ? WHERE id = ?",
                    {WriteJson(backup), call.service.Now(), message["id"]});
  return {};
}

// The storage's secret, made at the service's first start and kept in its database.
std::string StorageSecret(Service& service) {
  // The row is used without a check because AddSupportEndpoints puts it there before the routes
  // are added.
  return service.database.FindOne("SELECT secret FROM support_storage")->At("secret").AsString();
}

// The signature covers the Base64 text exactly as it is sent, not the JSON inside. Upload computes
// it over the text it receives and need not write the JSON the same way again.
std::string Sign(Service& service, std::string_view policy) {
  return ToHex(HmacSha256(StorageSecret(service), policy));
}

Hashtable GenerateUploadForm(Call& call) {
  AnnounceDueReplies(call.service, call.deviceId);
  const int64_t now = call.service.Now();
  // Counts forms that are unused and not yet expired, with the same bound as Upload: at the second
  // of its expiry a form is no longer open here and is refused there.
  const int open = call.database
                       .FindOne(
                           "SELECT COUNT(*) AS count FROM support_forms WHERE device = ? AND used = 0 AND "
                           "expires > ?",
                           {call.deviceId, now})
                       ->At("count")
                       .AsInt();
  if (open >= kMaxOpenForms) throw NotAllowed("Five uploads are waiting already; send or close one first.");
  const std::string form = NewId();
  // The key is just a beginning. The game adds an underscore and a name ending in ".png", as in
  // "support/DEVICE/1a2b3c4d_cat.png", and Upload refuses a key built otherwise.
  const std::string prefix = fmt::format("support/{}/{}", call.deviceId, form.substr(0, 8));
  // The policy carries what Upload must know of the form. It reads the device, the key's beginning
  // and the expiry from here, under the signature, and not from the post's other fields.
  const std::string policy = ToBase64(WriteJson(
      Hashtable{{"form", form}, {"device", call.deviceId}, {"key", prefix}, {"expiration", now + kFormLifetime}}));
  call.database.Run("INSERT INTO support_forms (form, device, expires, used) VALUES (?, ?, ?, 0)",
                    {form, call.deviceId, now + kFormLifetime});
  // The member names follow the form posts of Amazon S3. Upload looks at the access key, policy,
  // signature and key; acl and Cache-Control are handed out but not read there.
  return {{"result", Hashtable{{"partialRequest", Hashtable{{"AWSAccessKeyId", std::string(kAccessKeyId)},
                                                            {"policy", policy},
                                                            {"signature", Sign(call.service, policy)},
                                                            {"acl", "public-read"},
                                                            {"Cache-Control", "max-age=86400"},
                                                            {"key", prefix}}},
                               {"postUrl", StorageOrigin(call.service)}}}};
}

// The storage routes answer errors as XML, as S3 does, and return them instead of throwing a
// Refusal. The texts are put in unescaped, so they must hold no markup characters.
Response StorageError(int status, std::string_view code, std::string_view message) {
  return {.status = status,
          .contentType = "application/xml",
          .body = fmt::format("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>{}</Code><Message>{}</Message>"
                              "</Error>",
                              code, message)};
}

// The key becomes part of a file path. A leading slash would make it absolute, and joining an
// absolute path drops the folder before it; ".." would climb out of that folder. The double dot is
// refused anywhere, so "a..b.png" fails as well. The character is taken as unsigned because
// isalnum is not defined for negative values.
bool IsPlainKey(std::string_view key) {
  const auto plain = [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '/'; };
  return !key.empty() && key.find("..") == std::string_view::npos && !key.starts_with('/') &&
         std::ranges::all_of(key, plain);
}

// As a storage keeps keys: at most 1024 bytes, and each name between its slashes a file's name at most. A longer one
// was kept as no file and answered as a failure of the service.
bool FitsStorage(std::string_view key) {
  constexpr size_t kLongestKey = 1024;
  constexpr size_t kLongestName = 255;
  if (key.size() > kLongestKey) return false;
  // Measures the names between slashes: one of 255 bytes passes and one of 256 does not. When no
  // slash is left, end becomes the key's size, and start then passes it and ends the loop.
  for (size_t start = 0; start <= key.size();) {
    const size_t end = std::min(key.find('/', start), key.size());
    if (end - start > kLongestName) return false;
    start = end + 1;
  }
  return true;
}

// Expects a key that IsPlainKey accepted, which both storage routes check before they come here.
// The slashes in a key become folders below uploads.
std::filesystem::path UploadFile(const Service& service, std::string_view key) {
  return service.settings.dataFolder / "service" / "uploads" / key;
}

std::string FormValue(const Request& request, const std::string& name) {
  const auto found = request.form.find(name);
  return found == request.form.end() ? std::string() : found->second;
}

int UploadsSince(Service& service, const std::string& device, int64_t since) {
  return service.database
      .FindOne("SELECT COUNT(*) AS count FROM support_uploads WHERE device = ? AND uploaded > ?", {device, since})
      ->At("count")
      .AsInt();
}

// What the storage checks of a form post before it keeps the file. A form that the post shows whole is spent by it,
// whether the file is kept or refused, and the picture is unpacked while other requests are handled.
Response Upload(Service& service, const Request& request) {
  const std::string policy = FormValue(request, "policy");
  // The signature is compared before the policy is decoded, so what is read from it below is what
  // GenerateUploadForm wrote. The comparison goes through SecretsEqual and not through the plain
  // operator.
  if (policy.empty() || FormValue(request, "AWSAccessKeyId") != kAccessKeyId ||
      !SecretsEqual(FormValue(request, "signature"), Sign(service, policy))) {
    return StorageError(403, "SignatureDoesNotMatch", "The signature of the form does not match its policy.");
  }
  const auto decoded = FromBase64(policy);
  const JsonValue terms = decoded ? ParseJson(*decoded) : JsonValue();
  const std::string form = terms["form"].TryString().value_or("");
  const std::string device = terms["device"].TryString().value_or("");
  const std::string prefix = terms["key"].TryString().value_or("");
  const int64_t now = service.Now();
  // A policy without an expiry reads as 0 and so counts as expired.
  if (terms["expiration"].TryLong().value_or(0) <= now) {
    return StorageError(403, "AccessDenied", "Invalid according to Policy: Policy expired.");
  }
  const auto open =
      service.database.FindOne("SELECT used FROM support_forms WHERE form = ? AND device = ?", {form, device});
  if (!open || (*open)["used"].AsInt() != 0) {
    return StorageError(403, "AccessDenied", "Invalid according to Policy: the form was used already.");
  }
  // The form is spent before the remaining checks, because the picture is examined with the
  // service unlocked: a second post of the same form arriving meanwhile finds it used. A post
  // refused from here on therefore needs a new form.
  service.database.Run("UPDATE support_forms SET used = 1 WHERE form = ?", {form});

  const std::string key = FormValue(request, "key");
  // The underscore is part of the test, so the key must continue the beginning that was signed for
  // this form and cannot leave the device's own folder of keys.
  if (!key.starts_with(prefix + "_") || !IsPlainKey(key) || !key.ends_with(".png")) {
    return StorageError(403, "AccessDenied", "Invalid according to Policy: Policy Condition failed: key.");
  }
  if (!FitsStorage(key)) return StorageError(400, "KeyTooLongError", "Your key is too long.");
  if (FormValue(request, "Content-Type") != "image/png") {
    return StorageError(403, "AccessDenied", "Invalid according to Policy: Policy Condition failed: Content-Type.");
  }
  const auto file = request.form.find("file");
  if (file == request.form.end()) return StorageError(400, "InvalidArgument", "The form carries no file.");
  if (file->second.size() > kMaxUploadBytes) {
    return StorageError(400, "EntityTooLarge", "Your proposed upload exceeds the maximum allowed size of 5 MB.");
  }
  const auto quotaExceeded = [&] {
    return StorageError(403, "QuotaExceeded", "This device uploaded 20 pictures today.");
  };
  // The count comes before the picture is unpacked, so a device over its limit costs no decoding.
  // With 20 pictures kept in the last 86,400 seconds, the next is refused.
  if (UploadsSince(service, device, now - kDay) >= kMaxUploadsADay) return quotaExceeded();
  std::optional<std::string> problem;
  service.Unlocked([&] { problem = PngProblem(file->second, {.longestSide = kMaxPictureSide}); });
  if (problem) return StorageError(400, "InvalidImage", *problem);
  // Other uploads of the device may have been kept meanwhile.
  if (UploadsSince(service, device, now - kDay) >= kMaxUploadsADay) return quotaExceeded();
  // The device's folder may not exist yet, so it is made before writing. The row comes after the
  // file, so a failed write that throws leaves no row for a picture that is not there. Its message
  // stays null, which marks the picture as free for one message.
  const std::filesystem::path path = UploadFile(service, key);
  std::filesystem::create_directories(path.parent_path());
  WriteFile(path, file->second);
  service.database.Run("INSERT INTO support_uploads (key, device, uploaded) VALUES (?, ?, ?)", {key, device, now});
  return {.status = 204};
}

// The one-page guide that the agent sends with its thanks for a picture, written as the simplest PDF there is.
std::string GuidePdf(const Service& service) {
  const Hashtable guide = service.Document(std::string(kDocument))["guide"].TryMap().value_or(Hashtable());
  // Parentheses enclose a text in PDF and a backslash starts an escape, so each of them gets a
  // backslash before it; otherwise a text such as "a)b" would end early.
  const auto escape = [](std::string text) {
    std::string out;
    for (const char c : text) {
      if (c == '(' || c == ')' || c == '\\') out += '\\';
      out += c;
    }
    return out;
  };
  std::string content =
      fmt::format("BT /F1 22 Tf 60 770 Td ({}) Tj ET\n", escape(guide["title"].TryString().value_or("Tobrin Nomwick")));
  // PDF measures from the bottom of the page, so y goes down: 720, 694, 668 and so on. The 28th
  // line stands at 18 and a 29th would fall off at -8. Long lines are not wrapped, so the document
  // has to keep them short.
  int y = 720;
  for (const JsonValue& line : guide["lines"].TryList().value_or(ArrayList())) {
    content += fmt::format("BT /F1 13 Tf 60 {} Td ({}) Tj ET\n", y, escape(line.TryString().value_or("")));
    y -= 26;
  }
  // An object's number is its place in this list plus one, and the references between them, such
  // as "4 0 R" for the contents, are written out by hand. Moving or inserting an object means
  // renumbering them.
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
      fmt::format("<< /Length {} >>\nstream\n{}endstream", content.size(), content),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // The cross-reference table needs the byte where each object begins, so the size is taken
    // before the object is added. The first stands at 9, after the header line.
    offsets.push_back(pdf.size());
    pdf += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects[i]);
  }
  const size_t table = pdf.size();
  // The table has one entry more than there are objects, for the free object 0 that the format
  // asks for. Its entries must be exactly 20 bytes long, hence the padded numbers and the space
  // before the line's end. The trailer then gives the byte where this table begins.
  pdf += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
  for (const size_t offset : offsets) pdf += fmt::format("{:010} 00000 n \n", offset);
  pdf += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n", objects.size() + 1, table);
  return pdf;
}

Response Download(const Service& service, const Request& request) {
  const std::string key = request.path.substr(kStoragePath.size());
  // The guide is made anew from the document at each request, so a change of its text shows
  // without a stored file. It is tested first, so this name does not reach the uploads folder.
  if (key == kGuideName) return {.contentType = "application/pdf", .body = GuidePdf(service)};
  if (!IsPlainKey(key)) return StorageError(400, "InvalidArgument", "That is no file name.");
  std::optional<std::string> bytes;
  // The file is read while the service is unlocked, so other requests need not wait for the disk.
  service.Unlocked([&] { bytes = TryReadFile(UploadFile(service, key)); });
  if (!bytes) return StorageError(404, "NoSuchKey", "The specified key does not exist.");
  return {.contentType = "image/png", .body = *std::move(bytes)};
}

}  // namespace

// Lets a device hear of its answers through its push player, without a support request of its own.
// A player that belongs to no device is ignored.
void AnnounceDueSupportReplies(Service& service, const std::string& pushPlayer) {
  if (const auto device = DeviceOfPushPlayer(service.database, pushPlayer)) AnnounceDueReplies(service, *device);
}

// Adds an answer that is due now, outside the document's replies, and returns its message id.
// Nothing is returned, and no message added, for an unknown device or when a backup is wanted and
// the first message carried none. The push is left to the next AnnounceDueReplies.
std::optional<std::string> AddScriptedSupportReply(Service& service, const std::string& deviceId,
                                                   const std::string& body, const ArrayList& gift, bool withBackup) {
  const auto device = service.database.FindOne("SELECT id FROM devices WHERE id = ?", {deviceId});
  if (!device) return std::nullopt;
  const std::string id = (*device)["id"].AsString();
  EnsureDevice(service, id);
  std::optional<Hashtable> backup;
  if (withBackup) {
    backup = FirstBackup(service, id);
    if (!backup) return std::nullopt;
  }
  ArrayList attachments;
  // The gift's items are stored as given and not passed through Gift, so the caller supplies name
  // and amount itself. An item without a claimed mark counts as unclaimed.
  for (const JsonValue& item : gift) attachments.Add(item);
  return MessageId(AddSupportMessage(service, id, service.Now(), body, "", attachments, {}, backup));
}

// Fills a conversation with made-up messages, marked as read, and returns how many were added: 0
// for an unknown device or a count below 1.
int AddSupportHistory(Service& service, const std::string& deviceId, int messages, int pictures) {
  const auto device = service.database.FindOne("SELECT id FROM devices WHERE id = ?", {deviceId});
  if (!device || messages < 1) return 0;
  const std::string id = (*device)["id"].AsString();
  EnsureDevice(service, id);
  const Hashtable document = service.Document(std::string(kDocument));
  const std::string agent = document["agent"].TryString().value_or("Support");
  const int64_t now = service.Now();
  // Every so often one of support's messages carries a picture, spread over the whole conversation.
  const int every = pictures > 0 ? std::max(1, messages / pictures) : 0;
  int pictured = 0;
  for (int index = 0; index < messages; ++index) {
    // For 10 messages and 3 pictures every is 3, so the messages at 2, 5 and 8 carry one. For 10
    // and 4 it is 2 and gives 1, 3, 5 and 7, where the count of pictures stops it before 9. With
    // more pictures than messages it is 1, so each message has a picture.
    const bool picture = every > 0 && index % every == every - 1 && pictured < pictures;
    // Messages alternate, starting with the player, but one with a picture is support's even when
    // it is the player's turn.
    const bool fromSupport = picture || index % 2 == 1;
    ArrayList files;
    if (picture) {
      files.Add(Hashtable{{"url", fmt::format("{}/pictures/SupportThanks.png", service.origin)},
                          {"fileType", "image/png"},
                          {"fileName", "SupportThanks.png"}});
      ++pictured;
    }
    // One minute lies between messages and the last is a minute old, so ten of them run from 600
    // to 60 seconds ago. All are due already and show at once.
    const int64_t at = now - 60 * (messages - index);
    service.database.Run(
        "INSERT INTO support_messages (device, created, sender, sender_name, sender_email, body, context, read, files, "
        "meta, attachments, backup, due) VALUES (?, ?, ?, ?, '', ?, '', 1, ?, '{}', '[]', '', ?)",
        {id, at, fromSupport ? "support" : "user", fromSupport ? agent : "Ada",
         fmt::format(
             "{} {}: a few lines about the snacks, the levels and the boosters, as a long conversation has them.",
             fromSupport ? "Answer" : "Question", index + 1),
         WriteJson(files), at});
  }
  return messages;
}

void AddSupportEndpoints(Service& service) {
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS support_messages (id INTEGER PRIMARY KEY, device TEXT, created INTEGER, sender TEXT, "
      "sender_name TEXT, sender_email TEXT, body TEXT, context TEXT, read INTEGER, files TEXT, meta TEXT, "
      "attachments TEXT DEFAULT '[]', backup TEXT, due INTEGER)");
  service.database.Run("CREATE INDEX IF NOT EXISTS support_by_device ON support_messages (device, created)");
  // A table of an older service lacks the time of the last change; it reads as the time the message came.
  if (service.database.Query("SELECT 1 FROM pragma_table_info('support_messages') WHERE name = 'updated'").empty()) {
    // The CREATE statement above does not name this column, so a new database gets it here too,
    // and Record can rely on its being there.
    service.database.Run("ALTER TABLE support_messages ADD COLUMN updated INTEGER");
  }
  // The zeros matter: a new device counts as not welcomed, and since SQLite gives row ids from 1
  // upwards, its first answer lies above the announced mark.
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS support_devices (device TEXT PRIMARY KEY, first_seen INTEGER, welcomed INTEGER "
      "DEFAULT 0, announced INTEGER DEFAULT 0)");
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS support_gifts (device TEXT, reply TEXT, PRIMARY KEY (device, reply))");
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS support_forms (form TEXT PRIMARY KEY, device TEXT, expires INTEGER, used INTEGER)");
  // An upload's message stays null until Submit uses the picture.
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS support_uploads (key TEXT PRIMARY KEY, device TEXT, uploaded INTEGER, message "
      "INTEGER)");
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS support_claims (device TEXT, claim TEXT, answer TEXT, claimed INTEGER, PRIMARY KEY "
      "(device, claim))");
  service.database.Run("CREATE TABLE IF NOT EXISTS support_storage (secret TEXT)");
  // The secret is made once, as 32 random bytes in 64 hexadecimal digits. Making a new one at a
  // later start would spoil the signatures of forms that are still open.
  if (service.database.Query("SELECT 1 FROM support_storage").empty()) {
    service.database.Run("INSERT INTO support_storage VALUES (?)", {ToHex(SecureRandomBytes(32))});
  }
  const std::string prefix = "/game/v1/user-support-conversations/";
  AddGameEndpoint(service, prefix + "submit", Signer::Device, Submit);
  AddGameEndpoint(service, prefix + "get-all", Signer::Device, GetAll);
  AddGameEndpoint(service, prefix + "check-unread", Signer::Device, CheckUnread);
  AddGameEndpoint(service, prefix + "set-conversation-read", Signer::Device, SetRead);
  AddGameEndpoint(service, prefix + "claim-all-attachments", Signer::Device, ClaimAll);
  AddGameEndpoint(service, prefix + "claim-attachments", Signer::Device, ClaimAttachments);
  AddGameEndpoint(service, prefix + "apply-backup", Signer::Device,
                  [](Call& call) { return MoveBackup(call, "applied"); });
  AddGameEndpoint(service, prefix + "dismiss-backup", Signer::Device,
                  [](Call& call) { return MoveBackup(call, "dismissed"); });
  AddGameEndpoint(service, prefix + "generate-partial-upload-request", Signer::Device, GenerateUploadForm);
  // bind_front copies its arguments, so the service is passed as a reference wrapper. The route
  // then works on the one service, which has to outlive it.
  service.Route("POST", std::string(kStoragePath), std::bind_front(Upload, std::ref(service)));
  service.Route("GET", std::string(kStoragePath), std::bind_front(Download, std::cref(service)));
}

}  // namespace tobrin::service
