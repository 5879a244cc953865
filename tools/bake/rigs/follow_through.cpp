/*
 * Simulates a damped spring at the tip of each lagging bone and bakes the resulting swing into
 * rotation keys. Every animation is sampled from start to end with fresh followers, which need the
 * steps in order because they carry position and velocity along. Their keys are written once the
 * sampling is done.
 */
#include "bake/rigs/follow_through.h"

#include "engine/skeleton/skeleton.h"

namespace tobrin::bake {
namespace {

constexpr float kKeysPerSecond = 30;
// A spring on which the tip is 80 ms late.
constexpr float kFrequency = 11;
// At a steady speed the delay is 2 * kDamping / kFrequency, .88 / 11 = .08 s. Damping below 1 lets
// the tip swing past its goal.
constexpr float kDamping = .44f;
constexpr int kStepsPerKey = 4;
constexpr float kSettleTime = .2f;  // so that a loop closes
constexpr float kUnseenDegrees = .3f;

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Where a bone's tip would be if it hung on a spring.
class Follower {
 public:
  Follower(int index, const RigSource::Bone& bone) : timeline{index}, bone(&bone) {}

  void Step(const Bone& posed, float time, float step, float weight) {
    const BoneMatrix& world = posed.World();
    const Vec2 tip = world.Point(bone->tip);
    // Starts on the tip, so that the spring does not first have to travel there.
    if (timeline.keys.empty()) position = tip;
    for (int i = 0; i < kStepsPerKey; ++i) {
      // Velocity goes first and the position then uses the new one, which keeps the spring
      // steadier than the other way round.
      velocity += ((tip - position) * kFrequency - 2 * kDamping * velocity) * (kFrequency * step / kStepsPerKey);
      position += velocity * (step / kStepsPerKey);
    }
    const Vec2 arm = tip - world.origin;
    const float handedness = Cross(world.xAxis, world.yAxis) < 0 ? -1 : 1;
    // A tip 10 units aside on an arm of 100 gives .1 radians, about 5.7 degrees. The floor of 1
    // avoids dividing by zero for a bone without length.
    const float behind = glm::degrees(Cross(arm, position - tip) / std::max(glm::dot(arm, arm), 1.f));
    // tanh keeps the swing within `lag` degrees either way; `lag` must be above 0. The sign turns
    // the angle round where the world axes are mirrored.
    const float swing = handedness * weight * bone->lag * std::tanh(behind / bone->lag);
    widest = std::max(widest, std::abs(swing));
    timeline.keys.push_back({time, posed.Pose().rotation - bone->data.setup.rotation + swing});
  }

  void WriteTo(AnimationData& animation) const {
    if (widest < kUnseenDegrees) return;
    // The new keys already contain the authored rotation, so the old timeline has to go.
    std::erase_if(animation.timelines, [&](const Timeline& keyed) {
      const auto* rotation = std::get_if<RotateTimeline>(&keyed);
      return rotation && rotation->bone == timeline.bone;
    });
    animation.timelines.push_back(timeline);
  }

  RotateTimeline timeline;

 private:
  const RigSource::Bone* bone;
  Vec2 position, velocity;
  float widest = 0;
};

}  // namespace

void AddFollowThrough(std::span<const RigSource::Bone> bones, SkeletonData& data) {
  std::vector<Follower> atRest;
  for (int i = 0; i < std::ssize(bones); ++i) {
    if (bones[i].lag > 0) atRest.emplace_back(i, bones[i]);
  }
  if (atRest.empty()) return;

  // Works on a copy, so that swings written to `data` do not feed back into the sampling. The
  // indices of `bones` must match those of data.bones.
  Skeleton skeleton(std::make_shared<SkeletonData>(data));
  for (AnimationData& animation : data.animations) {
    const int steps = CeilToInt(animation.duration * kKeysPerSecond);
    // Without a duration there is nothing to sample, and the divisions by `steps` would fail.
    if (steps == 0) continue;
    std::vector<Follower> followers = atRest;
    // Clears what the animation before left on bones that this one does not key.
    skeleton.SetToSetupPose();
    for (int step = 0; step <= steps; ++step) {
      const float time = animation.duration * (static_cast<float>(step) / steps);
      skeleton.Apply(*skeleton.Data().FindAnimation(animation.name), time);
      skeleton.UpdateWorldTransform();
      for (Follower& follower : followers) {
        follower.Step(skeleton.Bones()[follower.timeline.bone], time, animation.duration / steps,
                      Clamp01((animation.duration - time) / kSettleTime));
      }
    }
    for (const Follower& follower : followers) follower.WriteTo(animation);
  }
}

}  // namespace tobrin::bake
