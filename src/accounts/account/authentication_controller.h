#pragma once

#include <memory>

#include "base/routine.h"

// Signing in and out from the game's screens.
namespace tobrin::accounts {

enum class AuthenticationResult {
  None = 0,
  LoggedIn = 1,
  LoggedOut = 2,
  Cancelled = 3,
  Failed = 4,
};

class IAuthenticationController {
 public:
  virtual ~IAuthenticationController() = default;
  // The sign-out flow while a user is signed in, the sign-in flow (with its choice of platform) otherwise.
  virtual Routine AuthenticateBasedOnLoginState(EnumeratorResult<AuthenticationResult> result) = 0;
};

// TODO(accounts): the sign-in flows and the factory that the boot publishes; until then nothing signs in.
class IAuthenticationControllerFactory {
 public:
  virtual ~IAuthenticationControllerFactory() = default;
  virtual std::shared_ptr<IAuthenticationController> CreateAuthenticationController() = 0;
};

// The account popup of a signed-in player, with signing out and deleting the account.
class AccountViewController {
 public:
  virtual ~AccountViewController() = default;
  // Shows the account popup with the authentication button that fits the login state.
  virtual void Initialize() = 0;
};

// TODO(accounts): the account popup's controller and the factory that the boot registers.
class AccountViewControllerFactory {
 public:
  virtual ~AccountViewControllerFactory() = default;
  virtual std::shared_ptr<AccountViewController> CreateAccountViewController() = 0;
};

}  // namespace tobrin::accounts
