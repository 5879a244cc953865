#include "level/screens/settings_view.h"

#include <gmock/gmock.h>

#include "accounts/account/account.h"
#include "accounts/authentication/account_views.h"
#include "accounts/authentication/authentication.h"
#include "analytics/privacy/age_info.h"
#include "boot/managers/manager_repository.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/input/box_collider.h"
#include "engine/system/application.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frame_fixture.h"
#include "fixtures/level/level_screens.h"
#include "fixtures/platform/fakes.h"
#include "level/screens/vip_info_view.h"
#include "level/types.h"
#include "platform/constants/constants.h"
#include "platform/device/system_info_helper.h"
#include "platform/sound/game_music_manager.h"
#include "platform/storage/player_prefs.h"
#include "progression/levels/level_database_collection.h"
#include "progression/main/main_level_database.h"
#include "puzzle/types.h"
#include "ui/controls/animated_button.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/localization/localization_system.h"
#include "views/types.h"

namespace tobrin::level {
namespace {

// The login state is a plain flag: changing it tells nobody, so a test that wants listeners to
// hear of it raises LoggedIn itself.
struct Account final : accounts::IAccount {
  bool HasValidCloudDevice() const override { return true; }
  std::optional<std::string> CloudDeviceCountryCode() const override { return std::nullopt; }
  bool IsUserLoggedIn() const override { return loggedIn; }
  bool loggedIn = false;
};

// Signs the account in or out at once, as a login flow that the player finished would.
struct Authentication final : accounts::IAuthenticationControllerFactory, accounts::IAuthenticationController {
  explicit Authentication(Account& account) : account(account) {}
  std::shared_ptr<accounts::IAuthenticationController> CreateAuthenticationController() override {
    // Points at this object without owning it, so releasing the controller deletes nothing. The
    // factory has to outlive whoever holds the controller.
    return {std::shared_ptr<void>(), this};
  }
  // The flow below needs no view of its own, so there are no view controllers to give.
  std::shared_ptr<accounts::ILoginViewController> CreateLoginViewController() override { return nullptr; }
  std::shared_ptr<accounts::ILogoutViewController> CreateLogoutViewController() override { return nullptr; }
  std::shared_ptr<accounts::IInfoViewController> CreateInfoViewController() override { return nullptr; }
  std::shared_ptr<accounts::IAuthenticationResultViewController> CreateAuthenticationResultViewController() override {
    return nullptr;
  }
  Routine AuthenticateBasedOnLoginState(EnumeratorResult<accounts::AuthenticationResult> result) override {
    return Run(&account, result);
  }
  // Static, so the running routine keeps its own copies of the account pointer and the result and
  // does not touch the controller. The account itself has to live until the routine ends.
  static Routine Run(Account* account, EnumeratorResult<accounts::AuthenticationResult> result) {
    // Counted before the first wait, so runs tells how many flows have begun, not how many have
    // ended.
    ++runs;
    // Puts the outcome a frame later, which leaves a test time to destroy the view while the flow
    // is still under way.
    co_yield kNextFrame;
    // Flips the state first and then reports the new one: an account that was signed in gives
    // Logout, one that was signed out gives Login.
    account->loggedIn = !account->loggedIn;
    result.Set({.Type = account->loggedIn ? accounts::AuthenticationType::Login : accounts::AuthenticationType::Logout,
                .Succeeded = true,
                .ExternalAccountType = "apple"});
  }
  Account& account;
  // Shared by all instances because Run has none, and never cleared by itself: a test sets it to 0
  // before it counts.
  static inline int runs = 0;
};

struct AccountPopup final : Object, accounts::IAccountViewPopup {
  void ShowFacebookButton() override {}
  void ShowAppleButton() override {}
  void Close() override {}
};

// Counts the account popups that the settings open.
struct AccountViews final : accounts::IAccountViewFactory {
  Ref<accounts::IAccountViewPopup> CreateMyAccountView() override {
    ++opened;
    // Each call hands out the same popup, which the factory keeps alive; only opened tells the
    // calls apart.
    return Ref<accounts::IAccountViewPopup>(popup.get());
  }
  Ref<accounts::IDeleteAccountConfirmationView> CreateDeleteAccountConfirmationView() override { return nullptr; }
  Ref<accounts::IDeleteAccountResultView> CreateDeleteAccountResultView() override { return nullptr; }
  std::shared_ptr<AccountPopup> popup = std::make_shared<AccountPopup>();
  int opened = 0;
};

// Answers with the one main database whichever map is asked for, so a test can change it through
// main and see the change in the label.
struct Databases final : progression::ILevelDatabaseCollection {
  void RegisterLevelDatabaseListener(const std::string&) override {}
  void UpdateLevelDatabasesIfAvailable() override {}
  std::shared_ptr<progression::LevelDatabase> GetLevelDatabase(const progression::MapIdentifier&) override {
    return main;
  }
  std::shared_ptr<progression::MainLevelDatabase> main = std::make_shared<progression::MainLevelDatabase>();
};

class Settings : public LevelScreensTest {
 protected:
  // The switches in the view act on the manager found in the repository, so the tests can read
  // their effect from music.
  Settings() { repository.Register(music); }

