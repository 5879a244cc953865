#include "accounts/apple/apple_signin.h"

#include "base/hash.h"
#include "core/json/json_marks.h"
#include "engine/scene/time.h"
#include "platform/logging/log.h"
#include "platform/storage/local_storage_string.h"
#include "sdk/apple/desktop_apple_signin.h"
#include "sdk/console/debug_console.h"

namespace tobrin::accounts {
namespace {

constexpr std::string_view kLogCategory = "AppleLogin";

// Never returns null: without an installed plugin a default one is made, so the classes below use
// the pointer unchecked.
std::shared_ptr<sdk::AppleSignInPlugin> FindPlugin() {
  if (auto installed = sdk::NativeBridge::Find<sdk::AppleSignInPlugin>()) return installed;
  return std::make_shared<sdk::AppleSignInPlugin>();  // a platform without it
}

}  // namespace

void AppleUser::Describe(TypeBuilder<AppleUser>& type) {
  // These keys are the stored format. Renaming one would leave the values already saved under the
  // old key unread.
  type.Json("userId", &AppleUser::UserId)
      .Json("email", &AppleUser::Email)
      .Json("displayName", &AppleUser::DisplayName, NullOmissionOption::DefaultBehavior, core::kOutsideName)
      .Json("firstName", &AppleUser::FirstName, NullOmissionOption::DefaultBehavior, core::kOutsideName)
      .Json("idToken", &AppleUser::IdToken);
}

void PersistableStateHandler::PersistableState::Describe(TypeBuilder<PersistableState>& type) {
  type.Json("appleUser", &PersistableState::AppleUser)
      .Json("hasValidCredentials", &PersistableState::HasValidCredentials);
}

// The storage parameter has been moved from by the time state is loaded, so the load must go
// through this->storage. That also requires storage to be declared before state in the class.
PersistableStateHandler::PersistableStateHandler(
    std::shared_ptr<platform::ILocalStorageObject<PersistableState>> storage, platform::ISecureKeyStore& keyStore)
    : storage(std::move(storage)), keyStore(keyStore), state(this->storage->Load()) {
  if (!state.AppleUser) return;
  // Undoes Save in reverse order: first Base64, then AES-GCM. Text that is not Base64 never
  // reaches the decryption. GCM also authenticates, so altered data or a different key gives no
  // token rather than a wrong one.
  const std::optional<std::string> sealed = FromBase64(state.AppleUser->IdToken);
  const std::optional<std::string> token =
      sealed ? OpenAesGcm(keyStore.GetOrCreateKey(kKeyAlias), *sealed) : std::nullopt;
  if (token) {
    state.AppleUser->IdToken = *token;
  } else {
    Log::Warning(kLogCategory, "The stored Apple identity token cannot be read; nobody is signed in with Apple.");
    // Drops the validity flag together with the user, so no flag remains for a user who cannot be
    // restored. Only memory changes here; storage is rewritten at the next Save.
    state = {};
  }
}

// Leaves the validity flag alone. Code that signs the user out must also call
// SetCredentialValidity(false), as Logout and OnCredentialsRevoked do.
void PersistableStateHandler::SetAppleUser(std::optional<AppleUser> appleUser) {
  state.AppleUser = std::move(appleUser);
  Save();
}

void PersistableStateHandler::SetCredentialValidity(bool valid) {
  state.HasValidCredentials = valid;
  Save();
}

void PersistableStateHandler::Save() const {
  // Works on a copy because state must keep the plain token. Sealing it in place would hand
  // callers the encrypted text, and the next Save would seal it a second time.
  PersistableState stored = state;
  if (stored.AppleUser) {
    stored.AppleUser->IdToken = ToBase64(SealAesGcm(keyStore.GetOrCreateKey(kKeyAlias), stored.AppleUser->IdToken));
  }
  storage->Save(stored);
}

CredentialsMonitor::CredentialsMonitor(std::shared_ptr<sdk::AppleSignInPlugin> plugin,
                                       IPersistableStateHandler& stateHandler,
                                       platform::IApplicationLifeCycleEvents& lifeCycleEvents)
    : plugin(std::move(plugin)), stateHandler(stateHandler) {
  // Credentials can be revoked while the game is in the background, so each return to the
  // foreground checks them again, provided a user is stored. The lambda captures only this, so
  // this->stateHandler names the member and not the constructor's parameter.
  lifeCycleEvents.ApplicationWillEnterForeground.Add(this, [this] {
    if (const auto user = this->stateHandler.GetAppleUser()) fiber.Start(UpdateCredentials(user->UserId));
  });
}

void CredentialsMonitor::StartMonitoring() {
  // The plugin keeps this callback, so it holds a Ref and tests it before calling into the
  // monitor.
  plugin->SetCredentialsRevokedCallback([self = Ref(this)](std::string_view message) {
    if (self) self->OnCredentialsRevoked(message);
  });
}

void CredentialsMonitor::StopMonitoring() { plugin->SetCredentialsRevokedCallback({}); }

void CredentialsMonitor::OnCredentialsRevoked(std::string_view message) {
  Log::Warning(kLogCategory, "Apple credentials revoked. Running logout. Message: {}", message);
  // User and flag are cleared before the event is raised, so listeners that ask for the Apple user
  // already find nobody.
  stateHandler.SetAppleUser(std::nullopt);
  stateHandler.SetCredentialValidity(false);
  Log::Info(kLogCategory, "Apple user automatically signed out due to credentials revoking.");
  AccountLoggedOut.Raise();
}

// A platform that never answers must not hold a login under its spinner: after a while the check ends, and the flag
// stays as it was.
Routine CredentialsMonitor::UpdateCredentials(std::string userId) {
  // Shared with both callbacks because the routine may give up before the plugin answers; a late
  // callback then still writes to a living flag.
  const auto completed = std::make_shared<bool>(false);
  Log::Info(kLogCategory, "Updating credentials");
  IPersistableStateHandler* handler = &stateHandler;
  plugin->GetCredentialState(
      userId,
      [completed, handler](sdk::AppleCredentialState state) {
        Log::Info(kLogCategory, "Credential update completed");
        // Every state other than Authorized counts as invalid. A failed request, handled below,
        // leaves the flag untouched instead.
        handler->SetCredentialValidity(state == sdk::AppleCredentialState::Authorized);
        *completed = true;
      },
      [completed](const sdk::AppleError& error) {
        Log::Info(kLogCategory, "Credential update failed: {}", error.localizedDescription);
        *completed = true;
      });
  // The answer is tested before the time, so one that comes during the call costs no frame, and
  // one that comes in the last frame still counts. With a limit of 1 second and frames of 0.25,
  // the loop waits four frames and gives up at the fifth test.
  for (float left = kCheckTimeLimit; !*completed; left -= Time::DeltaTime()) {
    if (left <= 0) {
      Log::Warning(kLogCategory, "Credential update got no answer in time");
      co_return;
    }
    co_yield kNextFrame;
  }
}

KestranyAppleSignin::KestranyAppleSignin(std::shared_ptr<sdk::AppleSignInPlugin> plugin,
                                         IPersistableStateHandler& stateHandler, ICredentialsMonitor& monitor)
    : plugin(std::move(plugin)), stateHandler(stateHandler), monitor(monitor) {
  // The parameter was moved into the member, so the pump must be given this->plugin; the bare name
  // would pass an empty pointer.
  updateFiber.Start(Pump(this->plugin));
}

// Takes the pointer by value, so the running routine holds its own share of the plugin.
Routine KestranyAppleSignin::Pump(std::shared_ptr<sdk::AppleSignInPlugin> plugin) {
  for (;;) {
    plugin->Update();
    co_yield kNextFrame;
  }
}

Routine KestranyAppleSignin::Login(EnumeratorResult<LoginResult> result) {
  struct Holder {
    std::shared_ptr<const sdk::AppleIdCredential> credential;
    std::optional<std::string> error;
  };
  // Both callbacks hold a share, so an answer that arrives after the routine has ended still has
  // somewhere to go.
  const auto holder = std::make_shared<Holder>();
  // A revocation message must not clear the user in the middle of a login. The exit step below
  // turns monitoring back on when the routine ends, on the error path as well as after success.
  monitor.StopMonitoring();
  co_yield Fiber::OnExit{[monitor = &monitor] { monitor->StartMonitoring(); }};

  Log::Info(kLogCategory, "Starting Apple login");
  // A success without an Apple ID credential is a failed login: it must neither throw in the platform's pump nor leave
  // the login waiting.
  plugin->LoginWithAppleId(
      sdk::IncludeFullName | sdk::IncludeEmail, std::nullopt,
      [holder](std::shared_ptr<const sdk::AppleCredential> credential) {
        // The cast gives null for another kind of credential, and for null itself. Each callback
        // path sets either credential or error, which is what ends the wait below.
        holder->credential = std::dynamic_pointer_cast<const sdk::AppleIdCredential>(credential);
        if (holder->credential) {
          Log::Info(kLogCategory, "Login success");
        } else {
          Log::Warning(kLogCategory, "{}: the platform gave no Apple ID credential", kFailedLoggingIn);
          holder->error = std::string(kFailedLoggingIn);
        }
      },
      [holder](const sdk::AppleError& error) {
        Log::Info(kLogCategory, "Login failed");
        holder->error = error.localizedDescription;
      });
  while (!holder->credential && !holder->error) co_yield kNextFrame;

  if (holder->error) {
    result.Set({.error = holder->error});
    co_return;
  }
  const sdk::AppleIdCredential& credential = *holder->credential;
  AppleUser user{.UserId = credential.userId, .Email = credential.email, .IdToken = credential.identityToken};
  // Apple may leave out the full name. Both names then stay unset, and AppleAccount::GetUser shows
  // them as empty strings.
  if (credential.fullName) {
    user.DisplayName = credential.fullName->LongForm();
    user.FirstName = credential.fullName->ShortForm();
  }
  // The result is set before the credential check, so a check that fails or times out does not
  // turn the login into a failure. The user is stored first, so the validity flag is written for
  // the new user.
  result.Set({.appleUser = user});
  stateHandler.SetAppleUser(user);
  co_yield monitor.UpdateCredentials(user.UserId);
}

// Purely local: the plugin is not called, the result is always true, and no AccountLoggedOut is
// raised, unlike on a revocation.
Routine KestranyAppleSignin::Logout(EnumeratorResult<bool> result) {
  stateHandler.SetAppleUser(std::nullopt);
  stateHandler.SetCredentialValidity(false);
  result.Set(true);
  co_return;
}

AppleSigninSystem AppleSigninSystemBuilder::Build(platform::IApplicationLifeCycleEvents& lifeCycleEvents,
                                                  platform::ISecureKeyStore& keyStore) {
  using State = PersistableStateHandler::PersistableState;
  const auto stateHandler = std::make_shared<PersistableStateHandler>(
      std::make_shared<platform::LocalStorageJSONObject<State>>(
          platform::PlayerPrefsSignedString("AppleSynchronization", "Persistence")),
      keyStore);
  // Monitor and sign-in must share one plugin: the revocation callback that Login switches off and
  // on is the one set on this instance.
  const std::shared_ptr<sdk::AppleSignInPlugin> plugin = FindPlugin();
  const auto monitor = std::make_shared<CredentialsMonitor>(plugin, *stateHandler, lifeCycleEvents);
  monitor->StartMonitoring();
  const auto signin = std::make_shared<KestranyAppleSignin>(plugin, *stateHandler, *monitor);
  // The state handler is returned too because the monitor and the sign-in only refer to it; it has
  // to live as long as they do.
  return {signin, monitor, {stateHandler}};
}

}  // namespace tobrin::accounts

