/*
 * Puts known tournament standings into a TournamentCloudManager, opens the tournament views on it
 * and reads back their rows, labels and medals. The leaderboard tests hand a finished result
 * straight to the client, while the popup test goes through the fake service, whose join and
 * submit handlers build the answers. The views are given no client by the tests, so the fixture
 * has to register the account and the client in its repository before a view is opened. The trophy
 * test uses neither and shares only the screen set-up.
 */
#include "events/tournament/tournament_leaderboard_view.h"

#include <gmock/gmock.h>

#include "base/hash.h"
#include "base/stand_in_names.h"
#include "boot/managers/manager_repository.h"
#include "core/random/random_helper.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "events/tournament/tournament_test_view.h"
#include "events/tournament_fixture.h"
#include "features/celebrations/celebration_view.h"
#include "features/types.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/cloud/fake_cloud.h"
#include "fixtures/level/level_screens.h"
#include "ui/elements/ui_element.h"
#include "ui/scrolling/list_panels.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_font_style.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/quads.h"
#include "views/instantiator/instantiator.h"

namespace tobrin::events {
namespace {

// A device whose `StringHash` is -1, which names a player as any other seed does.
constexpr std::string_view kDeviceHashedToMinusOne = "koyo2ojodojolo";

// The id "me" is what ties this account to the entry that Fill adds under the same device id, and
// so decides which row counts as the player's own.
struct Account final : accounts::IAccount {
  bool HasValidCloudDevice() const override { return true; }
  std::optional<std::string> CloudDeviceCountryCode() const override { return std::nullopt; }
  std::optional<std::string> GetCloudDeviceId() const override { return "me"; }
};

// Bases are constructed in the order listed, so the stored preferences are gone before the screen
// fixture and the members below come to life. A client built earlier could still pick up the state
// of a previous test.
class TournamentLeaderboardViewTest : private ForgetTheDevice, public level::LevelScreensTest {
 protected:
  TournamentLeaderboardViewTest() {
    repository.Register<accounts::IAccount>(account);
    repository.Register(client);
  }
  // The portrait list is static and would outlive the test, so it is emptied here for the tests
  // that set none.
  ~TournamentLeaderboardViewTest() override { core::RandomHelper::SetPortraitList({}); }

  // Twelve players; the player is eighth with 500 points, level with the ninth.
  void Fill() {
    cloud::TournamentResult result{.PeriodId = 3, .TournamentId = 10'000'001, .Ends = 7200, .Closes = 3600};
    result.Entries.emplace();
    result.Users = std::vector<cloud::BasicCloudUserDTO>{{.Id = "u1", .DisplayName = "Marla Quist"}};
    for (int other = 0; other < 11; ++other) {
      // Others 0 to 6 get 1000, 950 and so on down to 700; others 7 to 10 get 500, 400, 300 and
      // 200. Seven players are therefore clearly ahead of 500 points, and exactly one is level
      // with it.
      const int points = other < 7 ? 1000 - other * 50 : 500 - (other - 7) * 100;
      const std::string device = other == 3 ? std::string(kDeviceHashedToMinusOne) : fmt::format("d{:02}", other);
      result.Entries->push_back({.UserId = other == 0 ? "u1" : "", .DeviceId = device, .Scores = {{"0", points}}});
    }
    // The total over the levels is what ranks: 300 + 200 = 500, level with other 7. The entry is
    // added last, so its eighth place cannot come from the order of insertion.
    result.Entries->push_back({.DeviceId = "me", .Scores = {{"0", 300}, {"1", 200}}});
    client->UpdateTournamentState(result, cloud::Presentation::Unknown);
  }

  Ref<TournamentLeaderboardView> Open() {
    const Ref<TournamentLeaderboardView> view =
        Resources::Require<Template>("Views/TournamentLeaderboardView")->Instantiate<TournamentLeaderboardView>();
    view->Owner().SetLocalPosition({320, 568, 0});
    // A view made straight from its template has not been through the pool, so the test makes the
    // loading call itself, with empty parameters, and then steps a frame before anything is read.
    view->LoadedFromPool({});
    Step();
    return view;
  }

