/*
 * Taps promoted games and logs impressions on a simulated Android device, then checks what reached
 * the local service's trackers and which stores were opened. A tap on an installed game opens it
 * at once; otherwise the click is sent first and the store follows, even when the tracker fails.
 * Launcher and tests share one utility, which builds the tracker URLs and opens stores through a
 * callback that only records the package. Calls that go over the network finish only while frames
 * are stepped.
 */
#include "ads/crosspromotion/promoted_game_launcher.h"

#include <thread>

#include <gmock/gmock.h>

#include "engine/overlay/system_overlay.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/running_service.h"
#include "platform/constants/constants.h"
#include "platform/device/system_info_helper.h"
#include "sdk/activity/desktop_activity.h"

namespace tobrin::ads::CrossPromotion {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// A promoted game's tap, against the local service's trackers, on a stand-in phone.
struct PromotedGames : testing::Test {
  // The ad and the hub's game name the same package and token, so either can stand for the same
  // promotion. The space in "r 1" and the ampersand in "flap&still" are there to show whether
  // values are encoded.
  PromotedGames() {
    ad.PackageName = "com.vashtor.flapwell";
    ad.TrackerToken = "flapwell3c";
    ad.RequestId = "r 1";
    ad.CampaignId = "flapwell-still";
    ad.TrackerCreativeName = "flap&still";
    hubGame.PackageName = "com.vashtor.flapwell";
    hubGame.TrackerToken = "flapwell3c";
  }
  // The sheet of a game that opens would take the next test's input and outlive it.
  ~PromotedGames() override {
    while (const auto sheet = engine::SystemOverlay::CurrentSheet()) engine::SystemOverlay::Dismiss(sheet);
  }

  // Rows come in the order they were inserted, so index 0 is the first report that the service
  // recorded.
  std::vector<Hashtable> Tracked() {
    return service.service.Inspect(
        "SELECT kind, token, adgroup, creative, request_id, campaign_id, advertising_id, campaign FROM "
        "crosspromo_tracking ORDER BY rowid");
  }

  // Taps the game, and says how many frames passed before the launcher called back.
  int Tap(const IPromotedGameUtilityAdditionalData* additional, const AdGroupContext& context = "QuorvelHub") {
    bool done = false;
    launcher.SendToStoreOrLaunchGame(hubGame, context, additional, [&] { done = true; });
    int frames = 0;
    // Once done is set the condition holds and nothing more is counted; until then the comma adds
    // a frame and yields false. A callback that has come by the first check therefore gives 0. The
    // wait also keeps done alive for the lambda that refers to it.
    service.StepUntil([&] { return done || (++frames, false); });
    return frames;
  }

  RunningService service;
  TemporaryFolder phone;
  std::shared_ptr<sdk::DesktopActivity> activity = sdk::DesktopActivity::Install(phone.path);
  std::vector<std::string> storesOpened;
  std::shared_ptr<PromotedGameUtilityAndroid> utility = std::make_shared<PromotedGameUtilityAndroid>(
      TrackerSettings{.currentGameId = "TNW",
                      .clickHost = Constants::Get("ADJUST_CLICK_HOST"),
                      .impressionHost = Constants::Get("ADJUST_IMPRESSION_HOST"),
                      .packageName = "com.vashtor.tobrinnomwick",
                      .deviceId = "d-1"},
      [this](const std::string& gameId) { storesOpened.push_back(gameId); });
  PromotedGameLauncher launcher{utility};
  CrossPromotionAdMetaData ad;
  HubGameData hubGame;
};

TEST_F(PromotedGames, AGameThatIsNotInstalledIsClickedOnceAndThenItsStoreOpens) {
  // No additional data is passed, which is why the creative, request and campaign ids arrive empty
  // below.
  Tap(nullptr);
  EXPECT_THAT(storesOpened, ElementsAre("com.vashtor.flapwell"));
  const auto tracked = Tracked();
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0]["kind"].AsString(), "click");
  EXPECT_EQ(tracked[0]["adgroup"].AsString(), "QuorvelHub");
  EXPECT_EQ(tracked[0]["campaign"].AsString(), "TNW");
  // A game of the hub has no delivery to name.
  EXPECT_EQ(tracked[0]["creative"].AsString(), "");
  EXPECT_EQ(tracked[0]["request_id"].AsString(), "");
  EXPECT_EQ(tracked[0]["campaign_id"].AsString(), "");
}

