/*
 * Checks how reward links are issued when the service starts, shown and claimed over two game
 * endpoints, and topped up at a later start. The fixture writes the campaigns into the asset
 * folder before the service is built, then a registered Phone makes the calls. Tests take link ids
 * straight from the table through Inspect, and judge a claim both by what the phone hears and by
 * the claimed_by column. The last one lets ten threads claim the same link at once.
 */
#include <fstream>
#include <thread>

#include "base/files.h"
#include "fixtures/base/fixtures.h"
#include "service/phone.h"
#include "service/service.h"

namespace tobrin::service {
namespace {

constexpr std::string_view kGet = "/game/v1/engagement-reward/get";
constexpr std::string_view kClaim = "/game/v1/engagement-reward/claim";

// Only beach-party has prizes the service accepts; greedy fails on a negative amount and huge on
// 100001. A campaign with such a prize gets no links at all.
constexpr std::string_view kCampaigns = R"({"campaigns": [
  {"id": "beach-party", "network": "Instagram", "links": 3, "days": 60,
   "prizes": [{"name": "Inventory", "gameEnum": "Coin", "amount": 300},
              {"name": "Inventory", "gameEnum": "PowerPieces", "amount": 2}]},
  {"id": "greedy", "network": "Facebook", "links": 3, "days": 60,
   "prizes": [{"name": "Inventory", "gameEnum": "Coin", "amount": -500}]},
  {"id": "huge", "network": "Facebook", "links": 3, "days": 60,
   "prizes": [{"name": "Inventory", "gameEnum": "Coin", "amount": 100001}]}]})";

// Returns its argument so it can stand in the service's initializer: the file is then on disk
// before the service starts.
std::filesystem::path WithCampaigns(const std::filesystem::path& assets) {
  WriteFile(assets / "Service" / "EngagementRewards.json", kCampaigns);
  return assets;
}

class EngagementEndpointsTest : public testing::Test {
 protected:
  EngagementEndpointsTest() { phone.Register(); }

  // Ordered by rowid so that an index names the same link on each call. Claimed and expired links
  // are not filtered out.
  std::vector<std::string> Links(const std::string& campaign) {
    std::vector<std::string> ids;
    for (const Hashtable& row :
         service.Inspect("SELECT id FROM engagement_rewards WHERE campaign = ? ORDER BY rowid", {campaign})) {
      ids.push_back(row["id"].AsString());
    }
    return ids;
  }
  std::vector<Hashtable> Claims() {
    return service.Inspect("SELECT id, claimed_by FROM engagement_rewards WHERE claimed_by IS NOT NULL");
  }
  std::string LinksFile() { return ReadFile(folder / "data" / "engagement-links.txt"); }

  // The service needs folder and now, and the phone needs the service, so this order must stay.
  TemporaryFolder folder;
  int64_t now = 1'800'000'000;
  Service service{{folder / "data", WithCampaigns(folder / "assets"),
                   [](std::string_view name) { return name == "SHARED_GAME_SECRET" ? "abcde" : "game"; },
                   [this] { return now; }}};
  Phone phone{service, "phone-1"};
};

TEST_F(EngagementEndpointsTest, IssuesUnguessableLinksOnlyForCampaignsWithSoundPrizes) {
  const auto links = Links("beach-party");
  ASSERT_EQ(links.size(), 3u);
  for (const std::string& id : links) {
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  }
  EXPECT_NE(links[0], links[1]);
  EXPECT_TRUE(Links("greedy").empty());
  EXPECT_TRUE(Links("huge").empty());

  const std::string file = LinksFile();
  EXPECT_TRUE(file.starts_with("#"));
  EXPECT_NE(file.find("No social network published them"), std::string::npos);
  EXPECT_NE(file.find("vashtortobrinnomwick://engagement-reward/" + links[0] + " beach-party unclaimed"),
            std::string::npos);
}