  template <class View>
  Ref<View> Open(std::string_view name) {
    const Ref<View> view = Resources::Require<Template>("Views/" + std::string(name))->Instantiate<View>();
    view->Owner().SetLocalPosition({320, 568, 0});
    // There is no view manager in these tests, so the call that prepares a view for showing is
    // made by hand, here without parameters.
    view->LoadedFromPool({});
    return view;
  }

  // The round sprite behind a switch shows its state: RoundGreen for on, RoundGrey for off.
  static std::string SpriteOf(const Ref<ui::AnimatedButton>& button) {
    return button->Owner().GetComponent<ui::UISprite>()->SpriteName();
  }

  // First made and last gone: each test starts from a new device's store.
  FreshPreferences freshPreferences;
  SaveGame game;
  ManagerRepository repository;
  std::shared_ptr<GameMusicManager> music = GameMusicManager::CreateInstance(SceneObject::Create("Boot"));
};

TEST_F(Settings, TheSwitchesTurnMusicAndSoundOffAndOnAndAreKeptOnTheDevice) {
  const Ref<SettingsView> view = Open<SettingsView>("SettingsView");
  EXPECT_EQ(SpriteOf(view->musicButton), "RoundGreen");
  EXPECT_EQ(SpriteOf(view->soundButton), "RoundGreen");

  view->MusicClicked();
  EXPECT_FALSE(music->MusicActive());
  EXPECT_TRUE(music->SoundEffectsActive());
  // The preference holds the opposite of the switch: music off is stored as true, music on as
  // false.
  EXPECT_TRUE(QuorvelPlayerPrefs::GetBool("disable_music"));
  EXPECT_EQ(SpriteOf(view->musicButton), "RoundGrey");
  EXPECT_EQ(SpriteOf(view->soundButton), "RoundGreen");

  view->SoundClicked();
  EXPECT_FALSE(music->SoundEffectsActive());
  EXPECT_TRUE(QuorvelPlayerPrefs::GetBool("disable_sound"));
  EXPECT_EQ(SpriteOf(view->soundButton), "RoundGrey");

  // The next showing, like the next run, starts from what was stored.
  const Ref<SettingsView> again = Open<SettingsView>("SettingsView");
  EXPECT_EQ(SpriteOf(again->musicButton), "RoundGrey");
  // The same handler switches both ways: this view opened with the music off, so the click turns
  // it on.
  again->MusicClicked();
  EXPECT_TRUE(music->MusicActive());
  EXPECT_FALSE(QuorvelPlayerPrefs::GetBool("disable_music"));
  EXPECT_EQ(SpriteOf(again->musicButton), "RoundGreen");
}

TEST_F(Settings, WithoutAccountsSupportOrNewsTheirButtonsStayHidden) {
  const Ref<SettingsView> view = Open<SettingsView>("SettingsView");
  EXPECT_FALSE(view->signInButton->IsActiveSelf());
  EXPECT_FALSE(view->myAccountButton->IsActiveSelf());
  EXPECT_FALSE(view->helpButton->IsActiveSelf());
  // The news view comes with the features' types, which the settings' template needs for its badges.
  EXPECT_TRUE(view->whatsNewButton->IsActiveSelf());
  view->ButtonSocialLoginClicked();  // nothing to sign in with: nothing happens
  view->MyAccountClicked();
  view->HelpClicked();
  // Gives a flow that one of the clicks might have started the frames to show itself.
  Step(2);
  view->BackClicked();
  view->ButtonCloseClicked();
  // Leaving by the back button or the close button gives 0.
  EXPECT_EQ(view->ClosingResult().As<int>(), 0);
}

TEST_F(Settings, TheAccountButtonsFollowTheAccountWhileTheViewIsOpen) {
  const auto account = std::make_shared<Account>();
  const auto authentication = std::make_shared<Authentication>(*account);
  const auto accountViews = std::make_shared<AccountViews>();
  // Registered before the view opens. In the test above, where the repository has no account, both
  // account buttons stay hidden.
  repository.Register<accounts::IAccount>(account);
  repository.Register<accounts::IAuthenticationControllerFactory>(authentication);
  repository.Register(
      std::make_shared<accounts::AccountViewControllerFactory>(accountViews, *account, *authentication));

  const Ref<SettingsView> view = Open<SettingsView>("SettingsView");
  EXPECT_TRUE(view->signInButton->IsActiveSelf());
  EXPECT_FALSE(view->myAccountButton->IsActiveSelf());

  // Signed in on another screen.
  account->loggedIn = true;
  // The flag alone changes nothing on the open view; this event is what makes it swap the two
  // buttons.
  account->LoggedIn.Raise();
  EXPECT_FALSE(view->signInButton->IsActiveSelf());
  EXPECT_TRUE(view->myAccountButton->IsActiveSelf());
  view->MyAccountClicked();
  EXPECT_EQ(accountViews->opened, 1);

  // The button's own flow signs out; the buttons follow once it has ended.
  Authentication::runs = 0;
  view->ButtonSocialLoginClicked();
  // The flow waits one frame before it signs out, and the view can only follow after that, so more
  // than one step is needed.
  Step(3);
  EXPECT_EQ(Authentication::runs, 1);
  EXPECT_FALSE(account->loggedIn);
  // The flow raises no account event, so the buttons have changed because the view itself saw the
  // flow end.
  EXPECT_TRUE(view->signInButton->IsActiveSelf());
  EXPECT_FALSE(view->myAccountButton->IsActiveSelf());

  // A sign-in that ends after the view has gone changes nothing on it.
  view->ButtonSocialLoginClicked();
  // The flow has begun but not ended when its view goes.
  view->Owner().Destroy();
  Step(3);
  EXPECT_EQ(Authentication::runs, 2);
  // The flow still ran to its end and signed the account in, although nobody was left to show it.
  EXPECT_TRUE(account->loggedIn);
  // No expectation follows: the point is that raising the event gets through after the view that
  // listened has been destroyed.
  account->LoggedIn.Raise();
}

// The small buttons of the legal pages too: every button of the settings is at least the touch size.
TEST_F(Settings, EveryButtonHasTheTouchSize) {
  const Ref<SettingsView> view = Open<SettingsView>("SettingsView");
  Step();
  const auto buttons = view->Owner().GetComponentsInChildren<BoxCollider>();
  // Without a least number, a template that lost its buttons would pass, as the loop would have
  // nothing to check.
  ASSERT_GE(buttons.size(), 6u);
  for (const Ref<BoxCollider>& button : buttons) {
    // Names the button's path in a failure, since the sizes alone would not tell which one is too
    // small.
    SCOPED_TRACE(button->Owner().Path());
    EXPECT_GE(button->size.x, 88);
    EXPECT_GE(button->size.y, 88);
  }
}

TEST_F(Settings, TheLabelsNameTheVersionTheConfigurationAndTheLevelDatabase) {
  const auto configuration = std::make_shared<FakeConfiguration>();
  repository.Register<IConfigurationManager>(configuration);
  const auto databases = std::make_shared<Databases>();
  repository.Register<progression::ILevelDatabaseCollection>(databases);

  const Ref<SettingsView> view = Open<SettingsView>("SettingsView");
  EXPECT_EQ(view->versionLabel->Text(),
            "Version " + SystemInfoHelper::BundleShortVersion() + "-" + SystemInfoHelper::BundleVersion());
  EXPECT_EQ(view->configVersionLabel->Text(), "Config v0");
  // The main database has no bundle information yet, so the name is put together from the platform
  // and the app's bundle version.
  EXPECT_EQ(view->levelDatabaseLabel->Text(),
            "LevelDatabase-android-" + SystemInfoHelper::BundleVersion() + ".assetbundle");

  databases->main->SetAssetBundleInfo(
      cloud::AssetBundleInfo{.Url = "https://cdn.example/bundles/Main-leveldatabase-7.zip",
                             .Filename = "LevelDatabase-android-7.assetbundle"});
  // With bundle information the text is the file name, followed in brackets by the last part of
  // the address from its final slash on. The text is asked for directly, so the view need not be
  // opened again.
  EXPECT_EQ(SettingsView::LevelDatabaseText(), "LevelDatabase-android-7.assetbundle (/Main-leveldatabase-7.zip)");
}

TEST_F(Settings, TheVipPriceIsADashWithoutTheStoreAndTheButtonsCloseWithTheChoice) {
  const Ref<VIPInfoView> view = Open<VIPInfoView>("VIPInfoView");
  // Nothing in this test provides a store, so there is no price to show.
  EXPECT_EQ(view->price->Text(), "-");
  view->ButtonBuyClicked();
  view->Dismiss();
  // The first choice stands: 1 from the buy button is not overwritten by the Dismiss after it,
  // while Dismiss alone gives 0 below.
  EXPECT_EQ(view->ClosingResult().As<int>(), 1);
  const Ref<VIPInfoView> other = Open<VIPInfoView>("VIPInfoView");
  other->Dismiss();
  EXPECT_EQ(other->ClosingResult().As<int>(), 0);
}

TEST_F(Settings, TheLegalPagesAreTheConfiguredOnesOrElseTheStudios) {
  const auto configuration = std::make_shared<FakeConfiguration>();
  repository.Register<IConfigurationManager>(configuration);
  std::vector<std::string> opened;
  // Collects the addresses in the order in which the pages are asked for, which the comparison at
  // the end relies on.
  const Subscription listening = Application::OnOpenURL.Subscribe([&](std::string url) { opened.push_back(url); });
  const Ref<SettingsView> view = Open<SettingsView>("SettingsView");
  const Ref<VashtorURL> links = view->Owner().GetComponentInChildren<VashtorURL>();
  ASSERT_TRUE(links);

  // No pages are configured yet, so this press and the next fall back to those under CLOUD_URL.
  links->OnInformationVashtor();
  links->OnPrivacyVashtor();
  // Only the terms get an address, so the privacy page still falls back: each page is chosen by
  // itself. The same links object gives a new answer, so the configuration is read at the press
  // and not when the view opens.
  configuration->SetConfig(analytics::AgeInfo::AgeInfoConfig{.TermsOfServiceURL = "https://example.org/terms"});
  links->OnInformationVashtor();
  links->OnPrivacyVashtor();
  EXPECT_THAT(opened, testing::ElementsAre(Constants::CLOUD_URL + "/legal/tos.html",
                                           Constants::CLOUD_URL + "/legal/privacy.html", "https://example.org/terms",
                                           Constants::CLOUD_URL + "/legal/privacy.html"));
}

}  // namespace
}  // namespace tobrin::level
