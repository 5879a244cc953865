#pragma once

#include <optional>
#include <string>

#include "base/event.h"
#include "base/routine.h"
#include "base/type.h"

namespace tobrin::cloud {

struct BasicCloudUserDTO;
struct CloudUserDTO;

// A player who has signed in with an outside account, as the web service knows them.
struct CloudUser {
  static void Describe(TypeBuilder<CloudUser>& type);
  static CloudUser From(const BasicCloudUserDTO& user);
  static CloudUser From(const CloudUserDTO& user);

  // The first word of the display name, cut to that many characters.
  std::string GetFirstName(int maxLength) const;

  std::string CloudId;
  std::string ExternalId;
  std::string AccountType;
  std::string DisplayName;
  std::string AuthSecret;  // signs requests; never log or show it
  bool PushEnabled = false;
};

class IUserCache {
 public:
  virtual ~IUserCache() = default;
  virtual std::optional<CloudUser> GetUser() const = 0;
  bool HasValidUser() const { return GetUser().has_value(); }
};

class IUserEvents {
 public:
  virtual ~IUserEvents() = 0;

  // Another user, or none after a sign-out.
  Event<const std::optional<CloudUser>&> UserChanged;
  // The same user, with newer facts.
  Event<const std::optional<CloudUser>&> UserUpdated;
  // The service has refused the outside account's token. With the cached user, if there is one.
  Event<const std::optional<CloudUser>&> UserExpired;
};

inline IUserEvents::~IUserEvents() = default;

class IUserRegistrator {
 public:
  virtual ~IUserRegistrator() = default;
  // Registers the outside account if it is new or has changed, and applies the answer at once. False when that fails.
  virtual Routine CreateOrUpdateUser(EnumeratorResult<bool> result) = 0;
};

struct LogoutOptions {
  // The service signs out only this device in either case.
  bool LogoutEverywhere = true;
};

class IUserState {
 public:
  virtual ~IUserState() = default;
  // Tells the service, and forgets the user whatever it says. Ends at once while another sign-out is running.
  virtual Routine ClearUser(LogoutOptions logoutOptions) = 0;
};

struct DeleteUserResult {
  bool succeed = false;
  std::optional<std::string> error;
};

class IUserDeletion {
 public:
  virtual ~IUserDeletion() = default;
  // At the service only: signing out is left to the caller.
  virtual Routine DeleteUser(CloudUser user, EnumeratorResult<DeleteUserResult> result) = 0;
};

}  // namespace tobrin::cloud
