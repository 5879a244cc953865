/*
 * Sweeps a band of clouds over the screen, lets the views be swapped behind it, and sweeps it away
 * again. One shared object, made on first use, serves all callers. IsRunning is set when the
 * clouds start in and stays set until Clear, while `covering` spans just the sweep in.
 * TransitionToView runs the way in and the swap on its own fiber; the way out is a separate call
 * to AnimateOut.
 */
#include "views/animation/transition_animation.h"

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "platform/database/database.h"

namespace tobrin::views {
namespace {

Ref<TransitionAnimation> instance;

// Screen pixels and then some, so that the band starts and ends wholly out of sight.
float Travel() { return static_cast<float>(static_cast<int>(Screen::Width()) + 1000); }

}  // namespace

void TransitionAnimation::Describe(TypeBuilder<TransitionAnimation>& type) {
  type.Base<Component>()
      .Field("clouds", &TransitionAnimation::clouds)
      .Field("transitionCam", &TransitionAnimation::transitionCam);
}

// Above every view, and only what it carries.
void TransitionAnimation::OnCreate() {
  transitionCam->depth = LAYER;
  transitionCam->cullingMask = LayerBit(LAYER);
}

// Gives null when the prefab can't be loaded, and tries again at the next call. The new object
// stays inactive until AnimateInInternal wakes it.
Ref<TransitionAnimation> TransitionAnimation::Instance() {
  if (instance) return instance;
  const auto prefab = Resources::Load<Template>(PREFAB_PATH);
  if (!prefab) return nullptr;
  const Ref<SceneObject> object = prefab->Instantiate();
  object->name = "TransitionAnimation";
  object->SetPosition(Vec3(0));
  object->SetActive(false);
  return instance = object->GetComponent<TransitionAnimation>();
}

// Moves the objects into the transition's tree and layer, so that its camera draws them, and drops
// dead references from the caller's own list. The transition must exist, which AnimateIn checks
// first.
void TransitionAnimation::AttachElements(std::vector<Ref<SceneObject>>& objectsToAttach) {
  const Ref<TransitionAnimation> transition = Instance();
  for (auto element = objectsToAttach.rbegin(); element != objectsToAttach.rend();) {
    if (!*element) {
      // The base of the next reverse iterator is this same element, and the iterator made from
      // erase's result points to the one before it. From {A, null, C} the walk visits C, erases
      // the null, then visits A.
      element = std::reverse_iterator(objectsToAttach.erase(std::next(element).base()));
      continue;
    }
    (*element)->SetParent(&transition->Owner().Root(), Keep::World);
    (*element)->SetLayerRecursively(LAYER);
    ++element;
  }
}

// The list is held by pointer, so it must live until this routine has attached its objects.
Routine TransitionAnimation::AnimateIn(std::vector<Ref<SceneObject>>* objectsToAttach) {
  const Ref<TransitionAnimation> transition = Instance();
  if (!transition) co_return;
  if (objectsToAttach) AttachElements(*objectsToAttach);
  co_yield transition->AnimateInInternal();
}

Routine TransitionAnimation::AnimateInInternal() {
  // A second call before Clear ends at once, without another sweep and without raising the events.
  if (IsRunning) co_return;
  IsRunning = true;
  Owner().SetActive(true);
  if (UIViewManager::HasInstance()) {
    const Ref<UIViewLayer> top = UIViewManager::Instance().TopLayer();
    const Ref<UIViewLayer> layer = top ? UIViewManager::Instance().GetViewLayerWithView(top->View()) : nullptr;
    transitionCam->Owner().SetParent(&Owner().Root(), Keep::Local);
    transitionCam->Owner().SetLocalPosition(Vec3(0));
    // Matches the top view's camera, so that attached objects keep their size on screen. Without
    // such a layer the camera keeps the size it has.
    if (layer) transitionCam->orthographicSize = layer->ViewCamera()->orthographicSize;
  }
  co_yield AnimateCloudsIn();
}

Routine TransitionAnimation::AnimateCloudsIn() {
  clouds->SetActive(true);
  clouds->SetLayerRecursively(LAYER);
  // Until the screen is covered, the switch that asked for the clouds owns it.
  covering = true;
  // Resets the flag even if the fiber ends in mid-sweep, since TransitionToView refuses every
  // switch while it is set. The reference is tested because the object may be gone by then.
  co_yield Fiber::OnExit{[self = Ref(this)] {
    if (self) self->covering = false;
  }};
  co_yield FiberAnimation::MoveLocalTransform(clouds, Vec3(-Travel(), 0, 0), Vec3(0),
                                              platform::Database::Curves().easeIn, 0.3f);
  covering = false;
  OnTransitionIn.Raise();
  OnAnyTransitionIn.Raise();
}

Routine TransitionAnimation::AnimateOut(bool clearOnFinish) {
  const Ref<TransitionAnimation> transition = Instance();
  if (!transition) co_return;
  co_yield transition->AnimateCloudsOut();
  if (clearOnFinish) Clear();
}

Routine TransitionAnimation::AnimateCloudsOut() {
  if (clouds->IsActiveSelf()) {
    // Leaves from wherever the clouds stand, on to the right. On a screen 1920 wide they come in
    // from -2920 to 0 and go out to 2920.
    const Vec3 from = clouds->LocalPosition();
    co_yield FiberAnimation::MoveLocalTransform(clouds, from, from + Vec3(Travel(), 0, 0),
                                                platform::Database::Curves().easeOut, 0.3f);
  }
  clouds->SetActive(false);
}

// Hides the shared object but keeps it for the next transition; resetting IsRunning is what lets
// AnimateInInternal sweep again.
void TransitionAnimation::Clear() {
  if (!instance) return;
  instance->Owner().SetActive(false);
  instance->IsRunning = false;
}

// Reads the instance directly, so that asking doesn't create one.
bool TransitionAnimation::IsUnderway() { return instance && instance->IsRunning; }

void TransitionAnimation::TransitionToView(ViewKey view, ViewParameters initialParameters) {
  const Ref<TransitionAnimation> transition = Instance();
  // A switch asked for while another one covers the screen, such as the level flow's on its way into a level, would
  // show its screen under the other's and be closed by it.
  if (!transition || !transition->transitionFiber.IsTerminated() || transition->covering) return;
  transition->transitionFiber.Start(TransitionToViewCr(std::move(view), std::move(initialParameters)));
}

// The new screen uncovers the clouds itself, once it is ready.
Routine TransitionAnimation::TransitionToViewCr(ViewKey view, ViewParameters initialParameters) {
  co_yield AnimateIn();
  UIViewManager& manager = UIViewManager::Instance();
  // Follows the sweep in, so that the old views close behind the clouds.
  manager.CloseAll();
  // The wait below keeps this fiber alive until the new view is active, so TransitionToView turns
  // down further switches in the meantime.
  const UIViewState shown = manager.ShowView(view, std::move(initialParameters));
  while (!shown.View() || !shown.View()->IsActiveAndEnabled()) co_yield FiberHelper::Wait(0.1f);
}

}  // namespace tobrin::views
