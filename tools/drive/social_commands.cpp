#include <fmt/format.h>

#include "accounts/account/account.h"
#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "events/leaderboards/leaderboard_scores.h"
#include "features/social/social_popups.h"
#include "playerdata/settings/common_settings.h"
#include "playerdata/settings/user_settings.h"
#include "sdk/social/desktop_social_network.h"
#include "service/endpoints/endpoints.h"
#include "service/server.h"
#include "social/app_requests/app_requests.h"

// The social network: how its stand-in SDK answers, what the made-up friends do, and who they are in the game.
namespace tobrin::drive {
namespace {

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

}  // namespace

views::ViewParameters SocialShareSample() {
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  const auto own = account ? account->GetCloudUser() : std::nullopt;
  const auto friends = account ? account->GetFriendsUsers() : std::nullopt;
  const events::CloudScore friendScore{
      .Leaderboard = 11, .Score = 8240, .UserId = friends && !friends->empty() ? friends->front().CloudId : "nobody"};
  const events::CloudScore ownScore{.Leaderboard = 11, .Score = 9120, .UserId = own ? own->CloudId : "me"};
  return views::ViewParameters(friendScore, 2, ownScore, 1, 11);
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
