/*
 * Draws a coloured unit square that SetSize stretches through its object's scale.
 */
#include "views/manager/color_quad.h"

#include "base/type_builder.h"
#include "engine/render/material.h"

namespace tobrin::views {
namespace {

std::shared_ptr<Material> GetBackFillMaterial() {
  // One material serves all quads, as each keeps its colour in its own mesh. Queue 0 puts them
  // before materials of higher queues.
  static const auto material = std::make_shared<Material>(Shader::TransparentColored);
  material->renderQueue = 0;
  return material;
}

}  // namespace

Ref<ColorQuad> ColorQuad::Create(std::string name, const Ref<SceneObject>& parent, Color color) {
  const Ref<ColorQuad> quad = SceneObject::Create(std::move(name), parent)->AddComponent<ColorQuad>();
  quad->SetSharedMaterial(GetBackFillMaterial());
  quad->SetColor(color);
  return quad;
}

void ColorQuad::SetColor(Color newColor) {
  color = newColor;
  // The old square must go first, or each change of colour would add another on top.
  mesh.Clear();
  mesh.AddQuad(Rect::FromCenter({}, {1, 1}), {0, 0, 1, 1}, color);
}

}  // namespace tobrin::views
