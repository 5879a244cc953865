#include "engine/assets/resources.h"
#include "engine/skeleton/animated_rig.h"
#include "support/engine/frames.h"

namespace tobrin::engine {
namespace {

TEST(Cast, EveryBakedAnimationPlaysToItsEndAndShowsSomething) {
  int played = 0;
  for (const char* folder : {"Cast", "Stage", "Result", "Story"}) {
    for (const std::shared_ptr<RigAsset>& asset : Resources::LoadAll<RigAsset>(folder)) {
      const Ref<AnimatedRig> rig = SceneObject::Create(asset->name)->AddComponent<AnimatedRig>(asset);
      for (const AnimationData& animation : asset->data->animations) {
        SCOPED_TRACE(asset->name + " " + animation.name);
        rig->State().SetAnimation(0, animation.name, false);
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
  EXPECT_GT(played, 0);
}

TEST(Cast, TobrinBreathesAndBlinks) {
  const auto tobrin =
      SceneObject::Create("Tobrin")->AddComponent<AnimatedRig>(Resources::Require<RigAsset>("Cast/Tobrin"));
  tobrin->SetAnimationName("Idle");
  const float chin = tobrin->BonePosition("head").y;
  StepUntil([&] { return tobrin->BonePosition("head").y > chin * 1.025f; }, 2);
  StepUntil([&] { return tobrin->GetSkeleton().FindBone("eyes")->Pose().scale.y < .2f; }, 5);
  EXPECT_EQ(tobrin->mesh.SubMeshCount(), 1);
}

}  // namespace
}  // namespace tobrin::engine
