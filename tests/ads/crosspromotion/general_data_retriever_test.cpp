/*
 * Starts the retriever of the cross-promotion configuration with clouds that stay silent, answer
 * at once or ask a local ad server, and checks what it then offers. The fixture's tests go through
 * Start, step frames while the retriever works, and read its games and limits back. Retrievers
 * within one test share the fixture's storage and data folder, so a second one plays a later run
 * that finds what the first left behind. The limits on a configuration's size are tested apart, on
 * a static function that needs no fixture.
 */
#include "ads/crosspromotion/general_data_retriever.h"

#include <gmock/gmock.h>

#include "base/files.h"
#include "core/json/json_serializer.h"
#include "engine/system/application.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"
#include "fixtures/platform/running_service.h"
#include "platform/constants/constants.h"
#include "platform/storage/local_storage_string.h"
#include "sdk/activity/desktop_activity.h"

namespace tobrin::ads::CrossPromotion {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Takes its title straight from the data, so that a test can compare a list of games by name.
// Tapping it does nothing.
struct NamedGame : IHubGame {
  explicit NamedGame(HubGameData data, std::filesystem::path icon) : data(std::move(data)), icon(std::move(icon)) {}
  std::string GetGameTitle() const override { return data.Name; }
  void SendToStoreOrLaunchGame() override {}
  std::filesystem::path GetIconPath() const override { return icon; }
  HubGameData data;
  std::filesystem::path icon;
};

struct NamedGames : IHubGameFactory {
  std::shared_ptr<IHubGame> Create(const HubGameData& data, const std::filesystem::path& icon) override {
    return std::make_shared<NamedGame>(data, icon);
  }
};

// A configuration that never comes.
struct Unreachable : ICrossPromotionGeneralDataCloud {
  // The routine ends without setting its result, so the retriever sees a request that is over but
  // brought nothing. The count shows that it did ask.
  Routine GetCrossPromotionGeneralData(EnumeratorResult<std::shared_ptr<CrossPromotionGeneralData>>) override {
    ++asked;
    co_return;
  }
  int asked = 0;
};

struct GeneralData : testing::Test {
  // The cloud is passed by reference, so each test declares it before the retriever, which is then
  // destroyed first.
  std::unique_ptr<GeneralDataRetriever> Start(ICrossPromotionGeneralDataCloud& cloud) {
    return std::make_unique<GeneralDataRetriever>(cloud, storage, "CrossPromotion/Texture",
                                                  std::make_shared<NamedGames>(), launcher, rejected);
  }

  static std::vector<std::string> Titles(const std::vector<std::shared_ptr<IHubGame>>& games) {
    std::vector<std::string> titles;
    for (const auto& game : games) titles.push_back(game->GetGameTitle());
    return titles;
  }

