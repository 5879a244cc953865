/*
 * Declares the account facade and the builder that assembles it. Simple questions about the cloud
 * user, the device and the outside account are answered inline by the matching service in
 * Services. Longer work, such as login, logout and profile synchronization, is a Routine that
 * reports through the EnumeratorResult passed in. Account stores references only, so the services
 * behind them have to outlive it.
 */
#pragma once

#include <memory>

#include "accounts/account/account.h"
#include "accounts/account/account_commands.h"
#include "accounts/profile/profile_synchronization.h"
#include "boot/composition/system_builder.h"
#include "cloud/device/cloud_device.h"
#include "cloud/external/external_account.h"
#include "cloud/sync/device_registration.h"
#include "cloud/user/cloud_user.h"
#include "cloud/user/friends.h"
#include "platform/analytics/analytics.h"
#include "views/wiring/ui_systems.h"

namespace tobrin::accounts {

// The one place that answers who the player is. It keeps nothing of its own: each question goes to the service that
// owns the answer, at the moment it is asked.
class Account final : public Object, public IAccount {
 public:
  // Filled in once and passed to the constructor whole. Since every member is a reference, none
  // can be left out or changed later, and copying the struct copies no service.
  struct Services {
    cloud::IUserCache& userCache;
    cloud::IUserState& userState;
    cloud::IUserEvents& userEvents;
    cloud::IDeviceCache& deviceCache;
    cloud::IDeviceState& deviceState;
    cloud::IFriendsCache& friendsCache;
    cloud::IFriendsEvents& friendsEvents;
    IProfileAccess& profileAccess;
    ICommandFactory& commandFactory;
    cloud::IExternalAccountRepository& externalAccounts;
    views::ISpinnerViewController& spinner;
  };

  // greeting.cpp has its own constant of 20 for the names in greetings, so a change here does not
  // reach those texts.
  static constexpr int kFirstNameLength = 20;

  explicit Account(Services services);

  // The validity check and the getter below are separate calls to the cache, so code that needs
  // the device should still test the optional it gets.
  bool HasValidCloudDevice() const override { return services.deviceCache.HasValidDevice(); }
  std::optional<cloud::CloudDevice> GetCloudDevice() const override { return services.deviceCache.GetDevice(); }
  std::optional<std::string> CloudDeviceCountryCode() const override;
  std::optional<std::string> GetCloudDeviceId() const override;
  bool HasValidCloudUser() const override { return services.userCache.HasValidUser(); }
  std::optional<cloud::CloudUser> GetCloudUser() const override { return services.userCache.GetUser(); }
  // An optional list, unlike the external friends below: a caller has to handle the missing list
  // as well as the empty one.
  std::optional<std::vector<cloud::CloudUser>> GetFriendsUsers() const override;
  bool HasValidExternalUser() const override { return services.externalAccounts.HasValidUser(); }
  std::optional<cloud::ExternalUser> GetExternalUser() const override { return services.externalAccounts.GetUser(); }
  std::vector<cloud::ExternalUser> GetFriendsExternalUsers() const override {
    return services.externalAccounts.GetFriendsUsers();
  }

  // Calling this only creates the routine. The result is to be read after the routine has been run
  // to its end, as with the other routines here.
  Routine SynchronizeProfile(EnumeratorResult<std::shared_ptr<IProfile>> result) override;
  Routine EnsureProfileExists(EnumeratorResult<std::shared_ptr<IProfile>> result) override;
  bool HasValidProfile() const override { return services.profileAccess.HasValidLocalProfile(); }
  std::shared_ptr<IProfile> GetProfile() const override;
  Routine SetProfileInformation(std::optional<std::string> profileName, std::optional<Avatar> avatar,
                                EnumeratorResult<bool> result) override;

  bool IsUserLoggedIn() const override;
  bool IsLoggedInToPlatform(std::string_view platform) const override;
  bool IsPlatformSupported(std::string_view platform) const override;

  Routine Clear() override;
  Routine DoLogin(std::string externalAccountType, EnumeratorResult<bool> enumeratorResult) override;
  Routine DoLogout(EnumeratorResult<bool> enumeratorResult, std::optional<LogoutOptions> logoutOptions) override;
  Routine DeleteUser(EnumeratorResult<DeleteUserResponse> enumeratorResult) override;

  std::optional<std::string> GetFirstName() const override;
  std::optional<std::string> GetDisplayName() const override;

  // The account is gone at the service.
  Event<> UserDeleted;

 private:
  Services services;
};

// Callers use the account through its interface, while parts carries the ownership of what was
// built along with it.
struct AccountSystem {
  std::shared_ptr<IAccount> account;
  Owned parts;
};

// Takes each service by reference, so ownership stays with the caller. Services also needs an
// ICommandFactory, which is not among the parameters: Build has to come by it itself, and it must
// live as long as the account.
struct AccountSystemBuilder : ISystemBuilder {
  static AccountSystem Build(cloud::IExternalAccountRepository& externalAccounts,
                             views::ISpinnerViewController& spinner, views::IBasicDialogViewController& dialogs,
                             cloud::IUserRegistrator& userRegistrator, cloud::IUserState& userState,
                             cloud::IUserCache& userCache, cloud::IUserEvents& userEvents,
                             cloud::IDeviceCache& deviceCache, cloud::IDeviceState& deviceState,
                             cloud::IDeviceRegistrator& deviceRegistrator, cloud::IFriendsCache& friendsCache,
                             cloud::IFriendsEvents& friendsEvents, cloud::IFriendsDataDownloader& friendsDataDownloader,
                             IProfileAccess& profileAccess, cloud::IUserDeletion& userDeletion, IAnalytics& analytics);
};

}  // namespace tobrin::accounts