namespace tobrin::accounts {
namespace {

// Throws instead of returning null, so the commands can use the result directly.
std::shared_ptr<sdk::DesktopAppleSignIn> StandIn() {
  const auto standIn = sdk::DesktopAppleSignIn::Installed();
  if (!standIn) throw InvalidOperationError("There is no stand-in Apple sign-in.");
  return standIn;
}

}  // namespace

void StandInAppleCommandHandler::Describe(TypeBuilder<StandInAppleCommandHandler>& type) {
  type.Handler("SetAnswer", &SetAnswer,
               sdk::CommandHandler{"StandInApple.SetAnswer", "ask, approve, cancel, fail, expire or none"})
      .Handler("Revoke", &Revoke, sdk::CommandHandler{"StandInApple.Revoke", "revokes every Apple ID of this device"});
}

void StandInAppleCommandHandler::SetAnswer(std::string answer) {
  const auto chosen = sdk::AppleAnswerNamed(answer);
  if (!chosen) {
    throw ArgumentError("The stand-in Apple sign-in answers ask, approve, cancel, fail, expire or none, not \"" +
                        answer + "\".");
  }
  StandIn()->SetAnswer(*chosen);
}

void StandInAppleCommandHandler::Revoke() { StandIn()->Revoke(); }

}  // namespace tobrin::accounts
