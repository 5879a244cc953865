#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/mesh_renderer.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/rig_asset.h"

namespace tobrin::engine {

// Plays a rig's animations and draws it, with the rig's origin at its object and one unit for one of the drawing's.
// It runs while it is enabled, seen or not, and rebuilds its mesh only when the pose has changed.
class AnimatedRig : public MeshRenderer, public ICheckedContent {
 public:
  static void Describe(TypeBuilder<AnimatedRig>& type);

  explicit AnimatedRig(std::shared_ptr<RigAsset> rig = nullptr) : rig(std::move(rig)) {}

  const std::shared_ptr<RigAsset>& GetRig() const { return rig; }
  bool HasSkeleton() const { return rig != nullptr; }
  // Made at the first call, so they can be used before the object is first active. Without a rig they throw.
  Skeleton& GetSkeleton() { return Instance().skeleton; }
  AnimationState& State() { return Instance().state; }

  // What plays on track 0; empty when nothing does. Setting another name plays that with `loop`.
  std::string_view AnimationName();
  void SetAnimationName(std::string_view name);

  // Advances by `seconds` under `timeScale`; 0 only poses.
  void Update(float seconds);
  void RebuildMesh();
  // Where a bone is in the world; throws a KeyError for an unknown one.
  Vec3 BonePosition(std::string_view name);

  void CheckContent() const override;

  bool loop = true;
  float timeScale = 1;
  // In every update, after the animations were applied and before the bones are placed.
  Event<> OnUpdateLocal;

 protected:
  void OnEnable() override;

 private:
  struct Playing {
    explicit Playing(std::shared_ptr<const SkeletonData> data) : skeleton(std::move(data)) {}

    Skeleton skeleton;
    AnimationState state{skeleton};
  };

  void OnUpdate() override;
  void OnLateUpdate() override;
  Playing& Instance();

  std::shared_ptr<RigAsset> rig;
  std::string skin, animation;  // to start with
  float mix = 0.08f;

  std::unique_ptr<Playing> playing;
  std::vector<SkeletonQuad> quads;
  uint64_t drawnRevision = 0;
};

}  // namespace tobrin::engine
