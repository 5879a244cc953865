#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/event.h"
#include "base/routine.h"
#include "base/type_builder.h"
#include "boot/composition/system_builder.h"
#include "boot/fibers/fiber.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "platform/security/secure_key_store.h"
#include "platform/storage/local_storage_object.h"
#include "sdk/apple/apple_signin_plugin.h"

// Sign in with Apple behind one small service: the login, the stored Apple user and the watch over its credentials.
namespace tobrin::accounts {

struct AppleUser {
  static void Describe(TypeBuilder<AppleUser>& type);

  std::string UserId;
  std::optional<std::string> Email;
  std::optional<std::string> DisplayName;
  std::optional<std::string> FirstName;
  std::string IdToken;  // stored encrypted with a key of the device's key store
};

// Exactly one of the two is set.
struct LoginResult {
  std::optional<std::string> error;
  std::optional<AppleUser> appleUser;
};

class IAppleSignin {
 public:
  virtual ~IAppleSignin() = default;
  virtual bool IsPlatformSupported() const = 0;
  virtual std::optional<AppleUser> GetAppleUser() const = 0;
  virtual bool HasValidCredentials() const = 0;
  virtual Routine Login(EnumeratorResult<LoginResult> result) = 0;
  // Forgets the user on this device; the platform is not asked.
  virtual Routine Logout(EnumeratorResult<bool> result) = 0;
};

class IAppleEvents {
 public:
  virtual ~IAppleEvents() = 0;
  // The credentials were revoked, and the Apple user is already forgotten.
  Event<> AccountLoggedOut;
};

inline IAppleEvents::~IAppleEvents() = default;

class ICredentialsMonitor {
 public:
  virtual ~ICredentialsMonitor() = default;
  virtual void StartMonitoring() = 0;
  virtual void StopMonitoring() = 0;
  // Sets the credential flag from the platform's answer; ends unanswered after a while, the flag unchanged.
  virtual Routine UpdateCredentials(std::string userId) = 0;
};

class IPersistableStateHandler {
 public:
  virtual ~IPersistableStateHandler() = default;
  virtual void SetAppleUser(std::optional<AppleUser> appleUser) = 0;
  virtual std::optional<AppleUser> GetAppleUser() const = 0;
  virtual void SetCredentialValidity(bool valid) = 0;
  virtual bool HasValidCredentials() const = 0;
};

// The stored record: the signed preference ("AppleSynchronization", "Persistence"). The identity token is kept
// encrypted; a token that does not decrypt (another device's key store, or a changed record) counts as no user.
class PersistableStateHandler final : public IPersistableStateHandler {
 public:
  struct PersistableState {
    static void Describe(TypeBuilder<PersistableState>& type);
    std::optional<AppleUser> AppleUser;
    bool HasValidCredentials = false;
  };

  static constexpr std::string_view kKeyAlias = "AppleSignin.IdToken";

  PersistableStateHandler(std::shared_ptr<platform::ILocalStorageObject<PersistableState>> storage,
                          platform::ISecureKeyStore& keyStore);

  void SetAppleUser(std::optional<AppleUser> appleUser) override;
  std::optional<AppleUser> GetAppleUser() const override { return state.AppleUser; }
  void SetCredentialValidity(bool valid) override;
  bool HasValidCredentials() const override { return state.HasValidCredentials; }

 private:
  void Save() const;

  std::shared_ptr<platform::ILocalStorageObject<PersistableState>> storage;
  platform::ISecureKeyStore& keyStore;
  PersistableState state;  // with the token in the clear
};

class CredentialsMonitor final : public Object, public IAppleEvents, public ICredentialsMonitor {
 public:
  static constexpr float kCheckTimeLimit = 15;

  CredentialsMonitor(std::shared_ptr<sdk::AppleSignInPlugin> plugin, IPersistableStateHandler& stateHandler,
                     platform::IApplicationLifeCycleEvents& lifeCycleEvents);

  void StartMonitoring() override;
  void StopMonitoring() override;
  Routine UpdateCredentials(std::string userId) override;

 private:
  void OnCredentialsRevoked(std::string_view message);

  std::shared_ptr<sdk::AppleSignInPlugin> plugin;
  IPersistableStateHandler& stateHandler;
  Fiber fiber;
};

class KestranyAppleSignin final : public IAppleSignin {
 public:
  static constexpr std::string_view kFailedLoggingIn = "Failed logging in";

  KestranyAppleSignin(std::shared_ptr<sdk::AppleSignInPlugin> plugin, IPersistableStateHandler& stateHandler,
                      ICredentialsMonitor& monitor);
  ~KestranyAppleSignin() override { updateFiber.Terminate(); }

  bool IsPlatformSupported() const override { return plugin->IsPlatformSupported(); }
  std::optional<AppleUser> GetAppleUser() const override { return stateHandler.GetAppleUser(); }
  bool HasValidCredentials() const override { return stateHandler.HasValidCredentials(); }
  Routine Login(EnumeratorResult<LoginResult> result) override;
  Routine Logout(EnumeratorResult<bool> result) override;

 private:
  static Routine Pump(std::shared_ptr<sdk::AppleSignInPlugin> plugin);

  std::shared_ptr<sdk::AppleSignInPlugin> plugin;
  IPersistableStateHandler& stateHandler;
  ICredentialsMonitor& monitor;
  Fiber updateFiber;
};

struct AppleSigninSystem {
  std::shared_ptr<IAppleSignin> appleSignin;
  std::shared_ptr<IAppleEvents> appleEvents;
  Owned parts;
};

struct AppleSigninSystemBuilder : ISystemBuilder {
  static AppleSigninSystem Build(platform::IApplicationLifeCycleEvents& lifeCycleEvents,
                                 platform::ISecureKeyStore& keyStore);
};

}  // namespace tobrin::accounts

namespace tobrin::accounts {

// The stand-in sign-in's switches, for the debug console.
struct StandInAppleCommandHandler {
  static void Describe(TypeBuilder<StandInAppleCommandHandler>& type);
  // "ask", "approve", "cancel", "fail", "expire" or "none".
  static void SetAnswer(std::string answer);
  // As the player would withdraw the game's Apple sign-in in the system settings.
  static void Revoke();
};

}  // namespace tobrin::accounts
