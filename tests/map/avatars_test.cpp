/*
 * Runs the map's avatar controller on a made-up map and checks where it puts the player's and the
 * friends' avatars. The fixture wires the controller to a Retriever, and tests steer it by
 * changing the farthest level or the friends' dots there and then calling an update. Locking the
 * position holds the player's avatar back for a walk. The tests cover the ways out of that state:
 * a walk that ends, a walk that is stopped, and the end of the start-up sequence.
 */
#include <map>
#include <memory>
#include <vector>

#include <gmock/gmock.h>

#include "boot/fibers/fiber.h"
#include "fixtures/engine/test_content.h"
#include "map/avatar/map_avatar_controller.h"
#include "map/types.h"
#include "ui/input/ui_camera.h"
#include "views/dialogs/stock_views.h"
#include "views/view_fixture.h"

namespace tobrin::map {
namespace {

// Friends, each on the dot that the test gives.
struct Friends final : MapAvatarController::IAvatarsInfoProvider {
  // The count follows dots, so a test sets the number of friends by assigning that one vector.
  int GetAvatarsCount() const override { return static_cast<int>(dots.size()); }
  int GetDotIndexForAvatar(int index) const override { return dots[static_cast<size_t>(index)]; }
  int GetAvatarFramePrefabIndex() const override { return 7; }  // beyond the list: the first template
  int GetExtraAvatarFramePrefabIndex() const override { return 0; }
  std::optional<cloud::CloudUser> GetCloudUser(int) const override { return std::nullopt; }
  std::optional<std::string> GetDeviceId(int) const override { return std::nullopt; }
  std::vector<int> dots;
};

// Dots alternate from the left half of the screen to the right, 200 apart upwards.
struct Retriever final : MapAvatarController::IDataRetriever {
  std::optional<cloud::CloudUser> GetCachedMe() const override { return std::nullopt; }
  std::optional<std::string> GetCloudDeviceId() const override { return "device"; }
  bool IsSocialSessionValid() const override { return false; }
  std::optional<std::string> GetCachedSocialUserId() const override { return std::nullopt; }
  bool IsPlayerVIP() const override { return false; }
  bool GetVIPStatusForCloudUser(const std::optional<cloud::CloudUser>&) const override { return false; }
  Ref<SceneObject> GetAvatarRoot() const override { return root; }
  int GetFarthestUnlockedLevel() const override { return farthest; }
  bool CanShowOtherAvatars() const override { return true; }
  AnimationCurve GetMovementCurve() const override { return AnimationCurve::Linear(0, 0, 1, 1); }
  std::vector<std::shared_ptr<MapAvatarController::IAvatarsInfoProvider>> GetAvatarsList() const override {
    // The same shared object each time, so dots assigned after Initialize still reach the
    // controller.
    return {friends};
  }
  Vec3 GetDotPosition(int dotIndex) const override {
    // Even dots are at x -100 and odd ones at 100: dot 0 is at (-100, 0), dot 1 at (100, 200) and
    // dot 3 at (100, 600).
    return {dotIndex % 2 == 0 ? -100.f : 100.f, 200.f * static_cast<float>(dotIndex), 0};
  }

