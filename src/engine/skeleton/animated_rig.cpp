/*
 * Plays a rig's animation and turns the resulting pose into a mesh of quads. Instance makes the
 * skeleton and its state on first use; OnUpdate advances them, and OnLateUpdate poses what was
 * started since and rebuilds the mesh if the pose changed.
 */
#include "engine/skeleton/animated_rig.h"

#include <fmt/format.h>

#include "engine/scene/time.h"

namespace tobrin::engine {

void AnimatedRig::Describe(TypeBuilder<AnimatedRig>& type) {
  type.Base<MeshRenderer>()
      .Field("rig", &AnimatedRig::rig)
      .Field("skin", &AnimatedRig::skin)
      .Field("animation", &AnimatedRig::animation)
      .Field("loop", &AnimatedRig::loop)
      .Field("timeScale", &AnimatedRig::timeScale)
      .Field("mix", &AnimatedRig::mix);
}

// The fields mix, animation and skin take effect only here; a later change to them does not reach
// a skeleton that already exists.
AnimatedRig::Playing& AnimatedRig::Instance() {
  if (playing) return *playing;
  if (!rig) throw NullError(fmt::format("{} has no rig.", Owner().Path()));
  playing = std::make_unique<Playing>(rig->data);
  playing->state.defaultMix = mix;
  if (!animation.empty()) playing->state.SetAnimation(0, animation, loop);
  playing->skeleton.SetSkin(skin);
  return *playing;
}

std::string_view AnimatedRig::AnimationName() {
  if (!HasSkeleton()) return {};
  const std::shared_ptr<TrackEntry>& entry = State().GetCurrent(0);
  return entry ? entry->animation->name : std::string_view();
}

void AnimatedRig::SetAnimationName(std::string_view name) {
  // The name that already plays is not restarted. Without a rig, an empty name returns here and
  // any other throws in State().
  if (name == AnimationName()) return;
  if (name.empty()) return State().ClearTrack(0);
  State().SetAnimation(0, name, loop);
}

void AnimatedRig::Update(float seconds) {
  const auto alive = shared_from_this();  // a listener may destroy the object
  State().Update(seconds * timeScale);
  OnUpdateLocal.RaiseGuarded();
  GetSkeleton().UpdateWorldTransform();
}

void AnimatedRig::RebuildMesh() {
  Skeleton& skeleton = GetSkeleton();
  skeleton.UpdateWorldTransform();
  // Stores the new revision and compares the old one with it; if they are equal, the mesh already
  // shows this pose.
  if (std::exchange(drawnRevision, skeleton.Revision()) == skeleton.Revision()) return;
  skeleton.CollectQuads(quads);
  mesh.Clear();
  materials.clear();
  for (const auto& [image, corners, color, blend] : quads) {
    const std::shared_ptr<Material>& material = rig->MaterialFor(image->texture, blend);
    // Only neighbouring quads share an entry, which keeps the drawing order: materials A, A, B, A
    // give the indices 0, 0, 1, 2.
    if (materials.empty() || materials.back() != material) materials.push_back(material);
    const Rect uv = image->uv;
    const Color32 tint = ToColor32(color);
    mesh.AddQuad({{{Vec3(corners[0], 0), uv.Min(), tint},
                   {Vec3(corners[1], 0), {uv.x, uv.YMax()}, tint},
                   {Vec3(corners[2], 0), uv.Max(), tint},
                   {Vec3(corners[3], 0), {uv.XMax(), uv.y}, tint}}},
                 static_cast<int>(materials.size()) - 1);
  }
}

Vec3 AnimatedRig::BonePosition(std::string_view name) {
  const Bone* bone = GetSkeleton().FindBone(name);
  if (!bone) throw KeyError(fmt::format("{} has no bone \"{}\".", Owner().Path(), name));
  return Owner().TransformPoint(Vec3(bone->World().origin, 0));
}

// Empty names pass. An unknown animation throws here, while starting it only logs a warning.
void AnimatedRig::CheckContent() const {
  if (!animation.empty() && !rig->data->FindAnimation(animation)) {
    throw KeyError(fmt::format("The rig {} has no animation \"{}\".", rig->name, animation));
  }
  if (!skin.empty() && !rig->data->FindSkin(skin)) {
    throw KeyError(fmt::format("The rig {} has no skin \"{}\".", rig->name, skin));
  }
}

// It may be drawn before its first update.
void AnimatedRig::OnEnable() { OnLateUpdate(); }

void AnimatedRig::OnUpdate() {
  if (HasSkeleton()) Update(Time::DeltaTime());
}

// Fibers run after the updates, and what they start shows in the same frame.
void AnimatedRig::OnLateUpdate() {
  if (!HasSkeleton()) return;
  // A step of 0 poses an entry started after OnUpdate without moving its time on.
  if (State().HasUnappliedEntry()) Update(0);
  RebuildMesh();
}

}  // namespace tobrin::engine
