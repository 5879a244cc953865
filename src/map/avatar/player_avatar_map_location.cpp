/*
 * Compares the player's avatar with the edges of the scroll panel and slides a copy of it in or
 * out as the avatar leaves or enters the view. OnUpdate drives everything: it works out the
 * visibility, pins a copy that has arrived to its target, then steps the two manual fibers. One
 * fiber runs a slide, the other the scroll that a tap starts, and while that scroll runs a change
 * of visibility starts no slide. The copy is made in OnCreate, so Initialize and
 * UpdatePlayerAvatar have no effect on it before then.
 */
#include <algorithm>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "engine/input/box_collider.h"
#include "engine/scene/time.h"
#include "map/avatar/map_avatar_controller.h"
#include "ui/controls/ui_button.h"
#include "ui/elements/ui_element.h"
#include "ui/input/ui_camera.h"

namespace tobrin::map {

// The handler's name has to match the methodName that OnCreate gives the button.
void PlayerAvatarMapLocation::Describe(TypeBuilder<PlayerAvatarMapLocation>& type) {
  using T = PlayerAvatarMapLocation;
  type.FullName("PlayerAvatarMapLocation")
      .Base<Component>()
      .Field("topMargin", &T::topMargin)
      .Field("bottomMargin", &T::bottomMargin)
      .Field("heightOfAvatar", &T::heightOfAvatar)
      .Field("playerAvatarPrefab", &T::playerAvatarPrefab)
      .Field("animateInTarget", &T::animateInTarget)
      .Field("animateOutTarget", &T::animateOutTarget)
      .Field("movementCurve", &T::movementCurve)
      .Field("movementDuration", &T::movementDuration)
      .Handler("AvatarClicked", &T::AvatarClicked);
}

// Makes the copy inactive, so that it stays hidden until a slide turns it on. The collider takes
// the element's size, and the button reports to this component's owner. Without a prefab there is
// no copy, and OnUpdate then returns at once.
void PlayerAvatarMapLocation::OnCreate() {
  controller = GetComponent<MapAvatarController>();
  if (!playerAvatarPrefab) return;
  const Ref<SceneObject> object = playerAvatarPrefab->InstantiateInactive(Owner());
  object->SetLocalPosition({0, 0, MapAvatarController::FriendAvatarZOffset});
  object->SetLayerRecursively(Owner().Layer());
  const Vec2 size = GetElementSize(*object);
  object->AddComponent<BoxCollider>()->size = Vec3{size, 1};
  const Ref<UIButton> button = object->AddComponent<UIButton>();
  button->receiver = &Owner();
  button->methodName = "AvatarClicked";
  copy = object->GetComponent<MapAvatar>();
}

void PlayerAvatarMapLocation::Initialize(std::shared_ptr<const MapAvatar::IDataRetriever> dataRetriever) {
  retriever = std::move(dataRetriever);
  if (!copy || !retriever) return;
  copy->Initialize(retriever, retriever->GetCachedMe(), retriever->GetCloudDeviceId());
  copy->SetSide(MapAvatar::BackgroundSide::None);
}

void PlayerAvatarMapLocation::UpdatePlayerAvatar() {
  if (!copy || !retriever) return;
  copy->UpdatePortrait();
  copy->SetVIP(retriever->IsPlayerVIP());
}

void PlayerAvatarMapLocation::OnUpdate() {
  if (!controller || !copy) return;
  const Ref<MapAvatar> avatar = controller->PlayerAvatar();
  if (!avatar) return;
  isInitialized = true;
  const Ref<UIScrollablePanel> panel = controller->scrollPanel;
  if (panel) {
    const SceneObject& space = panel->Owner();
    const SceneObject& avatarObject = avatar->Owner();
    // Both edges are brought into the panel's space, with y = 0 taken as its middle. For a panel
    // 1000 high and the default margins the limits are 490 and -390. An unscaled avatar at y = 535
    // has its low edge at 495, beyond 490, so the copy is wanted; at y = 0 the edges are -40 and
    // 40, and it is not.
    const float low = space.InverseTransformPoint(avatarObject.TransformPoint({0, -heightOfAvatar, 0})).y;
    const float high = space.InverseTransformPoint(avatarObject.TransformPoint({0, heightOfAvatar, 0})).y;
    const float halfHeight = panel->Size().y * 0.5f;
    const bool visible = low > halfHeight - topMargin || high < -halfHeight + bottomMargin;
    SetVisible(visible);
  }
  // Comes before the fibers step: SlideOut and SlideSideways run with isAnimatedIn still set, and
  // their position has to win over the pinned one in the same frame.
  if (isAnimatedIn && animateInTarget) {
    const Vec3 target = animateInTarget->Position();
    const Vec3 at = copy->Owner().Position();
    copy->Owner().SetPosition({target.x, target.y, at.z});
  }
  slideFiber.Step();
  focusFiber.Step();
}

// During a focus run the change is recorded but starts no slide, because SlideSideways is already
// taking the copy away.
void PlayerAvatarMapLocation::SetVisible(bool visible) {
  if (visible == isVisible) return;
  isVisible = visible;
  if (!focusFiber.IsTerminated()) return;
  slideFiber.Start(visible ? SlideIn() : SlideOut());
}

namespace {

// Moves `object` in the plane from where `from` is to where `to` is, both read every frame.
Routine Glide(Ref<SceneObject> object, std::function<Vec3()> from, std::function<Vec3()> to, AnimationCurve curve,
              float duration) {
  float elapsed = 0;
  while (object) {
    // With a duration of 0.75, an elapsed time of 0.3 gives a share of 0.4. A duration of zero or
    // less gives 1 at once, so the object jumps to the end in a single pass.
    const float share = duration > 0 ? std::clamp(elapsed / duration, 0.f, 1.f) : 1.f;
    const float t = curve.IsEmpty() ? share : boot::FiberAnimation::EvaluateNormalized(curve, share);
    // Unclamped, so a curve that rises to 1.1 carries the object a tenth of the way past its
    // target.
    const Vec3 position = LerpUnclamped(from(), to(), t);
    object->SetPosition({position.x, position.y, object->Position().z});
    if (share >= 1) co_return;
    co_yield kNextFrame;
    elapsed += Time::DeltaTime();
  }
}

}  // namespace

Routine PlayerAvatarMapLocation::SlideIn() {
  copy->Owner().SetActive(true);
  const Ref<MapAvatar> avatar = controller->PlayerAvatar();
  const Ref<SceneObject> target = animateInTarget;
  co_yield Glide(
      &copy->Owner(), [avatar] { return avatar ? avatar->Owner().Position() : Vec3{}; },
      [target] { return target ? target->Position() : Vec3{}; }, movementCurve, movementDuration);
  // From here on OnUpdate holds the copy on the target, even if the target moves.
  isAnimatedIn = true;
}

// Reads the avatar's position again on each step, so the copy ends on the avatar even while the
// map scrolls.
Routine PlayerAvatarMapLocation::SlideOut() {
  copy->Owner().SetActive(true);
  const Ref<MapAvatar> avatar = controller->PlayerAvatar();
  const Ref<SceneObject> target = animateInTarget;
  co_yield Glide(
      &copy->Owner(), [target] { return target ? target->Position() : Vec3{}; },
      [avatar] { return avatar ? avatar->Owner().Position() : Vec3{}; }, movementCurve, movementDuration);
  isAnimatedIn = false;
  copy->Owner().SetActive(false);
}

Routine PlayerAvatarMapLocation::SlideSideways() {
  copy->Owner().SetActive(true);
  // Read once, so a tap in the middle of a slide carries on from where the copy is.
  const Vec3 start = copy->Owner().Position();
  const Ref<SceneObject> target = animateOutTarget;
  co_yield Glide(
      &copy->Owner(), [start] { return start; }, [target] { return target ? target->Position() : Vec3{}; },
      movementCurve, movementDuration);
  copy->Owner().SetActive(false);
  isAnimatedIn = false;
}

Routine PlayerAvatarMapLocation::Focus() {
  UICamera::DisableInput();
  // Registered before the first early return, so input also comes back when the panel or the
  // avatar is absent.
  co_yield boot::Fiber::OnExit{[] { UICamera::EnableInput(); }};
  const Ref<UIScrollablePanel> panel = controller->scrollPanel;
  const Ref<MapAvatar> avatar = controller->PlayerAvatar();
  if (!panel || !avatar) co_return;
  const float from = panel->ActualScrollOffset().y;
  // The offset that brings the avatar into place is its local y negated: y = 1200 gives -1200.
  // Starting at -300, scrollStarted receives 900, and t = 0.5 scrolls to -750.
  const float to = -avatar->Owner().LocalPosition().y;
  if (scrollStarted) scrollStarted(std::abs(to - from));
  const AnimationCurve curve = movementCurve;
  co_yield boot::FiberAnimation::Animate(1.f, curve, [panel, from, to](float t) {
    if (panel) panel->SetScroll({0, from + (to - from) * t});
  });
  if (scrollEnded) scrollEnded();
}

// isInitialized proves that OnUpdate has found the controller, the copy and the player's avatar;
// the routines use the first two without a check. A tap during a running focus is dropped.
void PlayerAvatarMapLocation::AvatarClicked() {
  if (!isInitialized || !focusFiber.IsTerminated()) return;
  slideFiber.Start(SlideSideways());
  focusFiber.Start(Focus());
}

// Only OnUpdate steps these fibers, so a Focus left suspended would keep input disabled;
// terminating it runs its exit handler.
void PlayerAvatarMapLocation::OnDisable() {
  slideFiber.Terminate();
  focusFiber.Terminate();
}

// The routines work on this component's fields and must not outlive it.
void PlayerAvatarMapLocation::OnDestroy() {
  slideFiber.Terminate();
  focusFiber.Terminate();
}

}  // namespace tobrin::map
