#pragma once

#include "ui/widgets/ui_widget.h"

namespace tobrin::ui {

// A flat rectangle whose rounded border grows outwards from the widget's. One segment a corner makes a bevel.
class UIRoundedRect : public UIWidget {
 public:
  static void Describe(TypeBuilder<UIRoundedRect>& type);

  float CornerSize() const { return cornerSize; }
  int CornerSegments() const { return cornerSegments; }

  std::shared_ptr<Material> GetMaterial() const override;

 protected:
  void OnFill(MeshData& data) override;

 private:
  void AddCornerFan(MeshData& data, int corner) const;

  std::shared_ptr<Material> material;  // the widget's plain colour without one
  float cornerSize = 0;
  int cornerSegments = 1;
};

}  // namespace tobrin::ui
