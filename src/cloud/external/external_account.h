#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/routine.h"

namespace tobrin::cloud {

// A person, as a sign-in provider knows them.
struct ExternalUser {
  std::string DisplayName;
  std::string FirstName;
  std::string LastName;
  std::string Id;
  std::string Email;
  std::string AccessToken;  // empty for friends
  std::string AccountType;
};

struct ExternalLogoutOptions {
  // What that means is up to the provider.
  bool LogoutEverywhere = true;
};

// One sign-in provider.
class IExternalAccount {
 public:
  virtual ~IExternalAccount() = default;

  // "facebook" or "apple".
  virtual std::string AccountType() const = 0;
  virtual bool IsAccountSupportedOnPlatform() const = 0;
  virtual bool HasValidUser() const = 0;
  // Whether it has started up far enough to know about its session.
  virtual bool IsInitialized() const = 0;
  virtual bool IsSessionValid() const = 0;
  virtual std::optional<ExternalUser> GetUser() const = 0;
  virtual std::vector<ExternalUser> GetFriendsUsers() const = 0;

  virtual Routine DoLogin(EnumeratorResult<bool> result) = 0;
  virtual Routine DoLogout(ExternalLogoutOptions logoutOptions, EnumeratorResult<bool> result) = 0;
  // Without involving the player.
  virtual Routine DoSilentLogout(ExternalLogoutOptions logoutOptions, EnumeratorResult<bool> result) = 0;

  // The session has ended without the game asking for it.
  Event<> AccountLoggedOut;
};

class IExternalAccountRegistry {
 public:
  virtual ~IExternalAccountRegistry() = default;
  virtual void RegisterExternalAccount(std::shared_ptr<IExternalAccount> externalAccount) = 0;
};

// Answers for the one provider that is signed in. A query that finds a second one signs it out.
class IExternalAccountRepository {
 public:
  virtual ~IExternalAccountRepository() = default;

  virtual bool HasValidUser() = 0;
  virtual std::optional<ExternalUser> GetUser() = 0;
  virtual std::vector<ExternalUser> GetFriendsUsers() = 0;
  virtual bool IsSessionValid() = 0;
  virtual std::optional<std::string> GetLoggedInAccountType() = 0;
  virtual std::vector<std::shared_ptr<IExternalAccount>> GetRegisteredAccountTypes() const = 0;
  virtual bool AreAllInitialized() const = 0;

  virtual Routine PerformLogin(std::string externalAccountType, EnumeratorResult<bool> result) = 0;
  virtual Routine PerformLogout(ExternalLogoutOptions logoutOptions, EnumeratorResult<bool> result) = 0;
  virtual Routine PerformSilentLogout(ExternalLogoutOptions logoutOptions, EnumeratorResult<bool> result) = 0;

  // Relayed from any provider, with its account type.
  Event<const std::string&> AccountLoggedOut;
};

}  // namespace tobrin::cloud