  // Follows the order of the children under the scroll root, so index 0 is the row listed first.
  static std::vector<Ref<TournamentLeaderboardItem>> Rows(const Ref<TournamentLeaderboardView>& view) {
    std::vector<Ref<TournamentLeaderboardItem>> rows;
    for (const auto& child : view->itemList->ScrollRoot().Children()) {
      rows.push_back(child->GetComponent<TournamentLeaderboardItem>());
    }
    return rows;
  }

  ManagerRepository repository;
  std::shared_ptr<Account> account = std::make_shared<Account>();
  FakeCloud cloud;
  // Members are initialised in declaration order, and this one reads both `account` and `cloud`,
  // so it must stay below them.
  std::shared_ptr<TournamentCloudManager> client =
      std::make_shared<TournamentCloudManager>(account, cloud.requestFactory);
};

TEST_F(TournamentLeaderboardViewTest, ListsEveryoneInOrderAndPinsThePlayersRow) {
  const std::vector portraits{std::make_shared<Texture>(), std::make_shared<Texture>(), std::make_shared<Texture>()};
  core::RandomHelper::SetPortraitList(portraits);
  Fill();
  const Ref<TournamentLeaderboardView> view = Open();
  const auto rows = Rows(view);
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[0]->positionNumber->Text(), "1");
  // The row shows only the first word of the display name, which is found through the entry's user
  // id "u1".
  EXPECT_EQ(rows[0]->userName->Text(), "Marla");
  EXPECT_EQ(rows[0]->positionNumber->FontStyle()->name, "TournamentGold");
  EXPECT_EQ(rows[2]->positionNumber->FontStyle()->name, "TournamentBronze");
  EXPECT_EQ(rows[5]->positionNumber->FontStyle()->name, "Tournament");

  // The player ties with the ninth and comes first; without a name the row says so.
  EXPECT_TRUE(rows[7]->isMe);
  EXPECT_EQ(rows[7]->positionNumber->Text(), "8");
  EXPECT_EQ(rows[7]->userName->Text(), "You");
  EXPECT_EQ(rows[7]->Owner().LocalPosition().z, -8);
  // Another player without a name is called the same each time, by the name that the service knows the device by.
  ASSERT_EQ(StringHash(kDeviceHashedToMinusOne), -1);
  EXPECT_EQ(rows[3]->userName->Text(), StandInNameOf(kDeviceHashedToMinusOne));
  // A second view is opened on the same standings, so a name drawn at random for each view would
  // fail here.
  EXPECT_EQ(Rows(Open())[3]->userName->Text(), rows[3]->userName->Text());
  // And shown with the same stand-in portrait each time.
  const auto portraitOf = [](const Ref<TournamentLeaderboardItem>& row) {
    return row->nonFBPortraitTexture->GetMaterial()->mainTexture;
  };
  // A hash of -1 still has to lead to a valid place in the list of three, here index 1.
  EXPECT_EQ(portraitOf(rows[3]), portraits[1]);
  EXPECT_EQ(portraitOf(Rows(Open())[3]), portraits[1]);

  ASSERT_TRUE(view->myItem);
  EXPECT_EQ(view->myItem->positionNumber->Text(), "8");
  SceneObject& pinned = view->myItemObjectInstantiator->Owner();
  EXPECT_FALSE(pinned.IsActiveSelf());
  ui::UIElement& own = *rows[7]->Owner().GetComponent<ui::UIElement>();
  // The pinned copy stands in for the player's row only while that row is out of sight: hidden
  // row, copy shown; visible row, copy hidden.
  view->OnCellVisibilityChanged(own, false);
  EXPECT_TRUE(pinned.IsActiveSelf());
  view->OnCellVisibilityChanged(own, true);
  EXPECT_FALSE(pinned.IsActiveSelf());
  // Another player's row leaving the screen must not bring up the pinned copy.
  view->OnCellVisibilityChanged(*rows[0]->Owner().GetComponent<ui::UIElement>(), false);
  EXPECT_FALSE(pinned.IsActiveSelf());

