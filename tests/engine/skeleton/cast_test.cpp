/*
 * Plays the rigs' animations and checks the meshes they give, then looks at one rig in a rendered
 * frame. The first test drives Update and RebuildMesh by hand, with no camera. The second places a
 * rig before a pixel camera, reads colours from a screenshot and lets StepUntil run until the
 * bones have moved.
 */
#include "engine/assets/resources.h"
#include "engine/skeleton/animated_rig.h"
#include "fixtures/engine/frame_fixture.h"

namespace tobrin::engine {
namespace {

using Cast = FrameTest;

TEST_F(Cast, EveryBakedAnimationPlaysToItsEndAndShowsSomething) {
  int played = 0;
  for (const char* folder : {"Cast", "Stage", "Result", "Story"}) {
    for (const std::shared_ptr<RigAsset>& asset : Resources::LoadAll<RigAsset>(folder)) {
      const Ref<AnimatedRig> rig = SceneObject::Create(asset->name)->AddComponent<AnimatedRig>(asset);
      for (const AnimationData& animation : asset->data->animations) {
        SCOPED_TRACE(asset->name + " " + animation.name);
        rig->State().SetAnimation(0, animation.name, false);
        // The rig moves on by .21 while the counter grows by .2, so the rig is past the end when
        // the loop stops. A duration of .9 gets five steps, 1.05 in all, and the track is then
        // empty.
        for (float time = 0; time <= animation.duration; time += .2f) {
          rig->Update(.21f);
          rig->RebuildMesh();
          const Vec3 size = rig->mesh.LocalBounds().size;
          ASSERT_TRUE(!rig->mesh.IsEmpty() && size.x < 2000 && size.y < 2000);
        }
        EXPECT_EQ(rig->AnimationName(), "");
        ++played;
      }
    }
  }
  // Folders that yield no assets would otherwise pass with nothing played.
  EXPECT_GT(played, 0);
}

TEST_F(Cast, TobrinStandsUprightBreathesAndBlinks) {
  AddPixelCamera();
  const auto tobrin =
      SceneObject::Create("Tobrin")->AddComponent<AnimatedRig>(Resources::Require<RigAsset>("Cast/Tobrin"));
  tobrin->Owner().SetLocalPosition({200, 100, 0});
  tobrin->SetAnimationName("Idle");
  const Image shot = Screenshot();
  EXPECT_THAT(RgbAt(shot, 120, 150), IsRgb(0x2CC2B8));
  EXPECT_THAT(RgbAt(shot, 181, 277), IsRgb(0x1B1230));
  EXPECT_EQ(tobrin->mesh.SubMeshCount(), 1);

  const float chin = tobrin->BonePosition("head").y;
  EXPECT_TRUE(StepUntil([&] { return tobrin->BonePosition("head").y > chin + 3; }, 2));
  EXPECT_TRUE(StepUntil([&] { return tobrin->GetSkeleton().FindBone("eyes")->Pose().scale.y < .2f; }, 5));
}

}  // namespace
}  // namespace tobrin::engine
