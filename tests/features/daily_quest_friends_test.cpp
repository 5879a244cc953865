#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "accounts/account/account.h"
#include "boot/managers/manager_repository.h"
#include "cloud/user/friends.h"
#include "engine/assets/resources.h"
#include "features/celebrations/celebration_manager.h"
#include "features/dailyquests/badge_manager.h"
#include "features/dailyquests/daily_quest_dot.h"
#include "features/dailyquests/daily_quest_manager.h"
#include "features/dailyquests/daily_quest_view.h"
#include "features/types.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/progression/fake_progression.h"
#include "fixtures/social/fake_facebook_cache.h"
#include "fixtures/ui/feature_views.h"
#include "fixtures/ui/ui_fixture.h"
#include "map/avatar/map_avatar.h"
#include "map/types.h"
#include "progression/progression_fixture.h"
#include "puzzle/game_events.h"
#include "social/facebook/facebook_cache.h"
#include "social/portraits/portraits.h"

namespace tobrin::features {
namespace {

// The network has a picture of the friends it was given one of, and none of the others.
struct Pictures final : social::IPortraitLoader {
  Routine LoadPortrait(std::string facebookId, social::PortraitCallback callback) override {
    const auto found = pictures.find(facebookId);
    if (found == pictures.end()) {
      callback("Error loading portrait", nullptr);
    } else {
      callback(std::nullopt, found->second);
    }
    co_return;
  }
  Routine LoadPortraitUrl(std::string, social::PortraitCallback callback) override {
    callback("Error loading portrait", nullptr);
    co_return;
  }
  std::map<std::string, std::shared_ptr<Texture>> pictures;
};

// Signed in to the social network, looking at friends.
struct SignedIn final : map::MapAvatar::IDataRetriever {
  std::optional<cloud::CloudUser> GetCachedMe() const override { return std::nullopt; }
  std::optional<std::string> GetCloudDeviceId() const override { return "device"; }
  bool IsSocialSessionValid() const override { return true; }
  std::optional<std::string> GetCachedSocialUserId() const override { return "100001"; }
  bool IsPlayerVIP() const override { return false; }
  bool GetVIPStatusForCloudUser(const std::optional<cloud::CloudUser>&) const override { return false; }
};

class DailyQuestFriends : public UiFixture {
 protected:
  DailyQuestFriends() {
    RegisterFeaturesTypes(TypeRegistry::Global());
    map::RegisterMapTypes(TypeRegistry::Global());
    repository.Register<social::IPortraitLoader>(loader);
    root = SceneObject::Create("Avatars");
  }

  // A friend's pin from the game's own template, showing that friend as the quest screen does.
  Ref<DailyQuestFriendAvatar> Pin(const std::string& socialId) {
    const Ref<SceneObject> object =
        Resources::Require<Template>("DailyQuests/DailyQuestFriendAvatar")->Instantiate(*root);
    cloud::CloudUser user;
    user.CloudId = "cloud" + socialId;
    user.ExternalId = socialId;
    object->GetComponent<map::MapAvatar>()->Initialize(std::make_shared<SignedIn>(), user, std::nullopt);
    return object->GetComponent<DailyQuestFriendAvatar>();
  }

  // The depths of what the pin draws, nearest the viewer first.
  static std::vector<float> Drawn(const DailyQuestFriendAvatar& pin) {
    std::vector<float> depths;
    for (const auto& part : pin.Owner().Children()) {
      if (part->IsActiveInHierarchy()) depths.push_back(part->Position().z);
    }
    std::ranges::sort(depths);
    return depths;
  }

  static std::shared_ptr<Texture> Face(const DailyQuestFriendAvatar& pin) {
    const auto quad = pin.portrait ? pin.portrait->GetComponent<UITextureQuad>() : nullptr;
    const auto material = quad ? quad->GetMaterial() : nullptr;
    return material ? material->mainTexture : nullptr;
  }