  view->OnCloseClicked();
  EXPECT_EQ(view->ClosingResult().As<int>(), 0);
}

TEST_F(TournamentLeaderboardViewTest, WithoutATournamentTheListIsEmptyAndSaysSo) {
  const Ref<TournamentLeaderboardView> view = Open();
  // Open does not send this message, so the test sends it before it reads the subtitle.
  view->Owner().BroadcastMessage("ViewWillAppear");
  EXPECT_TRUE(Rows(view).empty());
  EXPECT_FALSE(view->myItemObjectInstantiator->Owner().IsActiveSelf());
  EXPECT_EQ(view->subtitle->Text(), "No such rank. Leaderboard");
}

TEST_F(TournamentLeaderboardViewTest, TheEndsTrophyWearsTheMedalOfTheRankItIsGiven) {
  static const bool registered = (features::RegisterFeaturesTypes(TypeRegistry::Global()), true);
  (void)registered;
  // A rank without a medal of its own, such as "None", ends up with the bronze one.
  const std::pair<const char*, const char*> kRanks[] = {
      {"Gold", "MedalGold"}, {"Silver", "MedalSilver"}, {"Bronze", "MedalBronze"}, {"None", "MedalBronze"}};
  for (const auto& [rank, medal] : kRanks) {
    const Ref<features::CelebrationTrophy> trophy =
        Resources::Require<Template>("CelebrationPrefabs/Trophy")->Instantiate<features::CelebrationTrophy>();
    trophy->Init({Any(std::string(rank))});
    EXPECT_EQ(trophy->rankIcon->SpriteName(), medal) << rank;
  }
}

TEST_F(TournamentLeaderboardViewTest, TheDevelopersPopupJoinsSubmitsAndForgets) {
  // The countdown labels depend on the current time, so the clock is pinned before the join.
  const ClockAt wallClock(DateTime::FromUnixSeconds(1'800'000'000));
  cloud.servers["/game/v1/tournament/join"] = [](const Hashtable& body) {
    // The id carries the tournament type in its ten millions: type 2 gives 20'000'001. The 93784
    // seconds are 86400 + 7384, or one day and 02:03:04.
    return fmt::format(R"({{"returnCode": 0, "periodId": 2, "tournamentId": {}, "ends": 93784, "closes": 50000,
                           "users": [], "entries": [{{"userId": "", "deviceId": "me", "scores": {{"2": 40}}}}]}})",
                       body["tournamentType"].AsInt() * 10'000'000 + 1);
  };
  std::optional<int> submitted;
  cloud.servers["/game/v1/tournament/submit"] = [&](const Hashtable& body) {
    submitted = body["score"]["score"].AsInt();
    return std::string(R"({"returnCode": -12, "errorInfo": "The tournament has ended."})");
  };
  const Ref<TournamentTestView> view =
      Resources::Require<Template>("Views/TournamentTestView")->Instantiate<TournamentTestView>();
  view->LoadedFromPool({});
  Step();
  EXPECT_EQ(view->tournamentTypeLabel->Text(), "Not in a tournament");
  EXPECT_EQ(view->tournamentEndsInLabel->Text(), "00:00:00");

  view->JoinSilverClicked();
  ASSERT_TRUE(StepUntil([&] { return client->TournamentJoined(); }, 5));
  Step();
  EXPECT_EQ(view->tournamentTypeLabel->Text(), "In Silver Tournament");
  EXPECT_EQ(view->tournamentEndsInLabel->Text(), "1 day(s)");
  // With the whole day gone, 7384 seconds remain, and the label changes from days to hours,
  // minutes and seconds.
  WallClock::Advance(TimeSpan::FromSeconds(86400));
  Step();
  EXPECT_EQ(view->tournamentEndsInLabel->Text(), "02:03:04");

  view->Leaderboard3Clicked();
  // The third leaderboard is score key "2", where the player has 40, so a new best is sent as 41.
  view->SubmitNewBestClicked();
  // Waits for the error and not for `submitted`, which is set while the request is still being
  // answered.
  ASSERT_TRUE(StepUntil([&] { return !view->lastError.empty(); }, 5));
  EXPECT_EQ(submitted, 41);
  Step();
  EXPECT_THAT(view->lastErrorLabel->Text(), testing::HasSubstr("ended"));
  view->LogLeaderboardScoresClicked();
  // The refused 41 leaves no trace: the standings still hold 40.
  EXPECT_EQ(view->log,
            "score=40, position=1, deviceId=me, userId=, facebookId=, displayName=, submittedToCloud=False,");

  view->ResetStateClicked();
  Step();
  EXPECT_EQ(view->tournamentTypeLabel->Text(), "Not in a tournament");
  view->ButtonCloseClicked();
  EXPECT_EQ(view->ClosingResult().As<int>(), 0);
}

}  // namespace
}  // namespace tobrin::events
