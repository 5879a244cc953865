/*
 * Checks two small ends of the ads module: the cross-promotion providers, which answer from the
 * game's progression, and the black-screen report, which shortens its texts and is logged through
 * the repository's analytics.
 */
#include <gmock/gmock.h>

#include "ads/system/ad_manager_analytics.h"
#include "ads/system/ads_system.h"
#include "ads/types.h"
#include "ads_fixture.h"
#include "boot/managers/manager_repository.h"

namespace tobrin::ads {
namespace {

TEST(AdsComposition, TheGameSideProvidersAnswerFromTheGame) {
  TestProgression progression;
  const CrossPromotionProviderSystem system = CrossPromotionProviderSystemBuilder::Build(progression);
  // Changed after the system was built. Index 8 gives the human level number 9, so the provider
  // must not have kept the value from its construction.
  progression.index = 8;
  EXPECT_EQ(system.userProgressProvider->GetUserProgress(), 9) << "read at each call";
  EXPECT_TRUE(CrossPromotionAdAvailabilityProvider().AreCrossPromotionAdsEnabled());
}

TEST(AdsComposition, ABlackScreenReportKeepsLongTextsShortAndDropsSpaces) {
  // The limit and the cut differ: 600 characters become 500 plus "...", 503 in all, while a text
  // of exactly 512 stays whole.
  EXPECT_EQ(AdManagerAnalytics::Shortened(std::string(600, 'a')), std::string(500, 'a') + "...");
  EXPECT_EQ(AdManagerAnalytics::Shortened(std::string(512, 'a')), std::string(512, 'a'));
  RegisterAdsTypes(TypeRegistry::Global());
  ManagerRepository repository;
  const auto analytics = std::make_shared<FakeAnalytics>();
  // Registered under the interface, because LogBlackScreen takes no arguments and has to find its
  // analytics by that type.
  repository.Register<IAnalytics>(analytics);
  AdManagerAnalytics::LogBlackScreen();
  const auto logged = analytics->Logged<BlackScreenEvent>();
  ASSERT_EQ(logged.size(), 1U);
  ASSERT_TRUE(logged[0].FiberData.has_value());
  EXPECT_EQ(logged[0].FiberData->find(' '), std::string::npos);
  EXPECT_EQ(logged[0].FiberData->find("c__Iterator"), std::string::npos);
}

}  // namespace
}  // namespace tobrin::ads