  ManagerRepository repository;
  std::shared_ptr<Pictures> loader = std::make_shared<Pictures>();
};

// Friends who have done as many quests stand at one dot. The first there shows whole, with her picture: no friend
// behind her, whose network has only a silhouette, is drawn over her face, nor lends her a crown.
TEST_F(DailyQuestFriends, TheFirstFriendOnADotShowsHerPictureAndNoneBehindHerIsDrawn) {
  const auto marina = std::make_shared<Texture>();
  loader->pictures["100011"] = marina;
  const Ref<DailyQuestFriendAvatar> first = Pin("100011"), behind = Pin("100014");
  const Vec3 dot(-235, -190, -8);
  first->StandAt(dot, false);
  behind->StandAt(dot, true);
  Step(3);

  EXPECT_EQ(Face(*first), marina);
  EXPECT_TRUE(first->portrait->IsActiveInHierarchy());
  EXPECT_TRUE(first->Owner().IsActiveInHierarchy());
  EXPECT_FALSE(behind->Owner().IsActiveInHierarchy());
  EXPECT_EQ(first->Owner().Position(), dot);
}

// One who has come further walks on in front of whoever stands at either dot, and stays in front once there.
TEST_F(DailyQuestFriends, AFriendWhoWalksOnIsDrawnWholeInFrontOfTheOneWhoStandsThere) {
  const Ref<DailyQuestFriendAvatar> standing = Pin("100011"), walker = Pin("100012");
  const Vec3 from(-135, -190, -8), to(-235, -190, -8);
  standing->StandAt(to, false);
  walker->WalkFrom(from, to);
  ASSERT_TRUE(walker->shouldMoveToNext);
  walker->StartMove(0, nullptr);
  Step(60);

  EXPECT_FLOAT_EQ(walker->Owner().Position().x, to.x);
  const std::vector<float> front = Drawn(*walker), back = Drawn(*standing);
  ASSERT_FALSE(front.empty());
  ASSERT_FALSE(back.empty());
  EXPECT_LT(front.back(), back.front()) << "a part of the friend who stands there is drawn over the walker's pin";
}

// The friends of a player signed in to the social network, with the number of quests that each one's game says.
struct Friends final : accounts::IAccount, social::FakeFacebookCache, cloud::IFriendsCache {
  void Add(const std::string& id, int completedQuests) {
    users.push_back({.CloudId = "cloud" + id, .ExternalId = id});
    settings.push_back({.CloudId = "cloud" + id, .PublicSettings = Hashtable{{"ldq", completedQuests}}});
  }

  bool HasValidCloudDevice() const override { return true; }
  std::optional<std::string> CloudDeviceCountryCode() const override { return std::nullopt; }
  std::optional<std::vector<cloud::CloudUser>> GetFriendsUsers() const override { return users; }
  const std::vector<cloud::CloudUser>& GetFriendsCloudUser() const override { return users; }
  const std::vector<cloud::UserSettingsForCloudUser>& GetFriendsSettings() const override { return settings; }

  std::vector<cloud::CloudUser> users;
  std::vector<cloud::UserSettingsForCloudUser> settings;
};

// The quest screen from its template, over a chain that has begun, for a player with friends.
class DailyQuestViewFriends : public FeatureViewsFixture {
 protected:
  DailyQuestViewFriends() {
    map::RegisterMapTypes(TypeRegistry::Global());
    progression::RegisterLevelTypes();
    DailyQuestConfig chain{.InUse = true, .LevelRequiredForDailyQuests = 9};
    chain.DayItems.resize(DailyQuestManager::TOTAL_DAILY_QUESTS, {.Coins = 10});
    configuration.SetConfig(chain);
    progress.unlocked = 10;
    manager->ResetIfFirstTime();
    repository.Register(std::shared_ptr<DailyQuestManager>(manager));
    repository.Register<accounts::IAccount>(friends);
    repository.Register<social::IFacebookCache>(friends);
    repository.Register<cloud::IFriendsCache>(friends);
    repository.Register<playerdata::IUserSettings>(save.store);
    repository.Register<economy::IInventoryManager>(save.inventory.inventoryManager);
    repository.Register<social::IPortraitLoader>(std::make_shared<Pictures>());
  }

  DailyQuestView& Open() {
    Build("template: Views/DailyQuestView");
    DailyQuestView& view = Get<DailyQuestView>();
    view.LoadedFromPool({});
    root->SendMessage("ViewWillAppear");
    return view;
  }

  // Where the screen puts a pin at that dot: the dot's place at the depth of the player's avatar.
  static Vec3 Place(const DailyQuestView& view, int dot) {
    Vec3 place = view.Dots().at(static_cast<size_t>(dot))->GetAvatarLocation();
    place.z = view.avatar->Owner().Position().z;
    return place;
  }

  // The friends' pins, in the order of their ids.
  static std::vector<Ref<DailyQuestFriendAvatar>> Pins(const DailyQuestView& view) {
    std::vector<Ref<DailyQuestFriendAvatar>> pins;
    for (const auto& child : view.avatar->Owner().Parent()->Children()) {
      if (const Ref<DailyQuestFriendAvatar> pin = child->GetComponent<DailyQuestFriendAvatar>()) pins.push_back(pin);
    }
    return pins;
  }

