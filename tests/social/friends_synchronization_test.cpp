/*
 * Drives the friends' download against a fake cloud and checks what the cache, the stored record
 * and the synchronized event show afterwards. A test sets the cloud's reply with Answer, runs one
 * download to its end with Update, and then reads the cache. To stand for a restart it builds a
 * second system over the same preferences and gives it no download, so what that system knows came
 * from the stored record.
 */
#include "social/friends/friends_synchronization.h"

#include <gmock/gmock.h>

#include "boot/managers/manager_repository.h"
#include "cloud/api/user_settings.h"
#include "fixtures/cloud/fake_cloud.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frames.h"
#include "platform/storage/local_storage_string.h"
#include "playerdata/settings/common_settings.h"
#include "social/types.h"

namespace tobrin::social {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Two friends but settings for just one, so a check can tell the two lists apart by size. In a
// settings entry "_id" is the entry's own id and "userId" names the friend; the cache gives the
// latter as CloudId.
constexpr std::string_view kTwoFriends = R"({"returnCode": 0,
  "friends": [{"_id": "c-marina", "externalId": "101", "displayName": "Marina Seastrom", "accountType": "facebook",
               "authSecret": "hers alone", "pushEnabled": true},
              {"_id": "c-ollie", "externalId": "102", "displayName": "Ollie Kelpford", "accountType": "facebook"}],
  "settings": [{"_id": "s1", "userId": "c-marina", "publicSettings": {"at": 40, "vip": true}, "version": 7}]})";

std::vector<std::string> Names(const std::vector<cloud::CloudUser>& users) {
  std::vector<std::string> names;
  for (const cloud::CloudUser& user : users) names.push_back(user.DisplayName);
  return names;
}

class FriendsData : public testing::Test {
 protected:
  FriendsData() {
    RegisterSaveGameTypes();
    // The static makes the registration run once in the process, although the constructor runs for
    // each test.
    static const bool registered = (RegisterSocialTypes(TypeRegistry::Global()), true);
    (void)registered;
    cloud.hasUser = true;
    system.friendsEvents->FriendsAndSettingsSynchronized.Add(&listener, [this] { ++synchronized; });
  }

  FriendsSynchronizationSystem Build() {
    return FriendsSynchronizationSystemBuilder::Build(cloud.requestFactory, cloud.synchronizer);
  }
  void Answer(std::string_view body) { cloud.Answer<cloud::GetFriendsDataRequest>(std::string(body)); }
  void Update() { RunToEnd(system.friendsDataDownloader->UpdateFriendDataNow()); }
  std::string Stored() const { return platform::PlayerPrefsSignedString("UserSettings", "FriendData").Load(); }

  FakeCloud cloud;
  // Built from cloud's request factory and synchronizer, so it has to stay declared after cloud.
  FriendsSynchronizationSystem system = Build();
  Object listener;
  int synchronized = 0;
};

TEST_F(FriendsData, ADownloadKeepsWhoTheFriendsAreWithoutTheirSecretsAcrossARestart) {
  Answer(kTwoFriends);
  Update();
  EXPECT_EQ(synchronized, 1);
  const auto& users = system.friendsCache->GetFriendsCloudUser();
  ASSERT_THAT(Names(users), ElementsAre("Marina Seastrom", "Ollie Kelpford"));
  EXPECT_EQ(users[0].CloudId, "c-marina");
  EXPECT_EQ(users[0].ExternalId, "101");
  EXPECT_TRUE(users[0].PushEnabled);
  // The answer held both a secret and an account type for her, and neither may reach the cache.
  EXPECT_EQ(users[0].AuthSecret, "");
  EXPECT_EQ(users[0].AccountType, "");
  // The cache could drop the secret while the record still held it, so the stored text is searched
  // as well.
  EXPECT_EQ(Stored().find("hers alone"), std::string::npos);
  ASSERT_EQ(system.friendsCache->GetFriendsSettings().size(), 1u);
  EXPECT_EQ(system.friendsCache->GetFriendsSettings()[0].CloudId, "c-marina");
  EXPECT_EQ(system.friendsCache->GetFriendsSettings()[0].Version, 7);

  const FriendsSynchronizationSystem restarted = Build();
  EXPECT_THAT(Names(restarted.friendsCache->GetFriendsCloudUser()), ElementsAre("Marina Seastrom", "Ollie Kelpford"));
  EXPECT_EQ(restarted.friendsCache->GetFriendsSettings()[0].PublicSettings["at"], 40);
}

TEST_F(FriendsData, AFailureOrAnEmptyAnswerKeepsTheFriendsAndAnAnswerWithoutSettingsEmptiesThem) {
  Answer(kTwoFriends);
  Update();
  // No lists at all, two empty lists, an error code and text that is no JSON: each must leave the
  // two users and one settings entry of the first download.
  for (const std::string_view answer :
       {std::string_view(R"({"returnCode": 0})"),
        std::string_view(R"({"returnCode": 0, "friends": [], "settings": []})"),
        std::string_view(R"({"returnCode": -1, "errorInfo": "down"})"), std::string_view("garbage")}) {
    Answer(answer);
    Update();
    EXPECT_EQ(Names(system.friendsCache->GetFriendsCloudUser()).size(), 2u) << answer;
    EXPECT_EQ(system.friendsCache->GetFriendsSettings().size(), 1u) << answer;
  }
  cloud.servers.clear();
  Update();
  // Still the one event of the first download: neither the four answers nor the update without
  // servers raised another.
  EXPECT_EQ(synchronized, 1) << "nothing new was stored";

  // Here the friends are new and the "settings" key is missing, so both lists are replaced and
  // Marina's settings go with her.
  Answer(R"({"returnCode": 0, "friends": [{"_id": "c-nell", "externalId": "103", "displayName": "Nell Brinewick"}]})");
  Update();
  EXPECT_EQ(synchronized, 2);
  EXPECT_THAT(Names(system.friendsCache->GetFriendsCloudUser()), ElementsAre("Nell Brinewick"));
  EXPECT_THAT(system.friendsCache->GetFriendsSettings(), IsEmpty());
}

