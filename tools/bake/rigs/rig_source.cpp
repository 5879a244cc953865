/*
 * Reads a rig's YAML file into a `RigSource`, along with the rigs that it extends or mounts, each
 * of which gets a reader of its own. What is extended becomes the starting point, and the file's
 * own entries are added to it or replace parts of it. Sections are read in a fixed order, as slots
 * look up bones and clips are read against the rig so far. Bones, slots and parents refer to each
 * other by index, so bones are only ever appended.
 */
#include "bake/rigs/rig_source.h"

#include <fmt/format.h>

#include "bake/yaml.h"

namespace tobrin::bake {
namespace {

// Readers may nest to this depth, counting from 0. A rig that extends or mounts itself, even by
// way of others, ends in an error there and not in endless recursion.
constexpr int kMaxNesting = 8;

// Gives the index of the first item of that name, or -1.
template <class T>
int Find(const std::vector<T>& items, std::string_view name) {
  const auto found = std::ranges::find_if(items, [&](const T& item) { return item.data.name == name; });
  return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

template <class T>
int Require(const std::vector<T>& items, const ContentNode& name, std::string_view what) {
  const int index = Find(items, name.Text());
  if (index < 0) name.Fail(fmt::format("there is no {} '{}'", what, name.Text()));
  return index;
}

class RigReader {
 public:
  RigReader(Job& job, int depth) : job(job), depth(depth) {}

  // Can be called only on a reader that is given up, because the result is moved out of it.
  RigSource Read(const std::string& name) && {
    const ContentNode file = LoadYaml(job, "rigs/" + name + ".yaml");
    file.AllowKeys({"extends", "art", "bones", "slots", "skins", "animations"});
    // A rig that extends nothing starts with a root bone, so index 0 exists for bones and slots
    // that name no other.
    rig = file.Find("extends") ? ReadOther(file["extends"]) : RigSource{.bones = {{.data = {.name = "root"}}}};
    // Applies to the slots of this file. Inherited slots keep the folder they were read with.
    art = file.Find("art").Text(name);
    for (const auto& [key, value] : file.Find("bones").Entries()) AddBone(key, value);
    for (const auto& [key, value] : file.Find("slots").Entries()) {
      value.Find("rig") ? Mount(key, value) : AddSlot(key, value);
    }
    for (const auto& [skin, pictures] : file.Find("skins").Entries()) {
      // Skins of one name are merged: an inherited replacement stays unless this file gives
      // another for the same picture.
      auto& replacements = rig.skins[skin.Text()];
      for (const auto& [key, picture] : pictures.Entries()) replacements[key.Text()] = picture;
    }
    for (const auto& [key, value] : file.Find("animations").Entries()) AddAnimation(key.Text(), ReadClip(value, rig));
    return std::move(rig);
  }

 private:
  RigSource ReadOther(const ContentNode& name) const {
    if (depth >= kMaxNesting) name.Fail("the rig is built from itself");
    // Checked here so that the error points at the word in the file that refers to the rig.
    if (!job.Exists("rigs/" + name.Text() + ".yaml")) name.Fail(fmt::format("there is no rig '{}'", name.Text()));
    return RigReader(job, depth + 1).Read(name.Text());
  }

  void AddBone(const ContentNode& name, const ContentNode& node) {
    node.AllowKeys({"parent", "at", "rotate", "scale", "lag", "tip"});
    if (Find(rig.bones, name.Text()) >= 0) name.Fail("there is already a bone of that name");
    // The parent has to be in the list already, so it must stand above its children in the file.
    // Thus a parent's index is always lower than its child's.
    const int parent = node.Find("parent") ? rig.BoneIndex(node["parent"]) : 0;
    // Files give pivots in the space of the drawings, but a pose is relative to the parent. A bone
    // at (30, 50) under a parent at (10, 20) gets the position (20, 30). Without `at` it sits on
    // its parent's pivot.
    const Vec2 parentPivot = rig.bones[parent].pivot, pivot = node.Find("at").Vector2(parentPivot);
    const BonePose setup{pivot - parentPivot, node.Find("rotate").Float(0), node.Find("scale").Vector2(Vec2(1))};
    rig.bones.push_back({.data = {name.Text(), parent, setup},
                         .pivot = pivot,
                         .lag = node.Find("lag").Float(0),
                         .tip = node.Find("lag") ? node["tip"].Vector2() - pivot : Vec2()});
  }

  int BoneOf(const ContentNode& name, const ContentNode& node) const {
    // Without `bone`, a slot or mount goes to the bone that shares its name, and failing that to
    // bone 0, as `max` turns the -1 of `Find` into the root.
    return node.Find("bone") ? rig.BoneIndex(node["bone"]) : std::max(0, Find(rig.bones, name.Text()));
  }

  void Insert(const std::vector<RigSource::Slot>& slots, const ContentNode& node) {
    // All names are checked before the list changes. The error points to where the slot was
    // written, which for a mounted rig is in the guest's file.
    for (const RigSource::Slot& slot : slots) {
      if (Find(rig.slots, slot.data.name) >= 0) slot.place.Fail("there is already a slot of that name");
    }
    // Slots go in just before the one named by `under`, or else at the end. A mounted group stays
    // together in its own order.
    const auto place = node.Find("under") ? rig.slots.begin() + rig.SlotIndex(node["under"]) : rig.slots.end();
    rig.slots.insert(place, slots.begin(), slots.end());
  }

  void AddSlot(const ContentNode& name, const ContentNode& node) {
    node.AllowKeys({"bone", "show", "also", "art", "pin", "color", "additive", "under"});
    const int bone = BoneOf(name, node);
    // The origin moves a picture back by the bone's pivot, so that it lies where it was drawn: a
    // pivot of (40, 60) gives (-40, -60). A pinned picture has its origin on the bone itself.
    RigSource::Slot slot{.data = {name.Text(), bone, node.Find("color").Colour(Color::White()),
                                  PictureKey(node.Find("show") ? node["show"] : name),
                                  node.Find("additive").Bool(false) ? SlotBlend::Additive : SlotBlend::Normal},
                         .place = name,
                         .art = node.Find("art").Text(art),
                         .origin = node.Find("pin").Bool(false) ? Vec2() : -rig.bones[bone].pivot};
    for (const ContentNode& picture : node.Find("also").Items()) slot.also.push_back(picture.Text());
    Insert({slot}, node);
  }

  // Hangs a whole rig on a bone. All that it brings along is named "NAME/...".
  void Mount(const ContentNode& name, const ContentNode& node) {
    node.AllowKeys({"rig", "bone", "under"});
    RigSource guest = ReadOther(node["rig"]);
    const std::string prefix = name.Text() + '/';
    // Both are taken before the guest's bones arrive, because `first` is the shift for all its
    // indices. With 5 bones here, the guest's root becomes bone 5 under the holder, and a child of
    // that root gets the parent 0 + 5.
    const int holder = BoneOf(name, node), first = static_cast<int>(rig.bones.size());
    for (RigSource::Bone& bone : guest.bones) {
      bone.data.name.insert(0, prefix);
      bone.data.parent = bone.data.parent < 0 ? holder : bone.data.parent + first;
      rig.bones.push_back(bone);
    }
    for (RigSource::Slot& slot : guest.slots) {
      slot.data.name.insert(0, prefix);
      slot.data.bone += first;
    }
    Insert(guest.slots, node);
    for (const RigSource::Animation& animation : guest.animations) {
      // Mounted animations are not baked by themselves, but can be played under their prefixed
      // names.
      rig.animations.push_back({prefix + animation.name, animation.clip.Prefixed(prefix), false});
    }
  }

  void AddAnimation(const std::string& name, Clip clip) {
    // The new clip has been read by now, while the inherited one was still in the rig. The
    // replacement goes to the end of the list.
    std::erase_if(rig.animations, [&](const RigSource::Animation& inherited) { return inherited.name == name; });
    // A leading underscore marks an animation that is only there for others to play.
    rig.animations.push_back({name, std::move(clip), !name.starts_with('_')});
  }

  Job& job;
  const int depth;
  RigSource rig;
  std::string art;
};

}  // namespace

int RigSource::BoneIndex(const ContentNode& name) const { return Require(bones, name, "bone"); }

int RigSource::SlotIndex(const ContentNode& name) const { return Require(slots, name, "slot"); }

// Null when there is none. The pointer leads into `animations`, so it holds only until that list
// changes.
const Clip* RigSource::FindClip(std::string_view name) const {
  const auto found = std::ranges::find(animations, name, &Animation::name);
  return found == animations.end() ? nullptr : &found->clip;
}

RigSource ReadRig(Job& job, const std::string& rig) { return RigReader(job, 0).Read(rig); }

std::string PictureKey(const ContentNode& word) { return word.Text() == "none" ? "" : word.Text(); }

}  // namespace tobrin::bake
