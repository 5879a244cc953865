/*
 * Declares the views, controllers, factories and flow through which the sync code asks the player
 * about a saved game. Calls go down from UserSettingsProvider through the flow and controller
 * factories to a controller, which gets its view from ViewsFactory and so from AssetModel; clicks
 * come back up as events on the view. The objects mostly hold plain references to one another, so
 * whoever builds them has to keep them alive while a Routine runs. The update notice works
 * differently: the provider only records that it is due in a shared IncompatibilityState, which
 * IncompatibilityNotificationStatus and the notice's controller read later.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "accounts/account/account.h"
#include "base/event.h"
#include "base/json.h"
#include "base/object.h"
#include "base/routine.h"
#include "platform/device/system_info.h"
#include "playerdata/sync/user_settings_provider.h"
#include "views/manager/view_state.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
// This header uses both types only through Ref and reference parameters, so a declaration is
// enough here. Code that sets a label's text needs the full type.
class UILabel;
struct UIEvent;
}  // namespace tobrin::ui

// The save game's four notices: that the account signed in holds another player's save game, the two saves side by
// side, the notice before the game quits to start with the other one, and the notice that the game needs an update.
// Each is a view of its template, bound to a controller that shows it and waits for one of its buttons.
namespace tobrin::playerdata {

// AssetModel hands these paths to TypeQuery::Instantiate together with the view class, so each
// path has to lead to the template made for that class.
inline constexpr std::string_view kSecondaryLoginViewPath = "UserSettings/UserSettingsProviderSecondaryLoginView";
// The path has "Settings" once before "DiffView" where the class name has it twice. They are
// separate names, so renaming the class does not call for a change here.
inline constexpr std::string_view kSettingsDiffViewPath = "UserSettings/UserSettingsProviderSettingsDiffView";
inline constexpr std::string_view kApplicationQuitViewPath = "UserSettings/UserSettingsProviderApplicationQuitView";
inline constexpr std::string_view kIncompatibilityViewPath = "UserSettings/UserSettingsProviderIncompatibilityView";

// What the notices need of the layers above the save game.
class IStorePageOpener {
 public:
  virtual ~IStorePageOpener() = default;
  // This game's page in the app store.
  virtual void OpenCurrentStore() = 0;
};

// "Facebook", "Apple", or the translation of "Unknown".
class IUserSettingsProviderLoggedAccountNameGetter {
 public:
  virtual ~IUserSettingsProviderLoggedAccountNameGetter() = default;
  virtual std::string GetCurrentLoggedAccountName() = 0;
};

// The lines that sum a private table up for the player: level, lives and coins.
class IUserSettingsProviderSettingsStateStringBuilder {
 public:
  virtual ~IUserSettingsProviderSettingsStateStringBuilder() = default;
  // ChooseUserSettingsFlow calls this once for each save, and the two texts are shown together, so
  // the output should depend on nothing but the table passed in.
  virtual std::string Build(const Hashtable& settings) = 0;
};

// Asks the account anew on each call and keeps no copy, so a login made after construction is
// seen.
class LoggedAccountNameGetter final : public IUserSettingsProviderLoggedAccountNameGetter {
 public:
  explicit LoggedAccountNameGetter(accounts::IAccount& account) : account(account) {}
  std::string GetCurrentLoggedAccountName() override;

 private:
  accounts::IAccount& account;
};

class IUserSettingsProviderSecondaryLoginView {
 public:
  virtual ~IUserSettingsProviderSecondaryLoginView() = default;
  // The event is a public member of the interface, so a controller can subscribe before the view
  // is shown, and the view needs to know nothing of its controller.
  Event<> OnShowDiffClicked;
  // Call it once, before the view is shown: it uses up the placeholder in the label's text.
  virtual void Initialize(std::string externalAccountType) = 0;
  virtual void Close() = 0;
};

class IUserSettingsProviderSettingsDiffView {
 public:
  virtual ~IUserSettingsProviderSettingsDiffView() = default;
  Event<> OnCloseClicked;
  Event<> OnConfirmClicked;
  // Both parameters are plain strings, so a swapped call compiles and would show the player each
  // save under the other's label.
  virtual void Initialize(std::string localChanges, std::string remoteChanges) = 0;
  virtual void Close() = 0;
};

// Accepting is the only answer this notice offers. It has no event for a refusal and no text to
// fill in, so it needs no Initialize.
class IUserSettingsProviderApplicationQuitView {
 public:
  virtual ~IUserSettingsProviderApplicationQuitView() = default;
  Event<> OnAcceptClicked;
  virtual void Close() = 0;
};

class IUserSettingsProviderIncompatibilityView {
 public:
  virtual ~IUserSettingsProviderIncompatibilityView() = default;
  // Unlike the other events here, this one does not lead to a close; the controller answers it by
  // opening the store.
  Event<> OnUpdateGameClicked;
  Event<> OnCloseClicked;
  // The minimum may be absent, since whoever reported the incompatibility may not have known it.
  virtual void Initialize(std::string currentVersion, std::optional<std::string> minVersion) = 0;
  virtual void Close() = 0;
};

// The close button of each notice means what its controller says: the diff's keeps this device's save game.
class UserSettingsProviderSecondaryLoginView final : public views::UIView,
                                                     public IUserSettingsProviderSecondaryLoginView {
 public:
  static void Describe(TypeBuilder<UserSettingsProviderSecondaryLoginView>& type);
  void Initialize(std::string externalAccountType) override;
  void Close() override;
  void ShowDiffClicked(const ui::UIEvent&) { OnShowDiffClicked.Raise(); }

  // Its text in the template doubles as the format string for Initialize, so the label has to be
  // bound before that call.
  Ref<ui::UILabel> description;
};

// The only one of these views that handles ViewLoad and ScreenSizeChanged, both to place itself
// for the current screen.
class UserSettingsProviderSettingsSettingsDiffView final : public views::UIView,
                                                           public IUserSettingsProviderSettingsDiffView {
 public:
  static void Describe(TypeBuilder<UserSettingsProviderSettingsSettingsDiffView>& type);
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ScreenSizeChanged() override;
  void Initialize(std::string localChanges, std::string remoteChanges) override;
  void Close() override;
  // The click handlers only raise an event. Closing the view and recording the pick are left to
  // the controller, so a view shown without one would not react to its buttons.
  void ConfirmButtonClicked(const ui::UIEvent&) { OnConfirmClicked.Raise(); }
  void CloseButtonClicked(const ui::UIEvent&) { OnCloseClicked.Raise(); }

  // Shows the summary of this device's save; remoteLabel shows the cloud's. The confirm button
  // picks the remote one.
  Ref<ui::UILabel> localLabel;
  Ref<ui::UILabel> remoteLabel;
};

class UserSettingsProviderApplicationQuitView final : public views::UIView,
                                                      public IUserSettingsProviderApplicationQuitView {
 public:
  static void Describe(TypeBuilder<UserSettingsProviderApplicationQuitView>& type);
  void Close() override;
  void AcceptButtonPressed(const ui::UIEvent&) { OnAcceptClicked.Raise(); }
};

class UserSettingsProviderIncompatibilityView final : public views::UIView,
                                                      public IUserSettingsProviderIncompatibilityView {
 public:
  static void Describe(TypeBuilder<UserSettingsProviderIncompatibilityView>& type);
  void Initialize(std::string currentVersion, std::optional<std::string> minVersion) override;
  void Close() override;
  void UpdateButtonPressed(const ui::UIEvent&) { OnUpdateGameClicked.Raise(); }
  void CloseButtonClicked(const ui::UIEvent&) { OnCloseClicked.Raise(); }

  // The template's text takes the minimum version first and the installed one second, although
  // Initialize has them the other way round.
  Ref<ui::UILabel> descriptionLabel;
};

// Loads each notice's template anew for every call.
class IAssetModel {
 public:
  virtual ~IAssetModel() = default;
  virtual Ref<UserSettingsProviderApplicationQuitView> CreateUserSettingsProviderApplicationQuitView() = 0;
  virtual Ref<UserSettingsProviderSecondaryLoginView> CreateUserSettingsProviderSecondaryLoginView() = 0;
  virtual Ref<UserSettingsProviderIncompatibilityView> CreateUserSettingsProviderIncompatibilityView() = 0;
  virtual Ref<UserSettingsProviderSettingsSettingsDiffView> CreateUserSettingsProviderSettingsDiffView() = 0;
};

// Holds no state: each method pairs one path constant with one view class, so a new notice needs a
// constant, a method here and one in ViewsFactory.
class AssetModel final : public IAssetModel {
 public:
  Ref<UserSettingsProviderApplicationQuitView> CreateUserSettingsProviderApplicationQuitView() override;
  Ref<UserSettingsProviderSecondaryLoginView> CreateUserSettingsProviderSecondaryLoginView() override;
  Ref<UserSettingsProviderIncompatibilityView> CreateUserSettingsProviderIncompatibilityView() override;
  Ref<UserSettingsProviderSettingsSettingsDiffView> CreateUserSettingsProviderSettingsDiffView() override;
};

class IUserSettingsProviderViewsFactory {
 public:
  virtual ~IUserSettingsProviderViewsFactory() = default;
  // The return types are the concrete views rather than their interfaces, because the presenter is
  // handed the view itself and the controllers ask it whether it is closing.
  virtual Ref<UserSettingsProviderIncompatibilityView> CreateIncompatibilityView() = 0;
  virtual Ref<UserSettingsProviderSecondaryLoginView> CreateSecondaryLoginView() = 0;
  virtual Ref<UserSettingsProviderSettingsSettingsDiffView> CreateSettingsDiffView() = 0;
  virtual Ref<UserSettingsProviderApplicationQuitView> CreateApplicationQuitView() = 0;
};

// Forwards each call to the asset model, so that the controllers depend only on the short names of
// this interface and a test can hand them other views.
class ViewsFactory final : public IUserSettingsProviderViewsFactory {
 public:
  explicit ViewsFactory(std::shared_ptr<IAssetModel> assets) : assets(std::move(assets)) {}
  Ref<UserSettingsProviderIncompatibilityView> CreateIncompatibilityView() override {
    return assets->CreateUserSettingsProviderIncompatibilityView();
  }
  Ref<UserSettingsProviderSecondaryLoginView> CreateSecondaryLoginView() override {
    return assets->CreateUserSettingsProviderSecondaryLoginView();
  }
  Ref<UserSettingsProviderSettingsSettingsDiffView> CreateSettingsDiffView() override {
    return assets->CreateUserSettingsProviderSettingsDiffView();
  }
  Ref<UserSettingsProviderApplicationQuitView> CreateApplicationQuitView() override {
    return assets->CreateUserSettingsProviderApplicationQuitView();
  }

 private:
  std::shared_ptr<IAssetModel> assets;
};

class IUserSettingsProviderSecondaryLoginViewController {
 public:
  virtual ~IUserSettingsProviderSecondaryLoginViewController() = default;
  // Each call creates a fresh view, so a controller can be run again after its notice has closed.
  virtual Routine Run() = 0;
};

class IUserSettingsProviderSettingsDiffViewController {
 public:
  virtual ~IUserSettingsProviderSettingsDiffViewController() = default;
  // The pick comes back through the parameter because a Routine yields steps, not a value. It is
  // valid as soon as Run has started, and final once Run has ended.
  virtual Routine Run(EnumeratorResult<LoginPickResult> loginPickResult) = 0;
};

class IUserSettingsProviderApplicationQuitViewController {
 public:
  virtual ~IUserSettingsProviderApplicationQuitViewController() = default;
  virtual Routine Run() = 0;
};

class IUserSettingsProviderIncompatibilityViewController {
 public:
  virtual ~IUserSettingsProviderIncompatibilityViewController() = default;
  virtual Routine Run() = 0;
};

// Shows its notice and waits for one of its buttons. A notice that something else closes ends the wait as its close
// button would.
class SecondaryLoginViewController final : public IUserSettingsProviderSecondaryLoginViewController, public Object {
 public:
  SecondaryLoginViewController(views::IViewPresenter& presentation, IUserSettingsProviderViewsFactory& views,
                               std::string externalAccountType)
      : presentation(presentation), views(views), externalAccountType(std::move(externalAccountType)) {}
  // Run is a coroutine that uses the members after it has been suspended, so the controller must
  // stay alive until the routine has ended; callers hold its shared_ptr in their own frame for
  // that.
  Routine Run() override;

 private:
  views::IViewPresenter& presentation;
  IUserSettingsProviderViewsFactory& views;
  // Run passes a copy to the view and leaves this one whole, so a second Run shows the same name.
  std::string externalAccountType;
};

class SettingsSettingsDiffViewController final : public IUserSettingsProviderSettingsDiffViewController, public Object {
 public:
  SettingsSettingsDiffViewController(views::IViewPresenter& presentation, IUserSettingsProviderViewsFactory& views,
                                     std::string localChanges, std::string remoteChanges)
      : presentation(presentation),
        views(views),
        localChanges(std::move(localChanges)),
        remoteChanges(std::move(remoteChanges)) {}
  // Confirm takes the cloud's save game; anything else keeps this device's.
  Routine Run(EnumeratorResult<LoginPickResult> loginPickResult) override;

 private:
  views::IViewPresenter& presentation;
  IUserSettingsProviderViewsFactory& views;
  // Finished summary text, not a table: the controller knows nothing of the save's contents and
  // only carries the two strings to the view.
  std::string localChanges;
  std::string remoteChanges;
};

// Run ends the same way for the accept button and for a view closed from elsewhere, and reports no
// difference between them. Quitting itself is left to the caller.
class ApplicationQuitController final : public IUserSettingsProviderApplicationQuitViewController, public Object {
 public:
  ApplicationQuitController(views::IViewPresenter& presentation, IUserSettingsProviderViewsFactory& views)
      : presentation(presentation), views(views) {}
  Routine Run() override;

 private:
  views::IViewPresenter& presentation;
  IUserSettingsProviderViewsFactory& views;
};

class IncompatibilityViewController final : public IUserSettingsProviderIncompatibilityViewController, public Object {
 public:
  IncompatibilityViewController(views::IViewPresenter& presentation, IUserSettingsProviderViewsFactory& views,
                                IStorePageOpener& storeLauncher, IncompatibilityState& incompatibilityState,
                                const ISystemInfo& systemInfo)
      : presentation(presentation),
        views(views),
        storeLauncher(storeLauncher),
        incompatibilityState(incompatibilityState),
        systemInfo(systemInfo) {}
  // The store's page leaves the notice open; only its close button ends it.
  Routine Run() override;

 private:
  views::IViewPresenter& presentation;
  IUserSettingsProviderViewsFactory& views;
  IStorePageOpener& storeLauncher;
  // Held by reference and read only when Run starts, so a minimum version recorded after
  // construction still reaches the notice.
  IncompatibilityState& incompatibilityState;
  const ISystemInfo& systemInfo;
};

class IUserSettingsProviderViewControllersFactory {
 public:
  virtual ~IUserSettingsProviderViewControllersFactory() = default;
  virtual std::shared_ptr<IUserSettingsProviderApplicationQuitViewController> CreateApplicationQuitViewController() = 0;
  virtual std::shared_ptr<IUserSettingsProviderSecondaryLoginViewController> CreateSecondaryLoginViewController(
      std::string externalAccountType) = 0;
  virtual std::shared_ptr<IUserSettingsProviderSettingsDiffViewController> CreateDiffViewController(
      std::string localChanges, std::string remoteChanges) = 0;
  virtual std::shared_ptr<IUserSettingsProviderIncompatibilityViewController> CreateIncompatibilityViewController() = 0;
};

// Holds everything that any of the controllers needs, so that callers pass just what differs from
// one notice to the next, such as the account name or the two summaries.
class ViewControllersFactory final : public IUserSettingsProviderViewControllersFactory {
 public:
  ViewControllersFactory(views::IViewPresenter& presentation, std::shared_ptr<IUserSettingsProviderViewsFactory> views,
                         IStorePageOpener& storeLauncher, IncompatibilityState& incompatibilityState,
                         const ISystemInfo& systemInfo)
      : presentation(presentation),
        views(std::move(views)),
        storeLauncher(storeLauncher),
        incompatibilityState(incompatibilityState),
        systemInfo(systemInfo) {}

  std::shared_ptr<IUserSettingsProviderApplicationQuitViewController> CreateApplicationQuitViewController() override;
  std::shared_ptr<IUserSettingsProviderSecondaryLoginViewController> CreateSecondaryLoginViewController(
      std::string externalAccountType) override;
  std::shared_ptr<IUserSettingsProviderSettingsDiffViewController> CreateDiffViewController(
      std::string localChanges, std::string remoteChanges) override;
  std::shared_ptr<IUserSettingsProviderIncompatibilityViewController> CreateIncompatibilityViewController() override;

 private:
  views::IViewPresenter& presentation;
  // The factory shares ownership of the views, but the controllers get only a reference to them. A
  // controller therefore must not be used once this factory is gone.
  std::shared_ptr<IUserSettingsProviderViewsFactory> views;
  IStorePageOpener& storeLauncher;
  IncompatibilityState& incompatibilityState;
  const ISystemInfo& systemInfo;
};

// The secondary-login notice, then the two saves side by side.
class IChooseUserSettingsFlow {
 public:
  virtual ~IChooseUserSettingsFlow() = default;
  virtual Routine Run(EnumeratorResult<LoginPickResult> loginPickResult) = 0;
};

// Made for one decision: it carries the two tables of that decision, while the controllers, the
// account name and the summaries are borrowed from longer-lived objects.
class ChooseUserSettingsFlow final : public IChooseUserSettingsFlow, public Object {
 public:
  ChooseUserSettingsFlow(IUserSettingsProviderViewControllersFactory& controllers,
                         IUserSettingsProviderLoggedAccountNameGetter& accountName,
                         IUserSettingsProviderSettingsStateStringBuilder& summaries, Hashtable localPrivateSettings,
                         Hashtable remotePrivateSettings)
      : controllers(controllers),
        accountName(accountName),
        summaries(summaries),
        localPrivateSettings(std::move(localPrivateSettings)),
        remotePrivateSettings(std::move(remotePrivateSettings)) {}
  Routine Run(EnumeratorResult<LoginPickResult> loginPickResult) override;

 private:
  IUserSettingsProviderViewControllersFactory& controllers;
  IUserSettingsProviderLoggedAccountNameGetter& accountName;
  IUserSettingsProviderSettingsStateStringBuilder& summaries;
  // The flow keeps its own tables because they are not summed up until the first notice has
  // closed, when the caller's arguments may be long gone.
  Hashtable localPrivateSettings;
  Hashtable remotePrivateSettings;
};

class IUserSettingsProviderFlowFactory {
 public:
  virtual ~IUserSettingsProviderFlowFactory() = default;
  virtual std::shared_ptr<IChooseUserSettingsFlow> CreateChooseUserSettingsFlow(Hashtable localPrivateSettings,
                                                                                Hashtable remotePrivateSettings) = 0;
};

// Keeps the collaborators that all flows share, so that the provider has to supply only the two
// tables.
class FlowsFactory final : public IUserSettingsProviderFlowFactory {
 public:
  FlowsFactory(IUserSettingsProviderViewControllersFactory& controllers,
               IUserSettingsProviderLoggedAccountNameGetter& accountName,
               IUserSettingsProviderSettingsStateStringBuilder& summaries)
      : controllers(controllers), accountName(accountName), summaries(summaries) {}
  std::shared_ptr<IChooseUserSettingsFlow> CreateChooseUserSettingsFlow(Hashtable localPrivateSettings,
                                                                        Hashtable remotePrivateSettings) override;

 private:
  IUserSettingsProviderViewControllersFactory& controllers;
  IUserSettingsProviderLoggedAccountNameGetter& accountName;
  IUserSettingsProviderSettingsStateStringBuilder& summaries;
};

// Whether the update notice is due: once a run, and only after a -20 or a start that found the game too old.
class IIncompatibilityNotificationStatus {
 public:
  virtual ~IIncompatibilityNotificationStatus() = default;
  // Asking changes nothing. The caller that shows the notice has to call MarkAsShown as well, or
  // the answer stays true.
  virtual bool ShouldNotifyAboutIncompatibility() const = 0;
  virtual void MarkAsShown() = 0;
};

class IncompatibilityNotificationStatus final : public IIncompatibilityNotificationStatus {
 public:
  // Give it the same IncompatibilityState that UserSettingsProvider writes to; with another one, a
  // reported incompatibility would not be noticed here.
  explicit IncompatibilityNotificationStatus(const IncompatibilityState& state) : state(state) {}
  // With the state's flag set and nothing shown yet this is true. After MarkAsShown it is false
  // for the rest of this object's life, even if ShowIncompatibilityInfo sets the flag again.
  bool ShouldNotifyAboutIncompatibility() const override { return !shownThisRun && state.ShouldShowIncompatibleView; }
  void MarkAsShown() override { shownThisRun = true; }

 private:
  const IncompatibilityState& state;
  bool shownThisRun = false;
};

// How the save game reaches its notices.
class UserSettingsProvider final : public IUserSettingsProvider {
 public:
  UserSettingsProvider(IncompatibilityState& incompatibilityState, IUserSettingsProviderFlowFactory& flows,
                       IUserSettingsProviderViewControllersFactory& controllers)
      : incompatibilityState(incompatibilityState), flows(flows), controllers(controllers) {}

  // Despite its name it shows nothing and returns at once. It only records that the notice is due,
  // so it can be called where no view could be presented.
  void ShowIncompatibilityInfo(std::optional<std::string> minCompatibleVersion) override {
    // The whole state is replaced, not merged: a call with 2.0 followed by one without a version
    // leaves the flag set but no minimum.
    incompatibilityState = {.ShouldShowIncompatibleView = true, .MinRequiredVersion = std::move(minCompatibleVersion)};
  }
  Routine ShowApplicationQuitView() override;
  // The tables are taken by value and moved on into the flow, so the caller's own tables may
  // change while the player is still deciding.
  Routine ChooseUserSettingsForUserSwitch(Hashtable localPrivateSettings, Hashtable remotePrivateSettings,
                                          EnumeratorResult<LoginPickResult> result) override;

 private:
  // Written here and read by others, so it has to be the one object they share, not a copy.
  IncompatibilityState& incompatibilityState;
  IUserSettingsProviderFlowFactory& flows;
  IUserSettingsProviderViewControllersFactory& controllers;
};

}  // namespace tobrin::playerdata
