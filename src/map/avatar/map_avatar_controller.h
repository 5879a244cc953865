#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
#include "engine/scene/animation_curve.h"
#include "engine/scene/component.h"
#include "map/avatar/map_avatar.h"
#include "ui/scrolling/ui_scrollable_panel.h"

namespace tobrin::map {

class FlashAtCurrentLevel;

// Places the player's avatar beside the farthest unlocked dot and friends' beside theirs, fans out and merges those
// that share a dot, and walks the player's avatar from dot to dot after a win.
class MapAvatarController final : public Component {
 public:
  static constexpr float FriendAvatarZOffset = -150;

  // The avatars of one kind of other player: friends, or the competitors of an event.
  class IAvatarsInfoProvider {
   public:
    virtual ~IAvatarsInfoProvider() = default;
    virtual int GetAvatarsCount() const = 0;
    virtual int GetDotIndexForAvatar(int index) const = 0;
    virtual int GetAvatarFramePrefabIndex() const = 0;
    virtual int GetExtraAvatarFramePrefabIndex() const = 0;
    virtual std::optional<cloud::CloudUser> GetCloudUser(int index) const = 0;
    virtual std::optional<std::string> GetDeviceId(int index) const = 0;
  };

  // What the controller needs of its map.
  class IDataRetriever : public virtual MapAvatar::IDataRetriever {
   public:
    virtual Ref<SceneObject> GetAvatarRoot() const = 0;
    virtual int GetFarthestUnlockedLevel() const = 0;
    virtual bool CanShowOtherAvatars() const = 0;
    virtual AnimationCurve GetMovementCurve() const = 0;
    virtual std::vector<std::shared_ptr<IAvatarsInfoProvider>> GetAvatarsList() const = 0;
    // Relative to the avatar root.
    virtual Vec3 GetDotPosition(int dotIndex) const = 0;
  };

  static void Describe(TypeBuilder<MapAvatarController>& type);

  std::shared_ptr<const Template> playerAvatarPrefab;
  std::shared_ptr<const Template> flashAtCurrentLevelPrefab;
  std::vector<std::shared_ptr<const Template>> otherAvatarPrefabs;
  std::vector<std::shared_ptr<const Template>> extraAvatarPrefabs;
  Ref<UIScrollablePanel> scrollPanel;
  int MaxAllowedAvatarsPerDot = -1;  // -1: never merge

  Event<MapAvatar&> OnPlayerAvatarUpdated;
  Event<MapAvatar&> OnOtherAvatarUpdated;

  void Initialize(std::shared_ptr<const IDataRetriever> retriever);
  void UpdateAllAvatars();
  void UpdatePlayerAvatar(int overrideIndex);
  void UpdatePlayerAvatarPosition(int overrideIndex);
  void UpdateOtherAvatars(int overrideIndex);
  // Keeps the player's avatar on its dot until its next walk ends.
  void LockPlayerAvatarPositionUntilAnimation() { positionLockedUntilAnimation = true; }
  bool IsPlayerAvatarPositionLocked() const { return positionLockedUntilAnimation; }
  // Forgets the lock and every moving mark and puts the player's avatar at the farthest unlocked dot: the map calls
  // it when its start-up sequence ends or is stopped, so that no broken popup run or stopped walk leaves the avatar
  // on an old dot.
  void StartupSequenceEnded();
  bool IsAvatarAnimating(const MapAvatar& avatar) const;

  // Walks an avatar from one level's dot to another's.
  Routine MoveAvatar(int sourceLevel, int destLevel, Ref<MapAvatar> avatar);
  Routine MoveAvatar(Ref<MapAvatar> avatar, Vec3 sourcePos, Vec3 destPos, bool endWithSideAlign, float time,
                     float startWaitTime, AnimationCurve animCurve, std::function<void()> samePositionCallBack);
  Routine CustomAnimation(Ref<MapAvatar> avatar, float time, AnimationCurve animationCurve,
                          std::function<Vec3(float)> lerpfunc);
  Routine AlignAvatarToSide(Ref<MapAvatar> avatar);

  bool TryGetAvatarPositionFromDotIndex(int dotIndex, bool& isLeftSide, Vec3& position, bool isPlayerAvatar) const;
  bool TryGetAvatarPositionFromDotPosition(Vec3 dotPosition, bool& isLeftSide, Vec3& position,
                                           bool isPlayerAvatar) const;
  Vec3 GetDotPosition(int dotIndex) const;
  void SetFlashActive(bool active);
  void SetPlayerAvatarActive(bool active);
  int CalculateExtraAvatarsOnDot(int avatarsOnDot) const { return avatarsOnDot - MaxAllowedAvatarsPerDot; }

  Ref<MapAvatar> PlayerAvatar() const { return player; }
  const std::vector<Ref<SceneObject>>& OtherAvatars() const { return otherAvatars; }
  std::shared_ptr<const IDataRetriever> Retriever() const { return retriever; }

 private:
  void SetAnimating(const MapAvatar& avatar, bool animating);
  float TemplateWidth(bool isPlayerAvatar) const;

  Ref<MapAvatar> player;
  std::vector<Ref<SceneObject>> otherAvatars;
  Ref<SceneObject> avatarRoot;
  Ref<SceneObject> otherAvatarRoot;
  std::shared_ptr<const IDataRetriever> retriever;
  Ref<SceneObject> flash;
  bool positionLockedUntilAnimation = false;
  std::map<const MapAvatar*, bool> animatingAvatars;
};

// A copy of the player's avatar that slides in at a fixed spot of the screen while the avatar is scrolled out of view;
// a tap on it scrolls the map back to the avatar.
class PlayerAvatarMapLocation final : public Component {
 public:
  static void Describe(TypeBuilder<PlayerAvatarMapLocation>& type);

  std::function<void(float)> scrollStarted;
  std::function<void()> scrollEnded;
  float topMargin = 10;
  float bottomMargin = 110;
  float heightOfAvatar = 40;
  std::shared_ptr<const Template> playerAvatarPrefab;
  Ref<SceneObject> animateInTarget;
  Ref<SceneObject> animateOutTarget;
  AnimationCurve movementCurve;
  float movementDuration = 0.75f;

  void Initialize(std::shared_ptr<const MapAvatar::IDataRetriever> retriever);
  void UpdatePlayerAvatar();
  Ref<MapAvatar> PlayerAvatar() const { return copy; }
  void AvatarClicked();

  bool IsVisible() const { return isVisible; }

 private:
  void OnCreate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnUpdate() override;

  void SetVisible(bool visible);
  Routine SlideIn();
  Routine SlideOut();
  Routine SlideSideways();
  Routine Focus();

  bool isInitialized = false;
  bool isVisible = false;
  bool isAnimatedIn = false;
  Ref<MapAvatar> copy;
  Ref<MapAvatarController> controller;
  boot::Fiber slideFiber{boot::FiberBucket::Manual};
  boot::Fiber focusFiber{boot::FiberBucket::Manual};
  std::shared_ptr<const MapAvatar::IDataRetriever> retriever;
};

}  // namespace tobrin::map
