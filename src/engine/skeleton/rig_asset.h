#pragma once

#include <map>
#include <memory>
#include <utility>

#include "base/type.h"
#include "engine/scene/asset.h"
#include "engine/skeleton/skeleton_data.h"

namespace tobrin::engine {

class Material;

// A baked rig, with the materials that all its instances draw with.
class RigAsset : public Asset {
 public:
  static void Describe(TypeBuilder<RigAsset>& type);

  explicit RigAsset(SkeletonData data) : data(std::make_shared<const SkeletonData>(std::move(data))) {}

  // Slots that multiply or screen are drawn like normal ones.
  const std::shared_ptr<Material>& MaterialFor(const std::shared_ptr<Texture>& texture, SlotBlend blend);

  const std::shared_ptr<const SkeletonData> data;

 private:
  std::map<std::pair<const Texture*, SlotBlend>, std::shared_ptr<Material>> materials;
};

}  // namespace tobrin::engine
