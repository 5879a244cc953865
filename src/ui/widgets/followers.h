#pragma once

#include "ui/widgets/modifiers.h"

namespace tobrin::ui {

// At each fill, gives another element the size of what the widget draws plus a margin: a bubble around its text.
class UISizeModifier : public UIWidgetModifier {
 public:
  static void Describe(TypeBuilder<UISizeModifier>& type);

  Ref<UIElement> TargetToScale;
  Vec2 SizeModifier;

 private:
  void Modify(MeshData& data) override;
};

// At each fill, makes another camera draw into the widget's part of the screen.
class UICameraWidgetFollower : public UIWidgetModifier {
 public:
  static void Describe(TypeBuilder<UICameraWidgetFollower>& type);

  Ref<Camera> TargetCamera;

 private:
  void Modify(MeshData& data) override;
};

// Keeps another object at this one's x and y in the world.
class UIElementTransformFollower : public Component {
 public:
  static void Describe(TypeBuilder<UIElementTransformFollower>& type);

  Ref<SceneObject> Target;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void Follow();
};

// Marks an object whose mesh is made by other code.
class PolygonMesh : public Component {};

}  // namespace tobrin::ui
