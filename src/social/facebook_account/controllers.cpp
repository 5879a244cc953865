/*
 * Carries out logging in and out of Facebook, asking for the friend list permission and updating
 * the friends. Commands do the work on the session, and controllers wrap them with dialogs and
 * decide what the player gets to see. Both write their outcome into a result holder passed in by
 * the caller, who reads it once the routine has ended. Login and permission problems go through
 * ConnectionErrorController, which lets a handler chosen by platform decide whether an error is
 * worth a dialog. The factories at the end put the pieces together.
 */
#include "social/facebook_account/controllers.h"

#include <fmt/format.h>

#include "engine/net/web_request.h"
#include "views/localization/l.h"

namespace tobrin::social::FacebookSynchronization {
namespace {

const std::vector<std::string> kReadPermissions{"public_profile", "email", "user_friends"};
constexpr std::string_view kPreventedAccess = "Could not update friends. User prevented access to friendlist.";

// The first flag says whether the player is logged in afterwards, the second whether the player
// gave up. So (true, true) is a logout that was called off, and (true, false, error) one that
// failed.
std::shared_ptr<AccountConnectionResult> Connection(bool isLoggedIn, bool wasCancelled,
                                                    std::optional<std::string> error = std::nullopt) {
  return std::make_shared<AccountConnectionResult>(isLoggedIn, wasCancelled, std::move(error));
}

// A login counts only once the cache has been filled. The result first holds what the login said
// and is overwritten if the update then fails, so it is final only when the routine has ended.
class FacebookLoginCommand final : public Object, public IAccountConnectionCommand {
 public:
  FacebookLoginCommand(IFacebookRequestFactory& requestFactory, IFacebookSynchronizerEventInvoker& events,
                       IFacebookCacheUpdater& cacheUpdater)
      : requestFactory(requestFactory), events(events), cacheUpdater(cacheUpdater) {}

  Routine Run(ConnectionResult result) override {
    const auto login = requestFactory.CreateLoginRequest(kReadPermissions);
    co_yield login->Execute();
    const auto response = login->GetResponse();
    result.Set(Connection(response->DidCompleteWithoutError(), response->LoginCancelled(), response->Error()));
    if (!result.Value()->IsLoggedIn()) co_return;
    const EnumeratorResult<bool> updated;
    co_yield cacheUpdater.UpdateAll(updated);
    if (updated.Value()) {
      // Raised after the update, so listeners find the cache already filled.
      events.InvokeLoggedIn();
      co_return;
    }
    // A login without its data is undone.
    result.Set(Connection(false, false, "Failed updating facebook data cache"));
    const EnumeratorResult<std::shared_ptr<IFacebookResult>> revoked;
    // Comes before the logout, while there is still a session to revoke with. The logout follows
    // whatever the outcome.
    co_yield cacheUpdater.DeletePermissions(revoked);
    co_yield requestFactory.CreateLogoutRequest()->Execute();
  }

 private:
  IFacebookRequestFactory& requestFactory;
  IFacebookSynchronizerEventInvoker& events;
  IFacebookCacheUpdater& cacheUpdater;
};

// Revokes the permissions first and logs out after that. If revoking fails, the player stays
// logged in, the result holds the error and no event is raised.
class FacebookLogoutCommand final : public Object, public IAccountConnectionCommand {
 public:
  FacebookLogoutCommand(IFacebookRequestFactory& requestFactory, IFacebookSynchronizerEventInvoker& events,
                        IFacebookCacheUpdater& cacheUpdater)
      : requestFactory(requestFactory), events(events), cacheUpdater(cacheUpdater) {}

  Routine Run(ConnectionResult result) override {
    const EnumeratorResult<std::shared_ptr<IFacebookResult>> revoked;
    co_yield cacheUpdater.DeletePermissions(revoked);
    // Without a session there is nothing to revoke, and nobody is signed in.
    if (!revoked.Value() || revoked.Value()->DidCompleteWithoutError()) {
      co_yield requestFactory.CreateLogoutRequest()->Execute();
      events.InvokeLoggedOut();
      result.Set(Connection(false, false));
      co_return;
    }
    result.Set(Connection(true, false, revoked.Value()->Error()));
  }

 private:
  IFacebookRequestFactory& requestFactory;
  IFacebookSynchronizerEventInvoker& events;
  IFacebookCacheUpdater& cacheUpdater;
};

// Ends the session without revoking the permissions, so it needs no cache updater.
class FacebookLogoutDeviceOnlyCommand final : public Object, public IAccountConnectionCommand {
 public:
  FacebookLogoutDeviceOnlyCommand(IFacebookRequestFactory& requestFactory, IFacebookSynchronizerEventInvoker& events)
      : requestFactory(requestFactory), events(events) {}

  Routine Run(ConnectionResult result) override {
    co_yield requestFactory.CreateLogoutRequest()->Execute();
    events.InvokeLoggedOut();
    result.Set(Connection(false, false));
  }

