#pragma once

namespace tobrin::level {

// A new player's guided start, as the level flow sees it: while it runs, the first won level goes straight on to the
// map's first look. The story's manager registers itself under this; a game without one has none.
class IGuidedStart {
 public:
  virtual ~IGuidedStart() = default;
  virtual bool IsGuiding() const = 0;
  // The player left the first level, and meets the map as everyone else does.
  virtual void StopGuiding() = 0;
};

}  // namespace tobrin::level
