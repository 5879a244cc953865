#pragma once

#include <vector>

#include "boot/fibers/fiber.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::views {

// The band of clouds that covers the screen while the game changes between its main screens. There is one, made from
// its template on first use, drawn by a camera of its own above all views. A cover lasts until Clear: the new screen
// uncovers itself when it is ready.
class TransitionAnimation : public Component {
 public:
  static constexpr std::string_view PREFAB_PATH = "TransitionAnimation/TransitionAnimation";
  static constexpr int LAYER = ViewLayers::kTransition;

  static void Describe(TypeBuilder<TransitionAnimation>& type);

  // Empty when there is no template.
  static Ref<TransitionAnimation> Instance();
  // The objects go on with the clouds, drawn by the transition; the ones that are gone leave the list.
  static Routine AnimateIn(std::vector<Ref<SceneObject>>* objectsToAttach = nullptr);
  static Routine AnimateOut(bool clearOnFinish);
  static void AttachElements(std::vector<Ref<SceneObject>>& objectsToAttach);
  static void Clear();
  // From the clouds' coming in to their clearing, whoever started them.
  static bool IsUnderway();
  // Covers the screen, closes every view and shows T beneath. Ignored while a switch runs, and while the clouds come in
  // for any other change of screen, the level flow's too.
  template <std::derived_from<UIView> T, class... Args>
  static void TransitionToView(Args... initialParameters) {
    TransitionToView(typeid(T), ViewParameters(std::move(initialParameters)...));
  }
  static void TransitionToView(ViewKey view, ViewParameters initialParameters);

  const Ref<Camera>& TransitionCam() const { return transitionCam; }
  bool IsRunning = false;
  Event<> OnTransitionIn;  // once the clouds cover the screen
  // The same for whoever listens before the transition is first made.
  static inline Event<> OnAnyTransitionIn;

  Ref<SceneObject> clouds;
  Ref<Camera> transitionCam;

 private:
  void OnCreate() override;
  void OnDestroy() override { transitionFiber.Terminate(); }
  Routine AnimateInInternal();
  Routine AnimateCloudsIn();
  Routine AnimateCloudsOut();
  static Routine TransitionToViewCr(ViewKey view, ViewParameters initialParameters);

  Fiber transitionFiber{FiberBucket::Update};
  bool covering = false;  // while the clouds come in
};

}  // namespace tobrin::views
