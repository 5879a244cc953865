/*
 * Exercises LevelRushManager with mocked feature handling, a fake game and a provider that writes
 * down each call it gets. Start gives the rush an instance and a start level; RunPopup then plays
 * a registered popup to its end and returns the calls it caused. Levels come as zero-based indexes
 * and as human numbers one higher, and the tests move between the two throughout. The last test
 * stands apart and checks the arithmetic of the flying reward objects.
 */
#include <gmock/gmock.h>

#include "events/featuremaps/feature_reward_view.h"
#include "events/levelrush/level_rush_manager.h"
#include "events/levelrush/level_rush_views.h"
#include "events/types.h"
#include "fixtures/liveops/mock_features.h"
#include "shop/rewards/reward_flight.h"
#include "treasure_hunt_world.h"
#include "views/localization/l.h"

namespace tobrin::events {
namespace {

using testing::ElementsAre;

// The rush's side of the game: what it placed and took off the map, the claims it ran and the screens it showed.
struct FakeRushProvider final : ILevelRushManagerProvider {
  int MaxAvailableLevelIndex() const override { return maxLevel; }
  Routine ShowLevelRushEndedView() override {
    calls.push_back("ended");
    co_return;
  }
  Routine ShowLevelRushStartedView(bool isReminder) override {
    calls.push_back(isReminder ? "reminder" : "started");
    co_return;
  }
  void ShowPresentInfoView(int rewardIndex) override { calls.push_back("info " + std::to_string(rewardIndex)); }
  // Empties onMap as well as noting the call, so onMap holds what stands on the map now, not all
  // that was ever placed.
  void DestroyAllPresents() override {
    calls.push_back("destroy");
    onMap.clear();
  }
  Routine ClaimReward(LevelRushConfig::Reward reward) override {
    // The save count is read at the moment of the claim, which lets a test see whether the save
    // came before the reward.
    calls.push_back("claim " + std::to_string(reward.LevelIndex) + " saved " + std::to_string(*saves));
    co_return;
  }
  Ref<LevelRushPresent> SpawnPresent(const LevelRushConfig::Reward&, int rewardIndex,
                                     const Ref<map::MapView>&) override {
    onMap.push_back(rewardIndex);
    return nullptr;
  }
  int GetHumanNumberFromLevelIndex(int levelIndex) const override { return levelIndex + 1; }
  std::string GetTextForNotification(std::chrono::seconds, const liveops::ActivatedFeatureInstanceData&) override {
    return "go";
  }

  int maxLevel = 100;
  std::vector<int> onMap;
  std::vector<std::string> calls;
  // Must be set before a claim runs, as ClaimReward reads through it; the fixture points it at the
  // fake game's counter.
  const int* saves = nullptr;
};

class LevelRush : public testing::Test {
 protected:
  LevelRush() {
    RegisterEventsTypes(TypeRegistry::Global());
    PuzzleGame::Initialize(game);
    views::LocalizationSystemBuilder::Build({});
    config.FeatureEnabled = true;
    config.LevelRequired = 5;
    // The same number is expected as the duration when a local rush is activated.
    config.MaxPlayTimeDurationLocal = 21600;
    config.UseTriggerLevels = true;
    // Human numbers, unlike the rewards' levels: trigger level 18 is reached at level index 17.
    config.TriggerLevels = {18, 43, 68};
    // The first number is an offset from the start level. A rush that starts at index 40 has its
    // presents at 42, 45 and 49.
    config.LevelRushRewards = {{2, {{"Coin", 100}}}, {5, {{"Coin", 150}, {"PowerPieces", 1}}}, {9, {{"Coin", 250}}}};
    Configure();
    provider->saves = &game->saves;
    rush = LevelRushManager::Create(*features, popups, provider, ConfigGetter<LevelRushConfig>(configuration), *game,
                                    *game);
    handlers = {rush};
    repository.Register<liveops::IFeatureManager>(features);
    ON_CALL(*features, GetAllFeatureHandlers()).WillByDefault(testing::ReturnRef(handlers));
    // The instance is read through the fixture at each call, so a test can swap or clear it and
    // the manager sees the change at once.
    ON_CALL(*features, GetActivatedFeature(An<const IFeatureTypeHandler&>())).WillByDefault([this](const auto&) {
      return instance;
    });
    ON_CALL(*features, GetStabilizedTimeLeftToFeatureDurationEnd(An<const IFeatureTypeHandler&>()))
        .WillByDefault(Return(3600));
    // Clearing the instance is how tests tell that the rush has ended.
    ON_CALL(*features, DeactivateFeature(An<const IFeatureTypeHandler&>())).WillByDefault([this](const auto&) {
      instance = nullptr;
    });
  }
  ~LevelRush() override { const ManagerRepository cleared; }

