#pragma once

#include <memory>
#include <optional>
#include <string>

#include "accounts/account/account.h"
#include "accounts/profile/profile_synchronization.h"
#include "cloud/device/cloud_device.h"
#include "cloud/external/external_account.h"
#include "cloud/sync/device_registration.h"
#include "cloud/user/cloud_user.h"
#include "cloud/user/friends.h"
#include "platform/analytics/analytics.h"

// Signing in, signing out and deleting the account, each a small command that strings other modules' steps together.
namespace tobrin::accounts {

class IAccountAnalyticsReporter {
 public:
  virtual ~IAccountAnalyticsReporter() = default;
  virtual void ReportDeleteAccountFail(const std::string& failReason, const std::string& accountType) = 0;
  virtual void ReportDeleteAccountSucceed(const std::string& accountType) = 0;
};

class AccountsAnalyticsReporter final : public IAccountAnalyticsReporter {
 public:
  explicit AccountsAnalyticsReporter(IAnalytics& analytics) : analytics(analytics) {}
  void ReportDeleteAccountFail(const std::string& failReason, const std::string& accountType) override;
  void ReportDeleteAccountSucceed(const std::string& accountType) override;

 private:
  IAnalytics& analytics;
};

class ILoginCommand {
 public:
  virtual ~ILoginCommand() = default;
  // Registers the device, signs in with the provider, then registers the cloud user.
  virtual Routine Run(std::string accountType, EnumeratorResult<bool> result) = 0;
  // Only the cloud user's registration and what follows it, for a provider that is signed in already.
  virtual Routine RegisterSignedInUser(EnumeratorResult<bool> result) = 0;
};

class ILogoutCommand {
 public:
  virtual ~ILogoutCommand() = default;
  virtual Routine Run(EnumeratorResult<bool> result) = 0;
};

class IDeleteUserCommand {
 public:
  virtual ~IDeleteUserCommand() = default;
  virtual Routine Run(EnumeratorResult<DeleteUserResponse> result) = 0;
};

class ICommandFactory {
 public:
  virtual ~ICommandFactory() = default;
  virtual std::shared_ptr<ILoginCommand> CreateLoginCommand() = 0;
  virtual std::shared_ptr<ILogoutCommand> CreateLogoutCommand(std::optional<LogoutOptions> logoutOptions) = 0;
  virtual std::shared_ptr<IDeleteUserCommand> CreateDeleteAccountCommand() = 0;
};

// What the commands work with.
struct AccountServices {
  cloud::IDeviceRegistrator& deviceRegistrator;
  cloud::IUserRegistrator& userRegistrator;
  IProfileAccess& profileAccess;
  cloud::IFriendsDataDownloader& friendsDataDownloader;
  cloud::IUserState& userState;
  cloud::IExternalAccountRepository& externalAccounts;
  cloud::IUserDeletion& userDeletion;
  cloud::IUserCache& userCache;
  IAccountAnalyticsReporter& reporter;
};

class CommandFactory final : public ICommandFactory {
 public:
  explicit CommandFactory(AccountServices services) : services(services) {}

  std::shared_ptr<ILoginCommand> CreateLoginCommand() override;
  // None means the defaults: a sign-out that the player asked for, everywhere.
  std::shared_ptr<ILogoutCommand> CreateLogoutCommand(std::optional<LogoutOptions> logoutOptions) override;
  // Always signs out silently and everywhere first.
  std::shared_ptr<IDeleteUserCommand> CreateDeleteAccountCommand() override;

 private:
  AccountServices services;
};

}  // namespace tobrin::accounts
