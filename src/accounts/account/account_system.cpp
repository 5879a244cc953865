/*
 * Answers questions about the account from the caches of other modules and passes their events on
 * as its own. Signing in, signing out and deleting each follow one path: show a spinner, arrange
 * for its closing, run a command from the factory, then raise events according to the result. The
 * builder creates the objects behind this and returns them together, since the account refers to
 * some of them without owning them.
 */
#include "accounts/account/account_system.h"

#include "accounts/account/session_monitors.h"
#include "platform/logging/log.h"
#include "views/localization/l.h"

namespace tobrin::accounts {
namespace {

constexpr std::string_view kLogCategory = "Account";

// A command lives as long as the routine that runs it.
template <class Command, class Result>
Routine RunCommand(std::shared_ptr<Command> command, Result result) {
  co_yield command->Run(result);
}

// Takes the command by value, as RunCommand does, so that the coroutine's frame owns it until the
// chosen step is done. The account type matters only when the provider still has to be asked.
Routine RunLogin(std::shared_ptr<ILoginCommand> command, std::string accountType, EnumeratorResult<bool> result,
                 bool providerSignedIn) {
  if (providerSignedIn) {
    co_yield command->RegisterSignedInUser(result);
  } else {
    co_yield command->Run(accountType, result);
  }
}

}  // namespace

// The handlers capture this, so the account must stay alive and at its address for as long as it
// is subscribed. Each one raises the account's own event in turn, so listeners need to know
// nothing of the cloud modules.
Account::Account(Services services) : services(services) {
  services.userEvents.UserChanged.Add(this,
                                      [this](const std::optional<cloud::CloudUser>& user) { UserChanged.Raise(user); });
  services.userEvents.UserUpdated.Add(this,
                                      [this](const std::optional<cloud::CloudUser>& user) { UserUpdated.Raise(user); });
  services.friendsEvents.FriendsAndSettingsSynchronized.Add(this, [this] { FriendsAndSettingsSynced.Raise(); });
  services.profileAccess.ProfileSynchronized.Add(this, [this] { ProfileSynced.Raise(); });
}

std::optional<std::string> Account::CloudDeviceCountryCode() const {
  const std::optional<cloud::CloudDevice> device = services.deviceCache.GetDevice();
  // A device whose record has no country gives the same answer as no device at all.
  return device ? device->CountryCode : std::nullopt;
}

std::optional<std::string> Account::GetCloudDeviceId() const {
  const std::optional<cloud::CloudDevice> device = services.deviceCache.GetDevice();
  return device ? std::optional(device->CloudId) : std::nullopt;
}

std::optional<std::vector<cloud::CloudUser>> Account::GetFriendsUsers() const {
  return services.friendsCache.GetFriendsCloudUser();
}

Routine Account::SynchronizeProfile(EnumeratorResult<std::shared_ptr<IProfile>> result) {
  co_yield services.profileAccess.Synchronize(result);
}

Routine Account::EnsureProfileExists(EnumeratorResult<std::shared_ptr<IProfile>> result) {
  co_yield services.profileAccess.EnsureProfileExists(result);
}

std::shared_ptr<IProfile> Account::GetProfile() const {
  const std::shared_ptr<IProfile> profile = services.profileAccess.GetLocalProfile();
  // Puts the null profile in place of a missing one, so that callers can use the pointer without a
  // check.
  return profile ? profile : Profile::Null();
}

Routine Account::SetProfileInformation(std::optional<std::string> profileName, std::optional<Avatar> avatar,
                                       EnumeratorResult<bool> result) {
  co_yield services.profileAccess.SetProfileInformation(profileName, avatar, result);
}

// Both halves are needed: when the provider's session is valid but the cloud user's registration
// failed, this is false, and DoLogin can finish the job.
bool Account::IsUserLoggedIn() const { return services.externalAccounts.IsSessionValid() && HasValidCloudUser(); }

bool Account::IsLoggedInToPlatform(std::string_view platform) const {
  return services.externalAccounts.GetLoggedInAccountType() == platform;
}

bool Account::IsPlatformSupported(std::string_view platform) const {
  for (const auto& provider : services.externalAccounts.GetRegisteredAccountTypes()) {
    // The first provider of that kind decides, even when its answer is no. A kind that nobody
    // registered falls through to false.
    if (provider->AccountType() == platform) return provider->IsAccountSupportedOnPlatform();
  }
  return false;
}

// Works on the stored state directly, without the sign-out command: the provider is not asked, no
// spinner is shown and LoggedOut is not raised here. The device and the profile cache go first, in
// calls that do not wait; clearing the user may take several steps.
Routine Account::Clear() {
  services.deviceState.ResetDevice();
  services.profileAccess.ClearCache();
  co_yield services.userState.ClearUser({.LogoutEverywhere = true});
}

// A provider that signed in while its cloud user's registration failed is not asked again: only the registration and
// what follows it run, so that a player in that state can still finish signing in.
Routine Account::DoLogin(std::string externalAccountType, EnumeratorResult<bool> enumeratorResult) {
  bool providerSignedIn = false;
  if (services.externalAccounts.HasValidUser()) {
    // Say that "facebook" is signed in with a valid session and there is no cloud user:
    // DoLogin("facebook") goes on with the registration alone, while DoLogin("apple") is turned
    // down below. With a cloud user present, both are turned down.
    providerSignedIn = services.externalAccounts.IsSessionValid() && !HasValidCloudUser() &&
                       services.externalAccounts.GetLoggedInAccountType() == externalAccountType;
    if (!providerSignedIn) {
      // Turned down before the spinner is shown, so there is nothing to close on this path.
      enumeratorResult.Set(false);
      Log::Error(kLogCategory, "Trying to log in when user already is logged in!");
      co_return;
    }
  }
  const Ref<UIView> spinner = services.spinner.ShowSpinnerView(L::Get("Logging in"));
  // Handed over before the command starts, so that the closing is arranged by the time anything
  // can fail or wait. The closure holds the spinner's view and a pointer to its controller, not
  // the account.
  co_yield Fiber::OnExit{[controller = &services.spinner, spinner] { controller->CloseSpinnerView(spinner); }};
  // The factory's command is a temporary here; passing it by value keeps it alive while the login
  // runs.
  co_yield RunLogin(services.commandFactory.CreateLoginCommand(), externalAccountType, enumeratorResult,
                    providerSignedIn);
  if (enumeratorResult.Value()) {
    Log::Info(kLogCategory, "Login success");
    // Raised only after the command has set its result, so listeners find the cloud user
    // registered and the old cached profile dropped.
    LoggedIn.Raise();
  } else {
    Log::Warning(kLogCategory, "Login failed");
  }
}

// Does not check whether anyone is signed in; that is left to the command and the provider.
// Missing options are passed on as they are, and the factory puts the defaults in their place.
Routine Account::DoLogout(EnumeratorResult<bool> enumeratorResult, std::optional<LogoutOptions> logoutOptions) {
  const Ref<UIView> spinner = services.spinner.ShowSpinnerView(L::Get("Logging out"));
  co_yield Fiber::OnExit{[controller = &services.spinner, spinner] { controller->CloseSpinnerView(spinner); }};
  co_yield RunCommand(services.commandFactory.CreateLogoutCommand(logoutOptions), enumeratorResult);
  if (enumeratorResult.Value()) {
    Log::Info(kLogCategory, "Logout success");
    // A failed sign-out raises nothing, since the command then leaves the user's data as it was.
    LoggedOut.Raise();
  } else {
    Log::Warning(kLogCategory, "Logout failed");
  }
}

// The two flags of the response are looked at separately, because a sign-out can succeed where the
// deletion after it fails. Then LoggedOut is raised but UserDeleted is not, and the warning is
// logged. When both succeed, LoggedOut comes first. When nobody was signed in, neither is raised.
Routine Account::DeleteUser(EnumeratorResult<DeleteUserResponse> enumeratorResult) {
  const Ref<UIView> spinner = services.spinner.ShowSpinnerView(L::Get("Deleting Account"));
  co_yield Fiber::OnExit{[controller = &services.spinner, spinner] { controller->CloseSpinnerView(spinner); }};
  co_yield RunCommand(services.commandFactory.CreateDeleteAccountCommand(), enumeratorResult);
  const DeleteUserResponse& response = enumeratorResult.Value();
  if (response.logoutSucceeded) LoggedOut.Raise();
  if (response.deleteUserSucceeded) {
    Log::Info(kLogCategory, "Delete account success");
    UserDeleted.Raise();
  } else {
    Log::Warning(kLogCategory, "Delete account failed");
  }
}

std::optional<std::string> Account::GetFirstName() const {
  const std::optional<cloud::CloudUser> user = GetCloudUser();
  if (!user) return std::nullopt;
  // Shortening the name to the given length is left to the cloud user.
  return user->GetFirstName(kFirstNameLength);
}

std::optional<std::string> Account::GetDisplayName() const {
  const std::optional<cloud::CloudUser> user = GetCloudUser();
  return user ? std::optional(user->DisplayName) : std::nullopt;
}

// Builds from the inside out: the reporter, the commands that use it, the account that uses the
// commands, then the two monitors. The modules passed in are kept as references, so they must
// outlive what is returned.
AccountSystem AccountSystemBuilder::Build(
    cloud::IExternalAccountRepository& externalAccounts, views::ISpinnerViewController& spinner,
    views::IBasicDialogViewController& dialogs, cloud::IUserRegistrator& userRegistrator, cloud::IUserState& userState,
    cloud::IUserCache& userCache, cloud::IUserEvents& userEvents, cloud::IDeviceCache& deviceCache,
    cloud::IDeviceState& deviceState, cloud::IDeviceRegistrator& deviceRegistrator, cloud::IFriendsCache& friendsCache,
    cloud::IFriendsEvents& friendsEvents, cloud::IFriendsDataDownloader& friendsDataDownloader,
    IProfileAccess& profileAccess, cloud::IUserDeletion& userDeletion, IAnalytics& analytics) {
  const auto reporter = std::make_shared<AccountsAnalyticsReporter>(analytics);
  // Takes the reporter by reference, as the account below takes the commands, so neither pointer
  // owns what it leans on.
  const auto commands = std::make_shared<CommandFactory>(
      AccountServices{deviceRegistrator, userRegistrator, profileAccess, friendsDataDownloader, userState,
                      externalAccounts, userDeletion, userCache, *reporter});
  const auto account = std::make_shared<Account>(
      Account::Services{userCache, userState, userEvents, deviceCache, deviceState, friendsCache, friendsEvents,
                        profileAccess, *commands, externalAccounts, spinner});
  const auto nativeLogout = std::make_shared<NativeLogoutMonitor>(externalAccounts, userState, profileAccess);
  // The monitors are registered only once they are fully built, and after the account has
  // subscribed to the user events.
  nativeLogout->Register();
  const auto expiration = std::make_shared<UserExpirationMonitor>(userEvents, externalAccounts, dialogs);
  expiration->Register();
  // The second part keeps alive what the account refers to, and the monitors, which would
  // otherwise be destroyed when this function returns. It must be held for as long as the account
  // is in use.
  return {account, {reporter, commands, nativeLogout, expiration}};
}

}  // namespace tobrin::accounts