  // Each test that edits config calls this afterwards to hand the change to the configuration.
  void Configure() { configuration.SetConfig(config); }

  // A rush that started at that level index.
  void Start(int startLevel) {
    // The test and the instance share this object, so a test can change the rush's saved state
    // through data.
    data = std::make_shared<LevelRushInstanceCustomData>();
    instance = liveops::MakeActivatedInstance("level-rush-0", "level-rush", data);
    // Set before the initial values are, because the start level comes from where the player is at
    // that moment. Index 40 is human number 41.
    game->humanLevel = startLevel + 1;
    rush->SetInitialLevelRushValues(instance);
  }

  // Finds the popup by its real type among those the manager registered. Throwing when there is
  // none stops the test at the cause.
  template <class Popup>
  Popup& PopupOf() {
    for (const auto& popup : popups.registered) {
      if (auto* typed = dynamic_cast<Popup*>(popup.get())) return *typed;
    }
    throw KeyError("no such popup");
  }

  // What a popup adds to a popup flow when the player has just unlocked that level index, run to its end.
  std::vector<std::string> RunPopup(views::IMapPopup& popup, int unlocked) {
    // Silent actions run first, then each popup routine on a fiber of its own until it ends.
    // Taking the calls out with exchange leaves the provider empty, so the next run reports only
    // its own. A popup that adds nothing gives an empty list.
    views::PopupFlow flow(popup);
    popup.TryShowPopup(unlocked, flow);
    for (const auto& action : flow.GetSilentActions()) action();
    for (const Routine& routine : flow.GetPopups()) {
      Fiber fiber;
      fiber.Start(routine);
      fiber.StepUntilTerminated();
    }
    return std::exchange(provider->calls, {});
  }

