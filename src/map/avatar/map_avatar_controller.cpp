/*
 * Places the player's avatar, the flash and other people's avatars at the level dots, and moves
 * avatars along the map in routines. Initialize has to come first, since its retriever supplies
 * the root, the dot positions and the avatar providers. A placement goes from dot index to dot
 * position to a spot beside the dot, on the side facing the middle of the screen. While a routine
 * moves the player, animatingAvatars keeps UpdatePlayerAvatar from placing the avatar;
 * positionLockedUntilAnimation blocks placement altogether.
 */
#include "map/avatar/map_avatar_controller.h"

#include <algorithm>
#include <cmath>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/render/camera.h"
#include "map/effects/map_effects.h"
#include "ui/common/shown.h"
#include "ui/elements/ui_element.h"
#include "ui/input/ui_camera.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::map {
namespace {

// Subtracted from z, as a smaller z is nearer the viewer here.
constexpr float kFlashTowardsViewer = 4.5f;

float WidthOf(const std::shared_ptr<const Template>& avatarTemplate) {
  return avatarTemplate ? GetElementSize(avatarTemplate->Prototype()).x : 0.f;
}

// As wide as the avatar is drawn, at its template's scale.
float DrawnWidthOf(const std::shared_ptr<const Template>& avatarTemplate) {
  // The absolute value keeps the width positive for a template mirrored by a negative scale: 80
  // wide at scale -0.5 is drawn 40 wide.
  return avatarTemplate ? WidthOf(avatarTemplate) * std::abs(avatarTemplate->Prototype().LocalScale().x) : 0.f;
}

// An index outside the list falls back to the first template, so a provider may ask for a frame
// this controller lacks. An empty list leaves nothing to fall back on and throws.
const std::shared_ptr<const Template>& Pick(const std::vector<std::shared_ptr<const Template>>& templates, int index,
                                            std::string_view kind) {
  if (templates.empty()) throw InvalidOperationError(fmt::format("The avatar controller has no {} template.", kind));
  return index >= 0 && index < static_cast<int>(templates.size()) ? templates[static_cast<size_t>(index)]
                                                                  : templates.front();
}

}  // namespace

void MapAvatarController::Describe(TypeBuilder<MapAvatarController>& type) {
  using T = MapAvatarController;
  type.FullName("MapAvatarController")
      .Base<Component>()
      .Field("playerAvatarPrefab", &T::playerAvatarPrefab)
      .Field("flashAtCurrentLevelPrefab", &T::flashAtCurrentLevelPrefab)
      .Field("otherAvatarPrefabs", &T::otherAvatarPrefabs)
      .Field("extraAvatarPrefabs", &T::extraAvatarPrefabs)
      .Field("scrollPanel", &T::scrollPanel, MayBeEmpty{})
      .Field("MaxAllowedAvatarsPerDot", &T::MaxAllowedAvatarsPerDot);
}

// The retriever must not be null, because its root is read at once.
void MapAvatarController::Initialize(std::shared_ptr<const IDataRetriever> dataRetriever) {
  retriever = std::move(dataRetriever);
  // The keys are addresses of avatars that are destroyed below, so none may outlive them here.
  animatingAvatars.clear();
  positionLockedUntilAnimation = false;
  // A map that is loaded again from its pool starts with one set of avatars, not another beside the last.
  for (const Ref<SceneObject>& old : {avatarRoot, otherAvatarRoot}) {
    if (old) old->Destroy();
  }
  // These objects hung below the old otherAvatarRoot and go with it, so only the references are
  // dropped.
  otherAvatars.clear();
  const Ref<SceneObject> root = retriever->GetAvatarRoot();
  avatarRoot = SceneObject::Create("AvatarRoot", root);
  avatarRoot->SetLayer(root ? root->Layer() : Owner().Layer());
  if (playerAvatarPrefab) {
    const Ref<SceneObject> copy = playerAvatarPrefab->Instantiate(avatarRoot);
    copy->SetLocalPosition({});
    copy->SetLayerRecursively(Owner().Layer());
    player = copy->GetComponent<MapAvatar>();
    if (player) player->Initialize(retriever, retriever->GetCachedMe(), retriever->GetCloudDeviceId());
  }
  if (flashAtCurrentLevelPrefab) {
    flash = flashAtCurrentLevelPrefab->Instantiate(avatarRoot);
    flash->SetLocalPosition({});
    flash->SetLayerRecursively(Owner().Layer());
  }
  // A sibling of AvatarRoot under the same parent, so the same dot-based local positions serve
  // both kinds of avatar.
  otherAvatarRoot = SceneObject::Create("friendAvatarRoot", root);
  otherAvatarRoot->SetLayer(avatarRoot->Layer());
}

