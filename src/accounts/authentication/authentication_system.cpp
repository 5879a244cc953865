/*
 * Builds the sign-in module with its controllers, views and templates, and chooses between signing
 * in and signing out. Build() joins the parts and returns the controller factory, which from then
 * on keeps the others alive. AuthenticationController asks that factory for a login or logout
 * controller and waits for its routine; the caller's result object is passed down the chain, so
 * the inner flow fills what the outer caller reads. Views are copied from templates by AssetModel
 * and put on screen by Show() before a controller receives them.
 */
#include "accounts/authentication/authentication_system.h"

#include "accounts/authentication/login.h"
#include "accounts/authentication/logout.h"
#include "platform/assets/asset_models.h"
#include "platform/storage/player_prefs.h"

namespace tobrin::accounts {
namespace {

// Shown at once, before it is filled.
template <class Interface, class View>
Ref<Interface> Show(views::IViewPresenter& viewManager, const Ref<View>& view) {
  // The presenter takes the concrete view while callers work with the interface, so one instance
  // is shown as the first and returned as the second.
  viewManager.ShowViewInstance(view);
  return Ref<Interface>(view);
}

}  // namespace

// The match is exact and respects case: "FACEBOOK" matches neither test and comes back unchanged.
std::string GetPlayerPresentedPlatformName(std::string_view externalAccountType) {
  if (externalAccountType == "apple") return "Apple";
  if (externalAccountType == "facebook") return "Facebook";
  return std::string(externalAccountType);
}

Ref<LoginView> AssetModel::CreateLoginView() { return TypeQuery::Instantiate<LoginView>(kLoginViewPath); }
Ref<LogoutView> AssetModel::CreateLogoutView() { return TypeQuery::Instantiate<LogoutView>(kLogoutViewPath); }
Ref<PlatformButton> AssetModel::CreatePlatformButton() {
  return TypeQuery::Instantiate<PlatformButton>(kPlatformButtonPath);
}
Ref<InfoView> AssetModel::CreateInfoView() { return TypeQuery::Instantiate<InfoView>(kInfoViewPath); }
// Asked for by its interface, so no concrete benefits class is named here.
Ref<IPlatformBenefitsComponent> AssetModel::CreatePlatformBenefitsComponent() {
  return TypeQuery::Instantiate<IPlatformBenefitsComponent>(kPlatformBenefitsComponentPath);
}
Ref<AuthenticationResultView> AssetModel::CreateAuthenticationResultView() {
  return TypeQuery::Instantiate<AuthenticationResultView>(kAuthenticationResultViewPath);
}

// A device without the preference reads the default 0 and so counts as not having shown the view.
// The test is for exactly 1: a stored 2 would also count as not shown.
bool PersistedAuthenticationInfo::InfoViewHasBeenShown() const {
  return platform::QuorvelPlayerPrefs::GetInt(kKey, 0) == 1;
}

void PersistedAuthenticationInfo::SetInfoViewAsShown() { platform::QuorvelPlayerPrefs::SetInt(kKey, 1); }

Ref<ILoginView> AuthenticationViewFactory::CreateLoginView() {
  const Ref<LoginView> view = assets->CreateLoginView();
  // Set before Show(), so that the view already has the templates when it appears. The information
  // view gets them through its Initialize() instead, and the result view gets none.
  view->assets = assets;
  return Show<ILoginView>(viewManager, view);
}

Ref<ILogoutView> AuthenticationViewFactory::CreateLogoutView() {
  const Ref<LogoutView> view = assets->CreateLogoutView();
  // Has to precede Show() here too.
  view->assets = assets;
  return Show<ILogoutView>(viewManager, view);
}

Ref<IInfoView> AuthenticationViewFactory::CreateInfoView() {
  return Show<IInfoView>(viewManager, assets->CreateInfoView());
}

Ref<IAuthenticationResultView> AuthenticationViewFactory::CreateAuthenticationResultView() {
  return Show<IAuthenticationResultView>(viewManager, assets->CreateAuthenticationResultView());
}

// The factory lends itself to the controller, which later asks it for login, logout and
// information controllers, so it must outlive the controller.
std::shared_ptr<IAuthenticationController> AuthenticationControllerFactory::CreateAuthenticationController() {
  return std::make_shared<AuthenticationController>(account, *this);
}

// The view factory and the shown flag are shared here but passed on as references; the login
// controller therefore must not be used after this factory is gone.
std::shared_ptr<ILoginViewController> AuthenticationControllerFactory::CreateLoginViewController() {
  return std::make_shared<LoginViewController>(account, externalAccountRepository, *viewFactory, *authenticationInfo,
                                               *this);
}

std::shared_ptr<ILogoutViewController> AuthenticationControllerFactory::CreateLogoutViewController() {
  return std::make_shared<LogoutViewController>(account, externalAccountRepository, *viewFactory, *this);
}

// Passes the templates as a shared_ptr, the form in which IInfoView::Initialize() takes them.
std::shared_ptr<IInfoViewController> AuthenticationControllerFactory::CreateInfoViewController() {
  return std::make_shared<InfoViewController>(*viewFactory, assets);
}

std::shared_ptr<IAuthenticationResultViewController>
AuthenticationControllerFactory::CreateAuthenticationResultViewController() {
  return std::make_shared<AuthenticationResultViewController>(*viewFactory, account);
}

Routine AuthenticationController::AuthenticateBasedOnLoginState(EnumeratorResult<AuthenticationResult> result) {
  // Signing in or out changes this answer, so the branch is settled before either flow starts and
  // one call cannot run both.
  if (account.IsUserLoggedIn()) {
    co_yield Logout(result);
  } else {
    co_yield Login(result);
  }
}

Routine AuthenticationController::Login(EnumeratorResult<AuthenticationResult> result) {
  // The local pointer lives in the routine's frame and keeps the login controller until its flow
  // has ended.
  const std::shared_ptr<ILoginViewController> controller = controllerFactory.CreateLoginViewController();
  // Subscribed before the flow starts, so that no request is missed. The login controller is new
  // each time, so the handler is not removed but goes with it.
  controller->InfoViewSelected.Add(
      this, [this](const std::vector<std::string>& types) { LoginViewControllerOnInfoViewSelected(types); });
  co_yield controller->Login(result);
}

Routine AuthenticationController::Logout(EnumeratorResult<AuthenticationResult> result) {
  const std::shared_ptr<ILogoutViewController> controller = controllerFactory.CreateLogoutViewController();
  co_yield controller->Logout(result);
}

void AuthenticationController::LoginViewControllerOnInfoViewSelected(
    const std::vector<std::string>& validExternalAccountTypes) {
  // A request made while the information flow is still running is dropped, not queued.
  if (!infoViewFiber.IsTerminated()) return;
  const std::shared_ptr<IInfoViewController> controller = controllerFactory.CreateInfoViewController();
  infoViewFiber.Start(controller->Show(validExternalAccountTypes));
}

PlatformAuthenticationSystem PlatformAuthenticationSystemBuilder::Build(
    IAccount& account, cloud::IExternalAccountRepository& externalAccountRepository,
    views::IViewPresenter& viewManager) {
  // The order follows what each part needs: the view factory takes the templates, and the
  // controller factory takes all three. Both factories share one AssetModel. The account, the
  // repository and the view presenter are borrowed and must outlive the returned system.
  const auto assets = std::make_shared<AssetModel>();
  const auto authenticationInfo = std::make_shared<PersistedAuthenticationInfo>();
  const auto viewFactory = std::make_shared<AuthenticationViewFactory>(assets, viewManager);
  return {.authenticationControllerFactory = std::make_shared<AuthenticationControllerFactory>(
              account, externalAccountRepository, viewFactory, authenticationInfo, assets)};
}

}  // namespace tobrin::accounts
