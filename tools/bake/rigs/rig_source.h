#pragma once

#include <map>
#include <string>
#include <vector>

#include "bake/baker.h"
#include "bake/rigs/clip.h"

namespace tobrin::bake {

// A rig as it is authored, with what it extends and the rigs that it mounts. docs/content.md describes the file.
struct RigSource {
  struct Bone {
    BoneData data;
    Vec2 pivot;     // in the space of the drawings
    float lag = 0;  // the most degrees by which the tip trails behind
    Vec2 tip;       // from the pivot
  };

  struct Slot {
    SlotData data;
    ContentNode place;
    std::string art;
    Vec2 origin;  // of its pictures, on the bone
    std::vector<std::string> also;
  };

  struct Animation {
    std::string name;
    Clip clip;
    bool baked = true;  // or only there to be played by others
  };

  // Both fail at `name` when there is no such thing.
  int BoneIndex(const ContentNode& name) const;
  int SlotIndex(const ContentNode& name) const;
  const Clip* FindClip(std::string_view name) const;

  std::vector<Bone> bones;
  std::vector<Slot> slots;
  std::map<std::string, std::map<std::string, ContentNode>> skins;  // which picture stands in for which
  std::vector<Animation> animations;
};

// `rig` is a resource path, such as "Cast/Tobrin".
RigSource ReadRig(Job& job, const std::string& rig);

// The attachment name that a word stands for: empty for "none".
std::string PictureKey(const ContentNode& word);

}  // namespace tobrin::bake