float MapAvatarController::TemplateWidth(bool isPlayerAvatar) const {
  if (isPlayerAvatar) return WidthOf(playerAvatarPrefab);
  return otherAvatarPrefabs.empty() ? 0.f : WidthOf(otherAvatarPrefabs.front());
}

bool MapAvatarController::TryGetAvatarPositionFromDotPosition(Vec3 dot, bool& isLeftSide, Vec3& position,
                                                              bool isPlayerAvatar) const {
  isLeftSide = true;
  position = {};
  if (!UIViewManager::HasInstance()) return false;
  const Ref<UICamera> uiCamera = UIViewManager::Instance().FindCameraFromObjectLayer(Owner().Layer());
  if (!uiCamera) return false;
  const Ref<Camera> camera = uiCamera->CachedCamera();
  if (!camera) return false;
  const float width = TemplateWidth(isPlayerAvatar);
  // Dots are relative to the avatar root, so the root's world position is added before projecting.
  const Vec3 rootPosition = avatarRoot ? avatarRoot->Position() : Owner().Position();
  const Vec3 viewport = camera->WorldToViewportPoint(rootPosition + dot);
  if (viewport.x <= 0.5f) {
    position = {dot.x + width, dot.y, dot.z};
    isLeftSide = false;
  } else {
    position = {dot.x - width, dot.y, dot.z};
  }
  position.z += FriendAvatarZOffset;
  return true;
}

bool MapAvatarController::TryGetAvatarPositionFromDotIndex(int dotIndex, bool& isLeftSide, Vec3& position,
                                                           bool isPlayerAvatar) const {
  return TryGetAvatarPositionFromDotPosition(GetDotPosition(dotIndex), isLeftSide, position, isPlayerAvatar);
}

Vec3 MapAvatarController::GetDotPosition(int dotIndex) const {
  return retriever ? retriever->GetDotPosition(dotIndex) : Vec3{};
}

void MapAvatarController::UpdateAllAvatars() {
  UpdatePlayerAvatar(-1);
  UpdateOtherAvatars(-1);
}

// An overrideIndex of -1 stands for the farthest unlocked level. Portrait and VIP mark are
// refreshed even during an animation; only the placement is left out, so that it does not fight
// the routine. Listeners are told last and see the finished avatar.
void MapAvatarController::UpdatePlayerAvatar(int overrideIndex) {
  if (!player || !retriever) return;
  player->UpdatePortrait();
  player->SetVIP(retriever->IsPlayerVIP());
  if (!IsAvatarAnimating(*player)) UpdatePlayerAvatarPosition(overrideIndex);
  OnPlayerAvatarUpdated.Raise(*player);
}

void MapAvatarController::UpdatePlayerAvatarPosition(int overrideIndex) {
  // The lock is lifted by Initialize, by StartupSequenceEnded or when the player's own animation
  // ends.
  if (positionLockedUntilAnimation || !player || !retriever) return;
  const int dotIndex = overrideIndex == -1 ? retriever->GetFarthestUnlockedLevel() : overrideIndex;
  bool isLeftSide = true;
  Vec3 position;
  if (!TryGetAvatarPositionFromDotIndex(dotIndex, isLeftSide, position, true)) return;
  player->SetSide(isLeftSide ? MapAvatar::BackgroundSide::Left : MapAvatar::BackgroundSide::Right);
  player->Owner().SetLocalPosition(position);
  // The flash sits on the dot itself, not beside it like the avatar.
  if (flash) flash->SetLocalPosition(GetDotPosition(dotIndex) + Vec3{0, 0, -kFlashTowardsViewer});
}

