#include <fstream>
#include <sstream>

#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "engine/scene/time.h"
#include "features/engagement/engagement_rewards.h"
#include "sdk/activity/desktop_activity.h"
#include "service/server.h"

namespace tobrin::drive {
namespace {

// The first link of the campaign that the service lists as unclaimed, from the file that it writes.
std::string UnclaimedLink(const Driver& driver, const std::string& campaign) {
  std::ifstream links(driver.options.dataFolder / "service" / "engagement-links.txt");
  if (!links) throw CommandError("The service has issued no gift links (it runs only without --offline).");
  for (std::string line; std::getline(links, line);) {
    std::istringstream words(line);
    std::string link, linkCampaign, state;
    if (line.starts_with('#') || !(words >> link >> linkCampaign >> state)) continue;
    if (linkCampaign == campaign && state == "unclaimed") return link;
  }
  throw CommandError("The campaign \"" + campaign + "\" has no unclaimed link.");
}

}  // namespace

// `open URL` opens the game with a link, as a tap on it outside the game would; `link CAMPAIGN` opens an unclaimed
// gift link of that campaign. The dump key `rewards` lists the stored gift links, "ID" or "ID sent" once a claim went
// out for it (null before the boot has made them).
void AddEngagementCommands(Driver& driver) {
  driver.AddCommand("open URL",
                    [](const Arguments& arguments) { sdk::DesktopActivity::DeliverIntent(arguments.Text(0)); });
  driver.AddCommand("link CAMPAIGN", [&driver](const Arguments& arguments) {
    sdk::DesktopActivity::DeliverIntent(UnclaimedLink(driver, arguments.Text(0)));
  });
  // For the views that come up only sometimes, such as a claim that a kill may have left for the next start.
  driver.AddCommand("maybe VIEW CONTROL [SECONDS]", [&driver](const Arguments& arguments) {
    const double seconds = arguments.Count() > 2 ? arguments.Number(2) : 5;
    for (int frames = RoundToInt(seconds / Time::kFrame); frames > 0; --frames) {
      if (ViewTakingInput() == arguments.Text(0)) {
        const std::string& control = arguments.Text(1);
        return driver.Execute("tap " + (arguments.IsQuoted(1) ? "\"" + control + "\"" : control));
      }
      driver.Step();
    }
  });
  driver.AddDumpKey("rewards", [] {
    const auto* rewards = ManagerRepository::Find<features::IEngagementRewards>();
    if (!rewards) return JsonValue();
    ArrayList listed;
    for (const auto& entry : rewards->GetRewardIdentifiers()) {
      listed.Add(entry.RewardIdentifier + (entry.ClaimSent ? " sent" : ""));
    }
    return JsonValue(listed);
  });
}

// The dump key `claims`: the campaign of every gift link that the service has given out.
void AddEngagementClaimsDumpKey(Driver& driver, std::shared_ptr<service::Server> server) {
  driver.AddDumpKey("claims", [server] {
    ArrayList claims;
    for (const Hashtable& row : server->service.Inspect(
             "SELECT campaign, claimed_by FROM engagement_rewards WHERE claimed_by IS NOT NULL ORDER BY claimed_at")) {
      claims.Add(row["campaign"].AsString());
    }
    return JsonValue(claims);
  });
}

}  // namespace tobrin::drive