  TemporaryFolder data;
  // The comma runs OpenDataFolder while the members are being initialised, and the bool only gives
  // the call a place in that order. It has to stand after the folder it opens and before the
  // storage that is built further down.
  bool opened = (engine::Application::OpenDataFolder(data.path), true);
  std::shared_ptr<sdk::DesktopActivity> activity = sdk::DesktopActivity::Install(data.path);
  FakeAnalytics analytics;
  // Bound to the analytics declared just above, through which a test can count the files that were
  // turned down.
  std::shared_ptr<RejectedAssets> rejected = std::make_shared<RejectedAssets>(analytics);
  std::shared_ptr<platform::LocalStorageJSONObject<CrossPromotionGeneralData>> storage =
      std::make_shared<platform::LocalStorageJSONObject<CrossPromotionGeneralData>>(
          platform::PlayerPrefsSignedString(std::string(StorageKeys::kDomain), std::string(StorageKeys::kGeneralData)));
  PromotedGameLauncher launcher{std::make_shared<PromotedGameUtilityAndroid>(TrackerSettings{}, nullptr)};
};

TEST_F(GeneralData, AFirstRunWithoutTheServerPromotesNothing) {
  Unreachable cloud;
  const auto retriever = Start(cloud);
  StepFrames(3);
  EXPECT_EQ(cloud.asked, 1);
  // With neither an answer nor a stored copy, the configuration keeps its defaults, so the limits
  // read 0 and no game is listed.
  EXPECT_EQ(retriever->GetGeneralData().CrossPromotionClientConfiguration.MaxAdAge, 0);
  EXPECT_EQ(retriever->GetMaxAdsPerSession(AdType::Rewarded), 0);
  EXPECT_THAT(retriever->GetAllInstalledGames(), IsEmpty());
  EXPECT_THAT(retriever->GetAllCachedHubGames(), IsEmpty());
}

TEST_F(GeneralData, TheHubListsTheGamesWhoseIconsPassedAndTheCopyOutlastsAFailedRun) {
  activity->InstallPackage("com.vashtor.flapwell");
  {
    // The inner scope ends the service, the cloud and the first retriever together, so the second
    // run has only the stored copy and the icon files to draw on.
    RunningService service;
    // The request succeeds but its body is no picture, so the icon fails its check and its game is
    // left out of the hub's list below.
    service.AddFault({.kind = service::Fault::Kind::Answer,
                      .path = "/crosspromotion/PebblePier_icon.png",
                      .body = "<html>not a picture</html>"});
    struct : platform::IDeviceTier {
      const platform::Tier& GetTier() override { return tier; }
      void SetTierAndQuit(platform::TierType) override {}
      platform::Tier tier;
    } deviceTier;
    core::QuorvelDateTime clock;
    const auto queue = cloud::QuorvelRequestSystemBuilder::Build({30, 10, 2, nullptr}).quorvelRequest;
    AdServerCloudInterface server(
        *queue, deviceTier, clock,
        {Constants::Get("CROSS_PROMOTION_AD_SERVER"), Constants::Get("CROSS_PROMOTION_SECRET")});
    CloudResponseParser parser(analytics);
    GeneralDataCloud cloud(server, parser);
    const auto retriever = Start(cloud);
    // Both conditions are needed: the icons are still being cached after the configuration is in,
    // and a game is listed only once its icon is there.
    service.StepUntil([&] { return !retriever->IsRequesting() && !retriever->IsCaching(); });
    EXPECT_EQ(retriever->GetMaxAdsPerSession(AdType::Rewarded), 3);
    EXPECT_EQ(retriever->GetMaxAdsPerSession(AdType::Interstitial), 2);
    EXPECT_THAT(retriever->GetAllInstalledGames(), ElementsAre("com.vashtor.flapwell"));
    EXPECT_THAT(Titles(retriever->GetAllCachedHubGames()), ElementsAre("Crumbkin", "Flapwell"));
    EXPECT_EQ(analytics.Logged<platform::ClientErrorEvent>().size(), 1u);  // the page in place of an icon
  }
  Unreachable down;
  const auto again = Start(down);
  StepFrames(3);
  // A first run without an answer gives 0 here, so 1800 can only come from the copy that the
  // earlier run stored.
  EXPECT_EQ(again->GetGeneralData().CrossPromotionClientConfiguration.MaxAdAge, 1800);
  EXPECT_THAT(Titles(again->GetAllCachedHubGames()), ElementsAre("Crumbkin", "Flapwell"));
}

// A configuration that answers at once.
struct Answering : ICrossPromotionGeneralDataCloud {
  Routine GetCrossPromotionGeneralData(EnumeratorResult<std::shared_ptr<CrossPromotionGeneralData>> result) override {
    // Each call hands out a new copy, so nothing the retriever does to its result reaches the
    // answer kept here.
    result.Set(std::make_shared<CrossPromotionGeneralData>(answer));
    co_return;
  }
  CrossPromotionGeneralData answer;
};

// The package name is built to have Android's form, as "gone" becomes "com.vashtor.gone", so that
// the game is not dropped for its name.
HubGameData HubGameOf(std::string name, std::string iconUrl) {
  HubGameData game;
  game.Name = std::move(name);
  game.PackageName = "com.vashtor." + game.Name;
  game.IconUrl = std::move(iconUrl);
  return game;
}

// The start prunes what no stored copy names; a new hub within the run takes the old hub's icons with it.
TEST_F(GeneralData, ANewHubInTheRunDeletesTheIconsOfTheGamesItNoLongerLists) {
  CrossPromotionGeneralData stored;
  stored.HubGames = {HubGameOf("gone", "https://ads.test/gone.png"), HubGameOf("kept", "https://ads.test/kept.png")};
  // Saved before the start, so that the stored copy names both icons and the pruning at the start
  // spares them. The loss of the first can then only be the work of the new hub.
  storage->Save(stored);
  Answering cloud;
  // Plain HTTP is never fetched, so the fresh game's icon stays missing.
  cloud.answer.HubGames = {HubGameOf("kept", "https://ads.test/kept.png"), HubGameOf("new", "http://ads.test/new.png")};
  std::vector<std::filesystem::path> icons;
  for (const char* url : {"https://ads.test/gone.png", "https://ads.test/kept.png"}) {
    icons.push_back(CacheFileOf("CrossPromotion/Texture", url));
    std::filesystem::create_directories(icons.back().parent_path());
    WriteFile(icons.back(), "icon");
  }
  const auto retriever = Start(cloud);
  StepFrames(3);
  EXPECT_FALSE(std::filesystem::exists(icons[0]));
  EXPECT_TRUE(std::filesystem::exists(icons[1]));
  // Of the two games in the new hub, "kept" has its file and "new" has none, so one title remains.
  EXPECT_THAT(Titles(retriever->GetAllCachedHubGames()), ElementsAre("kept"));
}

TEST(GeneralDataLimits, OnlyTheFirstGamesAndAppsInAndroidsFormCount) {
  CrossPromotionGeneralData sent;
  // The first of the 60 apps has a malformed name, which leaves 59. The cut to 50 comes after
  // that, so app1 to app50 stay; cutting first would leave only 49.
  for (int i = 0; i < 60; ++i) {
    sent.AvailableApps.push_back({});
    sent.AvailableApps.back().PackageName = i == 0 ? "not a package" : "com.vashtor.app" + std::to_string(i);
  }
  for (int i = 0; i < 10; ++i) {
    HubGameData& game = sent.HubGames.emplace_back();
    game.Name = std::to_string(i);
    game.PackageName = i == 1 ? "../x" : "com.vashtor.g" + std::to_string(i);
  }
  const CrossPromotionGeneralData used = GeneralDataRetriever::Usable(sent);
  ASSERT_EQ(used.AvailableApps.size(), 50u);
  EXPECT_EQ(used.AvailableApps.front().PackageName, "com.vashtor.app1");
  // Game 1 falls out for its package name, and of the nine that remain the first eight are used:
  // 0, then 2 to 8. That is why index 1 holds "2".
  ASSERT_EQ(used.HubGames.size(), 8u);
  EXPECT_EQ(used.HubGames[1].Name, "2");
}

}  // namespace
}  // namespace tobrin::ads::CrossPromotion