  const ClockAt clock{DateTime(2026, 3, 10, 12, 0, 0, DateTimeKind::Utc)};
  FreshPreferences freshPreferences;
  ManagerRepository repository;
  std::shared_ptr<puzzle::GameEventManager> events = puzzle::GameEventManager::CreateInstance();
  FakeConfiguration configuration;
  progression::FakeLevelDatabases databases{"LLLLLLLLLLLLLLLLLLLL"};
  progression::FakeMainProgression progress;
  BadgeManager badges;
  CelebrationManager celebrations;
  SaveGame save;
  std::shared_ptr<DailyQuestManager> manager =
      std::make_shared<DailyQuestManager>(nullptr, badges, celebrations, *events, databases, progress, *save.store,
                                          save.Facade(), ConfigGetter<DailyQuestConfig>(configuration));
  std::shared_ptr<Friends> friends = std::make_shared<Friends>();
};

// A friend who has come further since the last opening walks on from the dot before and gives the player a coin; one
// seen for the first time at the start stands there and gives nothing. A number that no game of ours writes, below the
// first dot or beyond the last, puts its friend on the first dot.
TEST_F(DailyQuestViewFriends, FriendsWhoCameFurtherWalkOnAndTheirCoinIsPaidWithTheirProgress) {
  manager->SetPersistedFriendsCompletedQuest(std::map<std::string, int>{{"100011", 7}, {"100014", 99}});
  friends->Add("100011", 8);
  friends->Add("100012", 0);
  friends->Add("100013", INT_MIN);
  friends->Add("100014", 99);
  friends->Add("100015", 100);
  const int coins = save.Facade().Coins();
  DailyQuestView& view = Open();

  const std::vector<Ref<DailyQuestFriendAvatar>> pins = Pins(view);
  ASSERT_EQ(pins.size(), 5u);
  const Vec3 front(0, 0, -4);
  const struct {
    bool walks;
    Vec3 at, to;
  } expected[] = {
      {true, Place(view, 7) + front, Place(view, 8) + front}, {false, Place(view, 0), {}},
      {true, Place(view, 0) + front, Place(view, 0) + front}, {false, Place(view, 0), {}},
      {true, Place(view, 0) + front, Place(view, 0) + front},
  };
  for (size_t pin = 0; pin < pins.size(); ++pin) {
    EXPECT_EQ(pins[pin]->Owner().Position(), expected[pin].at) << pin;
    EXPECT_EQ(pins[pin]->nextPos, expected[pin].to) << pin;
  }
  EXPECT_EQ(save.Facade().Coins(), coins + 3);
  Step(240);
  for (size_t pin = 0; pin < pins.size(); ++pin) {
    EXPECT_EQ(pins[pin]->Owner().Position(), expected[pin].walks ? expected[pin].to : expected[pin].at) << pin;
  }
  EXPECT_THAT(
      manager->PersistedFriendsCompletedQuest(),
      testing::ElementsAre(testing::Pair("100011", 8), testing::Pair("100012", 0), testing::Pair("100013", INT_MIN),
                           testing::Pair("100014", 99), testing::Pair("100015", 100)));
}

// Tobrin stands on the dot of the quest to play, over it, where the friends stand beside theirs. A dot's number hides
// while a pin covers it: the dots that Tobrin walked over on the head start's way and the one that a friend walked
// on from show theirs again.
TEST_F(DailyQuestViewFriends, TobrinStandsOnTheCurrentDotAndTheNumbersUnderPinsHide) {
  manager->SetPersistedFriendsCompletedQuest(std::map<std::string, int>{{"100011", 7}, {"100012", 12}});
  friends->Add("100011", 8);
  friends->Add("100012", 12);
  DailyQuestView& view = Open();
  Step(900);
  const int current = manager->GetCompletedQuestNumber();
  ASSERT_GT(current, 0);
  const Vec3 dot = view.Dots().at(static_cast<size_t>(current))->Owner().Position();
  const Vec3 tobrin = view.avatar->Owner().Position();
  EXPECT_EQ(Vec2(tobrin.x, tobrin.y), Vec2(dot.x, dot.y));
  EXPECT_NE(Vec2(tobrin.x, tobrin.y), Vec2(Place(view, current).x, Place(view, current).y));
  for (const Ref<DailyQuestDot>& each : view.Dots()) {
    ASSERT_TRUE(each->number) << each->DayId;
    const bool covered = each->DayId == current || each->DayId == 8 || each->DayId == 12;
    EXPECT_EQ(each->number->IsActiveSelf(), !covered) << each->DayId;
  }
}

}  // namespace
}  // namespace tobrin::features