  Ref<SceneObject> root;
  int farthest = 0;
  std::shared_ptr<Friends> friends = std::make_shared<Friends>();
};

class Avatars : public ViewFixture {
 protected:
  Avatars() {
    RegisterMapTypes(TypeRegistry::Global());
    // A cast to a reference throws if the library is not the test one, so no test goes on without
    // its templates.
    auto& content = dynamic_cast<TestContent&>(Resources::Library());
    const auto avatar = content.AddTemplate("Test/Avatar",
                                            "size: [80, 118]\nMapAvatar: {portrait: Face}\n"
                                            "children: {Face: {size: 60}}");
    const auto marker = content.AddTemplate("Test/Extra",
                                            "size: [40, 40]\nExtraAvatar: {playerCount: Count}\n"
                                            "children: {Count: {label: \"+0\"}}");
    view = Manager().ShowView<views::MessageBoxView>("Map", "", "OK").View();
    StepUntilIdle();
    retriever->root = SceneObject::Create("Content", &view->Owner());
    const Ref<SceneObject> object = SceneObject::Create("Avatars", &view->Owner());
    controller = object->AddComponent<MapAvatarController>();
    controller->playerAvatarPrefab = avatar;
    controller->otherAvatarPrefabs = {avatar};
    controller->extraAvatarPrefabs = {marker};
    controller->Initialize(retriever);
    // The farthest level is still 0 here, so every test begins with the player's avatar beside dot
    // 0.
    controller->UpdatePlayerAvatar(-1);
  }

  Vec3 Player() const { return controller->PlayerAvatar()->Owner().LocalPosition(); }
  MapAvatar::BackgroundSide Side() const { return controller->PlayerAvatar()->Side(); }

