#include "drive/showcase.h"

#include "engine/input/box_collider.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"

namespace tobrin {

Ref<Showcase> Showcase::Create(const Ref<Camera>& camera) {
  camera->backgroundColor = Color::FromRgb(0x8FDCFF);
  const Ref<SceneObject> button = SceneObject::Create("Button");
  button->SetLocalPosition({kButton.Center(), 0});
  button->AddComponent<BoxCollider>()->size = {kButton.Size(), 0};
  const Ref<MeshRenderer> face = button->AddComponent<MeshRenderer>();
  face->mesh.AddQuad(Rect::FromCenter({}, kButton.Size()));
  face->SetSharedMaterial(std::make_shared<Material>());
  return button->AddComponent<Showcase>();
}

void Showcase::OnUpdate() {
  if (!Input::GetMouseButtonUp(0) || !Raycast(Camera::All().front()->ScreenPointToRay(Input::MousePosition()))) return;
  clicked = true;
}

}  // namespace tobrin
