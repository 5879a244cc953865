/*
 * Runs one sign-in attempt from the choice of a provider to the result screen, and fills in the
 * provider buttons and benefit rows. The controller's Login presets a failure, shows the
 * information view if it has not been shown before, then opens the sign-in view and checks a
 * shared input record once per frame. A press travels from a button's Clicked event through
 * LoginView, which raises the provider's type string, into that record. Views and components hand
 * their visual work to an extension and skip it when there is none. The same type string, such as
 * "apple", selects the account, the button's face and the benefit entry.
 */
#include "accounts/authentication/login.h"

#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber.h"
#include "boot/fibers/fiber_animation.h"
#include "ui/controls/ui_button.h"
#include "ui/layouts/box_layouts.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"

namespace tobrin::accounts {
namespace {

using views::L;

// What the player did on the sign-in screen; a flow's callbacks share it.
struct LoginInput {
  // Empty means that nothing has been chosen yet; the wait in Login ends as soon as this holds a
  // type.
  std::string chosenType;
  bool closeRequested = false;
};

}  // namespace

// Keep::Local keeps the child's local placement under its new parent. The layer is copied once,
// down through the child's own children, so a later change of the parent's layer does not follow
// by itself.
void Adopt(SceneObject& child, SceneObject& parent) {
  child.SetParent(Ref<SceneObject>(parent), Keep::Local);
  child.SetLayerRecursively(parent.Layer());
}

Routine LoginViewController::Login(EnumeratorResult<AuthenticationResult> result) {
  // The failure is stored first so that leaving early through co_return still gives the caller a
  // definite answer, with no provider named.
  result.Set({.Type = AuthenticationType::Login, .Succeeded = false, .ExternalAccountType = ""});
  // Both the information view and the info button's event read this member, so it is filled before
  // either can run.
  externalAccountTypes = FindValidExternalAccountTypes();
  co_yield ShowInfoViewIfNotShownBefore();

  const Ref<ILoginView> view = viewFactory.CreateLoginView();
  // Registered before the first wait on the view, so that the early return below closes it as well
  // as the normal end. The handler holds its own Ref and tests it, since the view may be gone by
  // then.
  co_yield Fiber::OnExit{[view] {
    if (view) view->Close();
  }};
  co_yield view->Initialize(externalAccountTypes);

  // The callbacks capture the shared pointer by value, so each of them keeps the record alive by
  // itself.
  const auto input = std::make_shared<LoginInput>();
  const Subscription chosen =
      view->ExternalAccountTypeLoginClicked.Subscribe([input](const std::string& type) { input->chosenType = type; });
  const Subscription closed = view->CloseViewClicked.Subscribe([input] { input->closeRequested = true; });
  const Subscription info = view->InfoButtonClicked.Subscribe([this] { LoginViewOnInfoButtonClicked(); });
  view->ReadyForInput();

  // A choice in the same frame as a close request wins; a view closed by another hand ends the flow as a close.
  while (input->chosenType.empty()) {
    if (input->closeRequested || !view) co_return;
    co_yield kNextFrame;
  }
  // Copies of the result share one value: what this call sets is what result.Value() gives below.
  co_yield LoginToExternalAccountType(input->chosenType, result);

  const std::shared_ptr<IAuthenticationResultViewController> resultController =
      controllerFactory.CreateAuthenticationResultViewController();
  co_yield resultController->Show(result.Value());
  // The result screen may have stayed open for many frames, so the sign-in view is tested again
  // before use.
  if (view) co_yield view->AnimateResult(result.Value());
}

// Filters without sorting: if "apple" and "facebook" are registered and the account supports just
// "facebook", the list is {"facebook"}. With no supported provider it is empty.
std::vector<std::string> LoginViewController::FindValidExternalAccountTypes() const {
  std::vector<std::string> types;
  for (const std::shared_ptr<cloud::IExternalAccount>& external :
       externalAccountRepository.GetRegisteredAccountTypes()) {
    if (account.IsPlatformSupported(external->AccountType())) types.push_back(external->AccountType());
  }
  return types;
}

Routine LoginViewController::ShowInfoViewIfNotShownBefore() {
  if (authenticationInfo.InfoViewHasBeenShown()) co_return;
  const std::shared_ptr<IInfoViewController> info = controllerFactory.CreateInfoViewController();
  co_yield info->Show(externalAccountTypes);
  // Marked after Show has completed, so a flow that is stopped while the view is open leaves the
  // flag unset and the next attempt shows the view again.
  authenticationInfo.SetInfoViewAsShown();
}

Routine LoginViewController::LoginToExternalAccountType(std::string externalAccountType,
                                                        EnumeratorResult<AuthenticationResult> result) {
  const EnumeratorResult<bool> loggedIn;
  co_yield account.DoLogin(externalAccountType, loggedIn);
  // Replaces the preset failure whether or not the sign-in worked, so a failed attempt also names
  // its provider. The string is moved here because DoLogin, which needed it, has completed.
  result.Set({.Type = AuthenticationType::Login,
              .Succeeded = loggedIn.Value(),
              .ExternalAccountType = std::move(externalAccountType)});
}

void PlatformButton::Describe(TypeBuilder<PlatformButton>& type) {
  type.FullName("QuorvelModules.PlatformAuthenticationViews.PlatformButton")
      .Base<Component>()
      .Handler("ButtonClicked", &PlatformButton::ButtonClicked);
}

void PlatformButton::Initialize(AuthenticationType type, std::string accountType) {
  externalAccountType = std::move(accountType);
  // Passes the member, because accountType has been moved from by now.
  if (const Ref<IPlatformButtonExtension> extension = Extension()) extension->Initialize(type, externalAccountType);
}

// The button sends itself, so one handler can serve several buttons and ask the sender for its
// ExternalAccountType.
void PlatformButton::ButtonClicked(const ui::UIEvent&) { Clicked.Raise(Ref<PlatformButton>(this)); }

void PlatformButtonExtension::Describe(TypeBuilder<PlatformButtonExtension>& type) {
  using T = PlatformButtonExtension;
  type.Base<Component>()
      .Field("applePivot", &T::applePivot)
      .Field("facebookPivot", &T::facebookPivot)
      .Field("signinLabel", &T::signinLabel)
      .Field("signoutLabel", &T::signoutLabel);
}

// The keys are the type strings that Initialize compares against. A further provider needs an
// entry here as well as a pivot there.
const std::map<std::string, std::string, std::less<>>& PlatformButtonExtension::externalAccountProviderName() {
  static const std::map<std::string, std::string, std::less<>> names{{"apple", "Apple"}, {"facebook", "Facebook"}};
  return names;
}

void PlatformButtonExtension::Initialize(AuthenticationType type, std::string externalAccountType) {
  authenticationType = type;
  applePivot->SetActive(externalAccountType == "apple");
  facebookPivot->SetActive(externalAccountType == "facebook");
  // Only the two providers have buttons: any other type is a mistake of the code that registers it.
  const std::string& provider = externalAccountProviderName().at(externalAccountType);
  // The whole phrase is translated with its placeholder, so a language can put the name where its
  // grammar wants it. For Login and "facebook" the untranslated caption is "Sign in with
  // Facebook". An unknown type does not get this far, as at() throws.
  const std::string caption =
      Format(type == AuthenticationType::Login ? L::Get("Sign in with {0}") : L::Get("Sign out of {0}"), provider);
  signinLabel->SetText(caption);
  signoutLabel->SetText(caption);
  // Both labels hold the same caption, but the two opposite tests leave one of them active: the
  // sign-in label for Login, the sign-out label for Logout.
  signinLabel->Owner().SetActive(type == AuthenticationType::Login);
  signoutLabel->Owner().SetActive(type == AuthenticationType::Logout);
}

void LoginView::Describe(TypeBuilder<LoginView>& type) {
  type.FullName("QuorvelModules.PlatformAuthenticationViews.LoginView")
      .Base<views::UIView>()
      .Handler("CloseView", &LoginView::CloseView)
      .Handler("InfoButtonOnClicked", &LoginView::InfoButtonOnClicked);
}

Routine LoginView::Initialize(std::vector<std::string> validExternalAccounts) {
  std::vector<Ref<PlatformButton>> buttons;
  for (const std::string& type : validExternalAccounts) {
    const Ref<PlatformButton> button = assets->CreatePlatformButton();
    // The extension later moves the button into its grid without touching the layer, so the layer
    // set here is the one that stays.
    Adopt(button->Owner(), Owner());
    button->Initialize(AuthenticationType::Login, type);
    buttons.push_back(button);
    button->Clicked.Add(this, [this](Ref<PlatformButton> clicked) { PlatformButtonClicked(clicked); });
  }
  // The list is moved out after the loop has wired up each button. Without an extension the
  // buttons stay directly under the view's object.
  if (const Ref<ILoginViewExtension> extension = Extension()) co_yield extension->Initialize(std::move(buttons));
}

Routine LoginView::AnimateResult(AuthenticationResult result) {
  if (const Ref<ILoginViewExtension> extension = Extension()) co_yield extension->AnimateResult(std::move(result));
}

void LoginView::ReadyForInput() {
  if (const Ref<ILoginViewExtension> extension = Extension()) extension->ReadyForInput();
}

void LoginView::Close() {
  // A flow's exit handler may call this on a view that is already closing; the test makes the
  // repeat do nothing. The base call is qualified because this class's own Close hides it.
  if (!IsClosing()) UIView::Close(0);
}

void LoginViewExtension::Describe(TypeBuilder<LoginViewExtension>& type) {
  using T = LoginViewExtension;
  type.Base<Component>()
      .Field("grid", &T::grid)
      .Field("disclaimerInfo", &T::disclaimerInfo)
      .Field("divider", &T::divider);
}

Routine LoginViewExtension::Initialize(std::vector<Ref<PlatformButton>> buttons) {
  // With no button or a single one there is nothing to divide. This branch just hides: for two or
  // more, both objects keep the state they came with.
  if (buttons.size() < 2) {
    disclaimerInfo->Owner().SetActive(false);
    divider->SetActive(false);
  }
  platformButtons = std::move(buttons);
  for (const Ref<PlatformButton>& button : platformButtons)
    button->Owner().SetParent(Ref<SceneObject>(grid->Owner()), Keep::Local);
  // Runs once, after the buttons have become the grid's children, so that it can place them
  // together.
  grid->Layout();
  co_return;
}

// Ignores the result and lets one frame pass.
Routine LoginViewExtension::AnimateResult(AuthenticationResult) { co_yield kNextFrame; }

void PlatformBenefitsComponent::Describe(TypeBuilder<PlatformBenefitsComponent>& type) {
  type.FullName("QuorvelModules.PlatformAuthenticationViews.PlatformBenefitsComponent").Base<Component>();
}

Routine PlatformBenefitsComponent::Animate() {
  if (const Ref<IPlatformBenefitsComponentExtension> extension = Extension())
    co_yield extension->Animate(externalAccountType);
}

void PlatformBenefitsComponentExtension::PlatformBenefitUIInfo::Describe(TypeBuilder<PlatformBenefitUIInfo>& type) {
  using T = PlatformBenefitUIInfo;
  type.Field("externalAccountType", &T::externalAccountType)
      .Field("iconSpriteName", &T::iconSpriteName)
      .Field("backgroundSpriteName", &T::backgroundSpriteName)
      .Field("benefits", &T::benefits);
}

void PlatformBenefitsComponentExtension::Describe(TypeBuilder<PlatformBenefitsComponentExtension>& type) {
  using T = PlatformBenefitsComponentExtension;
  type.Base<Component>()
      .Field("rings", &T::rings)
      .Field("activeCheckMarks", &T::activeCheckMarks)
      .Field("icon", &T::icon)
      .Field("background", &T::background)
      .Field("platformBenefitInfos", &T::platformBenefitInfos);
}

Routine PlatformBenefitsComponentExtension::Animate(std::string externalAccountType) {
  // The first entry with this type wins. Without one the routine ends at once and leaves the icon,
  // background and rows as they were.
  const auto info =
      std::ranges::find(platformBenefitInfos, externalAccountType, &PlatformBenefitUIInfo::externalAccountType);
  if (info == platformBenefitInfos.end()) co_return;
  icon->SetSpriteName(info->iconSpriteName);
  background->SetSpriteName(info->backgroundSpriteName);
  std::vector<Ref<ui::UISprite>> ticks;
  // Limits the configured count to the rows that exist. With benefits 5, four rings and three
  // check marks, three rows are ticked. A negative count becomes 0 before the cast, which would
  // otherwise turn it into a huge number.
  const size_t ticked =
      std::min({static_cast<size_t>(std::max(info->benefits, 0)), rings.size(), activeCheckMarks.size()});
  for (size_t row = 0; row < ticked; ++row) {
    rings[row]->SetActive(false);
    activeCheckMarks[row]->Owner().SetActive(true);
    // Made transparent right after activation, so the mark does not flash at full strength before
    // the fade begins.
    activeCheckMarks[row]->SetAlpha(0);
    ticks.push_back(activeCheckMarks[row]);
  }
  // The marks are captured by value and tested on each step, since one may be destroyed during the
  // fade. The animation is awaited even when no row is ticked.
  co_yield boot::FiberAnimation::Animate(kFadeSeconds, AnimationCurve{}, [ticks](float t) {
    for (const Ref<ui::UISprite>& tick : ticks) {
      if (tick) tick->SetAlpha(t);
    }
  });
}

void AuthenticationProviderButtonToggler::Describe(TypeBuilder<AuthenticationProviderButtonToggler>& type) {
  using T = AuthenticationProviderButtonToggler;
  type.Base<Component>().Field("facebookButton", &T::facebookButton).Field("appleButton", &T::appleButton);
}

// Sets both buttons, so the outcome does not depend on which one was showing before.
void AuthenticationProviderButtonToggler::ShowFacebookButton() {
  facebookButton->SetActive(true);
  appleButton->SetActive(false);
}

void AuthenticationProviderButtonToggler::ShowAppleButton() {
  facebookButton->SetActive(false);
  appleButton->SetActive(true);
}

}  // namespace tobrin::accounts
