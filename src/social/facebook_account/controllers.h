/*
 * Declares the contracts and result types through which a sign-in, a sign-out, a permission
 * request or a friends refresh runs, and the factories that make the objects for them. A routine
 * takes an EnumeratorResult by value; its caller waits for the routine and then reads the outcome
 * from its own copy. Controllers come from ControllersFactory and commands from CommandFactory.
 * Both factories hold plain references, so whoever builds them must keep the referenced objects
 * alive. The outcomes share IResult, in which an absent error means that none was reported.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "boot/fibers/fiber.h"
#include "cloud/external/external_account.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "social/facebook/facebook_cache.h"
#include "social/facebook/facebook_requests.h"
#include "views/wiring/ui_systems.h"

// What the account runs when the player signs in or out, or lets the game see their friends: commands talk to the
// network, and controllers add what the player sees around them.
namespace tobrin::social::FacebookSynchronization {

// The network side of the cache: it asks the Graph API and writes the answers down, while readers
// go to IFacebookCache. Callers that only need fresh data may drop the result, because the cache
// is written before the routine ends.
class IFacebookCacheUpdater {
 public:
  virtual ~IFacebookCacheUpdater() = default;
  // Each is false without a valid session, and writes nothing when its request fails.
  virtual Routine UpdateAll(EnumeratorResult<bool> result) = 0;
  // Replaces the friends alone; the cached user and permissions stay as they were.
  virtual Routine UpdateCachedFriends(EnumeratorResult<bool> result) = 0;
  // Replaces the permissions alone, which is enough to bring HasFriendListPermissions up to date.
  virtual Routine UpdateCachedPermissions(EnumeratorResult<bool> result) = 0;
  // Revokes every permission of the game; a success also clears the cache. Leaves the result empty without a session.
  virtual Routine DeletePermissions(EnumeratorResult<std::shared_ptr<IFacebookResult>> result) = 0;
  // Local and immediate: it needs no session, sends no request and revokes nothing on the network.
  virtual void ClearCache() = 0;
};

// The raising half of the login events. It is kept apart from the listening half so that code
// which only listens cannot raise them.
class IFacebookSynchronizerEventInvoker {
 public:
  virtual ~IFacebookSynchronizerEventInvoker() = default;
  virtual void InvokeLoggedIn() = 0;
  virtual void InvokeLoggedOut() = 0;
};

// An error is told by its presence and not by its text: an error holding an empty string still
// makes HasError true.
class IResult {
 public:
  virtual ~IResult() = default;
  virtual const std::optional<std::string>& Error() const = 0;
  // Virtual because an outcome can fall short without an error; see AccountConnectionResult. Use
  // HasError where only a real error matters.
  virtual bool DidCompleteWithoutError() const { return !Error(); }
  bool HasError() const { return Error().has_value(); }
};

// Inherits IResult virtually, as the result interfaces do. A class that joins this base with such
// an interface then has a single IResult, and the Error defined here serves both sides. With plain
// inheritance there would be two, one of them still without an Error.
class ResultBase : public virtual IResult {
 public:
  explicit ResultBase(std::optional<std::string> error) : error(std::move(error)) {}
  const std::optional<std::string>& Error() const override { return error; }

 private:
  std::optional<std::string> error;
};

// IsLoggedIn is the state after the attempt and not its success: FacebookAccount reads true as
// success for a login and false as success for a logout.
class IAccountConnectionResult : public virtual IResult {
 public:
  virtual bool IsLoggedIn() const = 0;
  virtual bool WasCancelled() const = 0;
};

class AccountConnectionResult final : public ResultBase, public IAccountConnectionResult {
 public:
  AccountConnectionResult(bool isLoggedIn, bool wasCancelled, std::optional<std::string> error)
      : ResultBase(std::move(error)), isLoggedIn(isLoggedIn), wasCancelled(wasCancelled) {}
  bool IsLoggedIn() const override { return isLoggedIn; }
  bool WasCancelled() const override { return wasCancelled; }
  // Backing out is no error, yet nothing was completed. With isLoggedIn false, wasCancelled true
  // and no error, HasError is false and this is false too.
  bool DidCompleteWithoutError() const override { return !HasError() && !wasCancelled; }

 private:
  bool isLoggedIn;
  bool wasCancelled;
};

class IPermissionResult : public virtual IResult {
 public:
  virtual bool HasPermission() const = 0;
};

// A refusal and a failure are separate: hasPermission false without an error completes normally,
// so callers have to look at HasPermission as well.
class PermissionResult final : public ResultBase, public IPermissionResult {
 public:
  PermissionResult(bool hasPermission, std::optional<std::string> error)
      : ResultBase(std::move(error)), hasPermission(hasPermission) {}
  bool HasPermission() const override { return hasPermission; }

 private:
  bool hasPermission;
};

// Carries nothing beyond the error, whose absence is the whole good news. The inherited
// constructor stays explicit, so a bare string does not turn into a result by itself.
class UpdateFriendsResult final : public ResultBase {
 public:
  using ResultBase::ResultBase;
};

using ConnectionResult = EnumeratorResult<std::shared_ptr<IAccountConnectionResult>>;

class IAccountConnectionCommand {
 public:
  virtual ~IAccountConnectionCommand() = default;
  // The outcome arrives through result and can be read once the routine has ended. FacebookAccount
  // treats a result that was left empty as a failure.
  virtual Routine Run(ConnectionResult result) = 0;
};

class ICommandFactory {
 public:
  virtual ~ICommandFactory() = default;
  virtual std::shared_ptr<IAccountConnectionCommand> CreateFacebookLoginCommand() = 0;
  // Everywhere revokes the game's permissions first; this device only just signs the SDK out.
  virtual std::shared_ptr<IAccountConnectionCommand> CreateFacebookLogoutCommand(
      cloud::ExternalLogoutOptions logoutOptions) = 0;
};

// The references are kept for the commands to be made later, so the request factory, the updater
// and the events must live at least as long as this object.
class CommandFactory final : public ICommandFactory {
 public:
  CommandFactory(IFacebookRequestFactory& requestFactory, IFacebookCacheUpdater& cacheUpdater,
                 IFacebookSynchronizerEventInvoker& events)
      : requestFactory(requestFactory), cacheUpdater(cacheUpdater), events(events) {}
  std::shared_ptr<IAccountConnectionCommand> CreateFacebookLoginCommand() override;
  std::shared_ptr<IAccountConnectionCommand> CreateFacebookLogoutCommand(
      cloud::ExternalLogoutOptions logoutOptions) override;

 private:
  IFacebookRequestFactory& requestFactory;
  IFacebookCacheUpdater& cacheUpdater;
  IFacebookSynchronizerEventInvoker& events;
};

// After a failed login or permission request: one dialog, when the error is worth it.
class IConnectionErrorController {
 public:
  virtual ~IConnectionErrorController() = default;
  // The text is taken by value because the parameter of a coroutine then lives in its frame; a
  // reference could dangle while the dialog is open.
  virtual Routine ShowLoginError(std::optional<std::string> error) = 0;
};

class IConnectionErrorHandler {
 public:
  virtual ~IConnectionErrorHandler() = default;
  // Judges whether a login error counts. The argument may hold none, and implementations have to
  // answer for that too.
  virtual bool IsValidError(const std::optional<std::string>& loginError) const = 0;
};

// Errors of the SDK reach the game as texts: only the plugin's own error records tell a player who backed out.
class AndroidConnectionErrorHandler final : public IConnectionErrorHandler {
 public:
  // Does not look at the argument, so an absent error is accepted as well.
  bool IsValidError(const std::optional<std::string>&) const override { return true; }
};

class IosConnectionErrorHandler final : public IConnectionErrorHandler {
 public:
  static constexpr std::string_view FBErrorLoginFailedReason = "com.facebook.sdk:ErrorLoginFailedReason";
  bool IsValidError(const std::optional<std::string>&) const override { return true; }
};

// The opposite answer to the two platform handlers: no error counts, whatever its text.
class DefaultConnectionErrorHandler final : public IConnectionErrorHandler {
 public:
  bool IsValidError(const std::optional<std::string>&) const override { return false; }
};

class ITargetPlatformInfo {
 public:
  virtual ~ITargetPlatformInfo() = default;
  virtual std::string GetTargetPlatformName() const = 0;
};

// The desktop plays Android, as everywhere in the game.
class TargetPlatformInfo final : public ITargetPlatformInfo {
 public:
  std::string GetTargetPlatformName() const override { return "ANDROID"; }
};

class IConnectionErrorHandlerFactory {
 public:
  virtual ~IConnectionErrorHandlerFactory() = default;
  virtual std::shared_ptr<IConnectionErrorHandler> CreateErrorHandler() const = 0;
};

// Shares ownership of the platform info, so a test or another build can pass its own
// ITargetPlatformInfo without keeping it alive separately.
class ConnectionErrorHandlerFactory final : public IConnectionErrorHandlerFactory {
 public:
  explicit ConnectionErrorHandlerFactory(std::shared_ptr<ITargetPlatformInfo> platform)
      : platform(std::move(platform)) {}
  std::shared_ptr<IConnectionErrorHandler> CreateErrorHandler() const override;

 private:
  std::shared_ptr<ITargetPlatformInfo> platform;
};

class IInternetConnectionStatus {
 public:
  virtual ~IInternetConnectionStatus() = default;
  virtual bool IsConnected() const = 0;
};

class InternetConnectionStatus final : public IInternetConnectionStatus {
 public:
  bool IsConnected() const override;
};

// Owns its product name and shares the handler factory and the connection status, but only refers
// to the dialogs, which must outlive it.
class ConnectionErrorController final : public Object, public IConnectionErrorController {
 public:
  ConnectionErrorController(std::string productName, views::IBasicDialogViewController& dialogs,
                            std::shared_ptr<IConnectionErrorHandlerFactory> handlers,
                            std::shared_ptr<IInternetConnectionStatus> connection)
      : productName(std::move(productName)),
        dialogs(dialogs),
        handlers(std::move(handlers)),
        connection(std::move(connection)) {}
  Routine ShowLoginError(std::optional<std::string> error) override;

 private:
  std::string productName;
  views::IBasicDialogViewController& dialogs;
  std::shared_ptr<IConnectionErrorHandlerFactory> handlers;
  std::shared_ptr<IInternetConnectionStatus> connection;
};

class ILoginController {
 public:
  virtual ~ILoginController() = default;
  virtual Routine Login(ConnectionResult result) = 0;
};

class ILogoutController {
 public:
  virtual ~ILogoutController() = default;
  virtual Routine Logout(ConnectionResult result) = 0;
};

// The grant and the error come back together in one IPermissionResult, so a caller can tell a
// player who declined from a request that failed.
class IPermissionController {
 public:
  virtual ~IPermissionController() = default;
  virtual Routine ObtainPermission(EnumeratorResult<std::shared_ptr<IPermissionResult>> result) = 0;
};

class IUpdateFriendsController {
 public:
  virtual ~IUpdateFriendsController() = default;
  // Asks for the friend list where it is not granted, then refreshes it.
  virtual Routine Update(EnumeratorResult<std::shared_ptr<IResult>> result) = 0;
};

class IControllersFactory {
 public:
  virtual ~IControllersFactory() = default;
  virtual std::shared_ptr<ILoginController> CreateLoginController() = 0;
  // The options are fixed when the controller is made, since Logout itself takes none; a different
  // kind of logout needs another controller.
  virtual std::shared_ptr<ILogoutController> CreateLogoutController(cloud::ExternalLogoutOptions logoutOptions) = 0;
  virtual std::shared_ptr<IUpdateFriendsController> CreateUpdateFriendsController() = 0;
};

// Gathers what the controllers need from the network, the cache and the views. All seven are
// references: FacebookSynchronizationSystem keeps those that Build creates, and the caller of
// Build keeps the rest.
class ControllersFactory final : public IControllersFactory {
 public:
  ControllersFactory(IFacebookRequestFactory& requestFactory, IFacebookCache& cache, IFacebookCacheUpdater& updater,
                     ICommandFactory& commands, views::ISpinnerViewController& spinner,
                     views::IBasicDialogViewController& dialogs, IConnectionErrorController& errors)
      : requestFactory(requestFactory),
        cache(cache),
        updater(updater),
        commands(commands),
        spinner(spinner),
        dialogs(dialogs),
        errors(errors) {}

  std::shared_ptr<ILoginController> CreateLoginController() override;
  std::shared_ptr<ILogoutController> CreateLogoutController(cloud::ExternalLogoutOptions logoutOptions) override;
  std::shared_ptr<IUpdateFriendsController> CreateUpdateFriendsController() override;

 private:
  IFacebookRequestFactory& requestFactory;
  IFacebookCache& cache;
  IFacebookCacheUpdater& updater;
  ICommandFactory& commands;
  views::ISpinnerViewController& spinner;
  views::IBasicDialogViewController& dialogs;
  IConnectionErrorController& errors;
};

}  // namespace tobrin::social::FacebookSynchronization
