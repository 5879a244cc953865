/*
 * Ties other objects to a widget or scene object. Two of the classes are modifiers that run at
 * each fill and only read the bounds of the vertices, while the third moves its target in the
 * scene's Follow phase, from enabling until disabling. Without a target each of them does nothing.
 */
#include "ui/widgets/followers.h"

#include "engine/scene/scene.h"
#include "ui/input/ui_camera.h"

namespace tobrin::ui {

void UISizeModifier::Describe(TypeBuilder<UISizeModifier>& type) {
  type.Base<UIWidgetModifier>()
      .Field("targetToScale", &UISizeModifier::TargetToScale, MayBeEmpty())
      .Field("sizeModifier", &UISizeModifier::SizeModifier);
}

void UISizeModifier::Modify(MeshData& data) {
  // Vertices spanning 100 by 20 and a modifier of (10, 6) ask for 110 by 26.
  const Vec2 size = UIBounds::Around(data.verts).Size() + SizeModifier;
  // Resizing marks every widget below the target, so doing it for nothing would keep two of these busy for ever.
  if (TargetToScale && !IsZero(TargetToScale->Size() - size)) TargetToScale->SetSizeAndDoLayout(size);
}

void UICameraWidgetFollower::Describe(TypeBuilder<UICameraWidgetFollower>& type) {
  type.Base<UIWidgetModifier>().Field("targetCamera", &UICameraWidgetFollower::TargetCamera, MayBeEmpty());
}

void UICameraWidgetFollower::Modify(MeshData& data) {
  const Ref<UICamera> input = UICamera::FindCameraForLayer(Owner().Layer());
  if (!input || !TargetCamera) return;
  const Camera& parentCamera = *input->CachedCamera();
  const Vec3 position = Owner().Position();
  const Vec2 center = parentCamera.WorldToViewportPoint(position);
  const Vec2 corner = parentCamera.WorldToViewportPoint(position + Vec3(UIBounds::Around(data.verts).Size(), 0));
  // The corner lies one whole mesh size from the centre, not half of one, so the difference is the
  // rect's full size: centre (0.5, 0.5) and corner (0.7, 0.6) give 0.2 by 0.1.
  TargetCamera->rect = Rect::FromCenter(center, corner - center);
}

void UIElementTransformFollower::Describe(TypeBuilder<UIElementTransformFollower>& type) {
  type.Base<Component>().Field("target", &UIElementTransformFollower::Target, MayBeEmpty());
}

void UIElementTransformFollower::OnEnable() {
  Scene::Current().On(FramePhase::Follow).Add(this, &UIElementTransformFollower::Follow);
}

void UIElementTransformFollower::OnDisable() { Scene::Current().On(FramePhase::Follow).Remove(this); }

void UIElementTransformFollower::Follow() {
  // The target's own z is written back, so following does not change its depth.
  if (Target) Target->SetPosition({Vec2(Owner().Position()), Target->Position().z});
}

}  // namespace tobrin::ui
