#include <locale>

#include <gmock/gmock.h>

#include "accounts/account/account_system.h"
#include "ads/interstitial/interstitial_presenter.h"
#include "analytics/client/quorvel_analytics.h"
#include "app/game.h"
#include "core/random/random_helper.h"
#include "engine/scene/scene.h"
#include "engine/system/application.h"
#include "events/leaderboards/leaderboard_manager.h"
#include "events/tournament/tournament_manager.h"
#include "features/dailyquests/daily_quest_manager.h"
#include "features/presents/presents_manager.h"
#include "features/social/social_popups.h"
#include "features/vip/vip_manager.h"
#include "fixtures/base/fixtures.h"
#include "level/analytics/game_analytics.h"
#include "level/flow/hot_streak.h"
#include "level/flow/level_records.h"
#include "level/game/special_continue.h"
#include "level/gates/gate_views.h"
#include "level/screens/level_result_views.h"
#include "level/session/level_session.h"
#include "level/session/presents.h"
#include "map/views/map_view.h"
#include "platform/session/game_session_manager.h"
#include "platform/storage/player_prefs.h"
#include "platform/support/user_support_view_controller.h"
#include "playerdata/settings/user_settings_client_manager.h"
#include "progression/main/main_progression.h"
#include "progression/release/level_release.h"
#include "puzzle/game_events.h"
#include "shop/lives/tournament_lives.h"
#include "shop/shop/vip_club.h"
#include "social/app_requests/friend_selection.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::app {
namespace {

// The real game, booted over a fresh data folder. What a boot builds lives for the process, so each test boots in a
// process of its own.
struct BootedGame {
  BootedGame() {
    boot = StartGame({.dataFolder = data.path});
    for (int frame = 0; frame < 4; ++frame) Scene::Current().Step();
  }
  ~BootedGame() { Application::Shutdown(); }
  BootedGame(const BootedGame&) = delete;
  BootedGame& operator=(const BootedGame&) = delete;

  static void StepFrames(int frames) {
    for (int frame = 0; frame < frames; ++frame) Scene::Current().Step();
  }