TEST_F(FriendsData, TheSynchronisationOfANewSessionDeliversWhatItFetched) {
  Answer(kTwoFriends);
  // The download runs as part of the cloud's own synchronization, which Build was given, and not
  // through UpdateFriendDataNow.
  cloud.SynchronizeAndDeliver();
  EXPECT_EQ(system.friendsCache->GetFriendsCloudUser().size(), 2u);
  EXPECT_EQ(synchronized, 1);
}

TEST_F(FriendsData, AResetEmptiesBothListsAndTheStoredRecord) {
  Answer(kTwoFriends);
  Update();
  system.friendsDataDownloader->ResetData();
  EXPECT_THAT(system.friendsCache->GetFriendsCloudUser(), IsEmpty());
  EXPECT_THAT(system.friendsCache->GetFriendsSettings(), IsEmpty());
  EXPECT_EQ(synchronized, 1) << "a reset is not news";
  // A reset that emptied just the memory would show here, as the second system would read the old
  // friends back.
  const FriendsSynchronizationSystem restarted = Build();
  EXPECT_THAT(restarted.friendsCache->GetFriendsCloudUser(), IsEmpty());
  EXPECT_THAT(restarted.friendsCache->GetFriendsSettings(), IsEmpty());
}

TEST_F(FriendsData, AStoredFriendWithoutASocialIdIsGoneAfterARestartButTheirSettingsStay) {
  // Of the three, "a" has an empty social id and "c" has none, so "b" alone is read back. The
  // settings of "a" stay, because they are not matched against the friends that were kept.
  platform::PlayerPrefsSignedString("UserSettings", "FriendData")
      .Save(R"({"friendsUsers": [{"_id": "a", "externalId": ""}, {"_id": "b", "externalId": "7"}, {"_id": "c"}],
                "friendsSettings": [{"_id": "a", "publicSettings": {"at": 3}, "version": 1}]})");
  const FriendsSynchronizationSystem restarted = Build();
  ASSERT_EQ(restarted.friendsCache->GetFriendsCloudUser().size(), 1u);
  EXPECT_EQ(restarted.friendsCache->GetFriendsCloudUser()[0].CloudId, "b");
  EXPECT_EQ(restarted.friendsCache->GetFriendsSettings().size(), 1u);

  // A record that does not parse counts as no friends and does not stop the system from being
  // built.
  platform::PlayerPrefsSignedString("UserSettings", "FriendData").Save("not json");
  EXPECT_THAT(Build().friendsCache->GetFriendsCloudUser(), IsEmpty());
}

// The store keeps "commonPublic" flat in its tables, and a friend's table is kept as the friend's game wrote it.
TEST_F(FriendsData, AFriendsPublicSettingsReadThroughTheStoresFormatAndATableThatDoesNotReadIsAbsent) {
  // One friend for each way to read: "flat" is well formed, "odd" has the wrong types, "none" has
  // no settings, and the level of "huge" is past 2147483647, the largest signed 32-bit value; cut
  // to 32 bits it would turn into -2.
  Answer(R"({"returnCode": 0,
    "friends": [{"_id": "flat", "externalId": "1"}, {"_id": "odd", "externalId": "2"}, {"_id": "none", "externalId": "3"},
                {"_id": "huge", "externalId": "4"}],
    "settings": [{"_id": "s1", "userId": "flat", "publicSettings": {"at": 40, "vip": true}},
                 {"_id": "s2", "userId": "odd", "publicSettings": {"at": "forty", "vip": [1]}},
                 {"_id": "s4", "userId": "huge", "publicSettings": {"at": 4294967294, "vip": true}}]})");
  Update();
  ManagerRepository repository;
  // The store is handed no cache directly, so the friends' cache is registered before anything is
  // read through it.
  repository.Register<cloud::IFriendsCache>(system.friendsCache);
  const SaveGame game;
  const auto read = [&](std::string id) {
    return game.store->GetFriendSettings<playerdata::PublicUserSettings>(cloud::CloudUser{.CloudId = id});
  };
  const auto flat = read("flat");
  ASSERT_TRUE(flat);
  // "at" is read into LatestUnlockedLevel and "vip" into UserIsVip.
  EXPECT_EQ(flat->LatestUnlockedLevel, 40);
  EXPECT_TRUE(flat->UserIsVip);
  EXPECT_FALSE(read("odd"));
  EXPECT_FALSE(read("huge"));
  EXPECT_FALSE(read("none"));
  EXPECT_FALSE(read("stranger"));
}

}  // namespace
}  // namespace tobrin::social
