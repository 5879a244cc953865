#pragma once

#include "ui/sprites/ui_sprite.h"

namespace tobrin::ui {

// A part of the whole sprite, unsliced: from the left, from the bottom, or counter-clockwise; the other way if
// inverted.
class UIFilledSprite : public UISprite {
 public:
  enum class FillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  friend void Describe(TypeBuilder<FillDirection>& type);

  static void Describe(TypeBuilder<UIFilledSprite>& type);

  float FillAmount() const { return fillAmount; }
  void SetFillAmount(float amount) { Change(fillAmount, Clamp01(amount)); }
  bool Invert() const { return invert; }

 protected:
  void OnFill(MeshData& data) override;

 private:
  FillDirection fillDirection = FillDirection::Radial360;
  float fillAmount = 1;
  bool invert = false;
};

// Repeats the sprite's inner rectangle from the top left, at most 100 times each way.
class UITiledSprite : public UISprite {
 protected:
  void OnFill(MeshData& data) override;
};

// A sliced sprite that narrows towards its bottom edge.
class UITaperedSprite : public UISprite {
 public:
  static void Describe(TypeBuilder<UITaperedSprite>& type);

  float TaperAmount() const { return taperAmount; }

 protected:
  void OnFill(MeshData& data) override;

 private:
  float taperAmount = 0;
};

}  // namespace tobrin::ui
