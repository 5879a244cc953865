#include <fmt/format.h>

#include "base/date_time.h"
#include "base/diagnostics.h"
#include "base/files.h"
#include "base/hash.h"
#include "service/endpoints/endpoints.h"
#include "service/game_api.h"

// Gifts behind links that the makers post on social networks, standing in for their campaign server. Each campaign of
// content/service/EngagementRewards.yaml keeps its number of unclaimed links; a link's id is drawn from a cryptographic
// source and its prizes live only in its row, so a link can be neither guessed nor forged. A device claims at most
// one link of a campaign. No network publishes them here: the links are listed in engagement-links.txt of the
// service's folder.
namespace tobrin::service {
namespace {

constexpr std::string_view kDocument = "Service/EngagementRewards";
constexpr std::string_view kLinksFile = "engagement-links.txt";
constexpr std::string_view kLinkPrefix = "vashtortobrinnomwick://engagement-reward/";
constexpr size_t kIdDigits = 32;
constexpr int kMaxPrize = 100'000;
constexpr int kMaxLinks = 1'000;
constexpr int64_t kDay = 24 * 60 * 60;

struct Campaign {
  std::string id;
  std::string network;
  ArrayList prizes;
  int links = 0;
  int64_t lasts = 0;
};

bool IsWholeNumberIn(const JsonValue* value, double lowest, double highest) {
  if (!value || !value->IsNumber()) return false;
  const auto number = value->TryDouble();
  return number && *number == static_cast<double>(static_cast<int64_t>(*number)) && *number >= lowest &&
         *number <= highest;
}

// A campaign as the document lists it, or nothing, with a warning, when it could hand out something it should not.
std::optional<Campaign> ReadCampaign(const JsonValue& entry) {
  const auto fields = entry.TryMap();
  const auto text = [&](std::string_view key) -> std::string {
    const JsonValue* value = fields ? fields->Find(key) : nullptr;
    return value && value->IsString() ? value->AsString() : std::string();
  };
  Campaign campaign{.id = text("id"), .network = text("network")};
  const auto refuse = [&](std::string_view why) {
    ReportWarning(fmt::format("The engagement campaign \"{}\" is not issued: {}", campaign.id, why));
    return std::nullopt;
  };
  if (campaign.id.empty() || campaign.network.empty()) return refuse("it needs an id and a network.");
  const JsonValue* links = fields->Find("links");
  const JsonValue* days = fields->Find("days");
  if (!IsWholeNumberIn(links, 1, kMaxLinks)) return refuse("its number of links is not 1 to 1,000.");
  if (!IsWholeNumberIn(days, 1, 3650)) return refuse("its number of days is not 1 to 3,650.");
  campaign.links = links->AsInt();
  campaign.lasts = days->AsLong() * kDay;
  const JsonValue* prizes = fields->Find("prizes");
  const auto list = prizes ? prizes->TryList() : std::nullopt;
  if (!list || list->empty()) return refuse("it has no prizes.");
  for (const JsonValue& prize : *list) {
    const auto item = prize.TryMap();
    const JsonValue* name = item ? item->Find("name") : nullptr;
    const JsonValue* gameEnum = item ? item->Find("gameEnum") : nullptr;
    if (!name || !name->IsString() || !gameEnum || !gameEnum->IsString() || gameEnum->AsString().empty()) {
      return refuse("a prize needs a name and a gameEnum.");
    }
    if (!IsWholeNumberIn(item->Find("amount"), 1, kMaxPrize)) return refuse("a prize amount is not 1 to 100,000.");
    campaign.prizes.Add(Hashtable{
        {"name", name->AsString()}, {"gameEnum", gameEnum->AsString()}, {"amount", item->At("amount").AsInt()}});
  }
  return campaign;
}

// The links in the service's folder, one a line with its campaign and state, newest last.
void WriteLinks(Service& service) {
  std::string text =
      "# Stand-in links of the engagement campaigns. No social network published them: they stand for the makers'\n"
      "# posts. Open one with ./play --open LINK. Each gives its campaign's prizes once, to one device.\n";
  const int64_t now = service.Now();
  for (const Hashtable& row : service.database.Query(
           "SELECT id, campaign, expires, claimed_by FROM engagement_rewards ORDER BY campaign, rowid")) {
    const char* state = !row["claimed_by"].IsNull()      ? "claimed"
                        : row["expires"].AsLong() <= now ? "expired"
                                                         : "unclaimed";
    text += fmt::format("{}{} {} {}\n", kLinkPrefix, row["id"].AsString(), row["campaign"].AsString(), state);
  }
  // Only a listing, written again at every start and claim: a disk that refuses it takes nothing from either, and it
  // need not wait for the disk.
  Guarded([&] { WriteFile(service.settings.dataFolder / kLinksFile, text, Durability::SurvivesCrash); });
}

// Tops every campaign up to its number of unclaimed links that have not expired.
void IssueLinks(Service& service) {
  const int64_t now = service.Now();
  const Hashtable document = service.Document(std::string(kDocument));
  const JsonValue* campaigns = document.Find("campaigns");
  for (const JsonValue& entry : campaigns ? campaigns->TryList().value_or(ArrayList()) : ArrayList()) {
    const auto campaign = ReadCampaign(entry);
    if (!campaign) continue;
    const int open = service.database
                         .FindOne(
                             "SELECT count(*) AS open FROM engagement_rewards WHERE campaign = ? AND "
                             "claimed_by IS NULL AND expires > ?",
                             {campaign->id, now})
                         ->At("open")
                         .AsInt();
    for (int issued = open; issued < campaign->links; ++issued) {
      service.database.Run(
          "INSERT INTO engagement_rewards (id, campaign, network, prizes, expires) VALUES (?, ?, ?, ?, ?)",
          {ToHex(SecureRandomBytes(kIdDigits / 2)), campaign->id, campaign->network, campaign->prizes,
           now + campaign->lasts});
    }
  }
  WriteLinks(service);
}

bool IsWellFormedId(const std::string& id) {
  return id.size() == kIdDigits && std::ranges::all_of(id, [](char digit) {
           return (digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f');
         });
}

// The reward that the body names: refused with -7 when its id is no text, and with NotFound when it is malformed,
// unknown or expired.
Hashtable NamedReward(Call& call) {
  const JsonValue* id = call.body.Find("rewardId");
  if (!id || !id->IsString()) throw Refusal(Code::InvalidOrMissingDataInBody, "\"rewardId\" is no text.");
  const auto row = IsWellFormedId(id->AsString())
                       ? call.database.FindOne("SELECT * FROM engagement_rewards WHERE id = ? AND expires > ?",
                                               {id->AsString(), call.service.Now()})
                       : std::nullopt;
  if (!row) throw Refusal(Code::NotFound, "There is no such reward.");
  return *row;
}

Hashtable GetReward(Call& call) {
  const Hashtable row = NamedReward(call);
  Hashtable reward{{"campaignId", row["campaign"]},
                   {"rewardId", row["id"]},
                   {"network", row["network"]},
                   {"prizes", ParseJson(row["prizes"].AsString())}};
  if (!row["claimed_by"].IsNull()) {
    reward.Set("claimedByDeviceId", row["claimed_by"]);
    reward.Set("claimedAt", DateTime::FromUnixSeconds(row["claimed_at"].AsLong()).ToIso8601());
  }
  return {{"reward", reward}};
}

// True to the device that holds the claim, also when it asks again because the first answer was lost.
Hashtable ClaimReward(Call& call) {
  const Hashtable row = NamedReward(call);
  if (!row["claimed_by"].IsNull()) return {{"claimed", row["claimed_by"].AsString() == call.deviceId}};
  const bool holdsAnother = call.database
                                .FindOne("SELECT 1 FROM engagement_rewards WHERE campaign = ? AND claimed_by = ?",
                                         {row["campaign"], call.deviceId})
                                .has_value();
  if (holdsAnother) return {{"claimed", false}};
  call.database.Run("UPDATE engagement_rewards SET claimed_by = ?, claimed_at = ? WHERE id = ?",
                    {call.deviceId, call.service.Now(), row["id"]});
  WriteLinks(call.service);
  return {{"claimed", true}};
}

}  // namespace

void AddEngagementEndpoints(Service& service) {
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS engagement_rewards (id TEXT PRIMARY KEY, campaign TEXT NOT NULL, network TEXT, "
      "prizes TEXT NOT NULL, expires INTEGER NOT NULL, claimed_by TEXT, claimed_at INTEGER)");
  // One claim of a campaign a device; unclaimed rows hold NULL, which never collides.
  service.database.Run(
      "CREATE UNIQUE INDEX IF NOT EXISTS engagement_rewards_claimant ON engagement_rewards (campaign, claimed_by)");
  IssueLinks(service);
  AddGameEndpoint(service, "/game/v1/engagement-reward/get", Signer::Device, GetReward);
  AddGameEndpoint(service, "/game/v1/engagement-reward/claim", Signer::Device, ClaimReward);
}

}  // namespace tobrin::service
