/*
 * Adapts Apple sign-in to the interface that the game's outside accounts share. AppleAccount
 * answers state questions from IAppleSignin and runs login and logout through command objects made
 * by its factory, which call the same IAppleSignin. A logout reported by IAppleEvents is passed on
 * as the account's own event. The builder registers the account only where the platform supports
 * Apple sign-in.
 */
#include "accounts/apple/apple_account.h"

#include <charconv>

#include "platform/logging/log.h"

namespace tobrin::accounts {
namespace {

constexpr std::string_view kLogCategory = "AppleSynchronization";

// Keeps only a reference to the sign-in, which must outlive the command and its running routine.
class LoginCommand final : public IAppleLoginCommand {
 public:
  explicit LoginCommand(IAppleSignin& appleSignin) : appleSignin(appleSignin) {}

  Routine Execute(EnumeratorResult<std::optional<AppleUser>> enumeratorResult) override {
    const EnumeratorResult<LoginResult> login;
    Log::Info(kLogCategory, "Running native Signin With Apple");
    co_yield appleSignin.Login(login);
    // On failure the routine ends without setting its result. DoLogin then finds no user in the
    // holder and reports false.
    if (login.Value().error) {
      Log::Error(kLogCategory, "Native login failed: {}", *login.Value().error);
      co_return;
    }
    Log::Info(kLogCategory, "Native login success");
    enumeratorResult.Set(login.Value().appleUser);
  }

 private:
  IAppleSignin& appleSignin;
};

class LogoutCommand final : public IAppleLogoutCommand {
 public:
  explicit LogoutCommand(IAppleSignin& appleSignin) : appleSignin(appleSignin) {}
  // Not a coroutine itself: it hands back the routine of the sign-in, which sets the result
  // directly.
  Routine Execute(EnumeratorResult<bool> enumeratorResult) override { return appleSignin.Logout(enumeratorResult); }

 private:
  IAppleSignin& appleSignin;
};

// The command lives as long as the routine that it runs.
Routine RunLogin(std::unique_ptr<IAppleLoginCommand> command, EnumeratorResult<std::optional<AppleUser>> holder) {
  co_yield command->Execute(holder);
}

Routine RunLogout(std::unique_ptr<IAppleLogoutCommand> command, EnumeratorResult<bool> result) {
  co_yield command->Execute(result);
}

}  // namespace

std::unique_ptr<IAppleLoginCommand> AppleCommandFactory::CreateLoginCommand() {
  return std::make_unique<LoginCommand>(appleSignin);
}

std::unique_ptr<IAppleLogoutCommand> AppleCommandFactory::CreateLogoutCommand() {
  return std::make_unique<LogoutCommand>(appleSignin);
}

AppleAccount::AppleAccount(std::shared_ptr<IAppleCommandFactory> commandFactory, IAppleSignin& appleSignin,
                           IAppleEvents& appleEvents)
    : commandFactory(std::move(commandFactory)), appleSignin(appleSignin) {
  // Inside the lambda, AccountLoggedOut is this account's own event, so listeners need to know
  // only the account and not the Apple side.
  appleEvents.AccountLoggedOut.Add(this, [this] { AccountLoggedOut.Raise(); });
}

// ExternalUser has plain strings where Apple's details are optional, so a missing name or email
// becomes an empty string. The identity token takes the place of the access token.
std::optional<cloud::ExternalUser> AppleAccount::GetUser() const {
  const std::optional<AppleUser> user = appleSignin.GetAppleUser();
  if (!user) return std::nullopt;
  return cloud::ExternalUser{.DisplayName = user->DisplayName.value_or(""),
                             .FirstName = user->FirstName.value_or(""),
                             .Id = user->UserId,
                             .Email = user->Email.value_or(""),
                             .AccessToken = user->IdToken,
                             .AccountType = std::string(kAccountType)};
}

std::vector<cloud::ExternalUser> AppleAccount::GetFriendsUsers() const {
  Log::Warning(kLogCategory, "This external platform does not support friends");
  return {};
}

Routine AppleAccount::DoLogin(EnumeratorResult<bool> result) {
  const EnumeratorResult<std::optional<AppleUser>> holder;
  Log::Info(kLogCategory, "Executing login command");
  co_yield RunLogin(commandFactory->CreateLoginCommand(), holder);
  // Set on success and failure alike, so the caller gets a definite answer; only a login that
  // delivered a user counts as true.
  result.Set(holder.Value().has_value());
}

Routine AppleAccount::DoLogout(cloud::ExternalLogoutOptions logoutOptions, EnumeratorResult<bool> result) {
  // The option changes nothing but the log: the same logout runs either way.
  if (logoutOptions.LogoutEverywhere) {
    Log::Warning(kLogCategory, "Apple does not support \"Logout Everywhere\", logging out from this device only");
  }
  co_yield RunLogout(commandFactory->CreateLogoutCommand(), result);
}

// The ordinary logout needs no dialog from this class, so the silent one can simply reuse it.
Routine AppleAccount::DoSilentLogout(cloud::ExternalLogoutOptions logoutOptions, EnumeratorResult<bool> result) {
  co_yield DoLogout(logoutOptions, result);
}

// Compares the major version only: "16.2" gives 16 and passes, "12.5" gives 12 and fails. Without
// a dot, find returns npos and the whole text is taken, so "13" passes. An empty text or one that
// does not start with a digit is refused.
bool AppleSigninSupport::IsVersionSupported(std::string_view version) {
  const std::string_view major = version.substr(0, version.find('.'));
  if (major.empty() || major.front() < '0' || major.front() > '9') return false;
  int number = 0;
  const auto [end, error] = std::from_chars(major.data(), major.data() + major.size(), number);
  // from_chars stops at the first character that is no digit, so "13b.1" is refused because end
  // falls short of the text's end. A number too large for int is refused through error.
  if (error != std::errc() || end != major.data() + major.size()) return false;
  return number >= MIN_SUPPORTED_MAJOR_VERSION;
}

AppleSynchronizationSystem AppleSynchronizationSystemBuilder::Build(cloud::IExternalAccountRegistry& registry,
                                                                    std::shared_ptr<IAppleSignin> appleSignin,
                                                                    std::shared_ptr<IAppleEvents> appleEvents) {
  // Returns an empty system and registers nothing. The pointer is dereferenced here, so
  // appleSignin must not be null.
  if (!IsSupported(*appleSignin)) return {};
  // The factory and the account keep plain references to the sign-in, not shares of the pointer,
  // so the caller must keep the sign-in alive as long as the account.
  const auto account =
      std::make_shared<AppleAccount>(std::make_shared<AppleCommandFactory>(*appleSignin), *appleSignin, *appleEvents);
  registry.RegisterExternalAccount(account);
  return {{account}};
}

}  // namespace tobrin::accounts
