#pragma once

#include <array>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/skeleton/skeleton_data.h"

namespace tobrin::engine {

class Skeleton;

class Bone {
 public:
  const BoneData& Data() const { return *data; }
  const BonePose& Pose() const { return pose; }
  void SetPose(const BonePose& value);
  // Into the skeleton's space, as of the last `UpdateWorldTransform`.
  const BoneMatrix& World() const { return world; }

 private:
  friend class Skeleton;
  Bone(Skeleton& skeleton, const BoneData& data) : skeleton(&skeleton), data(&data) {}

  Skeleton* skeleton;
  const BoneData* data;
  BonePose pose;
  BonePose shown, fadeFrom;  // during a fade, what is shown lies between `fadeFrom` and `pose`
  BoneMatrix world;
};

class Slot {
 public:
  const SlotData& Data() const { return *data; }
  Color GetColor() const { return color; }
  void SetColor(Color value);
  std::string_view AttachmentName() const { return attachmentName; }
  // What that name stands for in the skeleton's skin, if anything.
  const Attachment* GetAttachment() const { return attachment; }

 private:
  friend class Skeleton;
  Slot(Skeleton& skeleton, const SlotData& data) : skeleton(&skeleton), data(&data) {}

  Skeleton* skeleton;
  const SlotData* data;
  Color color;
  std::string_view attachmentName;  // a text of the skeleton data
  const Attachment* attachment = nullptr;
};

// One picture of a posed skeleton, in the skeleton's space.
struct SkeletonQuad {
  const AttachmentImage* image = nullptr;
  std::array<Vec2, 4> corners{};  // bottom left, top left, top right, bottom right
  Color color;
  SlotBlend blend = SlotBlend::Normal;
};

// One instance of a rig with its pose, skin and tint. A value stays as it was last set, by an animation or by hand.
class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  const SkeletonData& Data() const { return *data; }
  const std::shared_ptr<const SkeletonData>& SharedData() const { return data; }
  std::span<Bone> Bones() { return bones; }
  std::span<Slot> Slots() { return slots; }
  Bone* FindBone(std::string_view name);
  Slot* FindSlot(std::string_view name);

  Color GetColor() const { return color; }
  void SetColor(Color value);

  // What a skin lacks comes from the default skin, which an empty name selects alone. Unknown names throw a KeyError.
  void SetSkin(std::string_view name);
  // An empty attachment name clears the slot.
  void SetAttachment(std::string_view slotName, std::string_view attachmentName);

  // Bones, slot colours, attachments and draw order as they were rigged; the skin and the tint stay.
  void SetToSetupPose();
  // Writes what `animation` keys, and nothing else. It must be one of this skeleton's data.
  void Apply(const AnimationData& animation, float time);
  // Puts what `animation` keys back to the setup pose.
  void Release(const AnimationData& animation);

  // Lets the bones glide from where they are shown now to wherever they are posed, instead of jumping there.
  void BeginFade(float seconds);
  void AdvanceFade(float seconds);

  // Costs nothing while no bone has moved.
  void UpdateWorldTransform();
  // Grows whenever the quads may have changed.
  uint64_t Revision() const { return revision; }
  // The visible pictures, back to front.
  void CollectQuads(std::vector<SkeletonQuad>& quads) const;

 private:
  friend class Bone;
  friend class Slot;
  struct Poser;

  void Show(int slot, std::string_view attachmentName);
  void ResolveAttachment(int slot);
  void SetDrawOrder(const std::vector<int>* order);

  std::shared_ptr<const SkeletonData> data;
  std::vector<Bone> bones;
  std::vector<Slot> slots;
  const std::vector<int>* drawOrder = nullptr;  // none for the setup order
  const Skin* skin = nullptr;
  Color color = Color::White();
  float fadeDuration = 0, fadeLeft = 0;
  bool bonesMoved = true;
  uint64_t revision = 0;
};

}  // namespace tobrin::engine
