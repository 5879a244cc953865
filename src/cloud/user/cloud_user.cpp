/*
 * Maps a cloud user to JSON and builds one from either of the service's two user records. The
 * basic record brings no secret and no push setting, so these keep their defaults.
 */
#include "cloud/user/cloud_user.h"

#include <algorithm>

#include "base/text.h"
#include "cloud/api/users.h"
#include "core/json/json_marks.h"

namespace tobrin::cloud {

void CloudUser::Describe(TypeBuilder<CloudUser>& type) {
  // The user is also saved under these keys, so a renamed key would miss the value in existing
  // saves.
  type.Json("_id", &CloudUser::CloudId, NullOmissionOption::DefaultBehavior, core::kOutsideId)
      .Json("externalId", &CloudUser::ExternalId, NullOmissionOption::DefaultBehavior, core::kOutsideId)
      .Json("accountType", &CloudUser::AccountType)
      .Json("displayName", &CloudUser::DisplayName, NullOmissionOption::DefaultBehavior, core::kOutsideName)
      .Json("authSecret", &CloudUser::AuthSecret)
      .Json("pushEnabled", &CloudUser::PushEnabled);
}

CloudUser CloudUser::From(const BasicCloudUserDTO& user) {
  return {user.Id, user.ExternalId, user.AccountType, user.DisplayName};
}

CloudUser CloudUser::From(const CloudUserDTO& user) {
  return {user.Id, user.ExternalId, user.AccountType, user.DisplayName, user.AuthSecret, user.PushEnabled};
}

std::string CloudUser::GetFirstName(int maxLength) const {
  // "Anna Maria" with 3 gives "Ann". Without a space, substr takes the whole name. A negative
  // length becomes 0, as the cast would turn it into a huge one.
  return CutText(DisplayName.substr(0, DisplayName.find(' ')), static_cast<size_t>(std::max(maxLength, 0)));
}

}  // namespace tobrin::cloud