  Ref<views::UIView> view;
  std::shared_ptr<Retriever> retriever = std::make_shared<Retriever>();
  Ref<MapAvatarController> controller;
};

TEST_F(Avatars, TheAvatarStandsOnTheSideOfItsDotTowardsTheMiddleOfTheScreen) {
  // The avatar stands 80 from its dot towards x 0: -100 becomes -20 for dot 0, and 100 becomes 20
  // for dot 1, where the side flips too.
  EXPECT_EQ(Player(), Vec3(-20, 0, -150));
  EXPECT_EQ(Side(), MapAvatar::BackgroundSide::Right);
  retriever->farthest = 1;
  controller->UpdatePlayerAvatar(-1);
  EXPECT_EQ(Player(), Vec3(20, 200, -150));
  EXPECT_EQ(Side(), MapAvatar::BackgroundSide::Left);
}

TEST_F(Avatars, TheEndOfTheStartUpSequenceReleasesALockThatNoWalkEnded) {
  controller->LockPlayerAvatarPositionUntilAnimation();
  retriever->farthest = 3;
  controller->UpdatePlayerAvatar(-1);
  EXPECT_EQ(Player(), Vec3(-20, 0, -150));  // the walk was to bring it there, and never came

  // Ending the sequence drops the lock and places the avatar anew without another update call: dot
  // 3 gives 100 - 80 = 20 across and 3 * 200 = 600 up.
  controller->StartupSequenceEnded();
  EXPECT_FALSE(controller->IsPlayerAvatarPositionLocked());
  EXPECT_EQ(Player(), Vec3(20, 600, -150));
}

TEST_F(Avatars, AStoppedWalkGivesTheInputBackAndTheEndOfTheSequencePlacesTheAvatar) {
  controller->LockPlayerAvatarPositionUntilAnimation();
  retriever->farthest = 1;
  // The test steps this fiber itself, so it can halt the walk at a chosen frame.
  boot::Fiber walk(boot::FiberBucket::Manual);
  walk.Start(controller->MoveAvatar(0, 1, controller->PlayerAvatar()));
  for (int frame = 0; frame < 50; ++frame) walk.Step(), Step();  // past the start wait, half-way up
  EXPECT_TRUE(UICamera::InputDisabled());
  EXPECT_TRUE(controller->IsAvatarAnimating(*controller->PlayerAvatar()));
  // Stopping the walk has to hand the input back by itself, since the rest of the walk will not
  // run. The walking mark stays until the sequence ends.
  walk.Terminate();
  EXPECT_FALSE(UICamera::InputDisabled());

  controller->UpdatePlayerAvatar(-1);
  EXPECT_NE(Player(), Vec3(20, 200, -150));  // still marked as walking, so left where it stopped
  controller->StartupSequenceEnded();
  EXPECT_FALSE(controller->IsAvatarAnimating(*controller->PlayerAvatar()));
  EXPECT_EQ(Player(), Vec3(20, 200, -150));
}

TEST_F(Avatars, AWalkEndsBesideTheNewDotAndUnlocksThePosition) {
  controller->LockPlayerAvatarPositionUntilAnimation();
  retriever->farthest = 1;
  boot::Fiber walk(boot::FiberBucket::Manual);
  walk.Start(controller->MoveAvatar(0, 1, controller->PlayerAvatar()));
  // Each turn advances the walk, then the frame. The 400 is only a bound for a walk that hangs:
  // Step turns false when the walk is over, and the check below tells the two apart.
  for (int frame = 0; frame < 400 && walk.Step(); ++frame) Step();
  EXPECT_TRUE(walk.IsTerminated());
  EXPECT_EQ(Player(), Vec3(20, 200, -150));
  EXPECT_EQ(Side(), MapAvatar::BackgroundSide::Left);
  // StartupSequenceEnded is not called here, so it is the finished walk that released the lock.
  EXPECT_FALSE(controller->IsPlayerAvatarPositionLocked());
  EXPECT_FALSE(UICamera::InputDisabled());
}

TEST_F(Avatars, FriendsOnOneDotStandSideBySideUpToTheLimitAndTheRestOnlyCount) {
  // Drawn at three quarters of the 80 that the template is wide.
  controller->otherAvatarPrefabs = {
      dynamic_cast<TestContent&>(Resources::Library()).AddTemplate("Test/Friend", "template: Test/Avatar\nscale: .75")};
  controller->MaxAllowedAvatarsPerDot = 3;
  // Five friends against a limit of 3 leave 5 - 3 = 2 for the marker's text. Dot 5 is on the
  // right, so the row grows to the left, 80 * .75 = 60 at a time.
  retriever->friends->dots = {5, 5, 5, 5, 5};
  // Refreshing twice shows that the second pass replaces the first one's avatars rather than
  // adding to them.
  for (int refresh = 0; refresh < 2; ++refresh) controller->UpdateOtherAvatars(-1);

  const std::vector<Ref<SceneObject>>& made = controller->OtherAvatars();
  ASSERT_EQ(made.size(), 4u);  // three avatars, then the marker
  const float x = made[0]->Position().x;
  EXPECT_FLOAT_EQ(made[1]->Position().x - x, -60);  // as wide as they are drawn, away from the middle
  EXPECT_FLOAT_EQ(made[2]->Position().x - x, -120);
  EXPECT_FLOAT_EQ(made[3]->Position().x - x, -180);  // and the marker beside the last
  const Ref<ExtraAvatar> marker = made[3]->GetComponent<ExtraAvatar>();
  ASSERT_TRUE(marker);
  EXPECT_EQ(marker->playerCount->Text(), "+2");
  EXPECT_TRUE(made[3]->IsActiveSelf());
  Step();  // the first refresh's objects go at the end of the frame
  EXPECT_EQ(retriever->root->Find("friendAvatarRoot")->ChildCount(), 4);
}

TEST_F(Avatars, WithoutMergingFriendsShrinkAndStepAsideEachLessThanTheLast) {
  // The limit keeps its default here. Beside dot 3, on the right, the second friend stands 45 to
  // the left of the first and the third 35 further, 80 in all, at a scale of 0.8.
  retriever->friends->dots = {3, 3, 3};
  controller->UpdateOtherAvatars(-1);
  const std::vector<Ref<SceneObject>>& made = controller->OtherAvatars();
  ASSERT_EQ(made.size(), 3u);
  const float x = made[0]->Position().x;
  EXPECT_FLOAT_EQ(made[1]->Position().x - x, -45);
  EXPECT_FLOAT_EQ(made[2]->Position().x - x, -80);
  EXPECT_NEAR(made[2]->LocalScale().x, 0.8f, 1e-5);
}

}  // namespace
}  // namespace tobrin::map
