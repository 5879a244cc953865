/*
 * Gives the payloads of the user routes and the request types that carry them. The first three
 * aliases are UserRequests without parameters, while the last two are DeviceRequests that name the
 * user in their parameters. That is the difference between the two deletions: v1 sends no user id,
 * v2 takes one in UserDeleteParameters.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cloud/request/cloud_request.h"

// Cloud users: the players who have signed in with an outside account.
namespace tobrin::cloud {

struct UserDeleteParameters {
  static void Describe(TypeBuilder<UserDeleteParameters>& type);
  std::optional<std::string> UserId;
};

// Each field is optional, so a caller can fill in some and leave the rest unset.
struct UserInformationDTO {
  static void Describe(TypeBuilder<UserInformationDTO>& type);
  std::optional<std::string> AccessToken;
  std::optional<std::string> ExternalId;
  std::optional<std::vector<std::string>> FriendIds;
  std::optional<std::string> DisplayName;
  // Has three states: unset, false and true. Unset must not be read as false.
  std::optional<bool> PushEnabled;
  std::optional<std::string> AccountType;
};

struct CreateOrUpdateUserParameters {
  static void Describe(TypeBuilder<CreateOrUpdateUserParameters>& type);
  std::optional<UserInformationDTO> User;
};

struct BasicCloudUserDTO {
  static void Describe(TypeBuilder<BasicCloudUserDTO>& type);
  std::string ExternalId;  // at the sign-in provider
  std::string Id;
  std::string DisplayName;
  std::string AccountType;
};

struct CloudUserDTO : BasicCloudUserDTO {
  static void Describe(TypeBuilder<CloudUserDTO>& type);
  std::string AuthSecret;
  bool PushEnabled = false;
};

struct CreateOrUpdateUserResult {
  static void Describe(TypeBuilder<CreateOrUpdateUserResult>& type);
  // Test it before reading the user, as an answer may lack one.
  std::optional<CloudUserDTO> User;
};

using UserDeleteRequest = UserRequest<"/users/v1/delete", NullParameters, NullResult>;
using LogoutFromCurrentDeviceRequest = UserRequest<"/users/v1/logout-from-current-device", NullParameters, NullResult>;
using LogoutFromDeviceUserRequest = UserRequest<"/users/v1/logout-from-device", NullParameters, NullResult>;
using UserDelete2Request = DeviceRequest<"/users/v2/delete", UserDeleteParameters, NullResult>;
using CreateOrUpdateUserRequest =
    DeviceRequest<"/users/v4/create-or-update", CreateOrUpdateUserParameters, CreateOrUpdateUserResult>;

}  // namespace tobrin::cloud
