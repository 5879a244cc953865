#include "app/providers/game_providers.h"

#include <gmock/gmock.h>

#include "economy/purchasing/in_app_purchase.h"
#include "fixtures/economy/save_game.h"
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

}  // namespace
}  // namespace tobrin::app
