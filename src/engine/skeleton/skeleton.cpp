/*
 * Poses one instance of a rig and turns the pose into textured quads. Animations and setters write
 * local bone poses, slot colours, attachment names and the draw order; `UpdateWorldTransform` then
 * derives the bone matrices, which `CollectQuads` reads. Changed bones set a flag that the update
 * clears, while other visible changes raise the revision at once. Names, attachments and draw
 * orders are held as views and pointers into the shared skeleton data, not as copies.
 */
#include "engine/skeleton/skeleton.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "base/error.h"

namespace tobrin::engine {
namespace {

template <class T>
T* FindByName(std::vector<T>& items, std::string_view name) {
  const auto found = std::ranges::find_if(items, [name](const T& item) { return item.Data().name == name; });
  return found == items.end() ? nullptr : &*found;
}

// The remainder turns the short way round: from 350 to 10 degrees the difference is -340, which
// becomes 20, so halfway gives 360 and not 180.
BonePose Blend(const BonePose& from, const BonePose& to, float t) {
  return {.position = Lerp(from.position, to.position, t),
          .rotation = from.rotation + std::remainder(to.rotation - from.rotation, 360.f) * t,
          .scale = Lerp(from.scale, to.scale, t)};
}

BoneMatrix Combine(const BoneMatrix& parent, const BoneMatrix& local, const BoneData& bone) {
  BoneMatrix inherited = parent;
  // Keeps the lengths of the parent's axes but lays them along x and y. A parent turned by 90
  // degrees and scaled by (2, 3) has the axes (0, 2) and (-3, 0), which become (2, 0) and (0, 3).
  if (!bone.inheritRotation) inherited = {{glm::length(parent.xAxis), 0}, {0, glm::length(parent.yAxis)}};
  if (!bone.inheritScale) inherited = {Normalized(inherited.xAxis), Normalized(inherited.yAxis)};
  // The origin goes through the whole parent matrix, so a bone stays attached to its parent even
  // if it inherits neither rotation nor scale.
  return {inherited.Direction(local.xAxis), inherited.Direction(local.yAxis), parent.Point(local.origin)};
}

}  // namespace

void Bone::SetPose(const BonePose& value) {
  if (std::exchange(pose, value) != value) skeleton->bonesMoved = true;
}

// A colour needs no new matrices, so it raises the revision directly instead of waiting for
// `UpdateWorldTransform`.
void Slot::SetColor(Color value) {
  if (std::exchange(color, value) != value) ++skeleton->revision;
}

// Writes a timeline's value at one time. Before the first key that is the value of the setup pose.
struct Skeleton::Poser {
  // The fallbacks 0 for rotation and translation and 1 for scale are neutral, so before the first
  // key the setup value comes out unchanged.
  void operator()(const RotateTimeline& timeline) const {
    Set(timeline.bone, &BonePose::rotation, Setup(timeline.bone).rotation + ValueAt(timeline.keys, time, 0.f));
  }

  void operator()(const TranslateTimeline& timeline) const {
    Set(timeline.bone, &BonePose::position, Setup(timeline.bone).position + ValueAt(timeline.keys, time, Vec2(0)));
  }

  void operator()(const ScaleTimeline& timeline) const {
    Set(timeline.bone, &BonePose::scale, Setup(timeline.bone).scale * ValueAt(timeline.keys, time, Vec2(1)));
  }

  void operator()(const ColorTimeline& timeline) const {
    Slot& slot = skeleton.slots[timeline.slot];
    slot.SetColor(ValueAt(timeline.keys, time, slot.Data().color));
  }

  void operator()(const AttachmentTimeline& timeline) const {
    const auto* key = KeyAt(timeline.keys, time);
    // The slot keeps a view of this text, whether it is the key's or the setup's; both live in the
    // skeleton data.
    skeleton.Show(timeline.slot, key ? key->value : skeleton.data->slots[timeline.slot].attachmentName);
  }

  void operator()(const DrawOrderTimeline& timeline) const {
    const auto* key = KeyAt(timeline.keys, time);
    skeleton.SetDrawOrder(key ? &key->value : nullptr);
  }

  const BonePose& Setup(int bone) const { return skeleton.data->bones[bone].setup; }

  // Changes one property and leaves the rest of the pose alone, so a rotation timeline does not
  // disturb a position set by hand.
  template <class T>
  void Set(int bone, T BonePose::* property, T value) const {
    if (std::exchange(skeleton.bones[bone].pose.*property, value) != value) skeleton.bonesMoved = true;
  }

  Skeleton& skeleton;
  float time;
};

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> skeletonData) : data(std::move(skeletonData)) {
  if (!data) throw NullError("A skeleton needs its data.");
  bones.reserve(data->bones.size());
  for (const BoneData& bone : data->bones) bones.push_back(Bone(*this, bone));
  slots.reserve(data->slots.size());
  for (const SlotData& slot : data->slots) slots.push_back(Slot(*this, slot));
  // Needs both lists filled. `bonesMoved` starts out true, so the update after it computes the
  // matrices even if the setup pose equals the default one.
  SetToSetupPose();
  UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) { return FindByName(bones, name); }

Slot* Skeleton::FindSlot(std::string_view name) { return FindByName(slots, name); }

void Skeleton::SetColor(Color value) {
  if (std::exchange(color, value) != value) ++revision;
}

