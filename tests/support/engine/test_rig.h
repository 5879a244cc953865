#pragma once

#include "engine/skeleton/animated_rig.h"

namespace tobrin {

// Bones "root" and "arm" (10 to the right), and the slots "1", "2" and "4" on the arm, each a square of side 2.
//   slide  2 s: root's x is 100 times the time; "a_start" at 0, "tick" at 0.5 and 1, "a_end" at 1.5
//   turn   1 s: the arm turns to 90 degrees
//   lift   1 s: root's y is 5
inline std::shared_ptr<RigAsset> TestRig() {
  SkeletonData data{.bones = {{.name = "root"}, {.name = "arm", .parent = 0, .setup = {.position = {10, 0}}}},
                    .skins = {{.name = "default"}, {.name = "big"}},
                    .hasDefaultSkin = true};
  const auto square = [](float side) {
    RegionAttachment region{.size = Vec2(side)};
    region.UpdateOffset();
    return Attachment{"square", region};
  };
  for (const char* name : {"1", "2", "4"}) {
    data.skins[0].entries.push_back({static_cast<int>(data.slots.size()), "square", square(2)});
    data.slots.push_back({.name = name, .bone = 1, .attachmentName = "square"});
  }
  data.skins[1].entries.push_back({0, "square", square(20)});
  data.animations = {{.name = "slide",
                      .duration = 2,
                      .timelines = {TranslateTimeline{0, {{0, {0, 0}}, {2, {200, 0}}}}},
                      .events = {{"a_start", 0}, {"tick", .5f}, {"tick", 1}, {"a_end", 1.5f}}},
                     {.name = "turn", .duration = 1, .timelines = {RotateTimeline{1, {{0, 0}, {1, 90}}}}},
                     {.name = "lift", .duration = 1, .timelines = {TranslateTimeline{0, {{0, {0, 5}}}}}}};
  return std::make_shared<RigAsset>(std::move(data));
}

}  // namespace tobrin
