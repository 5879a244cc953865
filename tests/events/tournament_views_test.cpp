/*
 * Drives the tournament's screens and controls from their templates: rank grid, prize table,
 * locked notice, timers, ticket shop, level score strip, events hub column and the claim dialog.
 * One fixture joins a real tournament manager and cloud client to a fake account, cloud,
 * progression and stores, and registers the managers in a repository. Standings reach the client
 * either directly through UpdateTournamentState or as an answer prepared on the fake cloud, and
 * views are stepped before their refreshed state is read. The wall clock is shared state: the
 * fixture sets it, and tests about time advance it by hand.
 */
#include <gmock/gmock.h>

#include "boot/managers/manager_repository.h"
#include "core/json/json_serializer.h"
#include "economy/shop/shop_manager.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "events/tournament/ticket_shop.h"
#include "events/tournament/tournament_info_view.h"
#include "events/tournament/tournament_level_score_list.h"
#include "events/tournament/tournament_manager.h"
#include "events/tournament/tournament_map_elements.h"
#include "events/tournament/tournament_notices.h"
#include "events/tournament/tournament_rank_grid.h"
#include "events/tournament/tournament_select_view.h"
#include "events/tournament_fixture.h"
#include "features/eventshub/events_view.h"
#include "features/types.h"
#include "fixtures/cloud/fake_cloud.h"
#include "fixtures/economy/fake_store.h"
#include "fixtures/events/tournament_celebrations.h"
#include "fixtures/level/level_screens.h"
#include "fixtures/platform/fakes.h"
#include "fixtures/progression/fake_progression.h"
#include "fixtures/views/language_device.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/configuration/configuration_update_controller.h"
#include "playerdata/timing/time_stamp_manager.h"
#include "shop/shop/shop_view.h"
#include "shop/types.h"
#include "ui/controls/animated_button.h"
#include "ui/controls/ui_button.h"
#include "ui/elements/ui_element.h"
#include "ui/scrolling/list_panels.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/dialogs/stock_views.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::events {
namespace {

using testing::ElementsAre;

// The members are built before the constructor body runs, so the tournament manager exists before
// its configuration does. That works because it gets a ConfigGetter instead of a config, and the
// shipped values are set in the body.
class TournamentViewsTest : public level::LevelScreensTest {
 protected:
  TournamentViewsTest() {
    // The comma expression registers the shop types and then yields true, so the static runs the
    // registration once per process, however many tests build this fixture.
    static const bool registered = (shop::RegisterShopTypes(TypeRegistry::Global()), true);
    (void)registered;
    // A known start time lets the countdown tests compare exact texts such as "02:05".
    WallClock::Set(kStart);
    // The shipped bands and levels.
    const Hashtable shipped = LoadShippedConfiguration();
    // Each section is written back to JSON and decoded into its typed config. The bands, prizes
    // and packs expected below come from this shipped data and change with it.
    configuration.SetConfig(*core::JsonSerializer::Decode<TournamentConfig>(WriteJson(shipped["TournamentConfig"])));
    configuration.SetConfig(*core::JsonSerializer::Decode<economy::ShopConfig>(WriteJson(shipped["ShopConfig"])));
    // Created in the body, after ShopConfig has been set, while the tournament manager is a member
    // initialiser.
    shopManager =
        economy::ShopManager::CreateInstance(std::make_shared<shop::Shop::ShopScreens>(), *save.store, save.Facade(),
                                             noStore, noStore, ConfigGetter<economy::ShopConfig>(configuration));
    // The interface is named because the registered type would otherwise be deduced from the
    // pointer, here the concrete ShopManager. The client and the tournament manager below are
    // registered under their own types.
    repository.Register<economy::IShopManager>(shopManager);
    repository.Register<progression::IMainProgression>(progression);
    repository.Register(client);
    repository.Register(manager);
  }
  // The clock is global, so without the reset the next test would start at the time this one left
  // behind.
  ~TournamentViewsTest() override { WallClock::Reset(); }