 private:
  IFacebookRequestFactory& requestFactory;
  IFacebookSynchronizerEventInvoker& events;
};

class LoginController final : public Object, public ILoginController {
 public:
  LoginController(ICommandFactory& commands, IConnectionErrorController& errors) : commands(commands), errors(errors) {}

  Routine Login(ConnectionResult result) override {
    // The command runs in a fiber that this routine checks once a frame. The result is read only
    // after the fiber has ended, since the command may replace it on the way.
    fiber.Start(commands.CreateFacebookLoginCommand()->Run(result));
    while (!fiber.IsTerminated()) co_yield kNextFrame;
    const auto& outcome = result.Value();
    // A missing outcome, a success and a cancelled login all end without a dialog.
    if (!outcome || outcome->DidCompleteWithoutError() || outcome->WasCancelled()) co_return;
    co_yield errors.ShowLoginError(outcome->Error());
  }

 private:
  ICommandFactory& commands;
  IConnectionErrorController& errors;
  Fiber fiber;
};

class LogoutController final : public Object, public ILogoutController {
 public:
  LogoutController(ICommandFactory& commands, views::IBasicDialogViewController& dialogs,
                   cloud::ExternalLogoutOptions options)
      : commands(commands), dialogs(dialogs), options(options) {}

  Routine Logout(ConnectionResult result) override {
    const Ref<UIView> confirmation = dialogs.ShowBasicDialogView(
        L::Get("Logging out"),
        L::Get("Are you sure you want to log out? You will lose unaccepted items from your friends."), L::Get("Yes"),
        L::Get("No"));
    const EnumeratorResult<Any> answer;
    co_yield dialogs.WaitForClosingResult(confirmation, answer);
    // Only the answer 0 goes on to log out. Another one, such as 1, leaves the player logged in
    // and is reported as cancelled.
    if (answer.Value().TryAs<int>() != 0) {
      result.Set(Connection(true, true));
      co_return;
    }
    co_yield commands.CreateFacebookLogoutCommand(options)->Run(result);
    if (result.Value() && result.Value()->HasError()) {
      // Not waited for, so Logout ends while this notice may still be open.
      dialogs.ShowBasicDialogView(L::Get("Sorry"), L::Get("There was an error logging out. Please try again later."),
                                  L::Get("OK"), "");
    }
  }

 private:
  ICommandFactory& commands;
  views::IBasicDialogViewController& dialogs;
  cloud::ExternalLogoutOptions options;
};

// Asks for the friend list permission alone, through a login request of its own behind a spinner.
class FriendlistPermissionController final : public Object, public IPermissionController {
 public:
  FriendlistPermissionController(IFacebookRequestFactory& requestFactory, views::ISpinnerViewController& spinner,
                                 IConnectionErrorController& errors)
      : requestFactory(requestFactory), spinner(spinner), errors(errors) {}

  Routine ObtainPermission(EnumeratorResult<std::shared_ptr<IPermissionResult>> result) override {
    const Ref<UIView> waiting = spinner.ShowSpinnerView(L::Get("Requesting FriendList Permissions"));
    const auto login = requestFactory.CreateLoginRequest({"user_friends"});
    fiber.Start(ExecuteRequest(login));
    while (!fiber.IsTerminated()) co_yield kNextFrame;
    // Closed before the outcome is looked at, so that no early exit below leaves the spinner up
    // and no error dialog has to share the screen with it.
    spinner.CloseSpinnerView(waiting);
    const auto response = login->GetResponse();
    // A request that ends without a response is treated like one that the player gave up: an error
    // text in the result, but no dialog.
    if (!response) {
      result.Set(std::make_shared<PermissionResult>(false, "cancelled"));
      co_return;
    }
    // Cancelling takes the place of any text that the response carries, so callers see just
    // "cancelled".
    const std::optional<std::string> error = response->LoginCancelled() ? "cancelled" : response->Error();
    result.Set(std::make_shared<PermissionResult>(response->DidCompleteWithoutError(), error));
    if (response->DidCompleteWithoutError() || response->LoginCancelled()) co_return;
    co_yield errors.ShowLoginError(error);
  }

 private:
  IFacebookRequestFactory& requestFactory;
  views::ISpinnerViewController& spinner;
  IConnectionErrorController& errors;
  Fiber fiber;
};

// Renews the cached permissions, asks for the friend list if it is missing, and then fetches the
// friends. A player who has already granted it is asked nothing.
class UpdateFriendsController final : public Object, public IUpdateFriendsController {
 public:
  UpdateFriendsController(IFacebookCache& cache, IFacebookCacheUpdater& updater,
                          std::shared_ptr<IPermissionController> permissions, IConnectionErrorController& errors)
      : cache(cache), updater(updater), permissions(std::move(permissions)), errors(errors) {}

