#pragma once

#include <string>

#include "accounts/profile/profile_synchronization.h"
#include "boot/fibers/fiber.h"
#include "cloud/external/external_account.h"
#include "cloud/user/cloud_user.h"
#include "views/wiring/ui_systems.h"

// Keep the cloud side of the account right when a session ends without the player asking.
namespace tobrin::accounts {

// A provider's session has gone (the credentials were revoked): the device's cloud user signs out too.
class NativeLogoutMonitor final : public Object {
 public:
  NativeLogoutMonitor(cloud::IExternalAccountRepository& externalAccounts, cloud::IUserState& userState,
                      IProfileAccess& profileAccess)
      : externalAccounts(externalAccounts), userState(userState), profileAccess(profileAccess) {}
  ~NativeLogoutMonitor() override { fiber.Terminate(); }

  void Register();

 private:
  void OnAccountLoggedOut(const std::string& accountType);

  cloud::IExternalAccountRepository& externalAccounts;
  cloud::IUserState& userState;
  IProfileAccess& profileAccess;
  Fiber fiber;
};

// The web service refused the outside account's token: the session ends, the player is told and may sign in anew.
class UserExpirationMonitor final : public Object {
 public:
  UserExpirationMonitor(cloud::IUserEvents& userEvents, cloud::IExternalAccountRepository& externalAccounts,
                        views::IBasicDialogViewController& dialogs)
      : userEvents(userEvents), externalAccounts(externalAccounts), dialogs(dialogs) {}
  ~UserExpirationMonitor() override { refreshUserFiber.Terminate(); }

  void Register();

 private:
  Routine HandleUserExpired(std::optional<cloud::CloudUser> cloudUser);

  cloud::IUserEvents& userEvents;
  cloud::IExternalAccountRepository& externalAccounts;
  views::IBasicDialogViewController& dialogs;
  Fiber refreshUserFiber;
};

}  // namespace tobrin::accounts
