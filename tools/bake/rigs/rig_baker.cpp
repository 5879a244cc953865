/*
 * Turns a rig's source into skeleton data and writes it out as a .skel resource. RigBuilder lays
 * down bones and skins first, then slots and animations, both of which attach pictures to the
 * skins; the follow-through comes last because it plays the finished animations. RigArt supplies
 * the drawings and keeps each rendered folder for further lookups.
 */
#include "bake/rigs/rig_baker.h"

#include <numeric>

#include <fmt/format.h>

#include "bake/rigs/follow_through.h"
#include "bake/rigs/rig_source.h"
#include "bake/rigs/skeleton_writer.h"

namespace tobrin::bake {
namespace {

class RigBuilder {
 public:
  RigBuilder(RigSource source, RigArt& art) : rig(std::move(source)), art(art) {}

  SkeletonData Build() && {
    for (const RigSource::Bone& bone : rig.bones) data.bones.push_back(bone.data);
    // Must come first, as Attach takes the front skin for the default one.
    data.skins.push_back({.name = "default"});
    for (const auto& [name, pictures] : rig.skins) data.skins.push_back({.name = name});
    for (const RigSource::Slot& slot : rig.slots) {
      const int index = static_cast<int>(data.slots.size());
      data.slots.push_back(slot.data);
      Attach(index, slot.data.attachmentName, slot.place);
      for (const std::string& key : slot.also) Attach(index, key, slot.place);
    }
    for (const auto& [name, clip, baked] : rig.animations) {
      if (baked) data.animations.push_back(BuildAnimation(name, clip));
    }
    // Known only now, since animations can attach pictures too. Attach must not be called once the
    // default skin is gone.
    data.hasDefaultSkin = !data.skins.front().entries.empty();
    if (!data.hasDefaultSkin) data.skins.erase(data.skins.begin());
    AddFollowThrough(rig.bones, data);
    return std::move(data);
  }

 private:
  // With the slot's art 'hero', 'arm' becomes 'hero/arm', while 'props/sword' is taken as it
  // stands.
  std::string PathOf(int slot, const std::string& picture) const {
    return picture.find('/') == picture.npos ? rig.slots[slot].art + '/' + picture : picture;
  }

  // Gives each skin what it shows for that name. The default skin may go without when another has it.
  void Attach(int slot, const std::string& key, const ContentNode& place) {
    if (key.empty()) return;
    bool skinned = false;
    for (Skin& skin : data.skins) {
      const auto pictures = rig.skins.find(skin.name);
      if (pictures == rig.skins.end() || !pictures->second.contains(key)) continue;
      const ContentNode& picture = pictures->second.at(key);
      AttachPicture(skin, slot, key, picture);
      skinned = true;
    }
    // If no skin has the key, the default skin must show it, and a missing drawing fails.
    // Otherwise it gets a picture only where one exists.
    if (!skinned || art.Find(PathOf(slot, key))) AttachPicture(data.skins.front(), slot, key, place.WithText(key));
  }

  void AttachPicture(Skin& skin, int slot, const std::string& key, const ContentNode& picture) {
    // Several animations may show the same picture, so a repeated call has to be harmless.
    if (skin.Find(slot, key)) return;
    RegionAttachment region{.path = PathOf(slot, picture.Text())};
    const Drawing* drawing = art.Find(region.path);
    if (!drawing) picture.Fail(fmt::format("there is no sprite '{}'", region.path));
    // Drawings count y the other way: a centre of 10, 40 with the origin at 5, 100 lands on 15,
    // 60.
    region.pose.position = rig.slots[slot].origin + drawing->box.Center() * Vec2(1, -1);
    region.size = drawing->box.Size();
    region.UpdateOffset();
    skin.entries.push_back({slot, key, {key, std::move(region)}});
  }

