#pragma once

#include <any>
#include <utility>

#include "base/routine.h"
#include "map/sidebuttons/side_buttons_area.h"
#include "ui/text/ui_label.h"

namespace tobrin::features {

// The map's presents button, at the left edge while presents are on: the count toward the next booster, and a touch
// that claims it or explains presents.
class PresentsButton final : public map::SideMapButton {
 public:
  static void Describe(TypeBuilder<PresentsButton>& type);

  bool VisibilityChecker(const std::any& data) const override;
  void PresentsClicked();

  Ref<UILabel> presentsCountLabel;

 private:
  void OnUpdate() override;
  Routine ShowBonus();

  bool showing = false;
  // The count shown, "{0}/{1}", so that the text is built only when it changes.
  std::pair<int, int> shownCount{-1, -1};
};

}  // namespace tobrin::features
