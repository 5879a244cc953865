/*
 * Shows the saved game's notices and turns the player's button presses into the end of a wait or a
 * choice between two saves. A controller's Run creates a view, subscribes to its events, fills in
 * its texts, presents it and then waits frame by frame. The event handlers and the wait share one
 * flag on the heap. ChooseUserSettingsFlow runs two such controllers one after the other, and
 * UserSettingsProvider starts that flow or the quit notice for the sync code. The caller's pick
 * result is passed down through all these layers, and the diff's buttons write it.
 */
#include "playerdata/provider/user_settings_screens.h"

#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber.h"
#include "platform/assets/asset_models.h"
#include "ui/controls/ui_button.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"
#include "views/manager/landscape_placement.h"

namespace tobrin::playerdata {
namespace {

using views::L;

// A notice's buttons set the flag; so does a notice closed by another hand.
template <class View>
Routine WaitUntilClosed(Ref<View> view, std::shared_ptr<bool> closed) {
  while (!*closed && view && !view->IsClosing()) co_yield kNextFrame;
}

// A view that is already closing is left alone, so a button handler and some other closer can both
// ask for the close without starting it twice.
void CloseView(views::UIView& view) {
  if (!view.IsClosing()) view.Close(0);
}

}  // namespace

// The order decides for an account with both logins: Facebook is asked first, so its name wins.
// The platform names are fixed text, and only the fallback goes through the translation.
std::string LoggedAccountNameGetter::GetCurrentLoggedAccountName() {
  if (account.IsLoggedInToPlatform("facebook")) return "Facebook";
  if (account.IsLoggedInToPlatform("apple")) return "Apple";
  return L::Get("Unknown");
}

void UserSettingsProviderSecondaryLoginView::Describe(TypeBuilder<UserSettingsProviderSecondaryLoginView>& type) {
  using T = UserSettingsProviderSecondaryLoginView;
  type.Base<views::UIView>().Field("description", &T::description).Handler("ShowDiffClicked", &T::ShowDiffClicked);
}

void UserSettingsProviderSecondaryLoginView::Initialize(std::string externalAccountType) {
  // The label's own text is the format string, and the result overwrites it. A second call would
  // format the finished sentence, in which the placeholder is gone, so this runs once for each
  // view.
  description->SetText(Format(description->Text(), externalAccountType));
}

void UserSettingsProviderSecondaryLoginView::Close() { CloseView(*this); }

void UserSettingsProviderSettingsSettingsDiffView::Describe(
    TypeBuilder<UserSettingsProviderSettingsSettingsDiffView>& type) {
  using T = UserSettingsProviderSettingsSettingsDiffView;
  type.Base<views::UIView>()
      .Field("localLabel", &T::localLabel)
      .Field("remoteLabel", &T::remoteLabel)
      .Handler("ConfirmButtonClicked", &T::ConfirmButtonClicked)
      .Handler("CloseButtonClicked", &T::CloseButtonClicked);
}

// Placement is done on load and again whenever the screen size changes, so turning the device
// while the notice is open does not leave it laid out for the old shape.
void UserSettingsProviderSettingsSettingsDiffView::ViewLoad(const views::ViewParameters&) {
  views::PlaceForScreen(Owner());
}

void UserSettingsProviderSettingsSettingsDiffView::ScreenSizeChanged() { views::PlaceForScreen(Owner()); }

void UserSettingsProviderSettingsSettingsDiffView::Initialize(std::string localChanges, std::string remoteChanges) {
  localLabel->SetText(localChanges);
  remoteLabel->SetText(remoteChanges);
}

void UserSettingsProviderSettingsSettingsDiffView::Close() { CloseView(*this); }

void UserSettingsProviderApplicationQuitView::Describe(TypeBuilder<UserSettingsProviderApplicationQuitView>& type) {
  using T = UserSettingsProviderApplicationQuitView;
  type.Base<views::UIView>().Handler("AcceptButtonPressed", &T::AcceptButtonPressed);
}

void UserSettingsProviderApplicationQuitView::Close() { CloseView(*this); }

void UserSettingsProviderIncompatibilityView::Describe(TypeBuilder<UserSettingsProviderIncompatibilityView>& type) {
  using T = UserSettingsProviderIncompatibilityView;
  type.Base<views::UIView>()
      .Field("descriptionLabel", &T::descriptionLabel)
      .Handler("UpdateButtonPressed", &T::UpdateButtonPressed)
      .Handler("CloseButtonClicked", &T::CloseButtonClicked);
}

void UserSettingsProviderIncompatibilityView::Initialize(std::string currentVersion,
                                                         std::optional<std::string> minVersion) {
  // The minimum version is the first format argument and the installed one the second, the reverse
  // of the parameter order. With an installed 1.5 and a minimum of 2.0, Format gets 2.0 and then
  // 1.5, and the template's text has to be written for that order.
  descriptionLabel->SetText(Format(descriptionLabel->Text(), minVersion.value_or(""), currentVersion));
}

void UserSettingsProviderIncompatibilityView::Close() { CloseView(*this); }

Ref<UserSettingsProviderApplicationQuitView> AssetModel::CreateUserSettingsProviderApplicationQuitView() {
  return TypeQuery::Instantiate<UserSettingsProviderApplicationQuitView>(kApplicationQuitViewPath);
}

Ref<UserSettingsProviderSecondaryLoginView> AssetModel::CreateUserSettingsProviderSecondaryLoginView() {
  return TypeQuery::Instantiate<UserSettingsProviderSecondaryLoginView>(kSecondaryLoginViewPath);
}

Ref<UserSettingsProviderIncompatibilityView> AssetModel::CreateUserSettingsProviderIncompatibilityView() {
  return TypeQuery::Instantiate<UserSettingsProviderIncompatibilityView>(kIncompatibilityViewPath);
}

Ref<UserSettingsProviderSettingsSettingsDiffView> AssetModel::CreateUserSettingsProviderSettingsDiffView() {
  return TypeQuery::Instantiate<UserSettingsProviderSettingsSettingsDiffView>(kSettingsDiffViewPath);
}

Routine SecondaryLoginViewController::Run() {
  // The flag is shared because the click handler and the wait each hold their own copy of the
  // pointer; neither depends on the other's lifetime.
  const auto closed = std::make_shared<bool>(false);
  const Ref<UserSettingsProviderSecondaryLoginView> view = views.CreateSecondaryLoginView();
  // Nothing reads this variable, but it has to stay a named local: Run's frame keeps it until the
  // wait is over, while a discarded Subscription would be destroyed at the end of the statement.
  const Subscription next = view->OnShowDiffClicked.Subscribe([view, closed] {
    if (view) view->Close();
    *closed = true;
  });
  // The text is set before the view is presented, so the player does not see the unfilled
  // template.
  view->Initialize(externalAccountType);
  presentation.ShowViewInstance(view);
  co_yield WaitUntilClosed(view, closed);
}

Routine SettingsSettingsDiffViewController::Run(EnumeratorResult<LoginPickResult> loginPickResult) {
  const auto closed = std::make_shared<bool>(false);
  // Cancel is set before the view exists, so a notice that closes without a button leaves an
  // answer that changes nothing.
  loginPickResult.Set(LoginPickResult::Cancel);
  const Ref<UserSettingsProviderSettingsSettingsDiffView> view = views.CreateSettingsDiffView();
  // Cancel is written again although it is the starting value: should both buttons be pressed
  // before the wait ends, the last one counts.
  const Subscription keep = view->OnCloseClicked.Subscribe([view, closed, loginPickResult] {
    loginPickResult.Set(LoginPickResult::Cancel);
    if (view) view->Close();
    *closed = true;
  });
  // Pressing confirm changes the result from Cancel to Continue, closes the view and sets the
  // flag, and the wait ends at its next check. This relies on copies of loginPickResult sharing
  // one result with the caller.
  const Subscription take = view->OnConfirmClicked.Subscribe([view, closed, loginPickResult] {
    loginPickResult.Set(LoginPickResult::Continue);
    if (view) view->Close();
    *closed = true;
  });
  view->Initialize(localChanges, remoteChanges);
  presentation.ShowViewInstance(view);
  co_yield WaitUntilClosed(view, closed);
}

Routine ApplicationQuitController::Run() {
  const auto closed = std::make_shared<bool>(false);
  const Ref<UserSettingsProviderApplicationQuitView> view = views.CreateApplicationQuitView();
  const Subscription accept = view->OnAcceptClicked.Subscribe([view, closed] {
    if (view) view->Close();
    *closed = true;
  });
  presentation.ShowViewInstance(view);
  co_yield WaitUntilClosed(view, closed);
}

Routine IncompatibilityViewController::Run() {
  const auto closed = std::make_shared<bool>(false);
  const Ref<UserSettingsProviderIncompatibilityView> view = views.CreateIncompatibilityView();
  // This handler neither closes the view nor sets the flag, so the button can be pressed
  // repeatedly. It captures this, so the controller has to live until Run has ended.
  const Subscription update = view->OnUpdateGameClicked.Subscribe([this] { storeLauncher.OpenCurrentStore(); });
  const Subscription close = view->OnCloseClicked.Subscribe([view, closed] {
    if (view) view->Close();
    *closed = true;
  });
  // Both versions are read when the notice is shown, not when the controller is made, so the
  // latest recorded minimum is the one the player sees.
  view->Initialize(systemInfo.GetVersionName(), incompatibilityState.MinRequiredVersion);
  presentation.ShowViewInstance(view);
  co_yield WaitUntilClosed(view, closed);
}

std::shared_ptr<IUserSettingsProviderApplicationQuitViewController>
ViewControllersFactory::CreateApplicationQuitViewController() {
  // The controller gets a plain reference to the views factory, not a share in it, so this factory
  // must outlive the controllers it makes.
  return std::make_shared<ApplicationQuitController>(presentation, *views);
}

std::shared_ptr<IUserSettingsProviderSecondaryLoginViewController>
ViewControllersFactory::CreateSecondaryLoginViewController(std::string externalAccountType) {
  return std::make_shared<SecondaryLoginViewController>(presentation, *views, std::move(externalAccountType));
}

std::shared_ptr<IUserSettingsProviderSettingsDiffViewController> ViewControllersFactory::CreateDiffViewController(
    std::string localChanges, std::string remoteChanges) {
  return std::make_shared<SettingsSettingsDiffViewController>(presentation, *views, std::move(localChanges),
                                                              std::move(remoteChanges));
}

std::shared_ptr<IUserSettingsProviderIncompatibilityViewController>
ViewControllersFactory::CreateIncompatibilityViewController() {
  return std::make_shared<IncompatibilityViewController>(presentation, *views, storeLauncher, incompatibilityState,
                                                         systemInfo);
}

Routine ChooseUserSettingsFlow::Run(EnumeratorResult<LoginPickResult> loginPickResult) {
  // The result is set before the first notice because the diff, which sets it too, starts only
  // later. If the flow is stopped during the first notice, the caller still reads Cancel.
  loginPickResult.Set(LoginPickResult::Cancel);
  const std::shared_ptr<IUserSettingsProviderSecondaryLoginViewController> notice =
      controllers.CreateSecondaryLoginViewController(accountName.GetCurrentLoggedAccountName());
  co_yield notice->Run();
  // The diff follows however the first notice ended, by its button or by another closer. The
  // summaries are built only now, local first and remote second, which is the order in which the
  // view fills its labels.
  const std::shared_ptr<IUserSettingsProviderSettingsDiffViewController> diff = controllers.CreateDiffViewController(
      summaries.Build(localPrivateSettings), summaries.Build(remotePrivateSettings));
  co_yield diff->Run(loginPickResult);
}

std::shared_ptr<IChooseUserSettingsFlow> FlowsFactory::CreateChooseUserSettingsFlow(Hashtable localPrivateSettings,
                                                                                    Hashtable remotePrivateSettings) {
  return std::make_shared<ChooseUserSettingsFlow>(controllers, accountName, summaries, std::move(localPrivateSettings),
                                                  std::move(remotePrivateSettings));
}

Routine UserSettingsProvider::ShowApplicationQuitView() {
  // The local pointer keeps the controller alive while its Run is suspended; Run uses the
  // controller's members after each resume.
  const std::shared_ptr<IUserSettingsProviderApplicationQuitViewController> controller =
      controllers.CreateApplicationQuitViewController();
  co_yield controller->Run();
}

Routine UserSettingsProvider::ChooseUserSettingsForUserSwitch(Hashtable localPrivateSettings,
                                                              Hashtable remotePrivateSettings,
                                                              EnumeratorResult<LoginPickResult> result) {
  // The flow owns both tables from here on, and this frame owns the flow. Both last until the
  // player has answered, however long that takes.
  const std::shared_ptr<IChooseUserSettingsFlow> flow =
      flows.CreateChooseUserSettingsFlow(std::move(localPrivateSettings), std::move(remotePrivateSettings));
  co_yield flow->Run(result);
}

}  // namespace tobrin::playerdata
