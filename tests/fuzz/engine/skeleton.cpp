/*
 * Reads any bytes as a skeleton and plays what the reader accepts. An Error while reading ends the
 * input quietly, but playing happens outside that try, so an Error there ends the run. Each
 * animation played is posed and its quads are collected after every time step.
 */
#include "base/error.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_reader.h"

namespace tobrin::engine {
namespace {

constexpr size_t kAnimationsPlayed = 4;

// Whatever the reader lets through must be safe to play.
void Play(SkeletonData data) {
  Skeleton skeleton(std::make_shared<SkeletonData>(std::move(data)));
  AnimationState state(skeleton);
  std::vector<SkeletonQuad> quads;
  if (!skeleton.Data().skins.empty()) skeleton.SetSkin(skeleton.Data().skins.back().name);
  const std::span animations = skeleton.Data().animations;
  // The min keeps first() within the span, which must not be asked for more than it holds.
  for (const AnimationData& animation : animations.first(std::min(animations.size(), kAnimationsPlayed))) {
    state.SetAnimation(0, animation.name, false);
    state.AddAnimation(0, animation.name, true);
    // For a 2 second animation the steps add up to 0, 0.3, 2.3 and 9.3 seconds, well past its
    // length.
    for (const float step : {0.f, .3f, animation.duration, 7.f}) {
      state.Update(step);
      skeleton.UpdateWorldTransform();
      skeleton.CollectQuads(quads);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  SkeletonData data;
  try {
    data = ReadSkeleton({reinterpret_cast<const char*>(bytes), size},
                        [](const std::string&) { return AttachmentImage{}; });
  } catch (const Error&) {
    return 0;
  }
  Play(std::move(data));
  return 0;
}

}  // namespace tobrin::engine
