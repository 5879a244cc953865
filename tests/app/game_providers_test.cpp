#include "app/providers/game_providers.h"

#include <gmock/gmock.h>

#include "economy/purchasing/in_app_purchase.h"
#include "fixtures/economy/save_game.h"
#include "playerdata/settings/common_settings.h"
#include "progression/progression_fixture.h"

namespace tobrin::app {
namespace {

using analytics::MobileMeasurementPartner::IPersistableAttributionCache;
using analytics::MobileMeasurementPartner::PersistableAttribution;

struct ShownInterstitials final : ads::IInterstitialPresenterDataProvider {
  int TotalInterstitialsShown() const override { return 7; }
};

struct KeptAttribution final : IPersistableAttributionCache {
  const PersistableAttribution& GetAttribution() const override { return attribution; }
  void SetAttribution(const PersistableAttribution& value) override { attribution = value; }
  PersistableAttribution attribution;
};

struct TargetingParametersTest : progression::MainMapTest {
  TargetingParametersTest() {
    Make("LLLL");
    Complete(0, 100, 1);
    Complete(1, 100, 1);
    manager->Save();
  }
  SaveGame game;
  ShownInterstitials interstitials;
  KeptAttribution attribution;
};

TEST_F(TargetingParametersTest, NameProgressPaymentsAdsAndWhereThePlayerCameFrom) {
  const PuzzleTargetingParametersProvider provider(*manager, *game.store, interstitials, attribution);
  Hashtable parameters = provider.GetAdditionalTargetingParameters();
  EXPECT_EQ(parameters["levelId"].TryInt(), 3);
  EXPECT_EQ(parameters["isPayingUser"].TryBool(), false);
  EXPECT_EQ(parameters["totalInterstitialsShown"].TryInt(), 7);
  for (const char* key : {"adGroup", "campaign", "creative", "clickLabel"}) EXPECT_FALSE(parameters.Contains(key));

  game.store->GetSettings<economy::InAppPurchasePersistableState>()->IsPayingUser = true;
  attribution.attribution.Network = "search";
  attribution.attribution.Campaign = "summer";
  parameters = provider.GetAdditionalTargetingParameters();
  EXPECT_EQ(parameters["isPayingUser"].TryBool(), true);
  EXPECT_EQ(parameters["campaign"].TryString(), "summer");
  EXPECT_EQ(parameters["adGroup"].TryString(), "");
  EXPECT_FALSE(parameters.Contains("network"));
}

// The seed that the progression keeps its records through, and the dot numbers that the level release asks for.
struct MainProgressionSeedTest : progression::MainMapTest {
  // The save game after the progression's types, so that it keeps their records too.
  MainProgressionSeedTest() {
    Make("LLLGLLLLL");
    game.emplace();
  }
  std::optional<SaveGame> game;
};

TEST_F(MainProgressionSeedTest, KeepsTheProgressInTheSaveGameUnderEachLevelsIndex) {
  MainProgressionProvider provider;
  EXPECT_EQ(provider.GetPersistedKeyForLevelProxy(Level(7)), "7");
  EXPECT_EQ(provider.GetPersistableState(),
            game->store->GetSettings<progression::MainProgressionManager::PersistableState>());

  // Friends see the farthest level in the public records, and it is saved at once: a restart reads it.
  provider.SetPublicFarthestLevelId(6);
  EXPECT_EQ(game->store->GetSettings<progression::MainProgressionManager::PublicState>()->LatestUnlockedIndex, 6);
  const SaveGame restarted;
  EXPECT_EQ(restarted.store->GetSettings<playerdata::PublicUserSettings>()->LatestUnlockedLevel, 6);
  EXPECT_EQ(restarted.store->GetSettings<progression::MainProgressionManager::PublicState>()->LatestUnlockedIndex, 6);
}

TEST_F(MainProgressionSeedTest, TheReleaseCountsLevelsAsTheDotsDo) {
  // A gate's dot carries the number of the level before it.
  for (const auto& [index, human] : std::vector<std::pair<int, int>>{{0, 1}, {2, 3}, {3, 3}, {4, 4}, {8, 8}}) {
    EXPECT_EQ(LevelReleaseManagerProvider::GetHumanNumber(index), human) << index;
  }
}

}  // namespace
}  // namespace tobrin::app
