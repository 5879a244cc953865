/*
 * Checks when a new play session is announced: after a long enough pause on a map, after an
 * update, or when the stored time cannot be read. The fixture fixes the wall clock, puts a fake
 * provider behind the manager and counts the announcements. Pauses are played by raising the focus
 * events around a jump of the clock.
 */
#include "platform/session/game_session_manager.h"

#include "base/date_time.h"
#include "engine/scene/scene.h"
#include "engine/system/application.h"
#include "fixtures/platform/fakes.h"
#include "platform/storage/player_prefs.h"
#include "sdk/activity/desktop_activity.h"

namespace tobrin {
namespace {

struct FakeSessionProvider : IGameSessionManagerProvider {
  std::shared_ptr<const GameSessionConfig> Configuration() const override {
    return std::make_shared<GameSessionConfig>(600);
  }
  bool IsOnAMap() const override { return onAMap; }
  bool onAMap = true;
};

struct GameSessions : testing::Test {
  GameSessions() {
    // Day and month differ, so the stored text shows that the day comes first: 5/3/2021. The
    // member initialisers have run before this line, so the manager is made before the clock is
    // set.
    WallClock::Set(DateTime(2021, 3, 5, 14, 7, 9, DateTimeKind::Utc));
    sdk::DesktopActivity::Install({});
  }
  ~GameSessions() override {
    sdk::NativeBridge::Install<sdk::ActivityPlugin>(nullptr);
    WallClock::Reset();
  }

  FreshPreferences freshPreferences;

  void LeaveFor(int seconds) {
    Application::OnFocus.Raise(false);
    WallClock::Advance(TimeSpan::FromSeconds(seconds));
    Application::OnFocus.Raise(true);
  }

  std::shared_ptr<FakeSessionProvider> provider = std::make_shared<FakeSessionProvider>();
  // The provider must be declared above the manager, which is created from it. The subscription
  // comes after both and is destroyed first.
  std::shared_ptr<GameSessionManager> manager = GameSessionManager::CreateInstance(provider);
  int sessions = 0;
  Subscription counting = manager->NewSessionStarted.Subscribe([this] { ++sessions; });
};

TEST_F(GameSessions, ALongPauseCountsOnlyOnAMap) {
  Scene::Current().Step();
  EXPECT_EQ(sessions, 1);
  EXPECT_EQ(QuorvelPlayerPrefs::GetString("DirectorLastMinimise"), "0:5/3/2021 14:07:09");

  // The limit of 600 is exclusive: a pause of exactly 600 seconds continues the session, and 601
  // starts a new one.
  LeaveFor(600);
  EXPECT_EQ(sessions, 1);
  LeaveFor(601);
  EXPECT_EQ(sessions, 2);
  provider->onAMap = false;
  LeaveFor(86400);
  EXPECT_EQ(sessions, 2);
}

TEST_F(GameSessions, AnUpdateOrADamagedTimeStartsOne) {
  Scene::Current().Step();
  const std::tuple<const char*, const char*, bool> kCases[] = {
      {"GameSessionManagerLastMinorVersion", "1.0.77", true},
      {"GameSessionManagerLastMinorVersion", "77.0.0", false},
      {"DirectorLastMinimise", "yesterday", true},
  };
  for (const auto& [key, value, starts] : kCases) {
    // The manager is shared by the cases, so the count starts again for each.
    sessions = 0;
    QuorvelPlayerPrefs::SetString(key, value);
    manager->CheckNewSession();
    EXPECT_EQ(sessions, starts ? 1 : 0) << value;
  }
}

TEST_F(GameSessions, EachRecipientConsumesItsOwn) {
  EXPECT_FALSE(manager->HasPendingSessionForRecipient(this));
  manager->StartNewSession();
  manager->ConsumeSessionForRecipient(this);
  EXPECT_FALSE(manager->HasPendingSessionForRecipient(this));
  // Recipients are told apart by their address; the address of the counter serves as a second one
  // that has consumed nothing.
  EXPECT_TRUE(manager->HasPendingSessionForRecipient(&sessions));
  manager->StartNewSession();
  EXPECT_TRUE(manager->HasPendingSessionForRecipient(this));
}

}  // namespace
}  // namespace tobrin
