/*
 * Opens the out-of-lives screen for a tournament level and for an ordinary one, and compares the
 * countdown and the broken heart. The tests change lives and flags on the manager, which the
 * fixture registers for the screen to find, and then rebuild the view through Timer. The clock is
 * fixed at the start and put back afterwards, so the countdown is exact.
 */
#include <gmock/gmock.h>

#include "boot/managers/manager_repository.h"
#include "events/tournament/tournament_manager.h"
#include "events/types.h"
#include "fixtures/cloud/fake_cloud.h"
#include "fixtures/events/tournament_celebrations.h"
#include "fixtures/shop/shop_views.h"
#include "playerdata/timing/time_stamp_manager.h"
#include "shop/lives/no_more_lives_view.h"
#include "shop/lives/tournament_lives.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"

namespace tobrin::events {
namespace {

// No test here joins a tournament, so the client can do with an account that has no cloud device.
struct Account final : accounts::IAccount {
  bool HasValidCloudDevice() const override { return false; }
  std::optional<std::string> CloudDeviceCountryCode() const override { return std::nullopt; }
};

// The out-of-lives screen of a tournament level counts down to the tournament's own next life.
struct TournamentLivesScreen : shop::ShopViewsFixture {
  TournamentLivesScreen() {
    static const bool registered = (RegisterEventsTypes(TypeRegistry::Global()), true);
    (void)registered;
    WallClock::Set(DateTime::FromUnixSeconds(1'800'000'000));
    configuration.SetConfig(TournamentConfig{});
    repository.Register(manager);
    repository.Register<shop::ITournamentLives>(manager);
    repository.Register<progression::ITournamentLevelProgress>(manager);
  }
  ~TournamentLivesScreen() override { WallClock::Reset(); }

  // Builds a new view on each call, with the flag as its view parameter, and steps twice before
  // reading the label.
  std::string Timer(bool playingTournament) {
    Build("template: Views/NoMoreLivesView");
    Get<shop::NoMoreLivesView>().LoadedFromPool(views::ViewParameters(playingTournament));
    Step(2);
    return Get<ui::UILabel>("Timer").Text();
  }

  FakeConfiguration configuration;
  playerdata::TimeStampManager timers;
  puzzle::GameEventManager gameEvents;
  FakeTournamentCelebrations celebrations;
  FakeCloud cloud;
  std::shared_ptr<TournamentCloudManager> client =
      std::make_shared<TournamentCloudManager>(std::make_shared<Account>(), cloud.requestFactory);
  std::shared_ptr<TournamentManager> manager =
      std::make_shared<TournamentManager>(timers, ConfigGetter<TournamentConfig>(configuration), gameEvents,
                                          celebrations, *client, save.Facade(), *save.store);
};

TEST_F(TournamentLivesScreen, ATournamentLevelWaitsForTheTournamentsLife) {
  manager->SetPersistedTournamentUnlocked();
  manager->UseLife();
  WallClock::Advance(TimeSpan::FromSeconds(300));
  // With 300 seconds gone, 15:00 is left of a 20-minute wait. No ordinary life was used, so the
  // other countdown stays at zero.
  EXPECT_EQ(Timer(true), "15:00");
  EXPECT_EQ(Timer(false), "00:00");
}

TEST_F(TournamentLivesScreen, WhileATournamentLevelIsPlayedTheLostHeartIsTheTournaments) {
  for (const bool playing : {false, true}) {
    SCOPED_TRACE(playing);
    manager->PlayingTournamentLevel = playing;
    // Called for the view it builds; the text is not needed. The heart is read after the message
    // that the view is about to appear.
    Timer(playing);
    root->SendMessage("ViewWillAppear");
    EXPECT_EQ(Get<shop::NoMoreLivesView>().brokenHeart->SpriteName(), playing ? "IconHeartTournament" : "IconHeart");
  }
}

}  // namespace
}  // namespace tobrin::events