void MapAvatarController::StartupSequenceEnded() {
  // The lock has to be lifted before the placement below, which would otherwise return at once.
  positionLockedUntilAnimation = false;
  animatingAvatars.clear();
  UpdatePlayerAvatarPosition(-1);
  if (flash && player && player->Owner().IsActiveSelf()) flash->SetActive(true);
}

// Rebuilds everything: the old avatars and markers are destroyed first, so when others may not be
// shown none remain. All providers share one count per dot, which decides each avatar's place in
// the row and when a "+n" marker takes over.
void MapAvatarController::UpdateOtherAvatars(int overrideIndex) {
  for (const Ref<SceneObject>& object : otherAvatars) {
    if (object) object->Destroy();
  }
  otherAvatars.clear();
  if (!retriever || !retriever->CanShowOtherAvatars()) return;
  const std::vector<std::shared_ptr<IAvatarsInfoProvider>> providers = retriever->GetAvatarsList();
  if (providers.empty()) return;

  const int max = MaxAllowedAvatarsPerDot;
  // The player already takes one place at their own dot. With a maximum of 3, two friends there
  // fill the row, and the second also creates a hidden marker; a third friend gets no avatar but
  // turns it into "+1", as 4 - 3 = 1.
  std::map<int, int> counts{{retriever->GetFarthestUnlockedLevel(), 1}};
  std::map<int, Ref<ExtraAvatar>> markers;
  const auto plus = [](int hidden) { return fmt::format("+{}", hidden); };

  for (size_t k = 0; k < providers.size(); ++k) {
    const IAvatarsInfoProvider& provider = *providers[k];
    const int n = provider.GetAvatarsCount();
    // Skipped before Pick, so a provider without avatars does not throw over a missing template.
    if (n == 0) continue;
    const auto& avatarTemplate = Pick(otherAvatarPrefabs, provider.GetAvatarFramePrefabIndex(), "other avatar");
    // The avatars at one dot and their count stand side by side, each as far from the last as they are drawn wide.
    const float drawnWidth = DrawnWidthOf(avatarTemplate);
    for (int i = 0; i < n; ++i) {
      const int dot = provider.GetDotIndexForAvatar(i);
      const int c = counts.contains(dot) ? counts[dot] : 0;
      // Once a dot has a marker, further people there only raise its number. An entry whose
      // component is null still stops new avatars.
      if (const auto marker = markers.find(dot); marker != markers.end()) {
        counts[dot] = c + 1;
        const int hidden = c + 1 - max;
        if (marker->second) {
          marker->second->playerCount->SetText(plus(hidden));
          marker->second->Owner().SetActive(hidden > 0);
        }
        continue;
      }
      const Ref<SceneObject> object = avatarTemplate->InstantiateInactive(otherAvatarRoot);
      object->SetLayerRecursively(Owner().Layer());
      object->SetPosition({});
      object->SetActive(true);
      const Ref<MapAvatar> avatar = object->GetComponent<MapAvatar>();
      if (avatar) {
        avatar->Initialize(retriever, provider.GetCloudUser(i), provider.GetDeviceId(i));
        OnOtherAvatarUpdated.Raise(*avatar);
      }
      const int target = overrideIndex != -1 ? overrideIndex : dot;
      bool isLeftSide = true;
      Vec3 position;
      if (!TryGetAvatarPositionFromDotIndex(target, isLeftSide, position, false)) {
        object->SetActive(false);
        // Kept in the list though hidden, so that the next update destroys it. It takes no place
        // in the count.
        otherAvatars.push_back(object);
        continue;
      }
      // Each later provider lies 0.01 nearer the viewer than the one before: z offset 2 for the
      // first, 1.99 for the second.
      object->SetLocalPosition(position + Vec3{0, 0, 2.f - static_cast<float>(k) * 0.01f});
      object->SetActive(true);
      // The row grows away from the dot: further left for avatars on its left, further right for
      // those on its right.
      const float s = isLeftSide ? -1.f : 1.f;
      const float fc = static_cast<float>(c);
      // A negative maximum means no limit and no marker, so avatars overlap and shrink instead.
      // The sideways shift is 45 for c = 1 and 80 for c = 2, peaks at 125 for c = 5 and is back to
      // 0 from c = 10 on. The scale loses 0.1 per place, at most 0.9, and each place lies 0.1
      // deeper.
      if (max < 0) {
        const float sideways = s * std::max(0.f, (1 - 0.1f * fc) * 50 * fc);
        object->SetPosition(object->Position() + Vec3{sideways, 0, 0.1f * fc});
        const float shrink = std::min(0.9f, 0.1f * fc);
        object->SetLocalScale(object->LocalScale() - Vec3{shrink});
      } else if (c < max) {
        // With a drawn width of 60, the third avatar (c = 2) on the left side stands 120 further
        // left.
        object->SetPosition(object->Position() + Vec3{s * drawnWidth * fc, 0, 0.1f * fc});
      }
      counts[target] = c + 1;
      otherAvatars.push_back(object);
      // The avatar that fills the last place also creates the marker, one width beyond itself. It
      // stays inactive while nobody is hidden.
      if (max >= 0 && c + 1 >= max) {
        const auto& markerTemplate = Pick(extraAvatarPrefabs, provider.GetExtraAvatarFramePrefabIndex(), "marker");
        const Ref<SceneObject> markerObject = markerTemplate->InstantiateInactive(otherAvatarRoot);
        markerObject->SetLayerRecursively(Owner().Layer());
        markerObject->SetActive(true);
        const int hidden = c + 1 - max;
        const Ref<ExtraAvatar> marker = markerObject->GetComponent<ExtraAvatar>();
        if (marker && marker->playerCount) marker->playerCount->SetText(plus(hidden));
        markerObject->SetPosition(object->Position() + Vec3{s * drawnWidth, 0, 0.1f});
        // Markers join the avatars' list, so the next update destroys them as well.
        otherAvatars.push_back(markerObject);
        markerObject->SetActive(hidden > 0);
        markers[target] = marker;
      }
    }
  }
}

