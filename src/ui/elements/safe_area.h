#pragma once

#include "ui/elements/ui_element.h"

namespace tobrin::ui {

// The part of the screen, in pixels, that notches and system bars leave free.
struct SafeArea {
  // Not every device owns up to its cut-out, so a strip at the top is always kept clear.
  static constexpr float kAndroidTopFakeCutoutPercent = 3.2f;

  static Rect GetSafeArea();
  // That of a notched phone, for trying layouts.
  static Rect EmulateSafeArea();
};

// An element that covers the safe area of its view, whatever size it is asked to take.
class UISafeAreaElement : public UIElement {
 public:
  static void Describe(TypeBuilder<UISafeAreaElement>& type);

  void SetScreenAndSafeAreaRects(Rect screen, Rect safeArea);
  void SetNewSize(Vec2 ignored, bool markForLayout) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  Rect screenRect, safeAreaRect;
  bool pendingSizeChange = false;  // while there is no view to measure
};

// Shows one of two variants. Views make room with UISafeAreaElement, so it is always the one without an inset.
class ToggleBySafeArea : public Component {
 public:
  static void Describe(TypeBuilder<ToggleBySafeArea>& type);

  static constexpr bool HasSafeArea() { return false; }

  Ref<SceneObject> hasSafeAreaPivot, noSafeAreaPivot;

 protected:
  void OnEnable() override;
};

// The same choice between two parents for one child.
class ToggleBySafeAreaParentPivot : public Component {
 public:
  static void Describe(TypeBuilder<ToggleBySafeAreaParentPivot>& type);

  Ref<SceneObject> hasSafeAreaParentPivot, noSafeAreaParentPivot, child;

 protected:
  void OnEnable() override;
};

}  // namespace tobrin::ui