TEST_F(PromotedGames, AnInstalledGameOpensAtOnceWithoutAClick) {
  activity->InstallPackage("com.vashtor.flapwell");
  EXPECT_TRUE(launcher.IsGameInstalled(hubGame));
  // The ad's data is passed along here, yet no click may be recorded: an installed game needs
  // neither the tracker nor the store, so no frame goes by.
  EXPECT_EQ(Tap(&ad), 0);
  ASSERT_TRUE(engine::SystemOverlay::CurrentSheet());
  EXPECT_EQ(engine::SystemOverlay::CurrentSheet()->title, "Another app would open");
  EXPECT_TRUE(storesOpened.empty());
  EXPECT_TRUE(Tracked().empty());
}

TEST_F(PromotedGames, AnImpressionNamesItsPlaceAndDeliveryWithEveryValueEncoded) {
  launcher.LogAdjustImpression(ad, "MainMapButton", &ad);
  // Logging an impression takes no callback, so the test waits for the row itself to appear.
  service.StepUntil([&] { return !Tracked().empty(); });
  const auto tracked = Tracked();
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0]["kind"].AsString(), "impression");
  EXPECT_EQ(tracked[0]["adgroup"].AsString(), "MainMapButton");
  EXPECT_EQ(tracked[0]["creative"].AsString(), "flap&still");
  EXPECT_EQ(tracked[0]["request_id"].AsString(), "r 1");
  EXPECT_EQ(tracked[0]["advertising_id"].AsString(), platform::SystemInfoHelper::AdvertisingId());
  EXPECT_FALSE(tracked[0]["advertising_id"].AsString().empty());

  // A token full of URL syntax must stay one path segment. Its slashes become %2F, its question
  // mark %3F and its equals sign %3D, so the first bare question mark is the one that opens the
  // real query.
  ad.TrackerToken = "../impression/flapwell3c?x=";
  const std::string url = utility->ImpressionUrl(ad, "Popup", &ad);
  EXPECT_THAT(url, HasSubstr("/impression/..%2Fimpression%2Fflapwell3c%3Fx%3D?campaign=TNW&adgroup=Popup"));
  EXPECT_THAT(url, HasSubstr("&creative=flap%26still&gps_adid="));
  EXPECT_THAT(url, HasSubstr("&request_id=r%201&"));
}

TEST_F(PromotedGames, ATrackerThatFailsOrStallsStillLeadsToTheStore) {
  hubGame.TrackerToken = "nobody";  // the tracker answers 404
  Tap(nullptr);
  EXPECT_THAT(storesOpened, ElementsAre("com.vashtor.flapwell"));

  // The first tap met an error answer; this one gets no answer in time, so the launcher has to
  // give up waiting by itself.
  service.AddFault({.kind = service::Fault::Kind::Stall, .path = "/tracker/"});
  bool done = false;
  launcher.SendToStoreOrLaunchGame(hubGame, "QuorvelHub", nullptr, [&] { done = true; });
  const auto start = std::chrono::steady_clock::now();
  StepUntil(
      [&] {
        // The launcher's wait is measured in real time, which quick frames would hardly use up. At
        // 20 ms a check, 600 checks span at least 12 seconds, more than the 8 allowed below.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return done;
      },
      600);
  const auto waited = std::chrono::steady_clock::now() - start;
  service.ClearFaults();
  EXPECT_TRUE(done);
  // The lower bound shows that the launcher did wait for the tracker, the upper one that it did
  // not wait for long.
  EXPECT_GE(waited, std::chrono::milliseconds(4900));
  EXPECT_LT(waited, std::chrono::milliseconds(8000));
  // One opening from the tap that met the error and one from the stalled tap.
  EXPECT_EQ(storesOpened.size(), 2u);
}

TEST(PromotedGameNames, OnlyAndroidPackagesCount) {
  for (const char* name : {"com.vashtor.crumbkin", "a.b", "com.vashtor.pebble_pier2"}) {
    EXPECT_TRUE(IsAndroidPackageName(name)) << name;
  }
  // Each name breaks one rule: it is empty, has a single part, has an empty part in the middle, at
  // the start or at the end, has a part that begins with a digit, or holds a slash, a space or a
  // letter outside ASCII.
  for (const char* name : {"", "crumbkin", "com..crumbkin", ".com.crumbkin", "com.crumbkin.", "com.9lives",
                           "com.vashtor/../x", "com.vashtor.crumb kin", "com.vashtor.crümb"}) {
    EXPECT_FALSE(IsAndroidPackageName(name)) << name;
  }
}

}  // namespace
}  // namespace tobrin::ads::CrossPromotion