void Skeleton::SetSkin(std::string_view name) {
  const Skin* found = name.empty() ? nullptr : data->FindSkin(name);
  if (!found && !name.empty()) throw KeyError(fmt::format("The skeleton has no skin \"{}\".", name));
  skin = found;
  // Slots keep their attachment names; what each name stands for is looked up again in the new
  // skin.
  for (int slot = 0; slot < std::ssize(slots); ++slot) ResolveAttachment(slot);
}

void Skeleton::SetAttachment(std::string_view slotName, std::string_view attachmentName) {
  const Slot* slot = FindSlot(slotName);
  if (!slot) throw KeyError(fmt::format("The skeleton has no slot \"{}\".", slotName));
  const int index = static_cast<int>(slot - slots.data());
  if (attachmentName.empty()) return Show(index, {});
  // Searches all skins for a key that lives as long as the data, since the caller's text may not.
  // If that key is in neither the current skin nor the default one, the slot keeps the name but
  // shows nothing.
  for (const Skin& candidate : data->skins) {
    if (const Skin::Entry* entry = candidate.Find(index, attachmentName)) return Show(index, entry->key);
  }
  throw KeyError(fmt::format("The slot \"{}\" has no attachment \"{}\".", slotName, attachmentName));
}

void Skeleton::Show(int slot, std::string_view attachmentName) {
  if (std::exchange(slots[slot].attachmentName, attachmentName) != attachmentName) ResolveAttachment(slot);
}

void Skeleton::ResolveAttachment(int slot) {
  const std::string_view name = slots[slot].attachmentName;
  const Skin::Entry* entry = skin ? skin->Find(slot, name) : nullptr;
  if (!entry && data->DefaultSkin()) entry = data->DefaultSkin()->Find(slot, name);
  const Attachment* attachment = entry ? &entry->attachment : nullptr;
  if (std::exchange(slots[slot].attachment, attachment) != attachment) ++revision;
}

// Compares addresses, not contents, so moving to another key with an equal order still raises the
// revision.
void Skeleton::SetDrawOrder(const std::vector<int>* order) {
  if (std::exchange(drawOrder, order) != order) ++revision;
}

void Skeleton::SetToSetupPose() {
  // Uses up whatever is left of a fade, so the bones jump to the setup pose instead of gliding
  // there.
  AdvanceFade(fadeLeft);
  for (Bone& bone : bones) bone.SetPose(bone.data->setup);
  for (int slot = 0; slot < std::ssize(slots); ++slot) {
    slots[slot].SetColor(data->slots[slot].color);
    Show(slot, data->slots[slot].attachmentName);
  }
  SetDrawOrder(nullptr);
}

void Skeleton::Apply(const AnimationData& animation, float time) {
  for (const Timeline& timeline : animation.timelines) std::visit(Poser{*this, time}, timeline);
}

// The lowest float lies before any key, so each timeline falls back to its setup value.
void Skeleton::Release(const AnimationData& animation) { Apply(animation, std::numeric_limits<float>::lowest()); }

void Skeleton::BeginFade(float seconds) {
  if (seconds <= 0) return;
  // Starts from what is shown, not from the pose, so a fade begun during another one does not
  // jump.
  for (Bone& bone : bones) bone.fadeFrom = bone.shown;
  fadeDuration = fadeLeft = seconds;
}

void Skeleton::AdvanceFade(float seconds) {
  if (fadeLeft <= 0) return;
  fadeLeft = std::max(0.f, fadeLeft - seconds);
  // The shown pose changes with time even if no pose was written. This also holds for the step
  // that reaches zero, after which the bones must show their exact pose.
  bonesMoved = true;
}

void Skeleton::UpdateWorldTransform() {
  if (!std::exchange(bonesMoved, false)) return;
  // Parents come before their children, so a parent's matrix is already up to date here.
  for (Bone& bone : bones) {
    // With 0.1 s left of 0.4 s the weight of the pose is 0.75. `BeginFade` refuses durations of
    // zero or less, so the division is sound.
    bone.shown = fadeLeft > 0 ? Blend(bone.fadeFrom, bone.pose, 1 - fadeLeft / fadeDuration) : bone.pose;
    const BoneMatrix local = BoneMatrix::From(bone.shown);
    bone.world = bone.data->parent < 0 ? local : Combine(bones[bone.data->parent].world, local, *bone.data);
  }
  ++revision;
}

// Uses the matrices of the last `UpdateWorldTransform`. The quads point at images inside the
// skeleton data and must not outlive it.
void Skeleton::CollectQuads(std::vector<SkeletonQuad>& quads) const {
  quads.clear();
  for (size_t place = 0; place < slots.size(); ++place) {
    const Slot& slot = slots[drawOrder ? (*drawOrder)[place] : place];
    const auto* region = slot.attachment ? std::get_if<RegionAttachment>(&slot.attachment->shape) : nullptr;
    if (!region) continue;
    SkeletonQuad quad{.image = &region->image, .color = color * slot.color * region->color, .blend = slot.data->blend};
    if (quad.color.a <= 0) continue;
    const BoneMatrix& world = bones[slot.data->bone].world;
    std::ranges::transform(region->corners, quad.corners.begin(), [&](Vec2 corner) { return world.Point(corner); });
    quads.push_back(quad);
  }
}

}  // namespace tobrin::engine
