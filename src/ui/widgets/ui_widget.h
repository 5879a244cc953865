#pragma once

#include <memory>
#include <vector>

#include "base/event.h"
#include "engine/render/material.h"
#include "ui/common/ui_pivot.h"
#include "ui/elements/element_parts.h"
#include "ui/elements/ui_element.h"
#include "ui/widgets/mesh_data.h"

namespace tobrin::engine {
class MeshRenderer;
}

namespace tobrin::ui {

// How much of a widget's mesh is out of date.
enum class UIChangeFlags { None = 0, Colors = 2, All = 255 };

// Anything the toolkit draws. Setters only mark the widget; it refills its mesh once, late in the frame, and costs
// nothing while unchanged. A subclass that overrides a hook calls this class's too.
class UIWidget : public Component, public IElementContent {
 public:
  // The resting scale of UI objects.
  static constexpr float kDefaultScaleZ = 0.987f;
  static inline const Vec3 kDefaultVector3One{1, 1, kDefaultScaleZ};

  static void Describe(TypeBuilder<UIWidget>& type);

  Color GetColor() const { return color; }
  void SetColor(Color newColor);
  float Alpha() const { return color.a; }
  void SetAlpha(float alpha) { SetColor(color.WithAlpha(alpha)); }

  UIPivot Pivot() const { return pivot; }
  void SetPivot(UIPivot newPivot) { Change(pivot, newPivot); }
  // The fraction of its size by which content moves to sit at the pivot.
  virtual Vec2 PivotOffset() const;

  // That of the object's element. Without one it is 1 by 1, and stays so.
  Vec2 Size() const;
  void SetSize(Vec2 size);
  Ref<UIElement> Element() const { return GetElement(*this); }
  // Gives the widget the shape of its picture, if it has one.
  virtual void CorrectAspect(AspectCorrection = AspectCorrection::Fit) {}

  // The object's renderer, which is added when it has none.
  MeshRenderer& GetRenderer() const;
  virtual std::shared_ptr<Material> GetMaterial() const = 0;
  // The material of each submesh, and null beyond the last.
  virtual std::shared_ptr<Material> GetMaterials(int index) const { return index == 0 ? GetMaterial() : nullptr; }
  std::shared_ptr<Texture> MainTexture() const;
  // The renderer gets its materials anew at the next fill; otherwise only when their number changes.
  void MarkMaterialsDirty() { prevAmountOfMaterials = 0; }

  virtual void MarkAsChanged() { Mark(UIChangeFlags::All); }
  void ElementSizeChanged() override {
    if (changeFlags != UIChangeFlags::All) MarkAsChanged();
  }
  UIChangeFlags ChangeFlags() const { return changeFlags; }
  bool IsMarkedForChange() const { return changeFlags != UIChangeFlags::None; }
  // Brings the mesh up to date now. False when there was nothing to do.
  bool UpdateGeometry();

  // For a change that may come in the middle of a fill, such as a font's texture being rebuilt: the widget is marked
  // and refilled afterwards, still in this frame.
  static void MarkAsChangedInLateUpdate(UIWidget& widget);
  static bool RemoveFromMarkAsChangedInLateUpdate(UIWidget& widget);

  // Raised with each fill, for modifiers to change.
  Event<MeshData&> OnPostFill;

 protected:
  void OnCreate() override;
  void OnEnable() override { QueueRebuild(); }
  void OnDestroy() override;

  // Runs once, before the first fill.
  virtual void Initialize() {}
  // The origin is the rectangle's top-left corner and y points up, so content lies from 0 down to minus the height.
  virtual void OnFill(MeshData& data) = 0;
  // A shortcut for a change of colour alone, never tried while OnPostFill has listeners. False asks for a full fill.
  virtual bool UpdateGeometryColorsOnly(Mesh&, std::vector<Color>&) { return false; }
  // The size for an element that was given none.
  virtual Vec2 NaturalSize() const;

  // The usual setter: stores a value that differs, and marks the widget.
  template <class T>
  void Change(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    MarkAsChanged();
  }

  Color color = Color::White();
  UIPivot pivot = UIPivot::Center;

 private:
  void Mark(UIChangeFlags flags);
  void QueueRebuild();
  void RunQueuedRebuild();
  void Fill(MeshData& data);
  void RefreshMaterials(int count);
  void TakeNaturalSize() { SetSize(NaturalSize()); }
  void RestoreScaleZ();

  mutable Ref<MeshRenderer> renderer;
  UIChangeFlags changeFlags = UIChangeFlags::All;
  int prevAmountOfMaterials = 0;
  bool hasMesh = false;  // from creation to destruction
  bool queued = false;
  bool markInLateUpdate = false;
};

}  // namespace tobrin::ui
