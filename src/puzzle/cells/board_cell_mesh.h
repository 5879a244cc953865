#pragma once

#include <memory>

#include "ui/widgets/ui_widget.h"

namespace tobrin::engine {
class MeshRenderer;
}

namespace tobrin::puzzle {

// The hexagon of one cell, in the widget's colour, and the rim along those of its edges that face out of the playing
// area. One texture serves both: the hexagon takes its middle, and the rim the ring between the middle and the edge.
class BoardCellMesh final : public UIWidget {
 public:
  static void Describe(TypeBuilder<BoardCellMesh>& type);

  // Bit k is set when edge k, the one facing direction k, lies on the border of the playing area.
  int SideBits() const { return sb; }
  void SetSideBits(int bits) { Change(sb, bits); }
  float BorderSize() const { return borderSize; }
  void SetBorderSize(float size) { Change(borderSize, size); }
  void SetBorderMaterial(std::shared_ptr<Material> material);
  std::shared_ptr<Material> GetMaterial() const override { return borderMaterial; }
  // The corner-to-corner width of the hexagon, as the last fill made it.
  float CellRadius() const { return cellRadius; }

  bool maskCell = true;  // the hexagon alone, without a rim

 protected:
  void OnFill(MeshData& data) override;
  void OnDestroy() override;

 private:
  void MakeCell(MeshData& data) const;
  void MakeBorderMesh(Vec2 point, MeshData& data, int side, Color edgeColor, float sizeAdjust) const;
  MeshRenderer& EnsureBorderMesh();

  float borderSize = 0.2f;
  float cellRadius = 100;
  std::shared_ptr<Material> borderMaterial;
  Ref<MeshRenderer> borderMesh;
  int sb = 0;
};

}  // namespace tobrin::puzzle
