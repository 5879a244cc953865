/*
 * Computes the geometry of rig data and looks up its entries by name. Poses become matrices, which
 * place a region's corners on its bone once at load, so that drawing has to apply just the bone's
 * own matrix.
 */
#include "engine/skeleton/skeleton_data.h"

#include <algorithm>
#include <cmath>

namespace tobrin::engine {
namespace {

template <class T>
const T* FindByName(const std::vector<T>& items, std::string_view name) {
  const auto found = std::ranges::find(items, name, &T::name);
  return found == items.end() ? nullptr : &*found;
}

}  // namespace

// Must run again after a change of pose or size. A size of (4, 2) with a default pose gives (-2,
// -1), (-2, 1), (2, 1) and (2, -1).
void RegionAttachment::UpdateOffset() {
  const BoneMatrix toBone = BoneMatrix::From(pose);
  const Vec2 half = size / 2.f;
  corners = {toBone.Point(-half), toBone.Point({-half.x, half.y}), toBone.Point(half), toBone.Point({half.x, -half.y})};
}

const Skin::Entry* Skin::Find(int slot, std::string_view key) const {
  const auto found =
      std::ranges::find_if(entries, [&](const Entry& entry) { return entry.slot == slot && entry.key == key; });
  return found == entries.end() ? nullptr : &*found;
}

const AnimationData* SkeletonData::FindAnimation(std::string_view name) const { return FindByName(animations, name); }

const Skin* SkeletonData::FindSkin(std::string_view name) const { return FindByName(skins, name); }

BoneMatrix BoneMatrix::From(const BonePose& pose) {
  const float angle = glm::radians(pose.rotation);
  const float cos = std::cos(angle), sin = std::sin(angle);
  // A rotation of 90 degrees with the scale (2, 3) gives the axes (0, 2) and (-3, 0).
  return {Vec2(cos, sin) * pose.scale.x, Vec2(-sin, cos) * pose.scale.y, pose.position};
}

}  // namespace tobrin::engine