  // Brings a view up without a view manager: instantiate the template, place it, hand over the
  // parameters, announce that it will appear, then run one step. The parameters go in before
  // ViewWillAppear, so a view that reads them in that message already has them.
  template <class T>
  Ref<T> Open(std::string_view path, views::ViewParameters parameters = {}) {
    const Ref<T> view = Resources::Require<Template>(path)->Instantiate<T>();
    view->Owner().SetLocalPosition({320, 568, 0});
    view->LoadedFromPool(std::move(parameters));
    view->Owner().BroadcastMessage("ViewWillAppear");
    Step();
    return view;
  }

  ManagerRepository repository;
  std::shared_ptr<progression::FakeMainProgression> progression = std::make_shared<progression::FakeMainProgression>();
  std::shared_ptr<FakeAccount> account = std::make_shared<FakeAccount>();
  FakeCloud cloud;
  std::shared_ptr<TournamentCloudManager> client =
      std::make_shared<TournamentCloudManager>(account, cloud.requestFactory);
  SaveGame save;
  FakeConfiguration configuration;
  playerdata::TimeStampManager timers;
  puzzle::GameEventManager gameEvents;
  FakeTournamentCelebrations celebrations;
  // The initialiser dereferences client and uses timers, configuration, gameEvents, celebrations
  // and save, so all of them must stay declared above it: members are built in declaration order.
  std::shared_ptr<TournamentManager> manager =
      std::make_shared<TournamentManager>(timers, ConfigGetter<TournamentConfig>(configuration), gameEvents,
                                          celebrations, *client, save.Facade(), *save.store);
  FakeStore noStore;
  std::shared_ptr<economy::ShopManager> shopManager;
};

// Init selects Silver, which counts as a first move and a first report. The filter passed to it
// refuses Gold only. Payloads carry the rank as a number: 1 is Bronze, 2 Silver and 3 Gold.
TEST_F(TournamentViewsTest, TheRankGridMovesOnlyForANewAllowedRankAndIgnoresTapsWhileMoving) {
  const Ref<TournamentRankGrid> grid =
      Resources::Require<Template>("Tournament/RankGrid")->Instantiate<TournamentRankGrid>();
  std::vector<TournamentRank> reported;
  grid->Init([&](TournamentRank rank) { reported.push_back(rank); }, TournamentRank::Silver,
             [](TournamentRank rank) { return rank != TournamentRank::Gold; });
  // Silver is the button that moves during Init, so Bronze gives the resting height that every
  // later position is measured from.
  const float rest = grid->Button(TournamentRank::Bronze)->Owner().LocalPosition().y;
  ASSERT_TRUE(StepUntil([&] { return !grid->IsMoving(); }, 2));
  EXPECT_THAT(reported, ElementsAre(TournamentRank::Silver));
  EXPECT_EQ(grid->CurrentActive(), grid->Button(TournamentRank::Silver));
  EXPECT_FLOAT_EQ(grid->Button(TournamentRank::Silver)->Owner().LocalPosition().y, rest + TournamentRankGrid::kTravel);

  // The chosen rank again: nothing moves, nobody hears of it.
  grid->RankButtonClicked({.payload = Any(2)});
  // The step would give a move time to begin, so the unchanged count also covers a report that
  // comes late.
  Step();
  EXPECT_EQ(reported.size(), 1u);

  // Bronze moves up and silver down; a tap meanwhile is lost.
  grid->RankButtonClicked({.payload = Any(1)});
  // Sent with no step in between, so the grid is still moving Bronze. Had this tap been kept,
  // Silver would be reported again and end up raised.
  grid->RankButtonClicked({.payload = Any(2)});
  ASSERT_TRUE(StepUntil([&] { return !grid->IsMoving(); }, 2));
  EXPECT_THAT(reported, ElementsAre(TournamentRank::Silver, TournamentRank::Bronze));
  EXPECT_FLOAT_EQ(grid->Button(TournamentRank::Silver)->Owner().LocalPosition().y, rest);
  EXPECT_FLOAT_EQ(grid->Button(TournamentRank::Bronze)->Owner().LocalPosition().y, rest + TournamentRankGrid::kTravel);

  // A refused rank is reported at once, and the grid stays as it was.
  grid->RankButtonClicked({.payload = Any(3)});
  // Read without a step, since a refusal starts no move to wait for. Bronze stays the active
  // button although Gold is the last rank reported.
  EXPECT_THAT(reported, ElementsAre(TournamentRank::Silver, TournamentRank::Bronze, TournamentRank::Gold));
  EXPECT_EQ(grid->CurrentActive(), grid->Button(TournamentRank::Bronze));
  EXPECT_FLOAT_EQ(grid->Button(TournamentRank::Gold)->Owner().LocalPosition().y, rest);
}

TEST_F(TournamentViewsTest, ThePrizeTableListsEachBandAndFollowsTheChosenRank) {
  const Ref<TournamentInfoView> view =
      Open<TournamentInfoView>("Views/TournamentInfoView", views::ViewParameters(TournamentRank::Bronze));
  const auto rows = view->Rows();
  // One row for each band of the rank. A band of a single place shows one number, the others a
  // range, and the last range ends at 30, the number of contestants.
  ASSERT_EQ(rows.size(), 4u);
  std::vector<std::string> places;
  for (const auto& row : rows) places.push_back(row->positionNumber->Text());
  EXPECT_THAT(places, ElementsAre("1", "2-3", "4-10", "11-30"));
  EXPECT_EQ(view->numberOfParticipants->Text(), "30 Contestants");
  EXPECT_EQ(view->title->Text(), "Bronze Prizes");

  // First place: five boosters of two each and a silver ticket, the ticket tilted and alone without a count.
  const auto& first = rows[0]->CreatedRewardIcons();
  ASSERT_EQ(first.size(), 6u);
  // Icons are created in the order of the rewards, so the ticket, listed last, is at the back and
  // the first booster at the front.
  const Ref<TournamentReward> ticket = first.back()->GetComponent<TournamentReward>();
  EXPECT_EQ(ticket->icon->SpriteName(), "IconTicketSilver");
  EXPECT_EQ(ticket->amount->Text(), "");
  EXPECT_NEAR(ticket->icon->Owner().LocalEulerAngles().z, TournamentReward::kTicketTilt, 0.01);
  const Ref<TournamentReward> booster = first.front()->GetComponent<TournamentReward>();
  EXPECT_EQ(booster->amount->Text(), "x2");
  EXPECT_NEAR(booster->icon->Owner().LocalEulerAngles().z, 0, 0.01);
  // Laid in from the right, each overlapping its neighbour.
  EXPECT_GT(first[0]->LocalPosition().x, first[1]->LocalPosition().x);
  // The last band wins one ExtraMoves only.
  ASSERT_EQ(rows[3]->CreatedRewardIcons().size(), 1u);

  // Choosing a rank refills the table, so Rows() is asked again below instead of reusing the
  // Bronze rows.
  view->HandleRankSelected(TournamentRank::Gold);
  EXPECT_EQ(view->title->Text(), "Gold Prizes");
  EXPECT_EQ(view->Rows()[0]->CreatedRewardIcons().back()->GetComponent<TournamentReward>()->amount->Text(), "x2");
  EXPECT_EQ(view->Rows()[3]->CreatedRewardIcons().front()->GetComponent<TournamentReward>()->amount->Text(), "x3");
}

// However many prizes a band wins (the first two bands of every rank win six), they stand clear of its place.
TEST_F(TournamentViewsTest, APrizeRowsPrizesStandClearOfItsPlace) {
  const Ref<TournamentInfoView> view =
      Open<TournamentInfoView>("Views/TournamentInfoView", views::ViewParameters(TournamentRank::Bronze));
  // The view opens on Bronze, so the first pass selects the rank already shown and the next two
  // change it.
  for (const TournamentRank rank : {TournamentRank::Bronze, TournamentRank::Silver, TournamentRank::Gold}) {
    view->HandleRankSelected(rank);
    for (const auto& row : view->Rows()) {
      // In the row's own units: the place's well on the left, the prizes laid in from the right.
      const SceneObject& place = *row->positionNumber->Owner().Parent();
      // The position is taken as the middle of the element, so half the width added to it gives
      // the right edge.
      const float placeRight = place.LocalPosition().x + ui::GetElementSize(place).x / 2;
      // Icon positions are relative to this container. Adding its own offset brings them into the
      // same units as the place.
      const float prizes = row->rewardsContainer->Owner().LocalPosition().x;
      for (const Ref<SceneObject>& icon : row->CreatedRewardIcons()) {
        // For example, a container at 200 with an icon at -150 that is 60 wide has its left edge
        // at 200 - 150 - 30 = 20. The place must end before that, and merely touching it fails the
        // check.
        const float left = prizes + icon->LocalPosition().x - ui::GetElementSize(*icon).x / 2;
        EXPECT_GT(left, placeRight) << static_cast<int>(rank) << " " << row->positionNumber->Text();
      }
    }
  }
}

// The levels are the numbers a player reads, starting from one, and each rank opens at its own.
TEST_F(TournamentViewsTest, TheLockedNoticeNamesTheLevelOfTheRank) {
  const std::pair<TournamentRank, const char*> kRanks[] = {
      {TournamentRank::Bronze, "15"}, {TournamentRank::Silver, "30"}, {TournamentRank::Gold, "55"}};
  for (const auto& [rank, level] : kRanks) {
    const Ref<TournamentLockedView> view =
        Open<TournamentLockedView>("Views/TournamentLockedView", views::ViewParameters(rank));
    EXPECT_THAT(view->description->Text(), testing::HasSubstr(std::string("level ") + level)) << level;
    // Compared with the manager's own choice of medal, not with a fixed name, so the notice and
    // the manager cannot drift apart.
    EXPECT_EQ(view->rankIcon->SpriteName(), TournamentManager::GetRankMedalSpriteName(rank));
  }
}

// The notice names the rank as the selection and the prizes do, in the player's language.
TEST_F(TournamentViewsTest, TheLockedNoticeNamesTheRankInThePlayersLanguage) {
  // The language is chosen before the view opens, so texts filled in while it opens are already
  // Polish.
  views::SpeakShipped(views::LanguageCode::PL);
  const Ref<TournamentLockedView> view =
      Open<TournamentLockedView>("Views/TournamentLockedView", views::ViewParameters(TournamentRank::Silver));
  EXPECT_EQ(view->rankName->Text(), "Srebro");
  EXPECT_THAT(view->description->Text(), testing::HasSubstr("Srebro"));
  EXPECT_THAT(view->description->Text(), testing::Not(testing::HasSubstr("Silver")));
}

TEST_F(TournamentViewsTest, TimersShowHoursAndMinutesInAll) {
  // Days are folded into the hours: two days and five hours are 48 + 5 = 53. Negative time, as
  // after the end, is shown as zero.
  EXPECT_EQ(TournamentSelectView::CountdownText(2 * 86400 + 5 * 3600 + 4 * 60 + 3), "53:04:03");
  EXPECT_EQ(TournamentSelectView::CountdownText(-5), "00:00:00");
  EXPECT_EQ(TournamentLifeButton::TimerText(), "Full");
  manager->UseLife();
  // The used life takes 1200 seconds to return. After 1200 - 125 = 1075 of them, 125 are left,
  // which is two minutes and five seconds.
  WallClock::Advance(TimeSpan::FromSeconds(1200 - 125));
  EXPECT_EQ(TournamentLifeButton::TimerText(), "02:05");
}

TEST_F(TournamentViewsTest, ADotOpensOnceTheLevelBeforeItHasAScore) {
  // The score keys are level indexes from zero. A score on index 0 opens index 1 and nothing
  // beyond it.
  client->UpdateTournamentState(*JsonSerializer::Decode<cloud::TournamentResult>(Standings({{"me", R"({"0": 1200})"}})),
                                cloud::Presentation::Unknown);
  EXPECT_EQ(manager->GetHighestUnlockedLevel(), 1);
}

TEST_F(TournamentViewsTest, TheTicketShopListsThePacksOfARankWithTheBestSavingMarked) {
  const auto bronze = TicketShopView::PacksOf(TournamentRank::Bronze);
  ASSERT_EQ(bronze.size(), 3u);
  // The result is an index into the list, so 2 is the third pack.
  EXPECT_EQ(TicketShopView::BestOfferOf(bronze), 2);
  std::vector<economy::ShopItem> equal = bronze;
  // With the last two packs level, the earlier one wins: index 1 is returned, not 2. This keeps a
  // single pack marked.
  equal[2].SavePercent = equal[1].SavePercent;
  EXPECT_EQ(TicketShopView::BestOfferOf(equal), 1);
  for (const auto& pack : TicketShopView::PacksOf(TournamentRank::Gold)) {
    EXPECT_THAT(pack.PartialIAPIdentifier(), testing::HasSubstr("gold"));
  }
}

// A tournament level's strip: who has played it, best first, places counted over everyone; the player without a name
// is "You" in the player's own frame.
TEST_F(TournamentViewsTest, TheLevelStripShowsThoseWhoPlayedTheLevelWithThePlayerAsYou) {
  // The fixture leaves the account out of the repository. It is added before any strip is built,
  // so that the strip can tell which entry belongs to the player.
  repository.Register<accounts::IAccount>(account);
  const auto strip = [] {
    const Ref<TournamentLevelScoreList> list =
        Resources::Require<Template>("Level/Scores/Tournament")->Instantiate<TournamentLevelScoreList>();
    // The strip stands here without the level screen around it, so it is given a size by hand
    // before it is filled.
    list->Owner().GetComponent<ui::UIElement>()->SetSize({560, 156});
    return list;
  };
  // Collects the score items in the order of the scroll root's children and passes over children
  // that are something else, so a position in the result matches a place in the list.
  const auto items = [](const Ref<TournamentLevelScoreList>& list) {
    std::vector<Ref<TournamentLevelScoreItem>> found;
    for (const auto& child : list->Owner().GetComponent<ui::UIListPanel>()->ScrollRoot().Children()) {
      if (const auto item = child->GetComponent<TournamentLevelScoreItem>()) found.push_back(item);
    }
    return found;
  };
  // On level index 0 the zero of "b2" counts as not having played, which leaves "a1" with 900 and
  // "me" with 500. The scores on index 1 must not show up in this list.
  client->UpdateTournamentState(
      *JsonSerializer::Decode<cloud::TournamentResult>(
          Standings({{"a1", R"({"0": 900})"}, {"me", R"({"0": 500, "1": 20})"}, {"b2", R"({"0": 0, "1": 70})"}})),
      cloud::Presentation::Unknown);
  const Ref<TournamentLevelScoreList> list = strip();
  list->UpdateScores(&client->GetSortedLeaderboardScores(0));
  Step();
  const auto shown = items(list);
  ASSERT_EQ(shown.size(), 2u);
  // This entry has no name either, but only the player's own is replaced by "You". The others show
  // the place alone.
  EXPECT_EQ(shown[0]->nameLabel->Text(), "1. ");
  EXPECT_TRUE(shown[0]->numberOneRoot->IsActiveSelf());
  EXPECT_FALSE(shown[0]->meRoot->IsActiveSelf());
  EXPECT_EQ(shown[1]->nameLabel->Text(), "2. You");
  EXPECT_EQ(shown[1]->scoreLabel->Text(), "500");
  EXPECT_TRUE(shown[1]->meRoot->IsActiveSelf());
  EXPECT_FALSE(shown[1]->numberOneRoot->IsActiveSelf());
  EXPECT_EQ(shown[1]->frame->SpriteName(), "AvatarFrameMine");
  EXPECT_FALSE(list->noScoresYet->IsActiveSelf());

  // Nobody has points on level 2, and a list that never came says so.
  list->UpdateScores(&client->GetSortedLeaderboardScores(2));
  // Checked without a step: the old items must be gone as soon as UpdateScores returns.
  EXPECT_TRUE(items(list).empty());
  EXPECT_TRUE(list->noScoresYet->IsActiveSelf());
  list->UpdateScores(nullptr);
  EXPECT_TRUE(list->connectingErrorPivot->IsActiveSelf());
  EXPECT_EQ(list->connectionErrorLabel->Text(), "Something went wrong!");

  // Outside a running tournament the strip asks nothing and shows no spinner.
  client->Reset();
  const Ref<TournamentLevelScoreList> idle = strip();
  Step();
  // Initialize is the path on which the strip fetches scores by itself, unlike UpdateScores, which
  // is handed them. The ten steps after it leave time for a request or a spinner to appear.
  idle->Initialize(0);
  Step(10);
  EXPECT_FALSE(idle->loadingPivot->IsActiveSelf());
  EXPECT_TRUE(items(idle).empty());
}

// The events hub's column: locked with the level that opens it, the time left of a joined tournament, the claim once
// its result is ready, and nothing once it has been collected; its button says what a tap leads to.
TEST_F(TournamentViewsTest, TheEventsHubTellsWhereTheTournamentStands) {
  static const bool registered = (features::RegisterFeaturesTypes(TypeRegistry::Global()), true);
  (void)registered;
  const auto viewManager =
      views::UIViewManager::CreateInstance([](std::string_view text) { return std::string(text); }, true, 20, 0.3f);
  // The progression counts levels from zero, so 13 stands for level 14, one short of the level 15
  // in the text. Setting 14 below opens the tournament.
  progression->unlocked = 13;
  EXPECT_EQ(features::EventsView::TournamentStatusText(), "Unlocks at level 15");
  const Ref<features::EventsView> hub = Open<features::EventsView>("Views/EventsView");
  EXPECT_FALSE(hub->tournamentEnabledButton->IsActiveSelf());
  EXPECT_TRUE(hub->tournamentDisabledButton->IsActiveSelf());
  EXPECT_EQ(hub->tournamentDisabledButton->GetComponent<ui::AnimatedButton>()->Title(), "Locked");
  // The tap on a locked column leads to the notice instead of the tournament. The notice is then
  // closed so that it does not stay over the rest of the test.
  hub->TournamentButtonClicked();
  EXPECT_TRUE(views::UIViewManager::Instance().FindView<TournamentLockedView>());
  views::UIViewManager::Instance().CloseAll();

  progression->unlocked = 14;
  EXPECT_EQ(features::EventsView::TournamentStatusText(), "");
  Step();
  EXPECT_TRUE(hub->tournamentEnabledButton->IsActiveSelf());
  EXPECT_FALSE(hub->tournamentDisabledButton->IsActiveSelf());
  // The status text is worked out on each call, but the button's title belongs to the hub and
  // changes when it updates, hence the step before reading it.
  const auto title = [&] {
    Step();
    return hub->tournamentEnabledButton->GetComponent<ui::AnimatedButton>()->Title();
  };
  EXPECT_EQ(title(), "Join");

  // The last argument is the seconds left: 7260 is two hours and one minute. Below, -1 puts the
  // end in the past, and with Presented the result is ready to claim.
  client->UpdateTournamentState(
      *JsonSerializer::Decode<cloud::TournamentResult>(Standings({{"me", R"({"0": 500})"}}, 10'000'001, 7260)),
      cloud::Presentation::Unknown);
  EXPECT_EQ(features::EventsView::TournamentStatusText(), "Ends in: 02:01:00");
  EXPECT_EQ(title(), "Play");
  client->UpdateTournamentState(
      *JsonSerializer::Decode<cloud::TournamentResult>(Standings({{"me", R"({"0": 500})"}}, 10'000'001, -1)),
      cloud::Presentation::Presented);
  EXPECT_EQ(features::EventsView::TournamentStatusText(), "Claim Reward!");
  EXPECT_EQ(title(), "Claim");
  client->Reset();
  EXPECT_EQ(features::EventsView::TournamentStatusText(), "");
  EXPECT_EQ(title(), "Join");
  // The hub was opened by the fixture and not through the view manager, so it is destroyed by
  // hand.
  hub->Owner().Destroy();
}

// The device's clock says the tournament is over, the service's does not: nothing is paid, and the player is told.
TEST_F(TournamentViewsTest, AClaimBeforeTheServicesEndExplainsTheTimeTravelAndPaysNothing) {
  const auto viewManager =
      views::UIViewManager::CreateInstance([](std::string_view text) { return std::string(text); }, true, 20, 0.3f);
  // The service gives the tournament 60 seconds and the clock then moves by 120, so it is over by
  // the device's reckoning alone.
  client->UpdateTournamentState(
      *JsonSerializer::Decode<cloud::TournamentResult>(Standings({{"me", R"({"0": 500})"}}, 10'000'001, 60)),
      cloud::Presentation::Unknown);
  WallClock::Advance(TimeSpan::FromSeconds(120));
  ASSERT_TRUE(client->TournamentEnded());
  // Prepared before the view is shown, because the view asks for the result on its own. The answer
  // still has 3600 seconds to run and presents no result.
  cloud.Answer<cloud::TournamentPresentRequest>(
      Standings({{"me", R"({"0": 500})"}}, 10'000'001, 3600, R"(, "presentResult": 0)"));
  const views::UIViewState ended = views::UIViewManager::Instance().ShowView<TournamentEndedView>();
  ASSERT_TRUE(StepUntil([] { return bool(views::UIViewManager::Instance().FindView<views::MessageBoxView>()); }, 5));
  const auto box = views::UIViewManager::Instance().FindView<views::MessageBoxView>();
  EXPECT_EQ(box->title->Text(), "Unexpected Time Travelling");
  EXPECT_EQ(box->icon->SpriteName(), "Placement_icon");
  box->Close(0);
  ASSERT_TRUE(StepUntil([&] { return ended.IsClosed(); }, 5));
  // The dialog closes itself once the message box is closed, and its result of 1 tells the caller
  // that nothing was claimed.
  EXPECT_EQ(ended.ClosingResult().As<int>(), 1);
  EXPECT_TRUE(client->TournamentJoined());
  // The answer replaced the standings, so the end lies an hour ahead again and the tournament goes
  // on as joined.
  EXPECT_FALSE(client->TournamentEnded());
  EXPECT_FALSE(client->IsTournamentResultReady());

  // Past the service's end the result comes, and the claim is offered.
  WallClock::Advance(TimeSpan::FromSeconds(3700));
  cloud.Answer<cloud::TournamentPresentRequest>(
      Standings({{"me", R"({"0": 500})"}}, 10'000'001, -1, R"(, "presentResult": 1)"));
  const views::UIViewState again = views::UIViewManager::Instance().ShowView<TournamentEndedView>();
  ASSERT_TRUE(StepUntil(
      [] {
        // Looked up anew on each try and tested for null, since the view may not be there on the
        // first steps. The claim part becomes active only after the answer has arrived.
        const auto view = views::UIViewManager::Instance().FindView<TournamentEndedView>();
        return view && view->claimPivot->IsActiveSelf();
      },
      5));
  EXPECT_TRUE(client->IsTournamentResultReady());
  views::UIViewManager::Instance().CloseAll();
}

}  // namespace
}  // namespace tobrin::events
