/*
 * Posts input events to a queue and checks what each frame then reports of them, and casts rays at
 * flat boxes to check which are hit and in what order. Events count only once BeginFrame has taken
 * them in, so the tests post first, begin a frame and then ask. Input is static and keeps its
 * state from one test to the next, whereas the ray tests build their boxes anew in a frame
 * fixture.
 */
#include "engine/input/box_collider.h"
#include "engine/render/clip_rect.h"
#include "fixtures/engine/frame_fixture.h"

namespace tobrin {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(Input, TwoQuickClicksAreBothSeenWhereTheyHappened) {
  // Both clicks are queued before a frame begins. A frame must stop after the first, or the second
  // move would overwrite the place where the first click happened.
  for (const Vec2 point : {Vec2(1, 1), Vec2(2, 2)}) {
    Input::Post(PointerMoved{point});
    Input::Post(PointerButton{.down = true});
    Input::Post(PointerButton{.down = false});
  }
  for (const Vec2 point : {Vec2(1, 1), Vec2(2, 2)}) {
    Input::BeginFrame();
    EXPECT_EQ(Input::MousePosition(), point);
    // Press and release fall in one frame: both edges are reported, yet the button is no longer
    // held.
    EXPECT_TRUE(Input::GetMouseButtonDown(0) && Input::GetMouseButtonUp(0) && !Input::GetMouseButton(0));
  }
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0));
}

TEST(Input, TheGameHearsTheReleaseOfItsPressUnderAnOverlay) {
  Input::Post(PointerButton{.down = true});
  Input::BeginFrame();
  Input::ReleaseAll();
  // The area runs from -10 to 10 on both axes and so covers the pointer. It may keep new presses
  // from the game, but not the release of one the game has seen.
  Input::BeginFrame({.area = {-10, -10, 20, 20}});
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

// What the player begins while the screen shows an older picture is dropped to its end, even one that ends once the
// screen is the game's again; what he held before, he lets go of as ever.
TEST(Input, WhatIsBegunWhileTheScreenIsBehindIsDroppedToItsEnd) {
  // Button 1 and finger 7 begin before the screen falls behind, so their ends must still come
  // through.
  Input::Post(PointerButton{.button = 1, .down = true});
  Input::Post(Touch{7, {}, TouchPhase::Began});
  Input::BeginFrame();
  Input::SetScreenBehind(true);
  Input::Post(PointerButton{.down = true});
  Input::Post(KeyChanged{KeyCode::Space, true});
  Input::Post(TextTyped{"a"});
  Input::Post(WheelTurned{1});
  Input::Post(Touch{8, {}, TouchPhase::Began});
  Input::Post(Touch{9, {}, TouchPhase::Began});
  Input::Post(PointerButton{.button = 1, .down = false});
  Input::Post(Touch{7, {}, TouchPhase::Ended});
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetMouseButton(0) || Input::GetMouseButtonDown(0) || Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::InputString().empty());
  EXPECT_EQ(Input::ScrollWheel(), 0);
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  ASSERT_EQ(Input::Touches().size(), 1u);
  EXPECT_EQ(Input::Touches()[0].fingerId, 7);

  Input::SetScreenBehind(false);
  // These ends come when the screen is current again, but their beginnings were dropped, so the
  // game must not hear them either.
  Input::Post(PointerButton{.down = false});
  Input::Post(KeyChanged{KeyCode::Space, false});
  Input::Post(Touch{8, {}, TouchPhase::Ended});
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0) || Input::GetKeyUp(KeyCode::Space));
  EXPECT_THAT(Input::Touches(), IsEmpty());
  // A finger whose end never came touches anew.
  Input::Post(Touch{9, {}, TouchPhase::Began});
  Input::BeginFrame();
  EXPECT_EQ(Input::Touches().size(), 1u);
  Input::Post(PointerButton{.down = true});
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // The button is still down here; letting go and taking one more frame keeps it out of later
  // tests.
  Input::ReleaseAll();
  Input::BeginFrame();
}

class Raycasts : public FrameTest {
 protected:
  // Each box reaches 10 to either side and 5 up and down from its centre, so (9, 4) lies inside
  // and (9, 6) outside.
  static Ref<SceneObject> AddBox(std::string name, float z, const Ref<SceneObject>& parent = nullptr) {
    const Ref<SceneObject> box = SceneObject::Create(std::move(name), parent);
    box->SetLocalPosition({0, 0, z});
    box->AddComponent<BoxCollider>()->size = {20, 10, 0};
    return box;
  }

  static std::vector<std::string> Hits(Vec2 point, float range = kEndlessRay, LayerMask layers = kAllLayers) {
    const Ray ray{.origin = {point, -100}};
    std::vector<std::string> names;
    for (const RaycastHit& hit : RaycastAll(ray, range, layers)) names.push_back(hit.object->name);
    // Each call also holds Raycast to the first result of RaycastAll, or to none when the list is
    // empty.
    const auto nearest = Raycast(ray, range, layers);
    EXPECT_EQ(nearest ? nearest->object->name : "", names.empty() ? "" : names.front());
    return names;
  }
};

TEST_F(Raycasts, FindWhatIsOnTopFirst) {
  const auto far = AddBox("far", 5), panel = AddBox("panel", 0), near = AddBox("near", -5), later = AddBox("later", 0);
  AddBox("child", 0, panel);
  // At equal depth the later sibling comes before the earlier one, and a child before its parent.
  EXPECT_THAT(Hits({9, 4}), ElementsAre("near", "later", "child", "panel", "far"));
  EXPECT_THAT(Hits({9, 6}), IsEmpty());
  // From z = -100 a range of 99 ends at z = -1: it reaches "near" at -5 but not the boxes at 0.
  EXPECT_THAT(Hits({}, 99), ElementsAre("near"));

  far->SetLayer(40);
  EXPECT_THAT(Hits({}, kEndlessRay, LayerBit(40)), ElementsAre("far"));
  panel->SetActive(false);
  near->DestroyImmediate();
  // The child is gone too, as its parent is inactive.
  EXPECT_THAT(Hits({}), ElementsAre("later", "far"));
}

TEST_F(Raycasts, FollowRotationScaleAndClips) {
  const auto box = AddBox("box", 0);
  box->SetLocalEulerAngles({0, 0, 90});
  // Doubled in width to 40 by 10 and turned by 90 degrees, the box is 10 wide and 40 high: y = 19
  // is inside, x = 6 is not.
  box->SetLocalScale({2, 1, 0});
  EXPECT_THAT(Hits({0, 19}), ElementsAre("box"));
  EXPECT_THAT(Hits({6, 0}), IsEmpty());

  const Ref<ClipRect> clip = SceneObject::Create("Clip")->AddComponent<ClipRect>();
  clip->size = {10, 10};
  // The box keeps its local turn and scale under the clip, which reaches only 5 from its centre,
  // so the hit at y = 19 is lost and the one in the middle stays.
  box->SetParent(clip->Owner(), Keep::Local);
  EXPECT_THAT(Hits({0, 19}), IsEmpty());
  EXPECT_THAT(Hits({}), ElementsAre("box"));

  box->SetLocalScale(Vec3(0));
  EXPECT_THAT(Hits({}), IsEmpty());
}

}  // namespace
}  // namespace tobrin
