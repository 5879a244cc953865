#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "boot/managers/manager_repository.h"
#include "engine/assets/resources.h"
#include "features/dailyquests/daily_quest_dot.h"
#include "features/types.h"
#include "fixtures/ui/ui_fixture.h"
#include "map/avatar/map_avatar.h"
#include "map/types.h"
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

}  // namespace
}  // namespace tobrin::features
