#pragma once

#include "engine/scene/component.h"

namespace tobrin::map {

// The clickable marker of one level on a map. Its state is worked out from the progression at every UpdateUI, so
// nothing of it is stored. The streamer sets `LevelId` from the element's data as it spawns the dot.
class MapDotBase : public Component {
 public:
  static void Describe(TypeBuilder<MapDotBase>& type);

  virtual bool IsUnlocked() const = 0;
  virtual bool IsCompleted() const = 0;
  virtual int LevelId() const = 0;
  virtual void SetLevelId(int value) = 0;
  virtual void Initialize() = 0;
  virtual void UpdateUI() = 0;
};

}  // namespace tobrin::map
