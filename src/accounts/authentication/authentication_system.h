/*
 * Declares the concrete classes behind the interfaces of authentication.h and the builder that
 * wires them. Build() gives out one thing, the controller factory, and callers ask it for a
 * controller when a flow is to run. The factory shares ownership of the view factory, the
 * templates and the shown flag, but borrows the account and the repository. Controllers in turn
 * borrow from the factory, so lifetimes nest: account, repository and presenter outermost, then
 * the factory, then its controllers.
 */
#pragma once

#include <memory>

#include "accounts/account/account.h"
#include "accounts/authentication/authentication.h"
#include "base/object.h"
#include "boot/composition/system_builder.h"
#include "boot/fibers/fiber.h"
#include "cloud/external/external_account.h"
#include "views/manager/view_state.h"

// How the sign-in module is put together: the controller that picks a flow, the factories of controllers and views,
// the templates, and the device's flag of the information view.
namespace tobrin::accounts {

// AssetModel passes each path to TypeQuery::Instantiate together with the type it expects there,
// so a path and its type have to change together. Nothing is loaded while the module is built, so
// a wrong path does not show before that view is first asked for.
inline constexpr std::string_view kLoginViewPath = "PlatformAuthentication/LoginView";
inline constexpr std::string_view kLogoutViewPath = "PlatformAuthentication/LogoutView";
inline constexpr std::string_view kPlatformButtonPath = "PlatformAuthentication/PlatformButton";
inline constexpr std::string_view kInfoViewPath = "PlatformAuthentication/InfoView";
inline constexpr std::string_view kPlatformBenefitsComponentPath = "PlatformAuthentication/PlatformBenefitsComponent";
inline constexpr std::string_view kAuthenticationResultViewPath = "PlatformAuthentication/AuthenticationResultView";

// Loads each template anew for every call; nothing is kept.
class AssetModel final : public IAssetModel {
 public:
  Ref<LoginView> CreateLoginView() override;
  Ref<LogoutView> CreateLogoutView() override;
  Ref<PlatformButton> CreatePlatformButton() override;
  Ref<InfoView> CreateInfoView() override;
  Ref<IPlatformBenefitsComponent> CreatePlatformBenefitsComponent() override;
  Ref<AuthenticationResultView> CreateAuthenticationResultView() override;
};

// The preference "AuthenticationInfoViewWasShown", 1 once set; nothing clears it.
class PersistedAuthenticationInfo final : public IPersistedAuthenticationInfo {
 public:
  // The flag is stored on devices under this name. Under another name it would read as 0 again,
  // and the information view would count as unseen.
  static constexpr std::string_view kKey = "AuthenticationInfoViewWasShown";
  bool InfoViewHasBeenShown() const override;
  void SetInfoViewAsShown() override;
};

// Joins the two steps of opening a view, making an unshown copy and presenting it, so that callers
// receive a view already on its way to being filled.
class AuthenticationViewFactory final : public IAuthenticationViewFactory {
 public:
  AuthenticationViewFactory(std::shared_ptr<IAssetModel> assets, views::IViewPresenter& viewManager)
      : assets(std::move(assets)), viewManager(viewManager) {}

  Ref<ILoginView> CreateLoginView() override;
  Ref<ILogoutView> CreateLogoutView() override;
  Ref<IInfoView> CreateInfoView() override;
  Ref<IAuthenticationResultView> CreateAuthenticationResultView() override;

 private:
  // Used to make the views and also handed on to each login and logout view.
  std::shared_ptr<IAssetModel> assets;
  views::IViewPresenter& viewManager;
};

class AuthenticationControllerFactory final : public IAuthenticationControllerFactory, public Object {
 public:
  // The view factory and the shown flag must not be null, since the Create methods dereference
  // them. The account and the repository are kept as references and not owned.
  AuthenticationControllerFactory(IAccount& account, cloud::IExternalAccountRepository& externalAccountRepository,
                                  std::shared_ptr<IAuthenticationViewFactory> viewFactory,
                                  std::shared_ptr<IPersistedAuthenticationInfo> authenticationInfo,
                                  std::shared_ptr<IAssetModel> assets)
      : account(account),
        externalAccountRepository(externalAccountRepository),
        viewFactory(std::move(viewFactory)),
        authenticationInfo(std::move(authenticationInfo)),
        assets(std::move(assets)) {}

  std::shared_ptr<IAuthenticationController> CreateAuthenticationController() override;
  std::shared_ptr<ILoginViewController> CreateLoginViewController() override;
  // Also used on its own: the account popup runs this controller directly, without
  // AuthenticationController's look at the login state.
  std::shared_ptr<ILogoutViewController> CreateLogoutViewController() override;
  std::shared_ptr<IInfoViewController> CreateInfoViewController() override;
  std::shared_ptr<IAuthenticationResultViewController> CreateAuthenticationResultViewController() override;

 private:
  IAccount& account;
  cloud::IExternalAccountRepository& externalAccountRepository;
  std::shared_ptr<IAuthenticationViewFactory> viewFactory;
  std::shared_ptr<IPersistedAuthenticationInfo> authenticationInfo;
  // Kept for the information controllers; the view factory holds its own share of the same object.
  std::shared_ptr<IAssetModel> assets;
};

// Picks a flow and then just waits for it, so the result can be read once its routine has ended.
// It can serve several calls one after another, as each flow gets a new controller.
class AuthenticationController final : public IAuthenticationController, public Object {
 public:
  AuthenticationController(IAccount& account, IAuthenticationControllerFactory& controllerFactory)
      : account(account), controllerFactory(controllerFactory) {}
  // The sign-in flow does not wait for the information view, so that fiber may still be running
  // when this object goes; it is stopped because its handler and fiber belong to this object.
  ~AuthenticationController() override { infoViewFiber.Terminate(); }

  Routine AuthenticateBasedOnLoginState(EnumeratorResult<AuthenticationResult> result) override;

 private:
  // Login and Logout both pass the caller's result on unchanged and leave filling it to the
  // controller they create. Login additionally listens for the request to open the information
  // view.
  Routine Login(EnumeratorResult<AuthenticationResult> result);
  Routine Logout(EnumeratorResult<AuthenticationResult> result);
  // At most one information view at a time, on a fiber of its own beside the sign-in screen.
  void LoginViewControllerOnInfoViewSelected(const std::vector<std::string>& validExternalAccountTypes);

  IAccount& account;
  IAuthenticationControllerFactory& controllerFactory;
  // Its state is the sole record of a running information flow, and the next request is accepted
  // once it has terminated.
  Fiber infoViewFiber;
};

// Holding this one pointer also keeps the view factory, the templates and the shown flag alive.
struct PlatformAuthenticationSystem {
  std::shared_ptr<IAuthenticationControllerFactory> authenticationControllerFactory;
};

struct PlatformAuthenticationSystemBuilder : ISystemBuilder {
  // Each call makes a separate set of parts. It just stores what it is given: the account is not
  // asked anything and no view is shown until a controller runs.
  static PlatformAuthenticationSystem Build(IAccount& account,
                                            cloud::IExternalAccountRepository& externalAccountRepository,
                                            views::IViewPresenter& viewManager);
};

}  // namespace tobrin::accounts
