#pragma once

#include "base/routine.h"
#include "engine/scene/component.h"
#include "ui/text/ui_label.h"

namespace tobrin::map {

// The map's presents button: the count toward the next booster, and a touch that claims it or explains presents.
class PresentsButton final : public Component {
 public:
  static void Describe(TypeBuilder<PresentsButton>& type);

  void PresentsClicked();

  Ref<UILabel> presentsCountLabel;

 private:
  void OnUpdate() override;
  Routine ShowBonus();

  bool showing = false;
};

}  // namespace tobrin::map