  AnimationData BuildAnimation(const std::string& name, const Clip& clip) {
    AnimationData animation{.name = name, .duration = clip.length};
    auto& timelines = animation.timelines;
    const auto bone = [&](const std::string& target) { return rig.BoneIndex(clip.place.WithText(target)); };
    const auto slot = [&](const std::string& target) { return rig.SlotIndex(clip.place.WithText(target)); };

    // A file gives no length but by its last key.
    Clip::Tracks<float> rotate = clip.rotate;
    TimelineKeys<float>& root = rotate["root"];
    // Root gets a closing key with the value it has there anyway, so the motion stays the same.
    // With a length of 2 and a last key at 1.5, one is added at 2.
    if (root.empty() || root.back().time < clip.length) root.push_back({clip.length, ValueAt(root, clip.length, 0.f)});

    for (const auto& [target, keys] : rotate) timelines.push_back(RotateTimeline{bone(target), keys});
    for (const auto& [target, keys] : clip.move) timelines.push_back(TranslateTimeline{bone(target), keys});
    for (const auto& [target, keys] : clip.scale) timelines.push_back(ScaleTimeline{bone(target), keys});
    for (const auto& [target, keys] : clip.color) timelines.push_back(ColorTimeline{slot(target), keys});
    for (const auto& [target, keys] : clip.show) {
      timelines.push_back(AttachmentTimeline{slot(target), keys});
      // Brings in pictures that only an animation shows and no slot lists.
      for (const auto& key : keys) Attach(slot(target), key.value, clip.place);
    }
    if (!clip.order.empty()) timelines.push_back(BuildDrawOrder(clip));
    for (const auto& event : clip.events) {
      animation.events.push_back({event.value, event.time});
      // The skeleton declares an event name once, however often it occurs.
      if (std::ranges::count(data.events, event.value, &SkeletonEvent::name) == 0) data.events.push_back({event.value});
    }
    return animation;
  }

  // Each key starts from the setup order, not from the key before, and its moves apply one after
  // another.
  DrawOrderTimeline BuildDrawOrder(const Clip& clip) const {
    DrawOrderTimeline timeline;
    for (const auto& key : clip.order) {
      std::vector<int> order(rig.slots.size());
      std::iota(order.begin(), order.end(), 0);
      for (const Restacking& move : key.value) {
        const int moved = rig.SlotIndex(clip.place.WithText(move.slot));
        std::erase(order, moved);
        // The position is sought after the erase, which shifts the slots behind it. `over` adds 1:
        // with slots 0, 1, 2, placing 0 over 1 leaves 1, 2 and then gives 1, 0, 2.
        order.insert(std::ranges::find(order, rig.SlotIndex(clip.place.WithText(move.other))) + move.over, moved);
      }
      timeline.keys.push_back({key.time, std::move(order)});
    }
    return timeline;
  }

  const RigSource rig;
  RigArt& art;
  SkeletonData data;
};

}  // namespace

// Splits at the last slash: 'hero/arms/left' is the drawing 'left' in 'hero/arms'. A folder is
// rendered whole on first use. A drawing that stands alone counts as missing, and the result
// points into the cache.
const Drawing* RigArt::Find(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = path.substr(0, slash), name = path.substr(slash + 1);
  if (!folders.contains(folder)) folders[folder] = RenderDrawings(job, "art/" + folder);
  const std::vector<Drawing>& drawings = folders[folder];
  const auto found = std::ranges::find(drawings, name, &Drawing::name);
  return found == drawings.end() || found->standsAlone ? nullptr : &*found;
}

// Rigs built with the same `art` share its rendered folders.
SkeletonData BuildRig(Job& job, RigArt& art, const std::string& rig) {
  return RigBuilder(ReadRig(job, rig), art).Build();
}

void BakeRig(Job& job) {
  RigArt art(job);
  job.Write(job.resource + ".skel", WriteSkeleton(BuildRig(job, art, job.resource)));
}

}  // namespace tobrin::bake
