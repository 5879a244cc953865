#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/routine.h"
#include "engine/scene/scene_object.h"

namespace tobrin::views {
class IView;
}

// Signing in to an outside account, or out of it, from any screen: a controller looks at the login state once and runs
// the sign-in flow (the choice of provider, with what signing in brings the first time) or the sign-out flow, each
// ending with a result screen.
namespace tobrin::accounts {

enum class AuthenticationType {
  Login = 0,
  Logout = 1,
};

// What a flow did. A flow left before a provider was chosen names none.
struct AuthenticationResult {
  AuthenticationType Type = AuthenticationType::Login;
  bool Succeeded = false;
  std::string ExternalAccountType;  // "apple" or "facebook"

  bool operator==(const AuthenticationResult&) const = default;
};

// The player-facing name of a provider: "Apple", "Facebook", or the type itself for any other.
std::string GetPlayerPresentedPlatformName(std::string_view externalAccountType);

class IAuthenticationController {
 public:
  virtual ~IAuthenticationController() = default;
  // The sign-out flow while a user is signed in, the sign-in flow otherwise; the state is read once, at the start.
  virtual Routine AuthenticateBasedOnLoginState(EnumeratorResult<AuthenticationResult> result) = 0;
};

class ILoginViewController;
class ILogoutViewController;
class IInfoViewController;
class IAuthenticationResultViewController;

// Every call makes a new controller.
class IAuthenticationControllerFactory {
 public:
  virtual ~IAuthenticationControllerFactory() = default;
  virtual std::shared_ptr<IAuthenticationController> CreateAuthenticationController() = 0;
  virtual std::shared_ptr<ILoginViewController> CreateLoginViewController() = 0;
  virtual std::shared_ptr<ILogoutViewController> CreateLogoutViewController() = 0;
  virtual std::shared_ptr<IInfoViewController> CreateInfoViewController() = 0;
  virtual std::shared_ptr<IAuthenticationResultViewController> CreateAuthenticationResultViewController() = 0;
};

class ILoginViewController {
 public:
  virtual ~ILoginViewController() = default;
  // The player asked for the information view, which the caller opens with these providers.
  Event<const std::vector<std::string>&> InfoViewSelected;
  virtual Routine Login(EnumeratorResult<AuthenticationResult> result) = 0;
};

class PlatformButton;
class IPlatformBenefitsComponent;
class IAssetModel;

class ILoginView {
 public:
  virtual ~ILoginView() = default;
  Event<const std::string&> ExternalAccountTypeLoginClicked;
  Event<> CloseViewClicked;
  Event<> InfoButtonClicked;
  virtual Routine Initialize(std::vector<std::string> validExternalAccounts) = 0;
  virtual Routine AnimateResult(AuthenticationResult result) = 0;
  virtual void ReadyForInput() = 0;
  virtual void Close() = 0;
};

class ILoginViewExtension {
 public:
  virtual ~ILoginViewExtension() = default;
  virtual Routine Initialize(std::vector<Ref<PlatformButton>> platformButtons) = 0;
  virtual Routine AnimateResult(AuthenticationResult result) = 0;
  virtual void ReadyForInput() = 0;
};

class IPlatformButtonExtension {
 public:
  virtual ~IPlatformButtonExtension() = default;
  virtual void Initialize(AuthenticationType type, std::string externalAccountType) = 0;
};

class IPlatformBenefitsComponent {
 public:
  virtual ~IPlatformBenefitsComponent() = default;
  virtual const std::string& ExternalAccountType() const = 0;
  virtual void Initialize(std::string externalAccountType) = 0;
  virtual SceneObject& ComponentObject() const = 0;
  virtual Routine Animate() = 0;
};

class IPlatformBenefitsComponentExtension {
 public:
  virtual ~IPlatformBenefitsComponentExtension() = default;
  virtual Routine Animate(std::string externalAccountType) = 0;
};

class ILogoutViewController {
 public:
  virtual ~ILogoutViewController() = default;
  virtual Routine Logout(EnumeratorResult<AuthenticationResult> result) = 0;
};

class ILogoutView {
 public:
  virtual ~ILogoutView() = default;
  Event<> LogoutClicked;
  Event<> CloseViewClicked;
  virtual Routine Initialize(std::string externalAccountType) = 0;
  virtual Routine AnimateResult(AuthenticationResult result) = 0;
  virtual void ReadyForInput() = 0;
  virtual void Close() = 0;
};

class ILogoutViewExtension {
 public:
  virtual ~ILogoutViewExtension() = default;
  virtual Routine Initialize(std::string externalAccountType, Ref<PlatformButton> platformButton) = 0;
  virtual Routine AnimateResult(AuthenticationResult result) = 0;
  virtual void ReadyForInput() = 0;
};

class IInfoViewController {
 public:
  virtual ~IInfoViewController() = default;
  Event<> Closed;
  virtual Routine Show(std::vector<std::string> validExternalAccounts) = 0;
};

class IInfoView {
 public:
  virtual ~IInfoView() = default;
  Event<> CloseViewClicked;
  virtual void Close() = 0;
  virtual Routine Initialize(std::vector<std::string> validExternalAccounts, std::shared_ptr<IAssetModel> assets) = 0;
};

class IInfoViewExtension {
 public:
  virtual ~IInfoViewExtension() = default;
  virtual Routine Initialize(std::vector<Ref<IPlatformBenefitsComponent>> benefitsComponents) = 0;
};

class IAuthenticationResultViewController {
 public:
  virtual ~IAuthenticationResultViewController() = default;
  virtual Routine Show(AuthenticationResult result) = 0;
};

class IAuthenticationResultView {
 public:
  virtual ~IAuthenticationResultView() = default;
  virtual bool IsClosed() const = 0;
  Event<> CloseViewClicked;
  virtual Routine Show(AuthenticationResult result) = 0;
  virtual void Close() = 0;
};

class IAuthenticationResultViewExtension {
 public:
  virtual ~IAuthenticationResultViewExtension() = default;
  virtual Routine Show(AuthenticationResult result) = 0;
};

// Each call shows a new view at once, above those on screen, before it is filled.
class IAuthenticationViewFactory {
 public:
  virtual ~IAuthenticationViewFactory() = default;
  virtual Ref<ILoginView> CreateLoginView() = 0;
  virtual Ref<ILogoutView> CreateLogoutView() = 0;
  virtual Ref<IInfoView> CreateInfoView() = 0;
  virtual Ref<IAuthenticationResultView> CreateAuthenticationResultView() = 0;
};

class LoginView;
class LogoutView;
class InfoView;
class AuthenticationResultView;

// Each call makes a new copy of the template, unshown.
class IAssetModel {
 public:
  virtual ~IAssetModel() = default;
  virtual Ref<LoginView> CreateLoginView() = 0;
  virtual Ref<LogoutView> CreateLogoutView() = 0;
  virtual Ref<PlatformButton> CreatePlatformButton() = 0;
  virtual Ref<InfoView> CreateInfoView() = 0;
  virtual Ref<IPlatformBenefitsComponent> CreatePlatformBenefitsComponent() = 0;
  virtual Ref<AuthenticationResultView> CreateAuthenticationResultView() = 0;
};

// Whether the information view has been shown on this device: a flag of the device, not of the saved game.
class IPersistedAuthenticationInfo {
 public:
  virtual ~IPersistedAuthenticationInfo() = default;
  virtual bool InfoViewHasBeenShown() const = 0;
  virtual void SetInfoViewAsShown() = 0;
};

}  // namespace tobrin::accounts
