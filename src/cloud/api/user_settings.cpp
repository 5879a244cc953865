/*
 * Pairs the fields of the save-game messages with their JSON keys. Whole settings travel nested
 * under userSettings in both directions, while a patch puts its version at the top level next to
 * the changes.
 */
#include "cloud/api/user_settings.h"

namespace tobrin::cloud {

void UserSettingsDTO::Describe(TypeBuilder<UserSettingsDTO>& type) {
  using T = UserSettingsDTO;
  // The id goes under _id, with the underscore, unlike the other keys, which follow the field
  // names.
  type.Json("_id", &T::Id).Json("privateSettings", &T::PrivateSettings).Json("publicSettings", &T::PublicSettings);
  type.Json("userId", &T::UserId).Json("version", &T::Version);
}

void UserSettingsParameters::Describe(TypeBuilder<UserSettingsParameters>& type) {
  type.Json("userSettings", &UserSettingsParameters::UserSettings);
}

void UserSettingsResult::Describe(TypeBuilder<UserSettingsResult>& type) {
  using T = UserSettingsResult;
  type.Json("userSettings", &T::UserSettings).Json("minCompatibleVersion", &T::MinCompatibleVersion);
}

void FriendUserSettingsDTO::Describe(TypeBuilder<FriendUserSettingsDTO>& type) {
  using T = FriendUserSettingsDTO;
  // Has no privateSettings key, so a friend's private part has no place to land even if an answer
  // held one.
  type.Json("_id", &T::Id).Json("userId", &T::UserId).Json("publicSettings", &T::PublicSettings);
  type.Json("version", &T::Version);
}

void GetFriendsDataResult::Describe(TypeBuilder<GetFriendsDataResult>& type) {
  type.Json("friends", &GetFriendsDataResult::Friends).Json("settings", &GetFriendsDataResult::Settings);
}

void UserSettingsGetOtherParameters::Describe(TypeBuilder<UserSettingsGetOtherParameters>& type) {
  type.Json("userId", &UserSettingsGetOtherParameters::UserId);
}

void UserSettingsPatchParameters::Describe(TypeBuilder<UserSettingsPatchParameters>& type) {
  using T = UserSettingsPatchParameters;
  // Both set and unset are described against one version, so a single patch can change and remove
  // values together.
  type.Json("version", &T::Version).Json("set", &T::Set).Json("unset", &T::Unset);
}

}  // namespace tobrin::cloud
