/*
 * Holds one fixed set of popup class names against two things a boot of the real game yields: the
 * entries of the shipped popup configuration and the popups registered with the manager. Both
 * tests boot in a process of their own through the same helper, which steps a few frames before
 * anything is read. The first compares names and entries in both directions. The second looks up
 * what is registered in the same set, so a registered popup is tied to its entry through that set,
 * and then drives two whole popup runs to their end.
 */
#include <set>
#include <string>

#include <gmock/gmock.h>

#include "app/game.h"
#include "boot/fibers/fiber.h"
#include "engine/scene/scene.h"
#include "engine/system/application.h"
#include "fixtures/base/fixtures.h"
#include "map/popups/map_popup_manager.h"
#include "map/popups/player_consent_popup.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/session/game_session_manager.h"

namespace tobrin::app {
namespace {

// Every popup class of the game, those of modules still to come included: each must find its entry on the day its
// module registers it, or no popup run starts.
const std::set<std::string> kGamePopupClasses = {"BoostManager",
                                                 "BoostManagerSessionStartPopup",
                                                 "DailyQuestManager",
                                                 "DailyQuestUnlockedSessionStartPopup",
                                                 "LastLevelCompletedManager",
                                                 "LiveVersionUpdateManager",
                                                 "LivesManager",
                                                 "PresentsManager",
                                                 "TournamentManager",
                                                 "TournamentManagerSessionStartPopup",
                                                 "VipReminderPopup",
                                                 "VipUnlockedPopup",
                                                 "VipUnlockedSessionStartPopup",
                                                 "WhatsNewManager",
                                                 "VisualDeferredPurchasesPopup",
                                                 "PlayerConsentPopup",
                                                 "PlayWithFriendsManager",
                                                 "SendLivesToFriendsManager",
                                                 "SurveyNormalPopup",
                                                 "XperiaGiftPopupManager",
                                                 "SpecialOfferNewOfferPopup",
                                                 "SpecialOfferStartSessionPopup",
                                                 "ReengagementRewardPopup",
                                                 "PiggyBankFreeOpenPopup",
                                                 "PiggyBankTutorialPopup",
                                                 "HotStreakProgressPopup",
                                                 "HotStreakSessionPopup",
                                                 "HotStreakStartPopup",
                                                 "MainMapHardLevelsCompletedPopup",
                                                 "MainMapHardLevelsExpiredPopup",
                                                 "MainMapHardLevelsReachedPopup",
                                                 "MainMapHardLevelsReminderPopup",
                                                 "UserSupportNewMessagesPopup",
                                                 "LevelRushEndedPopup",
                                                 "LevelRushLocalStartedPopup",
                                                 "LevelRushRewardPopup",
                                                 "LevelRushStartedPopup",
                                                 "LevelRushStartupPopup",
                                                 "StarTournamentEndedPopup",
                                                 "StarTournamentOldEndedPopup",
                                                 "StarTournamentStarsRewardPopup",
                                                 "StarTournamentStartSessionPopup",
                                                 "StarTournamentStartedPopup",
                                                 "LevelDashEndPopup",
                                                 "LevelDashPreviousEndPopup",
                                                 "LevelDashStartPopup",
                                                 "LevelDashStartSessionPopup",
                                                 "TreasureHuntEndPopup",
                                                 "TreasureHuntSessionStartPopup",
                                                 "TreasureHuntStartPopup",
                                                 "OneLifeChallengeEndPopup",
                                                 "OneLifeChallengeSessionStartPopup",
                                                 "OneLifeChallengeStartPopup"};

// The least a popup run needs from its surroundings: no progress to animate, and the configuration
// of the booted game, so the runs work on the same entries that the first test counts.
struct Provider final : map::IPopupManagerProvider {
  Routine AnimateProgress() override { return {}; }
  // Looked up afresh on each call. The provider holds no state of its own, so a new one can be
  // made for each run, but it can answer only while the configuration manager is there.
  std::shared_ptr<const map::PopupConfig> PopupConfig() const override {
    return ManagerRepository::Get<IConfigurationManager>().GetConfig<map::PopupConfig>();
  }
};

// The real game, booted over a fresh data folder, in a process of its own: what a boot builds lives for the process.
struct Booted {
  // The folder is a member and exists before this body runs, so its path is valid when the game
  // starts. The frames are stepped by hand because no loop runs here, and the tests read the
  // configuration and the registered popups straight afterwards: whatever they look at has to be
  // in place after these four frames.
  Booted() {
    boot = StartGame({.dataFolder = data.path});
    for (int frame = 0; frame < 4; ++frame) Scene::Current().Step();
  }
  // The body of a destructor runs before the members go, so the game shuts down while its data
  // folder still exists. After that the boot is released first and the folder last, the reverse of
  // their declaration.
  ~Booted() { Application::Shutdown(); }
  // A copy would shut the application down a second time.
  Booted(const Booted&) = delete;
  Booted& operator=(const Booted&) = delete;
  const TemporaryFolder data;
  Ref<BootBase> boot;
};

TEST(Booted, EveryPopupClassHasExactlyOneEntryInTheShippedPopupConfig) {
  InItsOwnProcess([] {
    const Booted game;
    const auto config = ManagerRepository::Get<IConfigurationManager>().GetConfig<map::PopupConfig>();
    // A multiset keeps duplicates. In a plain set a class with two entries would look the same as
    // a class with one.
    std::multiset<std::string> entries;
    for (const map::PopupConfigData& entry : config->PopupConfigDatas) entries.insert(entry.PopupClassName);
    // From the names to the entries: a class without an entry counts 0, one entered twice counts
    // 2, and both fail with the class name in the message.
    for (const std::string& name : kGamePopupClasses) EXPECT_EQ(entries.count(name), 1u) << name;
    // From the entries back to the names. A misspelt entry therefore fails twice, here as an
    // unknown popup and above as the missing entry of the class it was meant for.
    for (const std::string& name : entries) EXPECT_TRUE(kGamePopupClasses.contains(name)) << name << " is no popup";
    EXPECT_GT(config->MaxPopupSequence, 0);
  });
}

TEST(Booted, EveryRegisteredPopupFindsItsEntryAndARunGoesThrough) {
  InItsOwnProcess([] {
    const Booted game;
    const map::MapPopupManager& manager = map::MapPopupManager::Instance();
    // With no popup registered the loop below would pass without having checked anything, so the
    // test ends here in that case.
    ASSERT_FALSE(manager.PopupObjects().empty());
    std::multiset<std::string> registered;
    for (const auto& popup : manager.PopupObjects()) {
      // Checked in this direction alone: a registered popup must be in the set, but a name in the
      // set need not be registered, since the set also lists popups whose modules are still to
      // come.
      EXPECT_TRUE(kGamePopupClasses.contains(map::PopupClassName(*popup))) << map::PopupClassName(*popup);
      registered.insert(map::PopupClassName(*popup));
    }
    // The map registers the hard levels' popups from a builder of its own, once the hard levels are built.
    for (const char* name : {"MainMapHardLevelsCompletedPopup", "MainMapHardLevelsExpiredPopup",
                             "MainMapHardLevelsReachedPopup", "MainMapHardLevelsReminderPopup"}) {
      // Exactly one: 0 means that the map's builder has not run within the boot's frames, 2 that
      // it registered its popups twice.
      EXPECT_EQ(registered.count(name), 1u) << name;
    }
    // The consents' popup joins once the first consents have been answered.
    struct Presenter final : analytics::PlayerConsent::IPlayerConsentsPresenter {
      // Nothing is presented in this test; the popup merely needs a presenter to be constructed
      // with.
      Routine Show() override { return {}; }
    };
    // The popup is built by hand just to read its class name, because the loop over the registered
    // popups does not meet it before the consents are answered.
    EXPECT_TRUE(
        kGamePopupClasses.contains(map::PopupClassName(map::PlayerConsentPopup(std::make_shared<Presenter>()))));

    // The order matters: the first run follows the announcement of a new session, the second comes
    // later in that same session with nothing announced. Both have to end.
    for (const bool newSession : {true, false}) {
      if (newSession) ManagerRepository::Get<GameSessionManager>().NewSessionStarted.Raise();
      // This fiber is stepped by the call to StepUntilTerminated below and not by frames of the
      // scene, so a run has to reach its end without the scene moving on.
      boot::Fiber fiber(boot::FiberBucket::Manual);
      fiber.Start(map::MapPopupManager::Instance().Run(std::make_shared<Provider>(), false, 0));
      fiber.StepUntilTerminated();
      // The manager outlives both runs, so a flow still marked as running here would carry over
      // into the next one.
      EXPECT_FALSE(map::MapPopupManager::Instance().IsPopupFlowRunning());
      EXPECT_TRUE(map::MapPopupManager::Instance().popupResult()->shouldShowLevelStartView());
    }
  });
}

}  // namespace
}  // namespace tobrin::app
