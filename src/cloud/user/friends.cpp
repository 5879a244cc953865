/*
 * Maps one friend's id, public settings and version to the JSON keys that hold them.
 */
#include "cloud/user/friends.h"

#include "base/type_builder.h"

namespace tobrin::cloud {

void UserSettingsForCloudUser::Describe(TypeBuilder<UserSettingsForCloudUser>& type) {
  using T = UserSettingsForCloudUser;
  type.Json("_id", &T::CloudId).Json("publicSettings", &T::PublicSettings).Json("version", &T::Version);
}

}  // namespace tobrin::cloud
