#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/avatar/map_avatar_controller.h"
#include "ui/scrolling/ui_scrollable_panel.h"

namespace tobrin::map {

// Who the player is, for every avatar of the game: the signed-in cloud user, the device, the VIP state.
class BaseMapAvatarDataRetriever : public virtual MapAvatar::IDataRetriever {
 public:
  std::optional<cloud::CloudUser> GetCachedMe() const override;
  std::optional<std::string> GetCloudDeviceId() const override;
  bool IsSocialSessionValid() const override;
  std::optional<std::string> GetCachedSocialUserId() const override;
  bool IsPlayerVIP() const override;
  bool GetVIPStatusForCloudUser(const std::optional<cloud::CloudUser>& cloudUser) const override;
};

// A friend's farthest level and VIP state, from their public settings in the friends cache; -1 and false when the
// friend is not there or the settings cannot be read.
int FriendLatestUnlockedLevel(const std::optional<cloud::CloudUser>& friendUser);
bool FriendIsVip(const std::optional<cloud::CloudUser>& friendUser);

// The signed-in player's friends, each at the dot of their farthest level.
class MainMapFBFriendsAvatarsInfoProvider final : public MapAvatarController::IAvatarsInfoProvider {
 public:
  int GetAvatarsCount() const override;
  int GetDotIndexForAvatar(int index) const override;
  int GetAvatarFramePrefabIndex() const override { return 0; }
  int GetExtraAvatarFramePrefabIndex() const override { return 0; }
  std::optional<cloud::CloudUser> GetCloudUser(int index) const override;
  std::optional<std::string> GetDeviceId(int) const override { return std::nullopt; }

 private:
  std::vector<cloud::CloudUser> Friends() const;
};

// A live event whose players stand on the main map beside the friends, registered at boot under the event's name.
class IMainMapEventAvatars : public MapAvatarController::IAvatarsInfoProvider {
 public:
  // Its players show even to a player who is not signed in to the social network.
  virtual bool IsShowing() const = 0;
};

// The main map's data for its avatar controller. The map view hands in its scroll panel, whose content root carries
// the avatars, and the positions of its dots.
class MainMapAvatarDataRetriever final : public BaseMapAvatarDataRetriever, public MapAvatarController::IDataRetriever {
 public:
  MainMapAvatarDataRetriever(Ref<UIScrollablePanel> scrollPanel, std::function<Vec3(int dotIndex)> dotPosition);

  // A second boot in one run replaces what the first registered under that name.
  static void SetEventAvatars(std::string event, std::shared_ptr<IMainMapEventAvatars> avatars);

  Ref<SceneObject> GetAvatarRoot() const override;
  int GetFarthestUnlockedLevel() const override;
  bool CanShowOtherAvatars() const override;
  AnimationCurve GetMovementCurve() const override;
  std::vector<std::shared_ptr<MapAvatarController::IAvatarsInfoProvider>> GetAvatarsList() const override {
    return avatarsList;
  }
  Vec3 GetDotPosition(int dotIndex) const override;

 private:
  Ref<UIScrollablePanel> scrollPanel;
  std::function<Vec3(int)> dotPosition;
  std::vector<std::shared_ptr<MapAvatarController::IAvatarsInfoProvider>> avatarsList;
  std::vector<std::shared_ptr<IMainMapEventAvatars>> eventAvatars;
};

}  // namespace tobrin::map
