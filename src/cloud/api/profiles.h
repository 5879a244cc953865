/*
 * Declares the requests that create, read and update a profile, and those that list the inbox and
 * use an item from it. Create and update share one parameter struct and, like get, answer with a
 * ProfileResult. An inbox item is used by sending its Id back as InboxItemId.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cloud/request/cloud_request.h"

// The player's profile and its inbox.
namespace tobrin::cloud {

struct AvatarDTO {
  static void Describe(TypeBuilder<AvatarDTO>& type);
  std::optional<std::string> Type;
  std::optional<std::string> Value;
  std::optional<Hashtable> Features;
};

// Every member is optional, so an update can set the avatar alone and leave UserName and
// PublicData absent.
struct CreateOrUpdateProfileParameters {
  static void Describe(TypeBuilder<CreateOrUpdateProfileParameters>& type);
  std::optional<std::string> UserName;
  std::optional<AvatarDTO> Avatar;
  std::optional<Hashtable> PublicData;
};

// Also the record of each competitor in the profile tournaments, so a change here reaches those
// messages as well.
struct ProfileDTO {
  static void Describe(TypeBuilder<ProfileDTO>& type);
  std::string Id;
  std::string UserName;
  std::string Country;
  std::optional<Hashtable> PublicData;
  // Three ids stand in one record: Id is the profile's own, and the user's and the device's are
  // kept apart from it.
  std::string UserId;
  std::string DeviceId;
  std::optional<AvatarDTO> Avatar;
};

struct ProfileResult {
  static void Describe(TypeBuilder<ProfileResult>& type);
  std::optional<ProfileDTO> Profile;
};

struct InboxGetResultSender {
  static void Describe(TypeBuilder<InboxGetResultSender>& type);
  std::optional<AvatarDTO> Avatar;
  std::string UserName;
};

struct InboxGetResultProfileInbox {
  static void Describe(TypeBuilder<InboxGetResultProfileInbox>& type);
  std::string Id;
  std::string Type;
  // An item need not have a sender, so test this before reading the name or avatar.
  std::optional<InboxGetResultSender> Sender;
};

struct InboxGetResult {
  static void Describe(TypeBuilder<InboxGetResult>& type);
  // The optional around the vector keeps a missing list apart from an empty inbox.
  std::optional<std::vector<InboxGetResultProfileInbox>> ProfileInbox;
};

struct InboxUseItemParameters {
  static void Describe(TypeBuilder<InboxUseItemParameters>& type);
  std::optional<std::string> InboxItemId;
};

using CreateProfileRequest = DeviceRequest<"/profile/v1/create", CreateOrUpdateProfileParameters, ProfileResult>;
using GetProfileRequest = DeviceRequest<"/profile/v1/get", NullParameters, ProfileResult>;
using GetProfileInboxRequest = DeviceRequest<"/profile/v1/inbox/get", NullParameters, InboxGetResult>;
using UseProfileInboxItemRequest = DeviceRequest<"/profile/v1/inbox/useItem", InboxUseItemParameters, NullResult>;
using UpdateProfileRequest = DeviceRequest<"/profile/v1/update", CreateOrUpdateProfileParameters, ProfileResult>;

}  // namespace tobrin::cloud
