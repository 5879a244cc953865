#pragma once

#include "fixtures/ui/ui_fixture.h"
#include "views/manager/ui_view_manager.h"
#include "views/types.h"

namespace tobrin {

// A view manager over the baked content, with views shown on their own layers and pressed through their cameras.
class ViewFixture : public UiFixture {
 protected:
  ViewFixture() {
    views::RegisterViewsTypes(TypeRegistry::Global());
    views::UIViewManager::CreateInstance([](std::string_view text) { return std::string(text); }, true, 20, 0.3f);
    Step();
  }

  views::UIViewManager& Manager() { return views::UIViewManager::Instance(); }

  // Steps until it holds, for at most five seconds.
  void StepUntil(const std::function<bool()>& isDone) {
    for (int frame = 0; frame < 300 && !isDone(); ++frame) Step();
    ASSERT_TRUE(isDone()) << "It took longer than five seconds.";
  }

  void StepUntilIdle() {
    StepUntil([this] { return !Manager().AnyViewsAnimating() && !Manager().IsFading(); });
  }

  // A real tap on the object, through the camera of its view's layer.
  void TapOn(SceneObject& object) {
    const Ref<views::UIView> view = object.GetComponentInParent<views::UIView>();
    const Ref<Camera> viewCamera = Manager().GetViewLayerWithView(view)->ViewCamera();
    const Vec3 screen = viewCamera->WorldToScreenPoint(object.Position());
    Tap(Vec2(screen) - Screen::Size() / 2.f);
  }
};

}  // namespace tobrin
