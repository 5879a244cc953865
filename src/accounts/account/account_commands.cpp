/*
 * Each command is a coroutine that yields to other modules' routines one after another and reads
 * their outcome from an EnumeratorResult once they are done. The order carries the meaning: a
 * failed provider step ends the command before any cloud user, profile or friends data is touched.
 * Deletion runs a sign-out command as its first step and reports its outcome to analytics. The
 * factory gives each command its own copy of the services, which are references, so the modules
 * behind them must outlive the commands.
 */
#include "accounts/account/account_commands.h"

#include "platform/logging/log.h"

namespace tobrin::accounts {
namespace {

constexpr std::string_view kLogCategory = "Account";

// The user clicked the delete account button and there was an error in the process.
struct DeleteAccountFailedAnalyticEvent {
  // The strings are the names that the fields are described under, bound here to the members.
  static void Describe(TypeBuilder<DeleteAccountFailedAnalyticEvent>& type) {
    type.Mark(EventAttribute{"deleteAccountFailed"})
        .Field("FailReason", &DeleteAccountFailedAnalyticEvent::FailReason)
        .Field("AccountType", &DeleteAccountFailedAnalyticEvent::AccountType);
  }
  // The reporter fills these by position and both hold strings, so swapping the two declarations
  // would compile and send each value under the other's name.
  RequiredParam<std::string> FailReason;   // why the delete account request failed
  RequiredParam<std::string> AccountType;  // the account type that is being deleted: facebook or apple
};

// The user clicked the delete account button and the backend registered the deletion request.
struct DeleteAccountSucceedAnalyticEvent {
  static void Describe(TypeBuilder<DeleteAccountSucceedAnalyticEvent>& type) {
    type.Mark(EventAttribute{"deleteAccountSucceed"})
        .Field("AccountType", &DeleteAccountSucceedAnalyticEvent::AccountType);
  }
  RequiredParam<std::string> AccountType;
};

// Run does the whole sign-in, while RegisterSignedInUser is its second half and can be called
// alone when the provider has already done its part.
class LoginCommand final : public ILoginCommand {
 public:
  explicit LoginCommand(const AccountServices& services) : services(services) {}

  Routine Run(std::string accountType, EnumeratorResult<bool> result) override {
    // The device comes first, before the provider is asked. This step hands back no result, so the
    // sign-in goes on to the provider whatever came of it.
    co_yield services.deviceRegistrator.CreateOrUpdateDevice();
    const EnumeratorResult<bool> signedIn;
    co_yield services.externalAccounts.PerformLogin(accountType, signedIn);
    // The provider said no: the caller gets false, and registration, friends and profile are left
    // alone.
    if (!signedIn.Value()) {
      result.Set(false);
      Log::Warning(kLogCategory, "Login {} failed", accountType);
      co_return;
    }
    co_yield RegisterSignedInUser(result);
  }

  // The result is set last, after the friends are updated and the cached profile is dropped, and
  // both of these run whether or not the registration succeeded. The caller's answer is that of
  // the registration alone.
  Routine RegisterSignedInUser(EnumeratorResult<bool> result) override {
    const EnumeratorResult<bool> registered;
    co_yield services.userRegistrator.CreateOrUpdateUser(registered);
    if (!registered.Value()) Log::Warning(kLogCategory, "Failed creating cloud user");
    co_yield services.friendsDataDownloader.UpdateFriendDataNow();
    services.profileAccess.ClearCachedCloudProfile();
    result.Set(registered.Value());
  }

 private:
  AccountServices services;
};

// Signs out of the provider first, and clears what is kept of the user only when that succeeded.
class LogoutCommand final : public ILogoutCommand {
 public:
  LogoutCommand(const AccountServices& services, LogoutOptions options) : services(services), options(options) {}

