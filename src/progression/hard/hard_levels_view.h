#pragma once

#include "base/event.h"
#include "views/view/ui_view.h"

namespace tobrin::progression {

// One of the hard-level notices on the map; its controller closes it when the player dismisses it.
class HardLevelsView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<HardLevelsView>& type);

  void DismissClicked() { DissmissClicked.Raise(); }
  void CloseView() { Close(0); }

  Event<> DissmissClicked;
};

}  // namespace tobrin::progression
