#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/profile/profile.h"
#include "base/event.h"
#include "base/routine.h"
#include "base/type_builder.h"
#include "cloud/device/cloud_device.h"
#include "cloud/external/external_account.h"
#include "cloud/user/cloud_user.h"

// The player's account as other modules see it: the registered device, the cloud user, the outside account that
// signed in, the friends and the profile, with signing in and out and deleting the account.
namespace tobrin::accounts {

// How to sign out.
struct LogoutOptions {
  // Out of the outside provider without asking the player.
  bool SilentLogout = false;
  bool LogoutEverywhere = true;
};

struct DeleteUserResponse {
  bool logoutSucceeded = false;
  bool deleteUserSucceeded = false;
  std::optional<std::string> error;
};

// What a fake or a signed-out account answers is the default of each member: nobody is signed in, nothing happens.
class IAccount {
 public:
  virtual ~IAccount() = default;

  virtual bool HasValidCloudDevice() const = 0;
  virtual std::optional<cloud::CloudDevice> GetCloudDevice() const { return std::nullopt; }
  // The country of the cloud device record; nothing without a valid device.
  virtual std::optional<std::string> CloudDeviceCountryCode() const = 0;
  // The cloud id of the registered device; none without a device.
  virtual std::optional<std::string> GetCloudDeviceId() const { return std::nullopt; }
  virtual bool HasValidCloudUser() const { return GetCloudUser().has_value(); }
  // The signed-in cloud user; none while signed out.
  virtual std::optional<cloud::CloudUser> GetCloudUser() const { return std::nullopt; }
  // The friends' cloud users; none while signed out.
  virtual std::optional<std::vector<cloud::CloudUser>> GetFriendsUsers() const { return std::nullopt; }
  virtual bool HasValidExternalUser() const { return false; }
  virtual std::optional<cloud::ExternalUser> GetExternalUser() const { return std::nullopt; }
  virtual std::vector<cloud::ExternalUser> GetFriendsExternalUsers() const { return {}; }

  virtual Routine SynchronizeProfile(EnumeratorResult<std::shared_ptr<IProfile>>) { co_return; }
  virtual Routine EnsureProfileExists(EnumeratorResult<std::shared_ptr<IProfile>>) { co_return; }
  virtual bool HasValidProfile() const { return false; }
  // Never null: the null profile without one.
  virtual std::shared_ptr<IProfile> GetProfile() const { return Profile::Null(); }
  virtual Routine SetProfileInformation(std::optional<std::string>, std::optional<Avatar>, EnumeratorResult<bool>) {
    co_return;
  }

  // Whether an outside account's session is valid and its cloud user is cached.
  virtual bool IsUserLoggedIn() const { return false; }
  // Whether the outside account signed in is of that kind: "facebook" or "apple".
  virtual bool IsLoggedInToPlatform(std::string_view) const { return false; }
  // Whether a provider of that kind is registered and works on this device.
  virtual bool IsPlatformSupported(std::string_view) const { return false; }

  // Forgets the device and the cloud user; the outside provider stays signed in.
  virtual Routine Clear() { co_return; }
  virtual Routine DoLogin(std::string, EnumeratorResult<bool>) { co_return; }
  virtual Routine DoLogout(EnumeratorResult<bool>, std::optional<LogoutOptions>) { co_return; }
  virtual Routine DeleteUser(EnumeratorResult<DeleteUserResponse>) { co_return; }

  // The first word of the cloud user's name, at most 20 characters; none while signed out.
  virtual std::optional<std::string> GetFirstName() const { return std::nullopt; }
  virtual std::optional<std::string> GetDisplayName() const { return std::nullopt; }

  // Another cloud user, or none after a sign-out.
  Event<const std::optional<cloud::CloudUser>&> UserChanged;
  // The same cloud user, with newer facts.
  Event<const std::optional<cloud::CloudUser>&> UserUpdated;
  Event<> FriendsAndSettingsSynced;
  // Raised after a user has signed in, and after one has signed out.
  Event<> LoggedIn;
  Event<> LoggedOut;
  Event<> ProfileSynced;
};

}  // namespace tobrin::accounts
