/*
 * Shows the player's settings and routes each button to the manager or view that handles it.
 * Managers, factories and some view types are looked up when needed and may be absent; the
 * matching button is then hidden or its press does nothing. UpdateUI is the single place that
 * redraws switches and account buttons, and it runs on load, after each switch press, and when a
 * login or logout is reported. The login handlers added on load are removed as the view
 * disappears.
 */
#include "level/screens/settings_view.h"

#include "accounts/account/account.h"
#include "accounts/authentication/account_views.h"
#include "accounts/authentication/authentication.h"
#include "base/error.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "base/type_registry.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "level/title/intro_view.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/device/system_info_helper.h"
#include "platform/sound/game_music_manager.h"
#include "platform/support/user_support_view_controller.h"
#include "progression/levels/level_database_collection.h"
#include "ui/common/shown.h"
#include "ui/controls/animated_button.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"
#include "views/manager/landscape_placement.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::level {
namespace {

#ifdef NDEBUG
// One flag for the whole program: off by default when NDEBUG is defined, on otherwise, and changed
// at run time through OfferDeveloperScreen.
bool developerScreenOffered = false;
#else
bool developerScreenOffered = true;
#endif

// The news popup and the developer's screen belong to modules that this build may lack.
const Type* ViewTypeNamed(std::string_view name) {
  // An unknown name arrives here as an Error. Turning it into null lets the callers use one test
  // both for showing the button and for opening the view.
  try {
    return TypeRegistry::Global().Find(name);
  } catch (const Error&) {
    return nullptr;
  }
}

const Type* WhatsNewViewType() { return ViewTypeNamed("WhatsNewView"); }

// The flag is tested before the lookup, so a screen that is not offered counts as missing even if
// its type is registered.
const Type* DeveloperViewType() { return developerScreenOffered ? ViewTypeNamed("DeveloperView") : nullptr; }

}  // namespace

void SettingsView::Describe(TypeBuilder<SettingsView>& type) {
  using T = SettingsView;
  type.Base<views::UIView>()
      .FullName("TobrinNomwick.SettingsView")
      .Field("musicButton", &T::musicButton)
      .Field("soundButton", &T::soundButton)
      .Field("helpButton", &T::helpButton)
      .Field("spriteNameForOn", &T::spriteNameForOn)
      .Field("spriteNameForOff", &T::spriteNameForOff)
      .Field("versionLabel", &T::versionLabel)
      .Field("configVersionLabel", &T::configVersionLabel)
      .Field("levelDatabaseLabel", &T::levelDatabaseLabel)
      .Field("signInButton", &T::signInButton)
      .Field("myAccountButton", &T::myAccountButton)
      .Field("whatsNewButton", &T::whatsNewButton)
      .Field("developerButton", &T::developerButton)
      .Handler("MusicClicked", &T::MusicClicked)
      .Handler("SoundClicked", &T::SoundClicked)
      .Handler("ButtonSocialLoginClicked", &T::ButtonSocialLoginClicked)
      .Handler("MyAccountClicked", &T::MyAccountClicked)
      .Handler("HelpClicked", &T::HelpClicked)
      .Handler("WhatsNewClicked", &T::WhatsNewClicked)
      .Handler("DeveloperClicked", &T::DeveloperClicked)
      .Handler("ToStartScreen", &T::ToStartScreen)
      .Handler("ButtonCloseClicked", &T::ButtonCloseClicked)
      .Handler("BackClicked", &T::BackClicked);
}

void SettingsView::ViewLoad(const views::ViewParameters&) {
  UpdateUI();
  versionLabel->SetText(VersionText());
  configVersionLabel->SetText(ConfigVersionText());
  if (auto* account = ManagerRepository::Find<accounts::IAccount>()) {
    // These handlers point at this view. Each Add needs its matching Remove in ViewWillDisappear,
    // or a later login would call into a view that has gone.
    account->LoggedIn.Add(this, &SettingsView::UpdateUI);
    account->LoggedOut.Add(this, &SettingsView::UpdateUI);
  }
  levelDatabaseLabel->SetText(LevelDatabaseText());
  // Visibility of these three buttons is settled once, at load; UpdateUI does not revisit it.
  SetShown(helpButton, ManagerRepository::Find<platform::IUserSupportViewControllerFactory>() != nullptr);
  SetShown(whatsNewButton, WhatsNewViewType() != nullptr);
  SetShown(developerButton, DeveloperViewType() != nullptr);
  views::PlaceForScreen(Owner());
}

void SettingsView::ScreenSizeChanged() { views::PlaceForScreen(Owner()); }

void SettingsView::ViewWillDisappear() {
  if (auto* account = ManagerRepository::Find<accounts::IAccount>()) {
    account->LoggedIn.Remove(this, &SettingsView::UpdateUI);
    account->LoggedOut.Remove(this, &SettingsView::UpdateUI);
  }
}

void SettingsView::OnUpdate() {
  // A closing view ignores the key, and the manager's instance is checked first because it is used
  // on the next line. The view's layer goes into the query, which decides whether the key is
  // available to this view.
  if (IsClosing() || !UIViewManager::HasInstance()) return;
  if (UIViewManager::Instance().IsEscapeKeyDownAndAvailable(Owner().Layer())) BackClicked();
}

void SettingsView::UpdateUI() {
  if (!musicButton) return;  // a sign-in that ends after the view has gone
  // Without a music manager the switches keep the sprites they have, while the account buttons are
  // still brought up to date.
  if (const auto* music = ManagerRepository::Find<GameMusicManager>()) {
    SetSwitch(musicButton, music->MusicActive());
    SetSwitch(soundButton, music->SoundEffectsActive());
  }
  SetLoggingButtonTitle();
}