  Routine Update(EnumeratorResult<std::shared_ptr<IResult>> result) override {
    // The cache may be older than the player's last change of permissions, so it is renewed before
    // it is trusted. The holder is thrown away, as HasFriendListPermissions gives the answer.
    co_yield updater.UpdateCachedPermissions(EnumeratorResult<bool>());
    if (!cache.HasFriendListPermissions()) {
      const EnumeratorResult<std::shared_ptr<IPermissionResult>> permission;
      co_yield permissions->ObtainPermission(permission);
      if (!permission.Value() || !permission.Value()->HasPermission()) {
        const auto error = permission.Value() ? permission.Value()->Error() : std::nullopt;
        // Shows no dialog, since ObtainPermission has already reported a failed login itself. Its
        // text is passed on, "cancelled" for example, and kPreventedAccess fills in when there is
        // none.
        result.Set(std::make_shared<UpdateFriendsResult>(error.value_or(std::string(kPreventedAccess))));
        co_return;
      }
      // The grant itself does not say what the network now holds.
      co_yield updater.UpdateCachedPermissions(EnumeratorResult<bool>());
      if (!cache.HasFriendListPermissions()) {
        result.Set(std::make_shared<UpdateFriendsResult>(std::string(kPreventedAccess)));
        // Here the permission request reported success and showed nothing, so the player has to be
        // told from this place.
        co_yield errors.ShowLoginError("Could not get permission to get friends");
        co_return;
      }
    }
    co_yield updater.UpdateCachedFriends(EnumeratorResult<bool>());
    result.Set(std::make_shared<UpdateFriendsResult>(std::nullopt));
  }

 private:
  IFacebookCache& cache;
  IFacebookCacheUpdater& updater;
  std::shared_ptr<IPermissionController> permissions;
  IConnectionErrorController& errors;
};

}  // namespace

std::shared_ptr<IAccountConnectionCommand> CommandFactory::CreateFacebookLoginCommand() {
  return std::make_shared<FacebookLoginCommand>(requestFactory, events, cacheUpdater);
}

// Logging out everywhere also revokes the permissions, which can fail and leave the player logged
// in; the other command just ends the session.
std::shared_ptr<IAccountConnectionCommand> CommandFactory::CreateFacebookLogoutCommand(
    cloud::ExternalLogoutOptions logoutOptions) {
  if (logoutOptions.LogoutEverywhere)
    return std::make_shared<FacebookLogoutCommand>(requestFactory, events, cacheUpdater);
  return std::make_shared<FacebookLogoutDeviceOnlyCommand>(requestFactory, events);
}

// The names are compared exactly, capitals included, so "iOS" would get the default handler.
std::shared_ptr<IConnectionErrorHandler> ConnectionErrorHandlerFactory::CreateErrorHandler() const {
  const std::string name = platform->GetTargetPlatformName();
  if (name == "IOS") return std::make_shared<IosConnectionErrorHandler>();
  if (name == "ANDROID") return std::make_shared<AndroidConnectionErrorHandler>();
  return std::make_shared<DefaultConnectionErrorHandler>();
}

bool InternetConnectionStatus::IsConnected() const {
  return Network::Reachability() != NetworkReachability::NotReachable;
}

// Ends at once for an error that the platform's handler does not accept. Otherwise it waits until
// the dialog is closed, and so do the callers that wait for it.
Routine ConnectionErrorController::ShowLoginError(std::optional<std::string> error) {
  if (!handlers->CreateErrorHandler()->IsValidError(error)) co_return;
  // The text follows from the connection at this moment; the error itself is not shown. The
  // translated pattern is known only at run time, hence fmt::runtime, and it must stay valid with
  // {0} for the product name, because fmt throws on a malformed one.
  const std::string message =
      connection->IsConnected()
          ? fmt::format(fmt::runtime(L::Get("Please make sure you have authorized {0} in your Facebook settings.")),
                        productName)
          : L::Get("You need to be connected to the internet to use this feature");
  const Ref<UIView> dialog = dialogs.ShowBasicDialogView(L::Get("Facebook login failed"), message, L::Get("Ok"), "");
  co_yield dialogs.WaitForClosingResult(dialog, EnumeratorResult<Any>());
}

// Each call makes a controller with a fiber of its own, so two logins do not wait on the same one.
std::shared_ptr<ILoginController> ControllersFactory::CreateLoginController() {
  return std::make_shared<LoginController>(commands, errors);
}

std::shared_ptr<ILogoutController> ControllersFactory::CreateLogoutController(
    cloud::ExternalLogoutOptions logoutOptions) {
  return std::make_shared<LogoutController>(commands, dialogs, logoutOptions);
}

std::shared_ptr<IUpdateFriendsController> ControllersFactory::CreateUpdateFriendsController() {
  // The permission controller belongs to this update controller alone. The cache, the updater and
  // the error controller are held by reference and must outlive it.
  return std::make_shared<UpdateFriendsController>(
      cache, updater, std::make_shared<FriendlistPermissionController>(requestFactory, spinner, errors), errors);
}

}  // namespace tobrin::social::FacebookSynchronization
