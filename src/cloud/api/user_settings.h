/*
 * Declares the messages that create, read, replace, patch and delete the cloud save, and those
 * that read other players' settings. Create and update send a whole UserSettingsDTO with the
 * version inside it; a patch sends just the changes with the version beside them. All three answer
 * with a UserSettingsResult. Delete takes no parameters and so names no version. Reading another
 * user's settings is a DeviceRequest, while the rest are UserRequests.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cloud/api/users.h"
#include "cloud/request/cloud_request.h"

// The cloud copy of the save game. Every write names the version that it builds on, 0 for the first.
namespace tobrin::cloud {

// Used both to send and to receive, so the ids and both tables are optional: an outgoing copy can
// leave them unset, and a reader has to check them.
struct UserSettingsDTO {
  static void Describe(TypeBuilder<UserSettingsDTO>& type);
  std::optional<std::string> Id;
  std::optional<Hashtable> PrivateSettings;
  std::optional<Hashtable> PublicSettings;  // visible to friends
  std::optional<std::string> UserId;
  // A plain int, so an unset version reads as 0, the value of a first write. Carry the number over
  // from the copy last read before updating.
  int Version = 0;
};

struct UserSettingsParameters {
  static void Describe(TypeBuilder<UserSettingsParameters>& type);
  std::optional<UserSettingsDTO> UserSettings;
};

struct UserSettingsResult {
  static void Describe(TypeBuilder<UserSettingsResult>& type);
  std::optional<UserSettingsDTO> UserSettings;  // a successful get has none until a cloud copy exists
  std::string MinCompatibleVersion;
};

struct FriendUserSettingsDTO {
  static void Describe(TypeBuilder<FriendUserSettingsDTO>& type);
  std::string Id;
  std::string UserId;
  std::optional<Hashtable> PublicSettings;
  int Version = 0;
};

// Two separate lists: match them by user id, which each FriendUserSettingsDTO carries, and not by
// index.
struct GetFriendsDataResult {
  static void Describe(TypeBuilder<GetFriendsDataResult>& type);
  std::optional<std::vector<CloudUserDTO>> Friends;
  std::optional<std::vector<FriendUserSettingsDTO>> Settings;
};

struct UserSettingsGetOtherParameters {
  static void Describe(TypeBuilder<UserSettingsGetOtherParameters>& type);
  std::optional<std::string> UserId;
};

// Sent by UserSettingsPathRequest to a v2 path. A patch made against copy 7 has Version 7; if the
// local copy has since moved on to 8, the changes must be worked out again.
struct UserSettingsPatchParameters {
  static void Describe(TypeBuilder<UserSettingsPatchParameters>& type);
  int Version = 0;  // of the cloud copy that the patch was made against
  std::optional<Hashtable> Set;
  std::optional<Hashtable> Unset;
};

using UserSettingsCreateRequest =
    UserRequest<"/game/v1/user-settings/create", UserSettingsParameters, UserSettingsResult>;
using UserSettingsDeleteRequest = UserRequest<"/game/v1/user-settings/delete", NullParameters, NullResult>;
using UserSettingsGetRequest = UserRequest<"/game/v1/user-settings/get", NullParameters, UserSettingsResult>;
using GetFriendsDataRequest = UserRequest<"/game/v1/user-settings/get-friends", NullParameters, GetFriendsDataResult>;
using UserSettingsGetOtherRequest =
    DeviceRequest<"/game/v1/user-settings/get-other", UserSettingsGetOtherParameters, UserSettingsResult>;
using UserSettingsUpdateRequest =
    UserRequest<"/game/v1/user-settings/update", UserSettingsParameters, UserSettingsResult>;
using UserSettingsPathRequest =
    UserRequest<"/game/v2/user-settings/patch", UserSettingsPatchParameters, UserSettingsResult>;

}  // namespace tobrin::cloud