TEST_F(EngagementEndpointsTest, GetsAndClaimsOnceAndAnswersTheHolderAgain) {
  const std::string id = Links("beach-party")[0];
  const JsonValue got = phone.Call(std::string(kGet), {{"rewardId", id}});
  ASSERT_EQ(got["returnCode"].AsInt(), 0);
  EXPECT_EQ(got["reward"]["campaignId"].AsString(), "beach-party");
  EXPECT_EQ(got["reward"]["network"].AsString(), "Instagram");
  EXPECT_EQ(got["reward"]["prizes"].AsList()[0]["gameEnum"].AsString(), "Coin");
  EXPECT_EQ(got["reward"]["prizes"].AsList()[0]["amount"].AsInt(), 300);
  // The field appears only once the link is claimed; the later get finds it filled.
  EXPECT_FALSE(got["reward"].AsMap().Contains("claimedByDeviceId"));

  EXPECT_TRUE(phone.Call(std::string(kClaim), {{"rewardId", id}})["claimed"].AsBool());
  // A repeat whose first answer was lost.
  EXPECT_TRUE(phone.Call(std::string(kClaim), {{"rewardId", id}})["claimed"].AsBool());
  EXPECT_FALSE(phone.Call(std::string(kGet), {{"rewardId", id}})["reward"]["claimedByDeviceId"].AsString().empty());
  // The file follows the claim. The space before the last word keeps "unclaimed" from matching.
  EXPECT_NE(LinksFile().find(id + " beach-party claimed"), std::string::npos);

  Phone other{service, "phone-2"};
  other.Register();
  EXPECT_FALSE(other.Call(std::string(kClaim), {{"rewardId", id}})["claimed"].AsBool());
  // The device's second link of the campaign.
  EXPECT_FALSE(phone.Call(std::string(kClaim), {{"rewardId", Links("beach-party")[1]}})["claimed"].AsBool());
  ASSERT_EQ(Claims().size(), 1u);
  EXPECT_EQ(Claims()[0]["id"].AsString(), id);
}

TEST_F(EngagementEndpointsTest, RefusesBadIdentifiersOnBothEndpointsAndStoresNothing) {
  const std::string expired = Links("beach-party")[2];
  // Set to the current second: a link is dead as soon as expires equals now, not a second later.
  service.Inspect("UPDATE engagement_rewards SET expires = ? WHERE id = ?", {now, expired});
  // Right length and alphabet, so only the lookup can turn it down.
  const std::string neverIssued(32, 'a');
  for (const std::string_view path : {kGet, kClaim}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(phone.CodeOf(std::string(path), {{"rewardId", neverIssued}}), -404);
    EXPECT_EQ(phone.CodeOf(std::string(path), {{"rewardId", expired}}), -404);
    EXPECT_EQ(phone.CodeOf(std::string(path), {{"rewardId", "../../etc' OR 1=1 --"}}), -404);
    EXPECT_EQ(phone.CodeOf(std::string(path), {{"rewardId", Links("beach-party")[0].substr(1)}}), -404);
    // A wrong type or a missing field is -7; a string that names no live link is -404, whatever
    // its form.
    EXPECT_EQ(phone.CodeOf(std::string(path), {{"rewardId", 42}}), -7);
    EXPECT_EQ(phone.CodeOf(std::string(path), {}), -7);
  }
  EXPECT_TRUE(Claims().empty());
}

TEST_F(EngagementEndpointsTest, TopsCampaignsUpAtTheNextStart) {
  const std::string claimed = Links("beach-party")[0];
  ASSERT_TRUE(phone.Call(std::string(kClaim), {{"rewardId", claimed}})["claimed"].AsBool());
  now += 61 * 24 * 3600;  // the other two have expired
  // Shares the folder and the clock with the first service, so it finds the same links. Neither
  // the claimed link nor the two expired ones count towards the three, so three new ones are
  // issued.
  Service restarted{service.settings};
  const auto links = restarted.Inspect(
      "SELECT count(*) AS n FROM engagement_rewards WHERE campaign = 'beach-party' AND claimed_by IS NULL AND "
      "expires > ?",
      {now});
  EXPECT_EQ(links[0]["n"].AsInt(), 3);
  EXPECT_EQ(restarted.Inspect("SELECT claimed_by FROM engagement_rewards WHERE id = ?", {claimed}).size(), 1u);
}

TEST_F(EngagementEndpointsTest, TenDevicesClaimingOneRewardLeaveOneClaimantWhoAloneHearsTrue) {
  const std::string id = Links("beach-party")[0];
  std::vector<std::unique_ptr<Phone>> phones;
  for (int i = 0; i < 10; ++i) {
    phones.push_back(std::make_unique<Phone>(Phone{service, "racer-" + std::to_string(i)}));
    // Registered one after another beforehand, so that the threads race on the claim alone.
    phones.back()->Register();
  }
  // Ints, not bools: a std::vector of bool packs its elements into bits, so threads writing
  // neighbouring ones would race.
  std::vector<int> heardTrue(phones.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < phones.size(); ++i) {
    threads.emplace_back(
        [&, i] { heardTrue[i] = phones[i]->Call(std::string(kClaim), {{"rewardId", id}})["claimed"].AsBool(); });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(std::ranges::count(heardTrue, 1), 1);
  const auto claims = Claims();
  ASSERT_EQ(claims.size(), 1u);
  // The index of the one true answer is also that of its phone, which ties what was heard to the
  // stored claimant.
  const size_t winner = std::ranges::find(heardTrue, 1) - heardTrue.begin();
  const JsonValue got = phones[winner]->Call(std::string(kGet), {{"rewardId", id}});
  EXPECT_EQ(got["reward"]["claimedByDeviceId"].AsString(), claims[0]["claimed_by"].AsString());
}

}  // namespace
}  // namespace tobrin::service
