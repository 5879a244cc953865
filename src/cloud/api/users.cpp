/*
 * Ties the JSON keys of the user payloads to struct fields. Nested values such as User are
 * described by their own type, so a key is written down once, and the keys are text that does not
 * follow when a member is renamed.
 */
#include "cloud/api/users.h"

#include "core/json/json_marks.h"

namespace tobrin::cloud {

void UserDeleteParameters::Describe(TypeBuilder<UserDeleteParameters>& type) {
  type.Json("userId", &UserDeleteParameters::UserId);
}

void UserInformationDTO::Describe(TypeBuilder<UserInformationDTO>& type) {
  using T = UserInformationDTO;
  type.Json("accessToken", &T::AccessToken).Json("externalId", &T::ExternalId).Json("friendIds", &T::FriendIds);
  // The omission option is spelled out with its default only to reach the argument after it, the
  // mark for an outside name.
  type.Json("displayName", &T::DisplayName, NullOmissionOption::DefaultBehavior, core::kOutsideName)
      .Json("pushEnabled", &T::PushEnabled)
      .Json("accountType", &T::AccountType);
}

void CreateOrUpdateUserParameters::Describe(TypeBuilder<CreateOrUpdateUserParameters>& type) {
  type.Json("user", &CreateOrUpdateUserParameters::User);
}

void BasicCloudUserDTO::Describe(TypeBuilder<BasicCloudUserDTO>& type) {
  using T = BasicCloudUserDTO;
  // Two different ids: "externalId" and "_id", where the underscore belongs to the key.
  type.Json("externalId", &T::ExternalId, NullOmissionOption::DefaultBehavior, core::kOutsideId)
      .Json("_id", &T::Id, NullOmissionOption::DefaultBehavior, core::kOutsideId);
  type.Json("displayName", &T::DisplayName, NullOmissionOption::DefaultBehavior, core::kOutsideName);
  type.Json("accountType", &T::AccountType);
}

void CloudUserDTO::Describe(TypeBuilder<CloudUserDTO>& type) {
  using T = CloudUserDTO;
  // Base brings in the four fields of BasicCloudUserDTO; without it they would be missing from
  // this type's description.
  type.Base<BasicCloudUserDTO>().Json("authSecret", &T::AuthSecret).Json("pushEnabled", &T::PushEnabled);
}

void CreateOrUpdateUserResult::Describe(TypeBuilder<CreateOrUpdateUserResult>& type) {
  type.Json("user", &CreateOrUpdateUserResult::User);
}

}  // namespace tobrin::cloud