bool MapAvatarController::IsAvatarAnimating(const MapAvatar& avatar) const {
  const auto found = animatingAvatars.find(&avatar);
  return found != animatingAvatars.end() && found->second;
}

void MapAvatarController::SetAnimating(const MapAvatar& avatar, bool animating) {
  if (animating) {
    animatingAvatars[&avatar] = true;
    return;
  }
  animatingAvatars.erase(&avatar);
  // The end of the player's animation lets UpdatePlayerAvatarPosition place the avatar again.
  if (&avatar == player.Get()) positionLockedUntilAnimation = false;
}

// Moves an avatar from its spot beside one level's dot to its spot beside another's. Each early
// return comes before DisableInput, so none of them leaves the input switched off.
Routine MapAvatarController::MoveAvatar(int sourceLevel, int destLevel, Ref<MapAvatar> avatar) {
  if (sourceLevel == destLevel || !avatar) co_return;
  const bool isPlayer = avatar == player;
  const Vec3 destPos = GetDotPosition(destLevel);
  bool isLeftSide = true;
  Vec3 startPos;
  if (!TryGetAvatarPositionFromDotIndex(sourceLevel, isLeftSide, startPos, isPlayer)) co_return;

  UICamera::DisableInput();
  SetAnimating(*avatar, true);
  co_yield boot::Fiber::OnExit{[] { UICamera::EnableInput(); }};
  // destPos is the bare dot; the overload finds the spot beside it. When start and end nearly
  // coincide, the callback places the player directly instead of animating.
  co_yield MoveAvatar(avatar, startPos, destPos, true, 2.f, 0.5f, retriever->GetMovementCurve(),
                      [this, destLevel] { UpdatePlayerAvatarPosition(destLevel); });
  co_yield boot::FiberHelper::Wait(0.3f);
  // The avatar may have been destroyed during the waits.
  if (avatar) SetAnimating(*avatar, false);
}

