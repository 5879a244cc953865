/*
 * Picks ads for a device from the campaigns in the service's document, hands out their picture and
 * film files, and records the clicks and impressions that come back. The POST calls pass
 * CheckSigned, then ReadBody, before they read the document; the GET routes for files and trackers
 * take no signature. RequestAd writes each delivery to a table and reads that table at the next
 * request, which is how campaigns are capped and take turns. File names go through IsPlainFileName
 * before they touch the disk. AddCrossPromotionEndpoints creates the tables before it adds the
 * routes that query them.
 */
#include <cctype>
#include <cmath>
#include <cstring>
#include <set>
#include <variant>

#include <fmt/format.h>

#include "base/files.h"
#include "base/hash.h"
#include "service/endpoints/endpoints.h"
#include "service/game_api.h"

// The cross-promotion ad server of the maker's other games, a stand-in: its configuration, one ad of each kind, the
// files of the ads, and the attribution trackers that count their clicks and impressions. What it promotes is
// content/service/CrossPromotion.yaml.
namespace tobrin::service {
namespace {

constexpr std::string_view kDocument = "Service/CrossPromotion";
constexpr std::string_view kFolder = "CrossPromotion";
// Both the route and the URLs inside the ads are built from this, and SendCreative cuts it off by
// its length, so it must keep its closing slash.
constexpr std::string_view kFilePrefix = "/crosspromotion/";
constexpr std::string_view kSecretId = "quorvel";
constexpr size_t kMaxBody = 16 * 1024;
constexpr size_t kMaxInstalledApps = 50;
// A device's id as the game's services take it, which each delivery keeps.
constexpr size_t kMaxDeviceId = 128;
constexpr int kMaxProgress = 100'000;
// Counted for one device and one campaign over the last 24 hours, not by calendar day.
constexpr int kDeliveriesPerDay = 4;
// What a tracker keeps of a click or an impression, and how many of each kind one address may send a minute: a player
// taps an ad now and then, and an attribution service counts no more.
constexpr size_t kMaxTrackedValue = 256;
constexpr int kMaxTrackedAMinute = 30;
// The order matters: Track fills its values by this index and binds them to the columns of its
// INSERT in the same order, so "gps_adid" at index 3 lands in advertising_id. A new key needs a
// column, a placeholder and a bound value there.
constexpr std::array kTrackedKeys{"campaign",   "adgroup",     "creative",     "gps_adid",
                                  "request_id", "campaign_id", "package_name", "device_id"};
constexpr int64_t kDay = 24 * 60 * 60;
// Each of these may be absent, but one that is present must be text.
constexpr std::array kCommonKeys{"deviceId", "packageName", "versionCode", "versionName", "platform"};

// Fills in a returnCode of 0 unless the caller has set one, so an empty answer still reads as a
// success.
Response Answer(Hashtable answer) {
  if (!answer.Contains("returnCode")) answer.Set("returnCode", 0);
  return Response::Json(answer);
}

Response Refuse(Code code, std::string_view errorInfo) {
  return Response::Json(Hashtable{{"returnCode", static_cast<int>(code)}, {"errorInfo", errorInfo}});
}

// A slash fails the test and so does a leading dot, so "../x" and ".hidden" are refused and a name
// cannot climb out of the creative folder.
bool IsPlainFileName(std::string_view name) {
  // The letter is taken as an unsigned char because std::isalnum is undefined for negative values,
  // which bytes above 127 can be as a plain char.
  const auto isPlain = [](unsigned char letter) { return std::isalnum(letter) || std::strchr("._-", letter); };
  return !name.empty() && !name.starts_with('.') && std::ranges::all_of(name, isPlain);
}

// An empty name gives nothing as well, so callers can pass "" for a missing member and treat it
// like a missing file.
std::optional<std::string> ReadCreative(const Service& service, const std::string& name) {
  if (!IsPlainFileName(name)) return std::nullopt;
  return TryReadFile(service.settings.assetFolder / kFolder / name);
}

// The caller must have checked that `at + length` lies within the bytes. The bytes 01 02 give 1 <<
// 8 | 2 = 258; the cast to unsigned char keeps a byte above 127 from spreading its sign over the
// higher bits.
uint32_t BigEndian(std::string_view bytes, size_t at, size_t length) {
  uint32_t value = 0;
  for (size_t i = 0; i < length; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The width and height of a PNG or JPEG file.
std::optional<std::pair<int, int>> PictureSize(std::string_view bytes) {
  // A PNG starts with 8 signature bytes, then the first chunk's 4-byte length and its name at 12;
  // the width follows at 16 and the height at 20, hence the 24 bytes needed.
  if (bytes.size() >= 24 && bytes.starts_with("\x89PNG\r\n\x1a\n") && bytes.substr(12, 4) == "IHDR") {
    return std::pair(static_cast<int>(BigEndian(bytes, 16, 4)), static_cast<int>(BigEndian(bytes, 20, 4)));
  }
  if (!bytes.starts_with("\xff\xd8")) return std::nullopt;
  // Walks the JPEG's segments from behind the two opening bytes. A frame header needs nine bytes
  // up to the end of its width: marker 2, length 2, precision 1, height 2, width 2.
  for (size_t at = 2; at + 9 <= bytes.size();) {
    if (static_cast<unsigned char>(bytes[at]) != 0xff) return std::nullopt;
    const auto marker = static_cast<unsigned char>(bytes[at + 1]);
    // The markers c0 to cf open a frame, except c4 (Huffman tables), c8 (reserved) and cc
    // (arithmetic coding conditions), whose contents are no picture size.
    const bool isFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (isFrame) {
      // A JPEG frame stores the height before the width, so the later offset is read first.
      return std::pair(static_cast<int>(BigEndian(bytes, at + 7, 2)), static_cast<int>(BigEndian(bytes, at + 5, 2)));
    }
    // A segment's length counts its own two bytes but not the marker's two. A segment at 2 with
    // length 16 leads to the next at 20, and even a length of 0 moves on by 2, so the loop ends.
    at += 2 + BigEndian(bytes, at + 2, 2);
  }
  return std::nullopt;
}

// The ad server's own door: its secret id, the client's mark and a signature of the path and the body as they came.
std::optional<Response> CheckSigned(const Service& service, const Request& request) {
  // The path is joined in front of the body, so a signature made for the interstitial call does
  // not fit the rewarded one with the same body. The raw body is hashed, since JSON written anew
  // could differ in its bytes.
  const std::string expected =
      ToHex(HmacSha256(service.settings.constant("CROSS_PROMOTION_SECRET"), request.path + request.body));
  const bool signedByGame = SecretsEqual(request.Header("x-quorvel-secret-id"), kSecretId) &&
                            SecretsEqual(request.Header("x-client"), "true") &&
                            SecretsEqual(request.Header("x-quorvel-signature"), expected);
  if (!signedByGame) return Refuse(Code::AuthenticationFailed, "The request is not signed by the game.");
  return std::nullopt;
}

// What RequestAd needs from the body; for the configuration call it keeps its defaults. The set
// merges apps that are listed twice.
struct AdRequest {
  std::string deviceId;
  std::set<std::string> installedApps;
  int userProgress = 0;
};

// The body of every call; the two ad requests also need the device, what it has installed and how far the player is.
std::variant<AdRequest, Response> ReadBody(const Request& request, bool isAdRequest) {
  const auto refuse = [](std::string_view why) { return Refuse(Code::InvalidOrMissingDataInBody, why); };
  // The length is checked before parsing, so an oversized body costs no parse.
  if (request.body.size() > kMaxBody) return refuse("The body is too long.");
  std::optional<Hashtable> body;
  // Broken JSON throws and JSON that is no object gives no map; either way `body` stays empty and
  // the one refusal below answers both.
  try {
    body = ParseJson(request.body).TryMap();
  } catch (const Error&) {
  }
  if (!body) return refuse("The body is no JSON object.");
  for (const char* key : kCommonKeys) {
    if (const JsonValue* value = body->Find(key); value && !value->IsString()) {
      return refuse(fmt::format("\"{}\" is no text.", key));
    }
  }
  AdRequest read;
  if (!isAdRequest) return read;

  // The loop above has already refused a device id that is no text, so only an absent or empty one
  // is left to catch here.
  read.deviceId = (*body)["deviceId"].TryString().value_or("");
  if (read.deviceId.empty()) return refuse("\"deviceId\" is missing.");
  if (read.deviceId.size() > kMaxDeviceId) return refuse("\"deviceId\" is longer than a device's id.");
  // The limit counts the entries as listed, before the set merges duplicates.
  const std::optional<ArrayList> installed = (*body)["installedApps"].TryList();
  if (!installed || installed->size() > kMaxInstalledApps) return refuse("\"installedApps\" is no list of apps.");
  for (const JsonValue& app : *installed) {
    if (!app.IsString()) return refuse("\"installedApps\" is no list of apps.");
    read.installedApps.insert(app.AsString());
  }
  const JsonValue& progress = (*body)["userProgress"];
  // A number written as text is refused, as IsNumber is asked first. The range test below is
  // negated as a whole so that NaN, which fails both comparisons, is refused too; 12.0 passes and
  // 12.5 does not.
  const std::optional<double> number = progress.IsNumber() ? progress.TryDouble() : std::nullopt;
  // The range comes first: a number beyond an int's has no whole part to compare with.
  if (!number || !(*number >= 0 && *number <= kMaxProgress) || *number != std::floor(*number)) {
    return refuse("\"userProgress\" is no level number.");
  }
  // The cast loses nothing: the number is whole and at most kMaxProgress.
  read.userProgress = static_cast<int>(*number);
  return read;
}

std::string CreativeUrl(const Service& service, const std::string& name) {
  return fmt::format("{}{}{}", service.origin, kFilePrefix, name);
}

// The first game of that name wins; a game without a name matches nothing.
std::optional<Hashtable> FindGame(const ArrayList& games, const std::string& name) {
  for (const JsonValue& game : games) {
    if (game["name"].TryString() == name) return game.AsMap();
  }
  return std::nullopt;
}

// The two orientations of a campaign's pictures, each with its size, or nothing when a file is missing or no picture.
std::optional<Hashtable> PictureAsset(const Service& service, const std::string& campaign, const Hashtable& pictures) {
  Hashtable asset;
  for (const std::string orientation : {"portrait", "landscape"}) {
    // A missing member becomes "", which ReadCreative turns down, so a campaign with only one
    // orientation gets no asset at all.
    const std::string name = pictures[orientation].TryString().value_or("");
    const auto bytes = ReadCreative(service, name);
    // The size comes from the file itself at each request, so a replaced picture needs no change
    // in the document.
    const auto size = bytes ? PictureSize(*bytes) : std::nullopt;
    if (!size) return std::nullopt;
    asset.Set(orientation, Hashtable{{"id", fmt::format("{}-{}", campaign, orientation)},
                                     {"url", CreativeUrl(service, name)},
                                     {"name", name},
                                     {"resolution", Hashtable{{"width", size->first}, {"height", size->second}}}});
  }
  return asset;
}

// The baked clip's two films, with the length and size that the bake wrote beside them.
std::optional<Hashtable> VideoAsset(const Service& service, const std::string& campaign, const std::string& clip) {
  const auto factsText = ReadCreative(service, clip + ".json");
  if (!factsText) return std::nullopt;
  const Hashtable facts = ParseJson(*factsText).AsMap();
  Hashtable asset;
  for (const std::string orientation : {"portrait", "landscape"}) {
    // A clip "intro" needs three files: intro.json, intro_portrait.ogv and intro_landscape.ogv.
    const std::string name = fmt::format("{}_{}.ogv", clip, orientation);
    const Hashtable film = facts[orientation].AsMap();
    // The films are only looked up, not read, unlike the pictures; their size and length come from
    // the facts.
    if (!IsPlainFileName(name) || !std::filesystem::exists(service.settings.assetFolder / kFolder / name)) {
      return std::nullopt;
    }
    asset.Set(
        orientation,
        Hashtable{{"id", fmt::format("{}-{}", campaign, orientation)},
                  {"url", CreativeUrl(service, name)},
                  {"name", name},
                  {"duration", film["duration"].AsInt()},
                  {"resolution", Hashtable{{"width", film["width"].AsInt()}, {"height", film["height"].AsInt()}}}});
  }
  return asset;
}

// The ad as the game reads it, or nothing when one of its files is not there.
std::optional<Hashtable> AdOf(const Service& service, const Hashtable& campaign, const ArrayList& games) {
  const std::string id = campaign["id"].AsString();
  const auto game = FindGame(games, campaign["game"].AsString());
  if (!game) return std::nullopt;
  Hashtable ad{{"campaignId", id},
               {"packageName", (*game)["packageName"]},
               {"schemeUrl", (*game)["schemeUrl"]},
               {"adjustToken", (*game)["tracker"]},
               {"iTunesConnectId", (*game)["iTunesConnectId"]},
               {"adjustCreativeName", campaign["creativeName"]}};
  // Pictures are required, while the clip and the button may be left out. Once a campaign names
  // one of those, though, its files must be there or the whole ad is dropped.
  const auto pictures = PictureAsset(service, id, campaign["pictures"].TryMap().value_or(Hashtable()));
  if (!pictures) return std::nullopt;
  ad.Set("assetImage", *pictures);
  if (const auto clip = campaign["clip"].TryString()) {
    const auto video = VideoAsset(service, id, *clip);
    if (!video) return std::nullopt;
    ad.Set("assetVideo", *video);
  }
  if (const auto button = campaign["button"].TryString()) {
    // The bytes are read only to make sure that the button is a picture; the ad carries just its
    // URL.
    const auto bytes = ReadCreative(service, *button);
    if (!bytes || !PictureSize(*bytes)) return std::nullopt;
    ad.Set("buttonImageUrl", CreativeUrl(service, *button));
  }
  return ad;
}

Response GetConfig(Service& service, const Request& request) {
  if (auto refused = CheckSigned(service, request)) return *refused;
  // Nothing in the body shapes the configuration, so it is read only for the refusal that it may
  // bring.
  const auto read = ReadBody(request, false);
  if (const auto* refused = std::get_if<Response>(&read)) return *refused;
  const Hashtable document = service.Document(std::string(kDocument));
  ArrayList apps;
  ArrayList hub;
  for (const JsonValue& game : document["games"].TryList().value_or(ArrayList())) {
    apps.Add(Hashtable{{"packageName", game["packageName"]}, {"schemeUrl", game["schemeUrl"]}});
    hub.Add(Hashtable{{"name", game["name"]},
                      {"iconUrl", CreativeUrl(service, game["icon"].AsString())},
                      {"packageName", game["packageName"]},
                      {"schemeUrl", game["schemeUrl"]},
                      {"facebookAppId", game["facebookAppId"]},
                      {"iTunesConnectId", game["iTunesConnectId"]},
                      {"adjustTrackerToken", game["tracker"]}});
  }
  return Answer({{"clientConfiguration", document["clientConfiguration"].TryMap().value_or(Hashtable())},
                 {"availableApps", apps},
                 {"hub", hub}});
}

// Of the campaigns of its kind that the device may still get, the one that it got least recently.
Response RequestAd(Service& service, std::string type, const Request& request) {
  if (auto refused = CheckSigned(service, request)) return *refused;
  const auto read = ReadBody(request, true);
  if (const auto* refused = std::get_if<Response>(&read)) return *refused;
  const AdRequest& asked = std::get<AdRequest>(read);

  const Hashtable document = service.Document(std::string(kDocument));
  const ArrayList games = document["games"].TryList().value_or(ArrayList());
  std::optional<Hashtable> chosen;
  int64_t chosenLast = 0;
  for (const JsonValue& campaign : document["campaigns"].TryList().value_or(ArrayList())) {
    if (campaign["type"].TryString() != type) continue;
    if (campaign["fromProgress"].TryInt().value_or(0) > asked.userProgress) continue;
    const auto game = FindGame(games, campaign["game"].TryString().value_or(""));
    if (!game || asked.installedApps.contains((*game)["packageName"].AsString())) continue;
    // SQLite yields 1 or 0 for `delivered > ?`, so the sum counts the last day's deliveries. An
    // aggregate without GROUP BY returns one row even when none match, which is why the result is
    // dereferenced unchecked. COALESCE then gives 0 and -1, and -1 ranks an undelivered campaign
    // ahead of the delivered ones.
    const Hashtable past = *service.database.FindOne(
        "SELECT COALESCE(SUM(delivered > ?), 0) AS recent, COALESCE(MAX(delivered), -1) AS last "
        "FROM crosspromo_deliveries WHERE device = ? AND campaign = ?",
        {service.Now() - kDay, asked.deviceId, campaign["id"]});
    if (past["recent"].AsInt() >= kDeliveriesPerDay) continue;
    const int64_t last = past["last"].AsLong();
    // On a tie the campaign listed earlier stays: with last deliveries of 500, -1 and -1, the
    // second is chosen. The test comes before AdOf so that files are read only for a campaign that
    // would win.
    if (chosen && last >= chosenLast) continue;
    auto ad = AdOf(service, campaign.AsMap(), games);
    // An ad with a missing file leaves the choice as it was, so another campaign can still be
    // served.
    if (!ad) continue;
    chosen = std::move(ad);
    chosenLast = last;
  }
  // With no campaign left the answer is a plain success without an ad, and no delivery is
  // recorded.
  if (!chosen) return Answer({});

  const std::string requestId = NewId();
  chosen->Set("requestId", requestId);
  // The delivery counts from this answer on, whether or not the ad is shown. The values follow the
  // column order of CREATE TABLE, as the statement names no columns.
  service.database.Run("INSERT INTO crosspromo_deliveries VALUES (?, ?, ?, ?, ?)",
                       {requestId, asked.deviceId, chosen->At("campaignId"), type, service.Now()});
  return Answer(*chosen);
}

Response SendCreative(const Service& service, const Request& request) {
  const std::string name = request.path.substr(kFilePrefix.size());
  // ReadCreative would refuse such a name too, but then a bad name could not be told from a
  // missing file.
  if (!IsPlainFileName(name)) return {.status = 400, .body = "That is no file name."};
  std::optional<std::string> bytes;
  // The work done unlocked touches only locals and the settings; keep database calls out of it.
  service.Unlocked([&] { bytes = ReadCreative(service, name); });
  if (!bytes) return {.status = 404, .body = "There is no such file."};
  // The endings are compared by exact case, so "a.PNG" goes out as application/octet-stream.
  const std::string type = name.ends_with(".png")   ? "image/png"
                           : name.ends_with(".jpg") ? "image/jpeg"
                           : name.ends_with(".ogv") ? "video/ogg"
                                                    : "application/octet-stream";
  return {.contentType = type, .body = *std::move(bytes)};
}

// The attribution service's trackers: one for the games' store clicks, one for the ads' impressions. A token that
// names none of the maker's games is unknown to it.
Response Track(Service& service, std::string kind, std::string prefix, const Request& request) {
  const std::string token = request.path.substr(prefix.size());
  bool known = false;
  for (const JsonValue& game : service.Document(std::string(kDocument))["games"].TryList().value_or(ArrayList())) {
    // An empty token is ruled out first, or it would match a game whose tracker is an empty text.
    known = known || (!token.empty() && game["tracker"].TryString() == token);
  }
  if (!known) return {.status = 404, .body = "There is no such tracker."};
  // A key that the request leaves out is stored as an empty text, not as NULL.
  std::array<std::string, kTrackedKeys.size()> values;
  for (size_t index = 0; index < kTrackedKeys.size(); ++index) {
    const auto found = request.query.find(kTrackedKeys[index]);
    if (found == request.query.end()) continue;
    if (found->second.size() > kMaxTrackedValue) {
      return {.status = 400,
              .body = fmt::format("\"{}\" is longer than {} bytes.", kTrackedKeys[index], kMaxTrackedValue)};
    }
    values[index] = found->second;
  }
  const int64_t now = service.Now();
  // Clicks and impressions are counted apart, so 30 clicks leave the impressions of that address
  // untouched. A refused request adds no row and so does not prolong the wait.
  const int recent = service.database
                         .FindOne(
                             "SELECT COUNT(*) AS count FROM crosspromo_tracking WHERE address = ? AND kind = ? "
                             "AND received > ?",
                             {request.address, kind, now - 60})
                         ->At("count")
                         .AsInt();
  if (recent >= kMaxTrackedAMinute) {
    return {.status = 429, .body = "Too many from this address; wait a minute.", .headers = {{"Retry-After", "60"}}};
  }
  // The columns are named because `address` is added to the table after its creation.
  service.database.Run(
      "INSERT INTO crosspromo_tracking (kind, token, campaign, adgroup, creative, advertising_id, request_id, "
      "campaign_id, package_name, device_id, received, address) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {kind, token, values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7], now,
       request.address});
  return {.body = "OK"};
}

}  // namespace

void AddCrossPromotionEndpoints(Service& service) {
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS crosspromo_deliveries (request_id TEXT PRIMARY KEY, device, campaign, type, "
      "delivered INTEGER)");
  service.database.Run("CREATE INDEX IF NOT EXISTS crosspromo_by_device ON crosspromo_deliveries (device, campaign)");
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS crosspromo_tracking (kind, token, campaign, adgroup, creative, advertising_id, "
      "request_id, campaign_id, package_name, device_id, received INTEGER)");
  // A table of an older service does not know where each came from.
  if (service.database.Query("SELECT 1 FROM pragma_table_info('crosspromo_tracking') WHERE name = 'address'").empty()) {
    // A table created just above lacks the column too, so new and old databases take the same
    // path. Rows from before get NULL, which no address equals, and stay out of the count in
    // Track.
    service.database.Run("ALTER TABLE crosspromo_tracking ADD COLUMN address TEXT");
  }
  // This must follow the ALTER TABLE, since the index names the added column.
  service.database.Run(
      "CREATE INDEX IF NOT EXISTS crosspromo_tracking_by_address ON crosspromo_tracking (address, kind, received)");
  // The handlers hold a reference to the service, which must therefore outlive its routes.
  service.Route("POST", "/api/ad/config-v3", std::bind_front(GetConfig, std::ref(service)));
  service.Route("POST", "/api/ad/interstitial/request-v3",
                std::bind_front(RequestAd, std::ref(service), "interstitial"));
  service.Route("POST", "/api/ad/rewarded/request-v3", std::bind_front(RequestAd, std::ref(service), "rewarded"));
  service.Route("GET", std::string(kFilePrefix), std::bind_front(SendCreative, std::cref(service)));
  for (const std::string kind : {"click", "impression"}) {
    const std::string prefix = "/tracker/" + kind + "/";
    // std::bind_front copies `kind` and `prefix` into the handler, so it does not depend on the
    // loop's variables.
    service.Route("GET", prefix, std::bind_front(Track, std::ref(service), kind, prefix));
  }
}

}  // namespace tobrin::service
