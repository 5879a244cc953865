#include "accounts/account/session_monitors.h"

#include "platform/logging/log.h"
#include "views/localization/l.h"

namespace tobrin::accounts {
namespace {

constexpr std::string_view kLogCategory = "Account";

}  // namespace

void NativeLogoutMonitor::Register() {
  externalAccounts.AccountLoggedOut.Add(this, [this](const std::string& type) { OnAccountLoggedOut(type); });
}

void NativeLogoutMonitor::OnAccountLoggedOut(const std::string& accountType) {
  Log::Info(kLogCategory, "Account of type {} was logged out, logging out from device.", accountType);
  fiber.Start(userState.ClearUser({.LogoutEverywhere = true}));
  profileAccess.ClearCache();
}

void UserExpirationMonitor::Register() {
  userEvents.UserExpired.Add(
      this, [this](const std::optional<cloud::CloudUser>& user) { refreshUserFiber.Start(HandleUserExpired(user)); });
}

// Without a cached cloud user (the token was refused at the first registration) the provider that is signed in names
// the account type; with neither there is nobody to sign in again.
Routine UserExpirationMonitor::HandleUserExpired(std::optional<cloud::CloudUser> cloudUser) {
  const std::optional<std::string> accountType =
      cloudUser ? std::optional(cloudUser->AccountType) : externalAccounts.GetLoggedInAccountType();
  const EnumeratorResult<bool> signedOut;
  co_yield externalAccounts.PerformSilentLogout({.LogoutEverywhere = false}, signedOut);
  if (!signedOut.Value()) co_return;

  const Ref<UIView> dialog = dialogs.ShowBasicDialogView(
      L::Get("Login Has Expired"),
      L::Get("Login has expired and you need to log in again. Sorry for the inconvenience."), L::Get("Login"), "");
  const EnumeratorResult<Any> closed;
  co_yield dialogs.WaitForClosingResult(dialog, closed);
  if (!accountType) co_return;
  co_yield externalAccounts.PerformLogin(*accountType, {});
}

}  // namespace tobrin::accounts
