#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/content_node.h"
#include "engine/skeleton/skeleton_data.h"

namespace tobrin::bake {

// One slot goes right over or under another.
struct Restacking {
  std::string slot, other;
  bool over = true;
};

// An animation as it is authored: keys by the name of their bone or slot.
struct Clip {
  template <class T>
  using Tracks = std::map<std::string, TimelineKeys<T>>;

  // The same for a rig whose bones and slots have been given a prefix.
  Clip Prefixed(const std::string& prefix) const;
  // Plays `other` from `start` on. Its keys replace those that lie within their span.
  void Splice(const Clip& other, float start, float speed = 1);

  ContentNode place;
  float length = 0;
  Tracks<float> rotate;
  Tracks<Vec2> move, scale;
  Tracks<Color> color;
  Tracks<std::string> show;
  TimelineKeys<std::vector<Restacking>> order;
  TimelineKeys<std::string> events;
};

struct RigSource;

// Reads one entry of a rig's `animations`, which may play those before it.
Clip ReadClip(const ContentNode& node, const RigSource& rig);

}  // namespace tobrin::bake