  ManagerRepository repository;
  std::shared_ptr<FakeGame> game = std::make_shared<FakeGame>();
  FakeConfiguration configuration;
  LevelRushConfig config;
  std::shared_ptr<NiceMock<liveops::MockFeatures>> features = std::make_shared<NiceMock<liveops::MockFeatures>>();
  std::vector<liveops::HandlerPtr> handlers;
  map::KeptPopups popups;
  std::shared_ptr<FakeRushProvider> provider = std::make_shared<FakeRushProvider>();
  std::shared_ptr<LevelRushInstanceCustomData> data;
  liveops::InstancePtr instance;
  std::shared_ptr<LevelRushManager> rush;
};

TEST_F(LevelRush, PresentsStandOnTheLevelsAfterTheStartAndOpenAsThePlayerReachesThem) {
  Start(40);
  EXPECT_EQ(rush->StartLevel(), 40);
  EXPECT_EQ(rush->Progress(), 0);
  EXPECT_EQ(rush->LatestRewardClaimed(), -1);
  // 40 + 2 = 42 for the first present and 40 + 9 = 49 for the last; reward index 3 is past the
  // three rewards.
  EXPECT_EQ(rush->GetLevelIndexFromRewardIndex(0), 42);
  EXPECT_EQ(rush->GetLevelIndexFromRewardIndex(2), 49);
  EXPECT_EQ(rush->GetLevelIndexFromRewardIndex(3), LevelRushManager::kNoSuchLevel);
  EXPECT_TRUE(rush->IsLevelIndexReward(45));
  EXPECT_FALSE(rush->HasUnclaimedRewards());
  // The human number 43 is index 42, so progress is 42 - 40 = 2, just enough for the first
  // present. Progress changes only with the refresh.
  game->humanLevel = 43;  // index 42
  rush->RefreshPlayerProgress();
  EXPECT_EQ(rush->Progress(), 2);
  EXPECT_TRUE(rush->HasUnclaimedRewards());
  // Presents past the map's last level are not placed.
  provider->maxLevel = 47;
  // Presents stand at 42, 45 and 49. With the map ending at 47, the one at 45 is the last that
  // fits, reward index 1.
  EXPECT_EQ(rush->GetLastAvailableRewardIndex(), 1);
}

TEST_F(LevelRush, AWinPastSeveralPresentsClaimsThemOneAtATimeEachSavedBeforeItIsGiven) {
  Start(40);
  // Index 46 is past 42 and 45 but short of 49, so one win opens two presents. Each claim shows
  // one save more than the one before, so they are not saved together at the end.
  game->humanLevel = 47;  // index 46: past the first two presents
  const int saves = game->saves;
  EXPECT_THAT(RunPopup(PopupOf<LevelRushRewardPopup>(), 46),
              ElementsAre("claim 2 saved " + std::to_string(saves + 1), "claim 5 saved " + std::to_string(saves + 2)));
  EXPECT_EQ(rush->LatestRewardClaimed(), 1);
  EXPECT_NE(instance, nullptr);
  // The latest claimed index is now 1, and the same win run again gives nothing twice.
  EXPECT_THAT(RunPopup(PopupOf<LevelRushRewardPopup>(), 46), ElementsAre());
  // The last present ends the rush at once, without the ended view.
  game->humanLevel = 50;
  EXPECT_THAT(RunPopup(PopupOf<LevelRushRewardPopup>(), 49), ElementsAre("claim 9 saved " + std::to_string(saves + 3)));
  EXPECT_EQ(instance, nullptr);
}

TEST_F(LevelRush, ARushStartsOnlyWithPresentsThatFitBeforeTheMapsEnd) {
  struct Case {
    int farthestIndex;
    int firstOffset;
    bool withRewards;
    bool starts;
  };
  ON_CALL(*features, CanActivateFeature(An<const IFeatureTypeHandler&>())).WillByDefault(Return(true));
  // The last present must stay below the map's last index of 100: 95 + 5 = 100 is refused and 94 +
  // 5 = 99 is accepted. A rush without rewards does not start, and index 3 is human level 4, under
  // the required 5.
  for (const Case& c :
       {Case{95, 5, true, false}, Case{94, 5, true, true}, Case{10, 3, false, false}, Case{3, 3, true, false}}) {
    game->humanLevel = c.farthestIndex + 1;
    config.LevelRushRewards = {{c.firstOffset, {{"Coin", 100}}}};
    if (!c.withRewards) config.LevelRushRewards.clear();
    Configure();
    EXPECT_EQ(rush->ShouldActivateLevelRush(), c.starts) << c.farthestIndex << " " << c.withRewards;
  }
  // Neither does a local one on a trigger level.
  config.LevelRushRewards.clear();
  Configure();
  EXPECT_THAT(RunPopup(PopupOf<LevelRushLocalStartedPopup>(), 17), ElementsAre());
  EXPECT_EQ(instance, nullptr);
}

TEST_F(LevelRush, ALocalRushStartsOnATriggerLevelWhateverTheLevelRequired) {
  config.LevelRequired = 30;
  Configure();
  // Level 18 is below the 30 just set, so only the trigger can start this rush.
  game->humanLevel = 18;
  ON_CALL(*features, ActivateLocalFeature(_, 21600)).WillByDefault([this](const auto&, int) {
    data = std::make_shared<LevelRushInstanceCustomData>();
    instance = liveops::MakeActivatedInstance("local", "level-rush", data);
    return instance;
  });
  // Index 16 is human number 17, not a trigger level; index 17 is number 18, which is.
  EXPECT_THAT(RunPopup(PopupOf<LevelRushLocalStartedPopup>(), 16), ElementsAre());
  EXPECT_THAT(RunPopup(PopupOf<LevelRushLocalStartedPopup>(), 17), ElementsAre("started"));
  EXPECT_EQ(rush->StartLevel(), 17);
  // Only one rush at a time.
  EXPECT_THAT(RunPopup(PopupOf<LevelRushLocalStartedPopup>(), 17), ElementsAre());
}

TEST_F(LevelRush, TimingOutShowsTheEndedViewOnlyAfterProgress) {
  ON_CALL(*features, ShouldDeactivateFeature(An<const IFeatureTypeHandler&>())).WillByDefault([this](const auto&) {
    return instance != nullptr;
  });
  Start(40);
  game->humanLevel = 43;
  // Brings progress to 2, which earns the ended view. The second rush is still at its start with
  // progress 0 and closes without a view, but both are deactivated.
  rush->RefreshPlayerProgress();
  EXPECT_THAT(RunPopup(PopupOf<LevelRushEndedPopup>(), 42), ElementsAre("ended"));
  EXPECT_EQ(instance, nullptr);
  Start(40);
  EXPECT_THAT(RunPopup(PopupOf<LevelRushEndedPopup>(), 40), ElementsAre());
  EXPECT_EQ(instance, nullptr);
}

TEST_F(LevelRush, PlacingThePresentsAgainTakesOffThoseItPlacedBefore) {
  Start(40);
  // Ten rounds must leave three presents, not thirty, so each round clears the map before it
  // places.
  for (int visit = 0; visit < 10; ++visit) rush->SpawnPresentsIfNeeded();
  EXPECT_THAT(provider->onMap, ElementsAre(0, 1, 2));
  // Reward 0 now counts as claimed and its present is left out. Without an instance the old
  // presents still come off, and none replace them.
  data->LatestRewardClaimed = 0;
  rush->SpawnPresentsIfNeeded();
  EXPECT_THAT(provider->onMap, ElementsAre(1, 2));
  instance = nullptr;
  rush->SpawnPresentsIfNeeded();
  EXPECT_THAT(provider->onMap, ElementsAre());
}

TEST_F(LevelRush, MergesKeepTheFartherProgressAndTheStartFollowsTheMergedLevel) {
  LevelRushInstanceCustomData current, cloud, merged;
  current.Progress = 3;
  current.LatestRewardClaimed = 0;
  cloud.Progress = 5;
  cloud.LatestRewardClaimed = 1;
  // Each field takes the higher value, progress 5 and claimed index 1. The start is then worked
  // back from the player's level, 57 - 5 = 52, so that start plus progress still meets where the
  // player stands.
  game->humanLevel = 58;  // index 57
  rush->MergeFeatureInstanceStates(merged, &current, &cloud);
  EXPECT_EQ(merged.Progress, 5);
  EXPECT_EQ(merged.LatestRewardClaimed, 1);
  EXPECT_EQ(merged.StartLevel, 52);
}

TEST_F(LevelRush, PresentsShowTheirMetalAndTheirTime) {
  EXPECT_EQ(PresentSkin(0), "bronze");
  EXPECT_EQ(PresentSkin(1), "silver");
  EXPECT_EQ(PresentSkin(2), "gold");
  // The three metals repeat, so the fourth present is bronze again.
  EXPECT_EQ(PresentSkin(3), "bronze");
  // With no time left, the present one level ahead (43 against 42) is still a last chance, while
  // one three levels ahead has ended. As long as time remains, the text is the countdown.
  EXPECT_EQ(PresentTimerText(0, 43, 42), "Last chance!");
  EXPECT_EQ(PresentTimerText(0, 45, 42), "Ended");
  EXPECT_EQ(PresentTimerText(3661, 45, 42), views::L::FormatSecondsAsColumnSeparated(3661, "Ended", false));
}

TEST(FeatureRewardView, ACoinIsOneFlyingObjectWhateverItsAmount) {
  EXPECT_EQ(FeatureRewardView::ObjectsOf({"Coin", 500}), 1);
  EXPECT_EQ(FeatureRewardView::ObjectsOf({"UnlimitedLives", 3600}), 1);
  // Boosters fly one object each, so an amount of 0 gives none.
  EXPECT_EQ(FeatureRewardView::ObjectsOf({"PowerPieces", 3}), 3);
  EXPECT_EQ(FeatureRewardView::ObjectsOf({"PowerPieces", 0}), 0);
  // 500 coins, three boosters and unlimited lives spread over the fan from one side to the other.
  EXPECT_EQ(FeatureRewardView::TotalItems({{"Coin", 500}, {"PowerPieces", 3}, {"UnlimitedLives", 1800}}), 5);
  // The second argument is the last index, not the count: five objects run from 0 to 4 and span 45
  // degrees, half to each side. A lone object has a last index of 0 and sits in the middle at
  // angle 0.
  EXPECT_FLOAT_EQ(FeatureRewardView::FanAngleOf(0, 4, 45), -22.5f);
  EXPECT_FLOAT_EQ(FeatureRewardView::FanAngleOf(4, 4, 45), 22.5f);
  EXPECT_FLOAT_EQ(FeatureRewardView::FanAngleOf(0, 0, 45), 0);
  // Each of the three boosters' objects shows one of them, not three; the coins' one object shows all 500.
  const struct {
    economy::ItemAmount reward;
    int shown;
  } objects[] = {
      {{"PowerPieces", 3}, 1}, {{"ExtraMoves", 1}, 1}, {{"Coin", 500}, 500}, {{"UnlimitedLives", 1800}, 1800}};
  for (const auto& [reward, shown] : objects) {
    EXPECT_EQ(shop::Rewards::FlyingObjectOf(reward).ItemId, reward.ItemId);
    EXPECT_EQ(shop::Rewards::FlyingObjectOf(reward).Amount, shown) << reward.ItemId;
  }
}

}  // namespace
}  // namespace tobrin::events
