/*
 * Ties the profile and inbox messages to their JSON keys. Some fields of received data also carry
 * a mark from json_marks.h, which the parameter structs don't use. A new field that holds the same
 * kind of data as a marked one should be given the mark too.
 */
#include "cloud/api/profiles.h"

#include "core/json/json_marks.h"

namespace tobrin::cloud {

void AvatarDTO::Describe(TypeBuilder<AvatarDTO>& type) {
  type.Json("type", &AvatarDTO::Type).Json("value", &AvatarDTO::Value).Json("features", &AvatarDTO::Features);
}

void CreateOrUpdateProfileParameters::Describe(TypeBuilder<CreateOrUpdateProfileParameters>& type) {
  using T = CreateOrUpdateProfileParameters;
  type.Json("userName", &T::UserName).Json("avatar", &T::Avatar).Json("publicData", &T::PublicData);
}

void ProfileDTO::Describe(TypeBuilder<ProfileDTO>& type) {
  using T = ProfileDTO;
  // DefaultBehavior is spelled out just to reach the parameter after it, where the mark goes. The
  // id and the name have different marks.
  type.Json("_id", &T::Id, NullOmissionOption::DefaultBehavior, core::kOutsideId)
      .Json("userName", &T::UserName, NullOmissionOption::DefaultBehavior, core::kOutsideName);
  type.Json("country", &T::Country);
  type.Json("publicData", &T::PublicData).Json("userId", &T::UserId).Json("deviceId", &T::DeviceId);
  type.Json("avatar", &T::Avatar);
}

void ProfileResult::Describe(TypeBuilder<ProfileResult>& type) { type.Json("profile", &ProfileResult::Profile); }

void InboxGetResultSender::Describe(TypeBuilder<InboxGetResultSender>& type) {
  // The sender's name bears the same mark as the profile's own `userName`, while the avatar takes
  // none.
  type.Json("avatar", &InboxGetResultSender::Avatar)
      .Json("userName", &InboxGetResultSender::UserName, NullOmissionOption::DefaultBehavior, core::kOutsideName);
}

void InboxGetResultProfileInbox::Describe(TypeBuilder<InboxGetResultProfileInbox>& type) {
  using T = InboxGetResultProfileInbox;
  type.Json("_id", &T::Id).Json("type", &T::Type).Json("sender", &T::Sender);
}

void InboxGetResult::Describe(TypeBuilder<InboxGetResult>& type) {
  type.Json("profileInbox", &InboxGetResult::ProfileInbox);
}

// Takes the `inboxItemId` key, though the inbox lists its items' ids under `_id`.
void InboxUseItemParameters::Describe(TypeBuilder<InboxUseItemParameters>& type) {
  type.Json("inboxItemId", &InboxUseItemParameters::InboxItemId);
}

}  // namespace tobrin::cloud
