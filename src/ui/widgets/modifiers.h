#pragma once

#include <span>

#include "ui/widgets/ui_widget.h"

namespace tobrin::ui {

// Reshapes or recolours each fill of the widget on its object. Several act in the order they were enabled.
class UIWidgetModifier : public Component {
 public:
  static void Describe(TypeBuilder<UIWidgetModifier>& type);

  const Ref<UIWidget>& Widget() const { return widget; }
  void MarkAsChanged();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  virtual void Modify(MeshData& data) = 0;

  template <class T>
  void Change(T& field, T value) {
    if (std::exchange(field, value) != value) MarkAsChanged();
  }

 private:
  Ref<UIWidget> widget;
};

// Narrows the bottom edge by `amount` times the width. No vertex crosses the middle.
void Taper(std::span<Vec3> verts, float amount);

class UITaperModifier : public UIWidgetModifier {
 public:
  static void Describe(TypeBuilder<UITaperModifier>& type);

  float Height() const { return height; }

 private:
  void Modify(MeshData& data) override { Taper(data.verts, height); }

  float height = 0;
};

// Bends the mesh along half a sine wave: over `width` around its middle, or over all of it.
class UICurveModifier : public UIWidgetModifier {
 public:
  static void Describe(TypeBuilder<UICurveModifier>& type);

  float Height() const { return height; }
  float Width() const { return width; }

 private:
  void Modify(MeshData& data) override;

  float height = 0, width = 0;
};

// Fades the mesh away from left to right, with a soft edge.
class UIDissolveModifier : public UIWidgetModifier {
 public:
  static void Describe(TypeBuilder<UIDissolveModifier>& type);

  float Progress() const { return progress; }
  void SetProgress(float value) { Change(progress, value); }
  float DissolveWidth() const { return dissolveWidth; }

 private:
  void Modify(MeshData& data) override;

  float progress = 0, dissolveWidth = 0.1f;
};

// Shows a part of the mesh, which grows from the left and from the bottom.
class UIFillModifier : public UIWidgetModifier {
 public:
  static void Describe(TypeBuilder<UIFillModifier>& type);

  float FillAmount() const { return fillAmount; }
  float FillAmountVertical() const { return fillAmountVertical; }

 private:
  void Modify(MeshData& data) override;

  float fillAmount = 1, fillAmountVertical = 1;
};

// Puts an outline and a drop shadow behind the mesh. Their colours' alpha counts twice.
class UIShadowModifier : public UIWidgetModifier {
 public:
  static void Describe(TypeBuilder<UIShadowModifier>& type);

  // To the right and down.
  Vec2 Shadow() const { return shadow; }
  Color ShadowColor() const { return shadowColor; }
  bool ShadowEnabled() const { return !IsZero(shadow); }

  float Stroke() const { return stroke; }
  Color StrokeColor() const { return strokeColor; }
  bool StrokeEnabled() const { return stroke != 0; }

 private:
  void Modify(MeshData& data) override;

  Vec2 shadow{6, 6};
  Color shadowColor{0, 0, 0, 0.5f};
  float stroke = 6;
  Color strokeColor = Color::Black();
};

// Replaces the widget's colour, alpha included: from `color1` at the top or left to `color2` at the other end.
class UIGradient : public UIWidgetModifier {
 public:
  enum class GradientDirection { Vertical, Horizontal };
  friend void Describe(TypeBuilder<GradientDirection>& type);

  static void Describe(TypeBuilder<UIGradient>& type);

  Color Color1() const { return color1; }
  Color Color2() const { return color2; }
  GradientDirection Direction() const { return direction; }

 private:
  void Modify(MeshData& data) override;

  Color color1 = Color::White(), color2 = Color::White();
  GradientDirection direction = GradientDirection::Vertical;
};

}  // namespace tobrin::ui
