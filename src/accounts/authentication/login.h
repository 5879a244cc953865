#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "accounts/account/account.h"
#include "accounts/authentication/authentication.h"
#include "base/object.h"
#include "cloud/external/external_account.h"
#include "ui/elements/extensible.h"
#include "views/view/extensible_view.h"

namespace tobrin::ui {
class UIGridLayout;
class UILabel;
class UISprite;
struct UIEvent;
}  // namespace tobrin::ui

// The sign-in flow and the pieces that the sign-in screens share: the provider buttons and what signing in brings.
namespace tobrin::accounts {

// A part of a sign-in or sign-out screen, such as a provider's button, joins the view's object and draws on its layer.
void Adopt(SceneObject& child, SceneObject& parent);

class LoginViewController final : public ILoginViewController, public Object {
 public:
  LoginViewController(IAccount& account, cloud::IExternalAccountRepository& externalAccountRepository,
                      IAuthenticationViewFactory& viewFactory, IPersistedAuthenticationInfo& authenticationInfo,
                      IAuthenticationControllerFactory& controllerFactory)
      : account(account),
        externalAccountRepository(externalAccountRepository),
        viewFactory(viewFactory),
        authenticationInfo(authenticationInfo),
        controllerFactory(controllerFactory) {}

  // One attempt: a failed sign-in goes back to the caller, not to the sign-in screen.
  Routine Login(EnumeratorResult<AuthenticationResult> result) override;

  // The registered providers that work on this device, in their order.
  std::vector<std::string> FindValidExternalAccountTypes() const;

 private:
  Routine ShowInfoViewIfNotShownBefore();
  Routine LoginToExternalAccountType(std::string externalAccountType, EnumeratorResult<AuthenticationResult> result);
  void LoginViewOnInfoButtonClicked() { InfoViewSelected.Raise(externalAccountTypes); }

  IAccount& account;
  cloud::IExternalAccountRepository& externalAccountRepository;
  IAuthenticationViewFactory& viewFactory;
  IPersistedAuthenticationInfo& authenticationInfo;
  IAuthenticationControllerFactory& controllerFactory;
  std::vector<std::string> externalAccountTypes;
};

// A provider's button, of the sign-in screen or of the sign-out screen.
class PlatformButton final : public ui::ExtensibleVisual<IPlatformButtonExtension> {
 public:
  static void Describe(TypeBuilder<PlatformButton>& type);

  void Initialize(AuthenticationType type, std::string externalAccountType);
  const std::string& ExternalAccountType() const { return externalAccountType; }
  SceneObject& ButtonObject() const { return Owner(); }
  void ButtonClicked(const ui::UIEvent& event);

  Event<Ref<PlatformButton>> Clicked;

 private:
  std::string externalAccountType;
};

// Shows the face of the provider and the caption of the flow.
class PlatformButtonExtension final : public Component, public IPlatformButtonExtension {
 public:
  static void Describe(TypeBuilder<PlatformButtonExtension>& type);
  static const std::map<std::string, std::string, std::less<>>& externalAccountProviderName();

  void Initialize(AuthenticationType type, std::string externalAccountType) override;

  AuthenticationType authenticationType = AuthenticationType::Login;
  Ref<SceneObject> applePivot;
  Ref<SceneObject> facebookPivot;
  Ref<ui::UILabel> signinLabel;
  Ref<ui::UILabel> signoutLabel;
};

class LoginView final : public views::ExtensibleView<ILoginViewExtension>, public ILoginView {
 public:
  static void Describe(TypeBuilder<LoginView>& type);

  Routine Initialize(std::vector<std::string> validExternalAccounts) override;
  Routine AnimateResult(AuthenticationResult result) override;
  void ReadyForInput() override;
  void Close() override;

  void PlatformButtonClicked(const Ref<PlatformButton>& button) {
    if (button) ExternalAccountTypeLoginClicked.Raise(button->ExternalAccountType());
  }
  void CloseView(const ui::UIEvent&) { CloseViewClicked.Raise(); }
  void InfoButtonOnClicked(const ui::UIEvent&) { InfoButtonClicked.Raise(); }

  // The template of the buttons, which a test may replace.
  std::shared_ptr<IAssetModel> assets;
};

class LoginViewExtension final : public Component, public ILoginViewExtension {
 public:
  static void Describe(TypeBuilder<LoginViewExtension>& type);

  Routine Initialize(std::vector<Ref<PlatformButton>> buttons) override;
  Routine AnimateResult(AuthenticationResult result) override;
  void ReadyForInput() override {}

  Ref<ui::UIGridLayout> grid;
  Ref<ui::UILabel> disclaimerInfo;
  Ref<SceneObject> divider;
  std::vector<Ref<PlatformButton>> platformButtons;
};

class PlatformBenefitsComponent final : public ui::ExtensibleVisual<IPlatformBenefitsComponentExtension>,
                                        public IPlatformBenefitsComponent {
 public:
  static void Describe(TypeBuilder<PlatformBenefitsComponent>& type);

  const std::string& ExternalAccountType() const override { return externalAccountType; }
  void Initialize(std::string type) override { externalAccountType = std::move(type); }
  SceneObject& ComponentObject() const override { return Owner(); }
  Routine Animate() override;

 private:
  std::string externalAccountType;
};

// Per provider: its icon and background, and how many of the benefit rows it ticks; the others keep an empty ring.
class PlatformBenefitsComponentExtension final : public Component, public IPlatformBenefitsComponentExtension {
 public:
  struct PlatformBenefitUIInfo {
    static void Describe(TypeBuilder<PlatformBenefitUIInfo>& type);
    std::string externalAccountType;
    std::string iconSpriteName;
    std::string backgroundSpriteName;
    int benefits = 0;
  };
  static constexpr float kFadeSeconds = 1.0f;

  static void Describe(TypeBuilder<PlatformBenefitsComponentExtension>& type);

  Routine Animate(std::string externalAccountType) override;

  std::vector<Ref<SceneObject>> rings;
  std::vector<Ref<ui::UISprite>> activeCheckMarks;
  Ref<ui::UISprite> icon;
  Ref<ui::UISprite> background;
  std::vector<PlatformBenefitUIInfo> platformBenefitInfos;
};

// The account screen's two provider buttons, of which one shows.
class AuthenticationProviderButtonToggler final : public Component {
 public:
  static void Describe(TypeBuilder<AuthenticationProviderButtonToggler>& type);

  void ShowFacebookButton();
  void ShowAppleButton();

  Ref<SceneObject> facebookButton;
  Ref<SceneObject> appleButton;
};

}  // namespace tobrin::accounts
