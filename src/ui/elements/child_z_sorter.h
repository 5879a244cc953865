#pragma once

#include "engine/scene/component.h"

namespace tobrin::ui {

// Spreads its descendants along z in the order of the hierarchy, on its first frame and whenever asked.
class ChildZSorter : public Component {
 public:
  static void Describe(TypeBuilder<ChildZSorter>& type);

  void SortChildren(bool includeInactive);

  float zFactor = -1;

 protected:
  void OnFirstFrame() override { SortChildren(false); }
};

}  // namespace tobrin::ui
