#pragma once

#include <memory>
#include <string>
#include <vector>

#include "accounts/account/account.h"
#include "accounts/authentication/authentication.h"
#include "base/object.h"
#include "cloud/external/external_account.h"
#include "views/view/extensible_view.h"

namespace tobrin::ui {
class UIGridLayout;
class UILabel;
struct UIEvent;
}  // namespace tobrin::ui

// The sign-out flow, the information view of what signing in brings, and the screen that tells how a flow went.
namespace tobrin::accounts {

class LogoutViewController final : public ILogoutViewController, public Object {
 public:
  LogoutViewController(IAccount& account, cloud::IExternalAccountRepository& externalAccountRepository,
                       IAuthenticationViewFactory& viewFactory, IAuthenticationControllerFactory& controllerFactory)
      : account(account),
        externalAccountRepository(externalAccountRepository),
        viewFactory(viewFactory),
        controllerFactory(controllerFactory) {}

  // Without a signed-in provider it shows nothing and leaves a failed sign-out without a type.
  Routine Logout(EnumeratorResult<AuthenticationResult> result) override;

 private:
  IAccount& account;
  cloud::IExternalAccountRepository& externalAccountRepository;
  IAuthenticationViewFactory& viewFactory;
  IAuthenticationControllerFactory& controllerFactory;
};

class LogoutView final : public views::ExtensibleView<ILogoutViewExtension>, public ILogoutView {
 public:
  static void Describe(TypeBuilder<LogoutView>& type);

  Routine Initialize(std::string externalAccountType) override;
  Routine AnimateResult(AuthenticationResult result) override;
  void ReadyForInput() override;
  void Close() override;

  void PlatformButtonClicked(const Ref<PlatformButton>&) { LogoutClicked.Raise(); }
  void CloseView(const ui::UIEvent&) { CloseViewClicked.Raise(); }

  std::shared_ptr<IAssetModel> assets;
};

class LogoutViewExtension final : public Component, public ILogoutViewExtension {
 public:
  static void Describe(TypeBuilder<LogoutViewExtension>& type);

  Routine Initialize(std::string externalAccountType, Ref<PlatformButton> platformButton) override;
  Routine AnimateResult(AuthenticationResult) override { co_return; }
  void ReadyForInput() override {}
};

class InfoViewController final : public IInfoViewController, public Object {
 public:
  InfoViewController(IAuthenticationViewFactory& viewFactory, std::shared_ptr<IAssetModel> assets)
      : viewFactory(viewFactory), assets(std::move(assets)) {}

  // Until the player has closed the view.
  Routine Show(std::vector<std::string> validExternalAccounts) override;
  void CloseView();

 private:
  IAuthenticationViewFactory& viewFactory;
  std::shared_ptr<IAssetModel> assets;
  Ref<IInfoView> view;
};

// What signing in brings, for each provider; it takes its close button once the ticks have faded in.
class InfoView final : public views::ExtensibleView<IInfoViewExtension>, public IInfoView {
 public:
  static void Describe(TypeBuilder<InfoView>& type);

  void Close() override;
  Routine Initialize(std::vector<std::string> validExternalAccounts, std::shared_ptr<IAssetModel> assets) override;
  void CloseView(const ui::UIEvent&) {
    if (canCloseView) CloseViewClicked.Raise();
  }

 private:
  bool canCloseView = false;
};

class InfoViewExtension final : public Component, public IInfoViewExtension {
 public:
  static void Describe(TypeBuilder<InfoViewExtension>& type);

  Routine Initialize(std::vector<Ref<IPlatformBenefitsComponent>> benefitsComponents) override;

  Ref<ui::UIGridLayout> grid;
  Ref<SceneObject> divider;
};

class AuthenticationResultViewController final : public IAuthenticationResultViewController, public Object {
 public:
  AuthenticationResultViewController(IAuthenticationViewFactory& viewFactory, IAccount& account)
      : viewFactory(viewFactory), account(account) {}

  // Until the player closes the view, or something else does, or a sign-in that it tells of is undone.
  Routine Show(AuthenticationResult result) override;

 private:
  IAuthenticationViewFactory& viewFactory;
  IAccount& account;
};

class AuthenticationResultView final : public views::ExtensibleView<IAuthenticationResultViewExtension>,
                                       public IAuthenticationResultView {
 public:
  static void Describe(TypeBuilder<AuthenticationResultView>& type);

  bool IsClosed() const override { return IsClosing(); }
  Routine Show(AuthenticationResult result) override;
  void Close() override;
  void CloseView(const ui::UIEvent&) {
    if (canClose) CloseViewClicked.Raise();
  }

  // The message of a result, translated.
  static std::string Message(const AuthenticationResult& result);

  Ref<ui::UILabel> info;

 private:
  bool canClose = false;
};

}  // namespace tobrin::accounts