void SettingsView::SetSwitch(const Ref<ui::AnimatedButton>& button, bool on) const {
  // The sprite is looked for on the button's own object; a button without one there is left
  // unchanged.
  if (const Ref<ui::UISprite> sprite = button->Owner().GetComponent<ui::UISprite>())
    sprite->SetSpriteName(on ? spriteNameForOn : spriteNameForOff);
}

// A button whose flow the build lacks stays hidden.
void SettingsView::SetLoggingButtonTitle() {
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  // A missing account manager counts as logged out, so the sign-in button can still appear if its
  // factory exists. The two buttons exclude each other, and both are hidden when the factory for
  // the current state is absent.
  const bool loggedIn = account && account->IsUserLoggedIn();
  SetShown(myAccountButton, loggedIn && ManagerRepository::Find<accounts::AccountViewControllerFactory>());
  SetShown(signInButton, !loggedIn && ManagerRepository::Find<accounts::IAuthenticationControllerFactory>());
}

// The switch is redrawn from the manager's state after the change, not from the value requested,
// so it shows what the manager actually reports.
void SettingsView::MusicClicked() {
  if (auto* music = ManagerRepository::Find<GameMusicManager>()) music->SetMusicActive(!music->MusicActive());
  UpdateUI();
}

void SettingsView::SoundClicked() {
  if (auto* music = ManagerRepository::Find<GameMusicManager>())
    music->SetSoundEffectsActive(!music->SoundEffectsActive());
  UpdateUI();
}

// The routine is run by the shared fiber pool and can outlast this view, which is why UpdateUI
// tests musicButton before touching anything.
void SettingsView::ButtonSocialLoginClicked() { FiberCtrl::Pool().Run(DoSocialLogin()); }

Routine SettingsView::DoSocialLogin() {
  auto* factory = ManagerRepository::Find<accounts::IAuthenticationControllerFactory>();
  if (!factory) co_return;
  // The routine holds the controller in a local of its own, which keeps it alive across the yield
  // until authentication has ended.
  const std::shared_ptr<accounts::IAuthenticationController> controller = factory->CreateAuthenticationController();
  EnumeratorResult<accounts::AuthenticationResult> result;
  co_yield controller->AuthenticateBasedOnLoginState(result);
  // The result itself is not examined: success, failure and cancelling all end in a redraw based
  // on the account's login state.
  UpdateUI();
}

void SettingsView::MyAccountClicked() { OpenAccountView(); }

void SettingsView::OpenAccountView() {
  if (auto* factory = ManagerRepository::Find<accounts::AccountViewControllerFactory>())
    factory->CreateAccountViewController()->Initialize();
}

void SettingsView::HelpClicked() { ShowUserSupportView(); }

void SettingsView::ShowUserSupportView() {
  if (auto* factory = ManagerRepository::Find<platform::IUserSupportViewControllerFactory>())
    factory->CreateConversationViewController()->ShowView();
}

void SettingsView::WhatsNewClicked() {
  // The view is opened by its type id, so this code needs no header from the module that defines
  // it. The type is looked up again at each press.
  if (const Type* whatsNew = WhatsNewViewType()) UIViewManager::Instance().ShowView(whatsNew->id);
}

void SettingsView::DeveloperClicked() {
  if (const Type* developer = DeveloperViewType()) UIViewManager::Instance().ShowView(developer->id);
}

// A settings view that is already open keeps its button as loaded, but DeveloperClicked checks the
// flag again, so withdrawing the offer takes effect at once for presses.
void SettingsView::OfferDeveloperScreen(bool offered) { developerScreenOffered = offered; }

void SettingsView::ToStartScreen() { UIViewManager::Instance().FadeAndSwitchView<IntroView>(); }

void SettingsView::CloseOnce() {
  // The close button and the escape key both end here, and the test keeps a second request from
  // closing a view that is already on its way out.
  if (!IsClosing()) Close(0);
}

void SettingsView::ButtonCloseClicked() { CloseOnce(); }
void SettingsView::BackClicked() { CloseOnce(); }

std::string SettingsView::VersionText() {
  return Format(views::L::Get("Version {0}-{1}"), SystemInfoHelper::BundleShortVersion(),
                SystemInfoHelper::BundleVersion());
}

std::string SettingsView::ConfigVersionText() {
  const auto* configuration = ManagerRepository::Find<IConfigurationManager>();
  // Version 0 is shown when there is no configuration manager.
  return Format(views::L::Get("Config v{0}"), configuration ? configuration->GetVersion() : 0);
}

std::string SettingsView::LevelDatabaseText() {
  auto* collection = ManagerRepository::Find<progression::ILevelDatabaseCollection>();
  const auto database = collection ? collection->GetLevelDatabase(progression::MapIdentifier::Main) : nullptr;
  // With no collection, or no main database in it, the label is left empty.
  if (!database) return {};
  std::string text = database->AssetBundleFilename();
  if (database->GetAssetBundleInfo()) {
    const std::string url = database->AssetBundleURL();
    const size_t slash = url.rfind('/');
    // The cut starts at the last slash and keeps it: a file name of main with the URL
    // store/maps/main_7.bin gives "main (/main_7.bin)". A URL without a slash is shown whole.
    text += " (" + (slash == std::string::npos ? url : url.substr(slash)) + ")";
  }
  return text;
}

}  // namespace tobrin::level
