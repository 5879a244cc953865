#include <fmt/format.h>

#include "accounts/account/account.h"
#include "base/files.h"
#include "base/json.h"
#include "base/text.h"
#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "engine/assets/resources.h"
#include "engine/overlay/system_overlay.h"
#include "events/leaderboards/leaderboard_scores.h"
#include "features/social/friend_selection.h"
#include "features/social/share_views.h"
#include "features/social/social_popups.h"
#include "playerdata/settings/common_settings.h"
#include "playerdata/settings/user_settings.h"
#include "sdk/social/desktop_social_network.h"
#include "service/endpoints/endpoints.h"
#include "service/server.h"
#include "social/app_requests/app_requests.h"
#include "social/portraits/portraits.h"

// The social network: how its stand-in SDK answers, what the made-up friends do, and who they are in the game.
namespace tobrin::drive {
namespace {

// How long the stand-in's sheet takes to come up, and the declined sign-in to end.
constexpr double kSheetSeconds = 0.5;
// The places of the comparison's two scores.
constexpr int kSampleFriendRank = 2;
constexpr int kSampleOwnRank = 1;

std::shared_ptr<sdk::DesktopSocialNetwork> StandInNetwork() {
  const auto network = sdk::DesktopSocialNetwork::Installed();
  if (!network) throw CommandError("There is no stand-in social network.");
  return network;
}

// "Marina Seastrom level 40 vip", one for each friend whom the cloud knows.
JsonValue DescribeFriends() {
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  const auto* settings = ManagerRepository::Find<playerdata::IUserSettings>();
  if (!account) return {};
  ArrayList described;
  for (const cloud::CloudUser& user : account->GetFriendsUsers().value_or(std::vector<cloud::CloudUser>{})) {
    const auto table = settings ? settings->GetFriendSettings<playerdata::PublicUserSettings>(user) : nullptr;
    std::string line = user.DisplayName;
    if (table) line += fmt::format(" level {}{}", table->LatestUnlockedLevel, table->UserIsVip ? " vip" : "");
    described.Add(line);
  }
  return described;
}

// "life from Marina", one for each request in the inbox, in its order.
JsonValue DescribeInbox() {
  const auto* repository = ManagerRepository::Find<social::IAppRequestRepository>();
  if (!repository) return {};
  ArrayList described;
  for (const social::AppRequest& request : repository->GetAllAppRequests()) {
    const auto& data = request.Data();
    described.Add(fmt::format("{} from {}", data ? data->Type : "?", data ? data->FromName : "?"));
  }
  return described;
}

// The people of the stand-in network who play, as the gallery shows them to a player whom nobody has signed in: the
// friend's record and the name of their portrait, which the service would serve.
struct SamplePerson {
  cloud::ExternalUser user;
  std::string picture;
};

std::vector<SamplePerson> SamplePeople(std::string_view list) {
  std::vector<SamplePerson> people;
  const auto text = TryReadFile(Resources::Folder() / "Service/SocialNetwork.json");
  if (!text) return people;
  for (const JsonValue& person : ParseJson(*text)[list].TryList().value_or(ArrayList())) {
    if (list == "friends" && !person["plays"].TryBool().value_or(false)) continue;
    people.push_back(
        {.user = {.DisplayName = person["name"].AsString(), .Id = person["id"].AsString(), .AccountType = "facebook"},
         .picture = person["picture"].TryString().value_or("")});
  }
  return people;
}

void ShowSamplePortrait(const Ref<UITextureQuad>& quad, const std::string& picture) {
  if (!quad || picture.empty()) return;
  const auto texture = Resources::Load<Texture>("Pictures/" + picture);
  if (!texture) return;
  quad->SetTexture(texture);
  quad->SetColor(Color::White());
}

bool SignedIn() {
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  return account && account->HasValidExternalUser();
}

// The friends who play, ticked, each with their face.
void FillFriendSelection(Driver& driver, const Ref<features::FacebookSelectFriendsAndRequestView>& view) {
  // The sign-in that the screen asks for first is declined, as a player without an account would.
  driver.Wait(kSheetSeconds);
  while (const auto sheet = SystemOverlay::CurrentSheet()) {
    SystemOverlay::Dismiss(sheet);
    if (sheet->onAnswer) sheet->onAnswer(std::nullopt);
  }
  driver.Wait(kSheetSeconds);
  if (!view) return;
  const std::vector<SamplePerson> people = SamplePeople("friends");
  std::vector<cloud::ExternalUser> friends;
  for (const SamplePerson& person : people) friends.push_back(person.user);
  view->ShowFriends(std::move(friends));
  for (const Ref<features::FacebookFriendSelectItem>& row :
       view->Owner().GetComponentsInChildren<features::FacebookFriendSelectItem>()) {
    const auto person = std::ranges::find(people, row->user->Id, [](const SamplePerson& it) { return it.user.Id; });
    const auto widget = row->portrait ? row->portrait->GetComponent<social::FacebookPortraitWithProgress>() : nullptr;
    if (person == people.end() || !widget) continue;
    widget->Load(nullptr, "");  // stops the load that would find nobody
    ShowSamplePortrait(widget->portrait, person->picture);
  }
}

// A row that knows nobody, with the first name and face of one of the people.
void FillShareRow(const Ref<features::LevelFriendShareItem>& row, const SamplePerson& person, int rank, bool mine) {
  if (!row || row->cloudUser) return;
  if (row->nameLabel)
    row->nameLabel->SetText(fmt::format("{}. {}", rank, base::Split(person.user.DisplayName, ' ')[0]));
  if (row->meRoot) row->meRoot->SetActive(mine);
  ShowSamplePortrait(row->portraitQuad, person.picture);
}

// The names that a hostile player could give themselves: 8 MiB of letters, one letter under 40,000 combining marks,
// and bytes that are no UTF-8 between letters; anything else as it is written.
std::string HostileName(std::string_view kind) {
  if (kind == "long") return std::string(8 << 20, 'W');
  if (kind == "marks") return "Z" + Replace(std::string(40'000, '.'), ".", "\u0301");
  if (kind == "broken") return Replace(std::string(4096, '.'), ".", "Ab\xFF\xC3(\xE2\x82");
  return std::string(kind);
}

// The made-up friend whose name starts with `name` takes `rivalName` wherever the service shows them: on the social
// network, in their cloud user and the requests that they sent, with a score on the leaderboards of the first 200
// levels, in a seeded opponent's place in each competition of the signed-in player's, first of all, and with a life
// sent to the player.
void PlantRival(service::Service& service, std::string_view name, const std::string& rivalName) {
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  const auto own = account ? account->GetCloudUser() : std::nullopt;
  if (!own) throw CommandError("A rival needs a signed-in player to meet.");
  // Found by the name that the network ships with, whatever an earlier rival made of it.
  const std::vector<SamplePerson> people = SamplePeople("friends");
  const auto shipped = std::ranges::find_if(
      people, [&](const SamplePerson& person) { return ToLower(person.user.DisplayName).starts_with(ToLower(name)); });
  if (name.empty() || shipped == people.end()) {
    throw CommandError(fmt::format("{} is no friend who plays.", name));
  }
  Hashtable network = service.Document("Service/SocialNetwork");
  std::optional<Hashtable> person;
  for (const JsonValue& candidate : network["friends"].TryList().value_or(ArrayList())) {
    if (candidate["id"].TryString() == shipped->user.Id) person = candidate.AsMap();
  }
  if (!person) throw CommandError(fmt::format("The service does not know {}.", name));
  const std::string id = (*person)["id"].AsString();
  const std::string firstName = Split((*person)["name"].AsString(), ' ').front();
  person->Set("name", rivalName);
  service.ReplaceDocument("Service/SocialNetwork", network);

  const auto user = service.Inspect("SELECT id FROM users WHERE account_type = 'facebook' AND external_id = ?", {id});
  if (user.empty()) throw CommandError(fmt::format("{} has no cloud user.", name));
  const std::string rival = user.front()["id"].AsString();
  service.Inspect("UPDATE users SET name = ? WHERE id = ?", {rivalName, rival});
  service.Inspect(
      "UPDATE social_requests SET data = json_set(data, '$.s', ?1), message = ?1 || substr(message, length(?2) + 1) "
      "WHERE sender = ?3",
      {Split(rivalName, ' ').front(), firstName, id});
  // And a life for the player, as the friend's own client would send it.
  if (const auto token = StandInNetwork()->CurrentAccessToken()) {
    const std::string first = Split(rivalName, ' ').front();
    service.Inspect(
        "INSERT INTO social_requests VALUES (?, ?, ?, 'life', ?, ?, '', 'send', '', ?, 0)",
        {"rival-" + service::NewId(), id, token->userId,
         WriteJson(Hashtable{{"c", rival}, {"t", "life"}, {"s", first}}), first + " sent you a gift.", service.Now()});
  }
  for (int leaderboard = 0; leaderboard <= 200; ++leaderboard) {
    service.Inspect("INSERT OR REPLACE INTO leaderboard_scores VALUES (?, ?, ?)", {rival, leaderboard, 100'000});
  }
  for (const Hashtable& group :
       service.Inspect("SELECT kind, group_id FROM competition_entries WHERE user = ?", {own->CloudId})) {
    service.Inspect(
        "UPDATE competition_entries SET user = ?1, seed = NULL, stars = 99, level = 99, scored_at = 0 WHERE rowid = "
        "(SELECT rowid FROM competition_entries WHERE kind = ?2 "
        "AND group_id = ?3 AND user = '' LIMIT 1) AND NOT EXISTS (SELECT 1 FROM competition_entries WHERE kind = ?2 "
        "AND group_id = ?3 AND user = ?1)",
        {rival, group["kind"], group["group_id"]});
  }
  for (const Hashtable& tournament :
       service.Inspect("SELECT tournament FROM tournament_entries WHERE user = ?", {own->CloudId})) {
    service.Inspect(
        "UPDATE tournament_entries SET user = ?1, seed = NULL WHERE id = (SELECT id FROM tournament_entries WHERE "
        "tournament = ?2 AND seed IS NOT NULL LIMIT 1) AND NOT EXISTS (SELECT 1 FROM tournament_entries WHERE "
        "tournament = ?2 AND user = ?1)",
        {rival, tournament["tournament"]});
    for (int level = 0; level < 6; ++level) {
      service.Inspect(
          "INSERT OR REPLACE INTO tournament_scores SELECT id, ?, 99999, 0 FROM tournament_entries WHERE tournament = "
          "? "
          "AND user = ?",
          {level, tournament["tournament"], rival});
    }
  }
}

}  // namespace

void FillSocialSample(Driver& driver, const views::UIViewState& shown) {
  if (SignedIn()) return;
  if (const auto selection = shown.View().As<features::FacebookSelectFriendsAndRequestView>()) {
    return FillFriendSelection(driver, selection);
  }
  // The first friend who plays, second, under the first account, as the sample's scores rank them.
  const auto share = shown.View().As<features::FacebookShareBeatAFriendView>();
  if (!share) return;
  const std::vector<SamplePerson> friends = SamplePeople("friends");
  const std::vector<SamplePerson> accounts = SamplePeople("accounts");
  if (!friends.empty()) FillShareRow(share->friendItem, friends.front(), kSampleFriendRank, false);
  if (!accounts.empty()) FillShareRow(share->user, accounts.front(), kSampleOwnRank, true);
}

views::ViewParameters SocialShareSample() {
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  const auto own = account ? account->GetCloudUser() : std::nullopt;
  const auto friends = account ? account->GetFriendsUsers() : std::nullopt;
  const events::CloudScore friendScore{
      .Leaderboard = 11, .Score = 8240, .UserId = friends && !friends->empty() ? friends->front().CloudId : "nobody"};
  const events::CloudScore ownScore{.Leaderboard = 11, .Score = 9120, .UserId = own ? own->CloudId : "me"};
  return views::ViewParameters(friendScore, kSampleFriendRank, ownScore, kSampleOwnRank, 11);
}

void AddSocialCommands(Driver& driver, std::shared_ptr<service::Server> server) {
  driver.AddCommand("social ask|allow|cancel|fail|none|expire", [server](const Arguments& arguments) {
    const std::string& word = arguments.Text(0);
    if (word == "expire") {
      // As a player who removes the game from their account elsewhere: every token stops working.
      if (!server) throw CommandError("Offline, there is no social network to expire the token at.");
      server->service.Inspect("UPDATE social_tokens SET revoked = 1");
      return;
    }
    const auto answer = sdk::SocialAnswerNamed(word);
    if (!answer) throw CommandError("The stand-in social network answers ask, allow, cancel, fail or none.");
    StandInNetwork()->SetAnswer(*answer);
  });
  driver.AddCommand("friend NAME sends TYPE", [server](const Arguments& arguments) {
    if (!server) throw CommandError("Offline, no friend can send anything.");
    if (arguments.Count() != 3 || arguments.Text(1) != "sends") throw CommandError("friend NAME sends TYPE");
    const auto token = StandInNetwork()->CurrentAccessToken();
    if (!token) throw CommandError("Nobody is signed in to the social network.");
    if (!service::SendAsFriend(server->service, arguments.Text(0), token->userId, arguments.Text(2))) {
      throw CommandError(fmt::format("{} is no friend who plays, or has sent a {} that waits unclaimed.",
                                     arguments.Text(0), arguments.Text(2)));
    }
  });
  // The service keeps the network's people, the rival among them, in a document of its own memory, which is no more
  // the game's than its database is.
  const auto planted = std::make_shared<int64_t>(0);
  if (server) {
    driver.stats.serviceHeapBytes = [database = driver.stats.serviceHeapBytes, planted] {
      return (database ? database() : 0) + *planted;
    };
  }
  driver.AddCommand("rival NAME named long|marks|broken|\"TEXT\"", [server, planted](const Arguments& arguments) {
    if (!server) throw CommandError("Offline, there are no rivals.");
    if (arguments.Count() != 3 || arguments.Text(1) != "named") throw CommandError("rival NAME named TEXT");
    const std::string name = HostileName(arguments.Text(2));
    PlantRival(server->service, arguments.Text(0), name);
    *planted = static_cast<int64_t>(name.size());
  });
  // Whether the map's next session start would offer to play with friends, and to send them lives.
  driver.AddDumpKey("friendsPopups", []() -> JsonValue {
    const auto* notifications = ManagerRepository::Find<features::FacebookNotificationManager>();
    if (!notifications) return {};
    return Hashtable{{"playWithFriends", notifications->playWithFriends->ShouldShowPopup()},
                     {"sendLives", notifications->sendLivesToFriends->ShouldShowPopup()}};
  });
  driver.AddDumpKey("friends", DescribeFriends);
  driver.AddDumpKey("inbox", DescribeInbox);
}

}  // namespace tobrin::drive