  Routine Run(EnumeratorResult<bool> result) override {
    const cloud::ExternalLogoutOptions external{.LogoutEverywhere = options.LogoutEverywhere};
    if (options.SilentLogout) {
      // The provider's step writes straight into the caller's result, which the clearing below
      // does not change.
      co_yield services.externalAccounts.PerformSilentLogout(external, result);
    } else {
      co_yield services.externalAccounts.PerformLogout(external, result);
    }
    // A sign-out that failed keeps the cloud user, the profile cache and the friends, so that they
    // still match the provider's session.
    if (!result.Value()) co_return;
    co_yield services.userState.ClearUser({.LogoutEverywhere = options.LogoutEverywhere});
    services.profileAccess.ClearCache();
    services.friendsDataDownloader.ResetData();
  }

 private:
  AccountServices services;
  LogoutOptions options;
};

// The response tells how far the command came: with no user, both flags are false and there is no
// error; after a failed sign-out, both are false with an error; after a failed deletion, only
// logoutSucceeded is true.
class DeleteUserCommand final : public IDeleteUserCommand {
 public:
  DeleteUserCommand(const AccountServices& services, std::shared_ptr<ILogoutCommand> logout)
      : services(services), logout(std::move(logout)) {}

  Routine Run(EnumeratorResult<DeleteUserResponse> result) override {
    // Gives the response a value at once, so that the early return below leaves a readable one and
    // later steps can set single members.
    result.Set({});
    // Read before the sign-out clears it.
    const std::optional<cloud::CloudUser> user = services.userCache.GetUser();
    if (!user) co_return;
    const EnumeratorResult<bool> signedOut;
    co_yield logout->Run(signedOut);
    // The deletion is not asked for when the sign-out fails, so the account stays as it was on the
    // backend.
    if (!signedOut.Value()) {
      result.Value().error = "Logout failed";
      services.reporter.ReportDeleteAccountFail("Logout failed", user->AccountType);
      co_return;
    }
    result.Value().logoutSucceeded = true;
    const EnumeratorResult<cloud::DeleteUserResult> deletion;
    // Works on the copy taken above, since the sign-out has cleared the user state by now.
    co_yield services.userDeletion.DeleteUser(*user, deletion);
    if (deletion.Value().succeed) {
      services.reporter.ReportDeleteAccountSucceed(user->AccountType);
      result.Value().deleteUserSucceeded = true;
    } else {
      result.Value().error = deletion.Value().error;
      // The response keeps a missing error as none, while the event, whose reason is a plain
      // string, gets an empty one.
      services.reporter.ReportDeleteAccountFail(deletion.Value().error.value_or(""), user->AccountType);
    }
  }

 private:
  AccountServices services;
  std::shared_ptr<ILogoutCommand> logout;
};

}  // namespace

void AccountsAnalyticsReporter::ReportDeleteAccountFail(const std::string& failReason, const std::string& accountType) {
  analytics.LogEvent(DeleteAccountFailedAnalyticEvent{failReason, accountType});
}

void AccountsAnalyticsReporter::ReportDeleteAccountSucceed(const std::string& accountType) {
  analytics.LogEvent(DeleteAccountSucceedAnalyticEvent{accountType});
}

std::shared_ptr<ILoginCommand> CommandFactory::CreateLoginCommand() { return std::make_shared<LoginCommand>(services); }

std::shared_ptr<ILogoutCommand> CommandFactory::CreateLogoutCommand(std::optional<LogoutOptions> logoutOptions) {
  // With no options, SilentLogout is false and LogoutEverywhere is true, the defaults of the
  // struct.
  return std::make_shared<LogoutCommand>(services, logoutOptions.value_or(LogoutOptions{}));
}

std::shared_ptr<IDeleteUserCommand> CommandFactory::CreateDeleteAccountCommand() {
  // The deletion command shares ownership of its sign-out command, which therefore lives as long
  // as the deletion does.
  return std::make_shared<DeleteUserCommand>(
      services, CreateLogoutCommand(LogoutOptions{.SilentLogout = true, .LogoutEverywhere = true}));
}

}  // namespace tobrin::accounts