// With endWithSideAlign, destPos is a dot and the avatar stops beside it; otherwise destPos is the
// end point itself. A distance under 1 starts no movement and only runs the callback, which may be
// empty.
Routine MapAvatarController::MoveAvatar(Ref<MapAvatar> avatar, Vec3 sourcePos, Vec3 destPos, bool endWithSideAlign,
                                        float time, float startWaitTime, AnimationCurve animCurve,
                                        std::function<void()> samePositionCallBack) {
  if (!avatar) co_return;
  const bool isPlayer = avatar == player;
  Vec3 endPos = destPos;
  bool isLeftSide = true;
  if (endWithSideAlign && !TryGetAvatarPositionFromDotPosition(destPos, isLeftSide, endPos, isPlayer)) co_return;
  if (glm::distance(sourcePos, endPos) < 1.f) {
    if (samePositionCallBack) samePositionCallBack();
    co_return;
  }
  avatar->Owner().SetLocalPosition(sourcePos);
  co_yield boot::FiberHelper::Wait(startWaitTime);
  // The flash marks a dot and the background points to one, so both are put away during the move.
  SetShown(flash, false);
  avatar->SetSide(MapAvatar::BackgroundSide::None);
  co_yield boot::FiberAnimation::MoveLocalTransform(&avatar->Owner(), sourcePos, endPos, animCurve, time);
  // Without side alignment the move ends here, with the flash still hidden and the background
  // pointing to neither side.
  if (!endWithSideAlign || !avatar) co_return;
  avatar->SetSide(isLeftSide ? MapAvatar::BackgroundSide::Left : MapAvatar::BackgroundSide::Right);
  if (flash) {
    flash->SetLocalPosition(destPos + Vec3{0, 0, -kFlashTowardsViewer});
    flash->SetActive(true);
    if (const Ref<FlashAtCurrentLevel> effect = flash->GetComponent<FlashAtCurrentLevel>()) effect->ResetAnimation();
  }
}

// Moves the avatar along whatever path lerpfunc returns for the animated value, then lets
// AlignAvatarToSide settle it beside the point it reached. Input stays off and the avatar counts
// as animating until the closing wait is over.
Routine MapAvatarController::CustomAnimation(Ref<MapAvatar> avatar, float time, AnimationCurve animationCurve,
                                             std::function<Vec3(float)> lerpfunc) {
  if (!avatar) co_return;
  UICamera::DisableInput();
  co_yield boot::Fiber::OnExit{[] { UICamera::EnableInput(); }};
  SetAnimating(*avatar, true);
  avatar->SetSide(MapAvatar::BackgroundSide::None);
  Ref<SceneObject> object = &avatar->Owner();
  co_yield boot::FiberAnimation::Animate(time, animationCurve, [object, lerpfunc](float t) {
    if (object) object->SetLocalPosition(lerpfunc(t));
  });
  co_yield AlignAvatarToSide(avatar);
  co_yield boot::FiberHelper::Wait(0.3f);
  if (avatar) SetAnimating(*avatar, false);
}

// Treats the avatar's present position as a dot and slides it one template width to the side: from
// x = 100 with a width of 60, on the left half of the screen, to 160.
Routine MapAvatarController::AlignAvatarToSide(Ref<MapAvatar> avatar) {
  if (!avatar) co_return;
  const Vec3 at = avatar->Owner().LocalPosition();
  // z is dropped because the aligned position adds FriendAvatarZOffset, which would otherwise pile
  // up on the present depth.
  const Vec3 point{at.x, at.y, 0};
  co_yield MoveAvatar(avatar, point, point, true, 0.2f, 0.05f, AnimationCurve::EaseInOut(0, 0, 1, 1), nullptr);
}

void MapAvatarController::SetFlashActive(bool active) { SetShown(flash, active); }

void MapAvatarController::SetPlayerAvatarActive(bool active) { SetShown(player, active); }

}  // namespace tobrin::map
