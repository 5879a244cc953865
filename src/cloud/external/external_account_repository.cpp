/*
 * Keeps the sign-in providers and acts for the one that is signed in. No current provider is
 * stored: queries and logouts scan the list anew through GetCurrentlyLoggedInAccount, which also
 * starts signing out a second one if it meets it. Login instead looks its provider up by type with
 * FindUsable. Both logouts run through one template that takes the provider's method and the event
 * to log, and analytics hear of a login or logout after it has succeeded.
 */
#include "cloud/external/external_account_repository.h"

#include <algorithm>

#include "boot/fibers/fiber.h"
#include "platform/logging/log.h"

namespace tobrin::cloud {
namespace {

constexpr std::string_view kLogCategory = "ExternalAccountsSynchronization";

// The parameter that the login and logout events share; each derived event adds its own name.
struct ExternalUserRegistrationBase {
  static void Describe(TypeBuilder<ExternalUserRegistrationBase>& type) {
    type.Field("AccountType", &ExternalUserRegistrationBase::AccountType);
  }
  RequiredParam<std::string> AccountType;
};

struct ExternalUserRegisteredEvent : ExternalUserRegistrationBase {
  static void Describe(TypeBuilder<ExternalUserRegisteredEvent>& type) {
    type.Base<ExternalUserRegistrationBase>().Mark(EventAttribute{"externalUserRegistered"});
  }
};

// The player has signed out in the game.
struct ExternalUserDeregisteredEvent : ExternalUserRegistrationBase {
  // Logout reads this constant from its event type, so an event used with it must define one.
  static constexpr std::string_view kNoUserError = "ExternalUserLogoutNoUser";
  static void Describe(TypeBuilder<ExternalUserDeregisteredEvent>& type) {
    type.Base<ExternalUserRegistrationBase>().Mark(EventAttribute{"externalUserDeregistered"});
  }
};

// The player has signed out, or withdrawn the game's permission, somewhere else.
struct ExternalUserDeregisteredExternallyEvent : ExternalUserRegistrationBase {
  static constexpr std::string_view kNoUserError = "ExternalUserLogoutExternallyNoUser";
  static void Describe(TypeBuilder<ExternalUserDeregisteredExternallyEvent>& type) {
    type.Base<ExternalUserRegistrationBase>().Mark(EventAttribute{"externalUserDeregisteredExternally"});
  }
};

class ExternalAccountRepository final : public Object,
                                        public IExternalAccountRegistry,
                                        public IExternalAccountRepository {
 public:
  ExternalAccountRepository(IAnalytics& analytics, analytics::IExternalAnalytics& externalAnalytics)
      : analytics(analytics), externalAnalytics(externalAnalytics) {}

  void RegisterExternalAccount(std::shared_ptr<IExternalAccount> account) override {
    // The handler holds a plain pointer, as a shared one stored in the account's own event would
    // keep the account alive forever. It must be attached before the move below empties `account`.
    account->AccountLoggedOut.Add(this,
                                  [this, source = account.get()] { AccountLoggedOut.Raise(source->AccountType()); });
    accounts.push_back(std::move(account));
  }

  bool HasValidUser() override { return AskCurrent<bool>(&IExternalAccount::HasValidUser); }
  bool IsSessionValid() override { return AskCurrent<bool>(&IExternalAccount::IsSessionValid); }
  std::optional<ExternalUser> GetUser() override {
    return AskCurrent<std::optional<ExternalUser>>(&IExternalAccount::GetUser);
  }
  std::vector<ExternalUser> GetFriendsUsers() override {
    return AskCurrent<std::vector<ExternalUser>>(&IExternalAccount::GetFriendsUsers);
  }
  std::optional<std::string> GetLoggedInAccountType() override {
    return AskCurrent<std::optional<std::string>>(&IExternalAccount::AccountType);
  }
  std::vector<std::shared_ptr<IExternalAccount>> GetRegisteredAccountTypes() const override { return accounts; }
  // Providers not supported on this platform are asked too, and an empty list gives true.
  bool AreAllInitialized() const override { return std::ranges::all_of(accounts, &IExternalAccount::IsInitialized); }

  Routine PerformLogin(std::string externalAccountType, EnumeratorResult<bool> result) override {
    IExternalAccount* account = FindUsable(externalAccountType);
    // The result is not touched here; FindUsable has already logged the reason.
    if (!account) co_return;
    co_yield account->DoLogin(result);
    if (!result.Value()) co_return;
    // A provider that reports success must have a user by now, or value() throws. The type logged
    // is the user's, not the argument.
    const std::string accountType = account->GetUser().value().AccountType;
    analytics.LogEvent(ExternalUserRegisteredEvent{{accountType}});
    externalAnalytics.Track("user_registered", accountType);
  }

  Routine PerformLogout(ExternalLogoutOptions options, EnumeratorResult<bool> result) override {
    return Logout<ExternalUserDeregisteredEvent>(&IExternalAccount::DoLogout, options, result);
  }

  Routine PerformSilentLogout(ExternalLogoutOptions options, EnumeratorResult<bool> result) override {
    return Logout<ExternalUserDeregisteredExternallyEvent>(&IExternalAccount::DoSilentLogout, options, result);
  }

 private:
  // The first provider in order of registration with a valid session wins. With "apple" registered
  // before "facebook" and both signed in, "apple" is returned and "facebook" is signed out,
  // whichever came last. Null when nobody is signed in.
  IExternalAccount* GetCurrentlyLoggedInAccount() {
    IExternalAccount* current = nullptr;
    for (const auto& account : accounts) {
      // A session on an unsupported platform is passed over: neither chosen nor signed out.
      if (!account->IsSessionValid() || !account->IsAccountSupportedOnPlatform()) continue;
      if (!current) {
        current = account.get();
        continue;
      }
      Log::Error(kLogCategory, "Multiple accounts logged in! This is not supported! Logging out of excessive account!");
      // The query does not wait for the sign-out. One fiber serves them all, so repeated queries
      // do not start it again while it runs, and a third account has to wait for a later query.
      if (excessLogout.IsTerminated()) excessLogout.Start(account->DoSilentLogout({.LogoutEverywhere = false}, {}));
    }
    return current;
  }

  // With nobody signed in the answer is a default one: false, no value or an empty list. Callers
  // name the type because AccountType returns a plain string, which must become an optional to
  // express "none".
  template <class Answer>
  Answer AskCurrent(auto question) {
    const IExternalAccount* current = GetCurrentlyLoggedInAccount();
    return current ? Answer((current->*question)()) : Answer();
  }

  IExternalAccount* FindUsable(const std::string& accountType) const {
    const auto found = std::ranges::find(accounts, accountType, &IExternalAccount::AccountType);
    // `found` is read only after the empty list and the end have been ruled out, so the order of
    // these branches matters.
    if (accounts.empty()) {
      Log::Error(kLogCategory, "No external account types registered!");
    } else if (found == accounts.end()) {
      Log::Error(kLogCategory, "External account type of {} not registered!", accountType);
    } else if (!(*found)->IsAccountSupportedOnPlatform()) {
      Log::Error(kLogCategory, "External account type of {} not supported!", accountType);
    } else {
      return found->get();
    }
    return nullptr;
  }

  template <class LogoutEvent>
  Routine Logout(auto logout, ExternalLogoutOptions options, EnumeratorResult<bool> result) {
    // Set first, so that a logout with nobody signed in reports false.
    result.Set(false);
    IExternalAccount* account = GetCurrentlyLoggedInAccount();
    if (!account) co_return;
    const std::optional<ExternalUser> user = account->GetUser();  // the provider is about to forget it
    co_yield (account->*logout)(options, result);
    if (!result.Value()) co_return;
    // A session can be valid without a user. The logout still counts, but there is no account type
    // to log, so an error event takes its place.
    if (user) {
      analytics.LogEvent(LogoutEvent{{user->AccountType}});
    } else {
      analytics.LogEvent(ClientErrorEvent{.errorName = LogoutEvent::kNoUserError});
    }
  }

  IAnalytics& analytics;
  analytics::IExternalAnalytics& externalAnalytics;
  // In order of registration, which decides who is current when several are signed in.
  std::vector<std::shared_ptr<IExternalAccount>> accounts;
  // A member, so that the sign-out outlives the query that started it.
  Fiber excessLogout;
};

}  // namespace

ExternalAccountsSynchronizationSystem ExternalAccountsSynchronizationSystemBuilder::Build(
    IAnalytics& analytics, analytics::IExternalAnalytics& externalAnalytics) {
  // Both handles are the same object, so a provider registered through one is found through the
  // other.
  const auto repository = std::make_shared<ExternalAccountRepository>(analytics, externalAnalytics);
  return {repository, repository};
}

}  // namespace tobrin::cloud
