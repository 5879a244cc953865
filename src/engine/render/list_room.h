#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tobrin::engine {

// The room of a list that every frame fills anew. It is kept from frame to frame, so that a steady picture allocates
// nothing, until a stretch of frames has needed at most half of it: then the list keeps only as much as that stretch
// needed, so that the busiest moment of a long run is not held for the rest of it.
class ListRoom {
 public:
  static constexpr int kStretch = 60;   // frames
  static constexpr size_t kLeast = 64;  // a list this small is never worth shrinking

  // Before the list is emptied for the next filling, with as much as it held.
  void Note(size_t used) { peak = std::max(peak, used); }

  // Once a frame, with the list empty or holding only what is about to be overwritten.
  template <class T>
  void Fit(std::vector<T>& list) {
    if (++frames < kStretch) return;
    if (list.capacity() > 2 * std::max(peak, kLeast)) {
      list.resize(std::min(list.size(), peak));
      list.shrink_to_fit();
      list.reserve(peak);
    }
    frames = 0;
    peak = 0;
  }

 private:
  size_t peak = 0;
  int frames = 0;
};

}  // namespace tobrin::engine