  const TemporaryFolder data;
  Ref<BootBase> boot;
};

// The special continue comes on the second loss in a row of a level that is not yet won, from the level at which the
// piece painter, its bonus, unlocks.
TEST(BootedGame, TheSpecialContinueIsOfferedFromThePiecePaintersLevelOn) {
  InItsOwnProcess([] {
    const BootedGame game;
    ASSERT_EQ(game.boot->State(), BootState::Completed) << game.boot->FailureMessage();
    auto& specialContinue = ManagerRepository::Get<level::SpecialContinueManager>();
    auto& session = ManagerRepository::Get<level::LevelSession>();
    const auto main = ManagerRepository::Get<progression::IMainProgression>().GetDatabase();
    const auto offeredAt = [&](int human, int earlierLosses) {
      level::LevelFlowParameters parameters;
      parameters.levelIndex = human - 1;
      parameters.levelProxy = main->GetLevel(parameters.levelIndex);
      parameters.levelType = level::LevelType::Normal;
      session.LevelId = parameters.levelIndex;
      QuorvelPlayerPrefs::SetInt(level::LevelSession::kLastFailedLevelId, parameters.levelIndex);
      QuorvelPlayerPrefs::SetInt(level::LevelSession::kFailsForSameLevel, earlierLosses);
      return specialContinue.IsAvailable(parameters);
    };
    EXPECT_FALSE(offeredAt(12, 1));  // before the piece painter
    EXPECT_FALSE(offeredAt(13, 0));  // the first loss
    EXPECT_TRUE(offeredAt(13, 1));   // the first eligible loss on a device always gets it
  });
}

// A level release that is taken into use makes the pooled map load afresh next time, with the released levels.
TEST(BootedGame, ALevelReleaseTakesTheMapOutOfItsPool) {
  InItsOwnProcess([] {
    const BootedGame game;
    ASSERT_EQ(game.boot->State(), BootState::Completed) << game.boot->FailureMessage();
    auto& viewManager = views::UIViewManager::Instance();
    viewManager.ShowView<map::MapView>();
    BootedGame::StepFrames(5);
    ASSERT_TRUE(viewManager.HasViewInStaticPool(typeid(map::MapView)));

    ManagerRepository::Get<progression::ILevelReleaseFeatureActivation>().FeatureActivatedEvent().Raise(nullptr);
    EXPECT_TRUE(viewManager.HasViewInStaticPool(typeid(map::MapView)));  // the map on screen stays
    viewManager.CloseAll();
    BootedGame::StepFrames(30);
    EXPECT_FALSE(viewManager.HasViewInStaticPool(typeid(map::MapView)));
  });
}

// What other folders look up by its interface is published under it, and is the object that the boot registered under
// its class: the event bus, the analytics, the save game, the game sessions, the interstitials, and the account
// (signed out while there is no sign-in), which the lives ask whether the player is signed in.
TEST(BootedGame, WhatOtherFoldersLookUpIsPublishedUnderItsInterface) {
  InItsOwnProcess([] {
    const BootedGame game;
    ASSERT_EQ(game.boot->State(), BootState::Completed) << game.boot->FailureMessage();
    EXPECT_EQ(&ManagerRepository::Get<puzzle::GameEventManager>(), &puzzle::GameEventManager::Instance());
    EXPECT_EQ(&ManagerRepository::Get<IAnalytics>(), &analytics::QuorvelAnalytics::Instance());
    EXPECT_EQ(&ManagerRepository::Get<playerdata::IUserSettings>(),
              ManagerRepository::Find<playerdata::UserSettingsClientManager>());
    EXPECT_EQ(&ManagerRepository::Get<IGameSessionManager>(), ManagerRepository::Find<GameSessionManager>());
    EXPECT_EQ(&ManagerRepository::Get<ads::IInterstitialPresenter>(),
              ManagerRepository::Find<ads::InterstitialPresenter>());
    const accounts::IAccount& account = ManagerRepository::Get<accounts::IAccount>();
    EXPECT_NE(dynamic_cast<const accounts::Account*>(&account), nullptr);
    EXPECT_FALSE(account.IsUserLoggedIn());
  });
}

// A folder of play reaches a higher module through an interface of its own, which the boot registers for that module:
// the very object that is registered under its class, so that both see one state.
TEST(BootedGame, WhatLowerFoldersOfPlayAskOfHigherOnesIsTheHigherModuleItself) {
  InItsOwnProcess([] {
    const BootedGame game;
    ASSERT_EQ(game.boot->State(), BootState::Completed) << game.boot->FailureMessage();
    auto* tournament = ManagerRepository::Find<events::TournamentManager>();
    ASSERT_NE(tournament, nullptr);
    EXPECT_EQ(ManagerRepository::Find<shop::ITournamentLives>(), tournament);
    EXPECT_EQ(ManagerRepository::Find<progression::ITournamentLevelProgress>(), tournament);
    EXPECT_EQ(ManagerRepository::Find<shop::IVipClub>(), ManagerRepository::Find<features::VipManager>());
    EXPECT_EQ(ManagerRepository::Find<level::IPresents>(), ManagerRepository::Find<features::PresentsManager>());
    EXPECT_EQ(ManagerRepository::Find<level::IDailyQuestPlay>(),
              ManagerRepository::Find<features::DailyQuestManager>());
    EXPECT_EQ(ManagerRepository::Find<level::ILevelLeaderboards>(),
              ManagerRepository::Find<events::LeaderboardManager>());
    EXPECT_EQ(ManagerRepository::Find<level::IPlayWithFriendsInvitation>(),
              ManagerRepository::Get<features::FacebookNotificationManager>().playWithFriends.get());
    EXPECT_TRUE(ManagerRepository::Has<level::IHotStreak>());
    EXPECT_TRUE(ManagerRepository::Has<level::ILevelRushProgress>());
    EXPECT_TRUE(ManagerRepository::Has<level::IGateCelebration>());
    EXPECT_TRUE(ManagerRepository::Has<social::IFriendSelection>());
    EXPECT_TRUE(ManagerRepository::Has<platform::IUserSupportViewControllerFactory>());
  });
}

TEST(BootedGame, NumbersReadAlikeEverywhereAndCompetitorsHaveFacesFromTheStart) {
  InItsOwnProcess([] {
    const BootedGame game;
    ASSERT_EQ(game.boot->State(), BootState::Completed) << game.boot->FailureMessage();
    EXPECT_EQ(std::locale().name(), "C");
    for (int seed = 0; seed < 3; ++seed) EXPECT_NE(core::RandomHelper::RandomPortrait(seed), nullptr) << seed;
  });
}

}  // namespace
}  // namespace tobrin::app
