/*
 * Runs the sign-out flow, the information view and the result screen that both flows end with.
 * Each controller creates its view, registers a handler that closes it on exit, and then checks
 * shared flags frame by frame until the player acts or the view goes away. Button presses reach
 * those flags as view events. The information and result views hold back their close event until
 * their opening has finished, so their controllers can subscribe after that wait. A view may be
 * closed more than once, and its Close ignores the repeats.
 */
#include "accounts/authentication/logout.h"

#include "accounts/authentication/login.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber.h"
#include "boot/fibers/fiber_helper.h"
#include "ui/controls/ui_button.h"
#include "ui/layouts/box_layouts.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"

namespace tobrin::accounts {
namespace {

using views::L;

// Shared by the callbacks and the waiting loop of one Logout call. Two separate flags let the loop
// tell which request to prefer when both arrive in one frame.
struct LogoutInput {
  bool closeRequested = false;
  bool logoutRequested = false;
};

}  // namespace

Routine LogoutViewController::Logout(EnumeratorResult<AuthenticationResult> result) {
  result.Set({.Type = AuthenticationType::Logout, .Succeeded = false, .ExternalAccountType = ""});
  std::string accountType;
  for (const std::shared_ptr<cloud::IExternalAccount>& external :
       externalAccountRepository.GetRegisteredAccountTypes()) {
    // The first signed-in provider in registration order is taken. If "apple" and "facebook" are
    // registered and just "facebook" is signed in, the type is "facebook"; if both are, it is
    // "apple".
    if (account.IsLoggedInToPlatform(external->AccountType())) {
      accountType = external->AccountType();
      break;
    }
  }
  // Returns before a view exists, so there is nothing to close and the preset failure stands.
  if (accountType.empty()) co_return;

  const Ref<ILogoutView> view = viewFactory.CreateLogoutView();
  co_yield Fiber::OnExit{[view] {
    if (view) view->Close();
  }};
  co_yield view->Initialize(accountType);

  const auto input = std::make_shared<LogoutInput>();
  const Subscription closed = view->CloseViewClicked.Subscribe([input] { input->closeRequested = true; });
  // The event carries no provider: the flow goes on with the accountType found above.
  const Subscription logout = view->LogoutClicked.Subscribe([input] { input->logoutRequested = true; });
  view->ReadyForInput();

  // A sign-out in the same frame as a close request wins.
  while (!input->logoutRequested) {
    if (input->closeRequested || !view) co_return;
    co_yield kNextFrame;
  }

  const EnumeratorResult<bool> loggedOut;
  co_yield account.DoLogout(loggedOut, std::nullopt);
  // Stored before the profile is synchronized, so the outcome reported is that of the sign-out
  // alone.
  result.Set({.Type = AuthenticationType::Logout, .Succeeded = loggedOut.Value(), .ExternalAccountType = accountType});
  // Runs after a successful sign-out and before the result screen appears. The profile is received
  // in a temporary that is not read, so what it holds has no influence on this flow.
  if (loggedOut.Value()) co_yield account.SynchronizeProfile(EnumeratorResult<std::shared_ptr<IProfile>>());

  const std::shared_ptr<IAuthenticationResultViewController> resultController =
      controllerFactory.CreateAuthenticationResultViewController();
  co_yield resultController->Show(result.Value());
  // The view may have been closed while the result screen was open, hence the second test.
  if (view) co_yield view->AnimateResult(result.Value());
}

void LogoutView::Describe(TypeBuilder<LogoutView>& type) {
  type.FullName("QuorvelModules.PlatformAuthenticationViews.LogoutView")
      .Base<views::UIView>()
      .Handler("CloseView", &LogoutView::CloseView);
}

Routine LogoutView::Initialize(std::string externalAccountType) {
  const Ref<PlatformButton> button = assets->CreatePlatformButton();
  Adopt(button->Owner(), Owner());
  button->Initialize(AuthenticationType::Logout, externalAccountType);
  // The extension receives the button after it has its provider and caption. The button is tested
  // again afterwards, because it may be destroyed during this wait.
  if (const Ref<ILogoutViewExtension> extension = Extension())
    co_yield extension->Initialize(externalAccountType, button);
  // A press before this has no effect.
  if (button) button->Clicked.Add(this, [this](Ref<PlatformButton> clicked) { PlatformButtonClicked(clicked); });
}

Routine LogoutView::AnimateResult(AuthenticationResult result) {
  if (const Ref<ILogoutViewExtension> extension = Extension()) co_yield extension->AnimateResult(std::move(result));
}

void LogoutView::ReadyForInput() {
  if (const Ref<ILogoutViewExtension> extension = Extension()) extension->ReadyForInput();
}

void LogoutView::Close() {
  if (!IsClosing()) UIView::Close(0);
}

void LogoutViewExtension::Describe(TypeBuilder<LogoutViewExtension>& type) { type.Base<Component>(); }

Routine LogoutViewExtension::Initialize(std::string, Ref<PlatformButton> platformButton) {
  // The button stays under the view's object, where Adopt put it; just its local position changes.
  // LoginViewExtension, in contrast, moves its buttons into a grid.
  platformButton->Owner().SetLocalPosition({0, 0, -20});
  co_return;
}

Routine InfoViewController::Show(std::vector<std::string> validExternalAccounts) {
  const auto closeRequested = std::make_shared<bool>(false);
  // Kept in a member so that CloseView can reach it from outside this routine.
  view = viewFactory.CreateInfoView();
  // Captures a copy of the Ref instead of reading the member, so this handler closes the view of
  // its own call even if the member has been given another one since.
  co_yield Fiber::OnExit{[view = view] {
    if (view) view->Close();
  }};
  // Completes after the ticks have faded in. InfoView raises no close event before then, so
  // subscribing on the next line misses nothing.
  co_yield view->Initialize(std::move(validExternalAccounts), assets);
  const Subscription closed = view->CloseViewClicked.Subscribe([closeRequested] { *closeRequested = true; });
  // A view closed by another hand ends the wait as a close.
  while (!*closeRequested && view) co_yield kNextFrame;
  // Closes through the shared method so that Closed is raised too; the exit handler by itself
  // closes the view without raising it.
  CloseView();
}

// Closed is raised even when the view is already gone, so listeners also hear of an end that came
// from elsewhere.
void InfoViewController::CloseView() {
  if (view) view->Close();
  Closed.Raise();
}

void InfoView::Describe(TypeBuilder<InfoView>& type) {
  type.FullName("QuorvelModules.PlatformAuthenticationViews.InfoView")
      .Base<views::UIView>()
      .Handler("CloseView", &InfoView::CloseView);
}

void InfoView::Close() {
  if (!IsClosing()) UIView::Close(0);
}

Routine InfoView::Initialize(std::vector<std::string> validExternalAccounts, std::shared_ptr<IAssetModel> assets) {
  canCloseView = false;
  std::vector<Ref<IPlatformBenefitsComponent>> components;
  std::vector<Routine> fades;
  for (const std::string& type : validExternalAccounts) {
    const Ref<IPlatformBenefitsComponent> component = assets->CreatePlatformBenefitsComponent();
    Adopt(component->ComponentObject(), Owner());
    component->Initialize(type);
    components.push_back(component);
    // The fades are collected here and awaited together further down, after the extension has laid
    // out the components.
    fades.push_back(component->Animate());
  }
  if (const Ref<IInfoViewExtension> extension = Extension()) co_yield extension->Initialize(std::move(components));
  // Run side by side, two providers with fades of one second take about one second, not two. The
  // close button starts to work when the last fade is done.
  co_yield boot::FiberHelper::RunParallel(std::move(fades));
  canCloseView = true;
}

void InfoViewExtension::Describe(TypeBuilder<InfoViewExtension>& type) {
  type.Base<Component>().Field("grid", &InfoViewExtension::grid).Field("divider", &InfoViewExtension::divider);
}

Routine InfoViewExtension::Initialize(std::vector<Ref<IPlatformBenefitsComponent>> benefitsComponents) {
  // Set in both directions: two components show the divider, one or none hides it.
  divider->SetActive(benefitsComponents.size() > 1);
  for (const Ref<IPlatformBenefitsComponent>& component : benefitsComponents) {
    SceneObject& object = component->ComponentObject();
    object.SetParent(Ref<SceneObject>(grid->Owner()), Keep::Local);
    // The move keeps the local offset, so it is cleared before the grid lays out its children.
    object.SetLocalPosition({0, 0, 0});
  }
  grid->Layout();
  co_return;
}

Routine AuthenticationResultViewController::Show(AuthenticationResult result) {
  const auto closeRequested = std::make_shared<bool>(false);
  const Ref<IAuthenticationResultView> view = viewFactory.CreateAuthenticationResultView();
  co_yield Fiber::OnExit{[view] {
    if (view) view->Close();
  }};
  // Keeping this device's save game over the new account's signs that account out again while the sign-in's success
  // may still be on the screen, where it would tell the player the opposite of what now holds.
  Subscription undone;
  // Reads the result before it is moved into the view below. The subscription is declared outside
  // this block so that it lasts through the wait, and it is made before Show so that a sign-out
  // during the opening counts as well.
  if (result.Type == AuthenticationType::Login && result.Succeeded) {
    undone = account.LoggedOut.Subscribe([closeRequested] { *closeRequested = true; });
  }
  co_yield view->Show(std::move(result));
  const Subscription closed = view->CloseViewClicked.Subscribe([closeRequested] { *closeRequested = true; });
  while (!*closeRequested && view && !view->IsClosed()) co_yield kNextFrame;
  // Needed when the flag ended the wait, as the view is then still open. If it is already closing,
  // its Close does nothing.
  if (view) view->Close();
}

void AuthenticationResultView::Describe(TypeBuilder<AuthenticationResultView>& type) {
  type.FullName("QuorvelModules.PlatformAuthenticationViews.AuthenticationResultView")
      .Base<views::UIView>()
      .Field("info", &AuthenticationResultView::info)
      .Handler("CloseView", &AuthenticationResultView::CloseView);
}

// Sign-in messages name the provider as players know it; sign-out messages do not, so the platform
// name goes unused for them.
std::string AuthenticationResultView::Message(const AuthenticationResult& result) {
  const std::string platform = GetPlayerPresentedPlatformName(result.ExternalAccountType);
  if (result.Type == AuthenticationType::Login) {
    return result.Succeeded ? Format(L::Get("You have successfully signed in to {0}."), platform)
                            : Format(L::Get("An error occurred when trying to sign in to {0}."), platform);
  }
  return result.Succeeded ? L::Get("You have successfully signed out.")
                          : L::Get("An error occurred when trying to sign out.");
}

Routine AuthenticationResultView::Show(AuthenticationResult result) {
  // Presses of the close button are ignored until the extension has finished showing the result;
  // without an extension they count at once. The text is set first, so it is in place when the
  // extension starts.
  canClose = false;
  info->SetText(Message(result));
  if (const Ref<IAuthenticationResultViewExtension> extension = Extension()) co_yield extension->Show(result);
  canClose = true;
}

void AuthenticationResultView::Close() {
  // Reached both from the controller's own close and from its exit handler, so the second call has
  // to be harmless.
  if (!IsClosing()) UIView::Close(0);
}

}  // namespace tobrin::accounts
