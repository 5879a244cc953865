/*
 * Plays rewarded promotion videos through the embedded and native players and checks how a viewing
 * ends and whether it counts as watched. The fixture encodes a two-second film, points the ad at
 * it, and has the factory build a player that draws into View, which logs what the player tells
 * it. VideoEnded is counted in ends, so a test can tell one ending from two. Whole viewings
 * measure time by the stepped frames; tests that dictate the elapsed time set a clock by hand.
 */
#include "ads/crosspromotion/rewarded_video_players.h"

#include <gmock/gmock.h>

#include "bake/clips/ogv_writer.h"
#include "base/files.h"
#include "engine/overlay/system_overlay.h"
#include "engine/scene/time.h"
#include "fixtures/ads/cross_promotion_fakes.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frame_fixture.h"
#include "fixtures/platform/fakes.h"
#include "ui/input/ui_camera.h"

namespace tobrin::ads::CrossPromotion {
namespace {

struct Clock : core::IQuorvelDateTime {
  DateTime UtcNow() const override { return now; }
  DateTime now = DateTime(2027, 1, 4, 12, 0, 0, DateTimeKind::Utc);
};

// The frame clock, as the driver's stepped clock moves the device's.
struct FrameClock : core::IQuorvelDateTime {
  // Adds the engine's running time to a fixed start, so stepping frames also moves the time
  // tracking. With a clock that stood still, a film played to its end would seem to have taken no
  // time.
  DateTime UtcNow() const override {
    return DateTime(2027, 1, 4, 12, 0, 0, DateTimeKind::Utc).AddSeconds(engine::Time::RealtimeSinceStartup());
  }
};

struct Device : platform::ISystemInfo {
  bool IsKindleFire() const override { return kindle; }
  bool kindle = false;
};

// An ad of one film, which is what the players read of it.
struct FilmAd : FakeCrossPromotionAd {
  std::filesystem::path GetVideoPath() const override { return path; }
  const CrossPromotionVideoAdCreative* GetVideoCreative() const override { return &video; }

  std::filesystem::path path;
  CrossPromotionVideoAdCreative video;
};

// The video view, as far as a player sees it.
struct View : IRewardedVideoViewController {
  bool IsViewOpen() const override { return true; }
  void ShowView() override {}
  void CloseView() override {}
  // Makes a fresh scene object for the player and keeps the reference, so that a test can look at
  // the engine's player afterwards. The camera comes from the fixture and must be set before a
  // player is set up.
  Ref<engine::VideoPlayer> AddAndGetVideoPlayer() override {
    player = SceneObject::Create("Video")->AddComponent<engine::VideoPlayer>();
    player->targetCamera = camera;
    return player;
  }
  // Destroys the whole scene object, not just the component, after which the kept reference tests
  // as false. It needs a player added before.
  void RemoveVideoPlayer() override { player->Owner().Destroy(); }
  void SetVideoPlaying() override { log.push_back("playing"); }
  void SetVideoEnded() override { log.push_back("ended"); }
  void SetTimeRemaining(float seconds) override { remaining.push_back(seconds); }

  Ref<engine::Camera> camera;
  Ref<engine::VideoPlayer> player;
  std::vector<std::string> log;
  std::vector<float> remaining;
};

TEST(RewardedVideoTime, TheTimeSpentDecidesWithinItsVariance) {
  Clock clock;
  // The first argument is the shortfall allowed, in milliseconds: of an expected 20000, 20000 -
  // 5000 = 15000 is enough, so 14999 fails and 15000 just passes.
  RewardedVideoTimeTracking tracking(5000, clock);
  for (const auto& [milliseconds, complete] :
       {std::pair(14999, false), std::pair(15000, true), std::pair(30000, true)}) {
    // The clock is not set back between rounds and the tracker is reused, so each round measures
    // from its own start.
    const DateTime start = clock.now;
    tracking.StartTracking(20000);
    clock.now = start.AddSeconds(milliseconds / 1000.0);
    tracking.EndTracking();
    EXPECT_EQ(tracking.DidCompleteFullPlayback(), complete) << milliseconds;
  }
}

struct VideoPlayers : FrameTest {
  VideoPlayers() {
    // 24 frames at 12 a second give two seconds, which must agree with the creative's Duration of
    // 2000 milliseconds set below.
    bake::Film film{.size = {64, 32}, .framesPerSecond = 12, .frameCount = 24};  // two seconds
    // The red value differs in each frame and peaks at 10 * 23 = 230, which still fits a byte;
    // more than 26 frames would overflow it.
    film.drawFrame = [&](int frame) { return Image(film.size, {static_cast<uint8_t>(10 * frame), 90, 160, 255}); };
    WriteFile(folder / "clip.ogv", bake::EncodeOgv(film));
    ad->path = folder / "clip.ogv";
    ad->video.Duration = 2000;
    view.camera = AddPixelCamera();
    engine::VideoPlayer::SetWaitsForFrames(true);
  }

  std::shared_ptr<IRewardedVideoPlayer> Player(VideoPlayerType type = VideoPlayerType::EMBEDDED) {
    auto player = factory.CreateRewardedVideoPlayerForType(type, ad, view);
    // Subscribes before Setup, so an ending raised as early as that would be counted too. The
    // subscription lives in the fixture, because the player is handed to the test.
    ended = player->VideoEnded.Subscribe([this] { ++ends; });
    player->Setup();
    return player;
  }

  TemporaryFolder folder;
  std::shared_ptr<FilmAd> ad = std::make_shared<FilmAd>();
  View view;
  Device device;
  FakeAnalytics analytics;
  std::shared_ptr<CrossPromotionAnalyticsEventFactory> events;
  struct NoEvents : IAnalyticsReporter {
    void ReportVideoFrozen(const ICrossPromotionAd&, int) override {}
    void ReportVideoError(const std::string& error) override { errors.push_back(error); }
    std::vector<std::string> errors;
  } reporter;
  FrameClock clock;
  // Stands after device, reporter and clock because members are initialised in the order of their
  // declaration, and the factory is given all three.
  RewardedVideoPlayerFactory factory{500, {}, device, reporter, clock};
  Subscription ended;
  int ends = 0;
};

TEST_F(VideoPlayers, EveryDeviceGetsTheGamesOwnPlayerUnlessTheSelectorSaysOtherwise) {
  for (const bool kindle : {false, true}) {
    device.kindle = kindle;
    EXPECT_TRUE(std::dynamic_pointer_cast<EmbeddedRewardedVideoPlayer>(factory.CreateRewardedVideoPlayer(ad, view)));
  }
  RewardedVideoPlayerFactory native(500, {.PlayerTypeForAndroid = VideoPlayerType::NATIVE}, device, reporter, clock);
  device.kindle = false;
  EXPECT_TRUE(std::dynamic_pointer_cast<NativeRewardedVideoPlayer>(native.CreateRewardedVideoPlayer(ad, view)));
  // The Android choice does not reach a Kindle: the same factory that gave a native player above
  // gives an embedded one here.
  device.kindle = true;
  EXPECT_TRUE(std::dynamic_pointer_cast<EmbeddedRewardedVideoPlayer>(native.CreateRewardedVideoPlayer(ad, view)));
  EXPECT_THROW(factory.CreateRewardedVideoPlayerForType(static_cast<VideoPlayerType>(7), ad, view), Error);
}

TEST_F(VideoPlayers, AWholeViewingEndsOnceWithTheTouchesGivenBack) {
  const auto player = Player();
  player->Play();
  EXPECT_TRUE(ui::UICamera::InputDisabled());
  ASSERT_TRUE(StepUntil([&] { return ends > 0; }, 5));
  // Further frames give a second ending the chance to show itself; the count must stay at one.
  Step(3);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(player->DidLastPlaybackComplete());
  EXPECT_FALSE(ui::UICamera::InputDisabled());
  EXPECT_THAT(view.log, testing::ElementsAre("playing", "ended"));
  // The film lasts two seconds, so a countdown that starts near its full length must have reported
  // more than 1.5 at some time.
  EXPECT_GT(std::ranges::max(view.remaining), 1.5f);
  // Stopping a player that has already ended must not raise the event again, which is why ends is
  // read once more after the teardown.
  player->Stop();
  player->TearDown();
  Step();
  EXPECT_FALSE(view.player);
  EXPECT_EQ(ends, 1);
}

TEST_F(VideoPlayers, TheBackKeyEndsItEarlyAndTooEarlyIsNoViewing) {
  const auto player = Player();
  player->Play();
  // Half a second of a two-second film, well short of a full viewing.
  Wait(0.5);
  PressKey(KeyCode::Escape);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player->DidLastPlaybackComplete());
  EXPECT_FALSE(ui::UICamera::InputDisabled());
  EXPECT_FALSE(view.player->IsPlaying());
}

TEST_F(VideoPlayers, AFilmThatCannotBePlayedEndsAsAborted) {
  // Overwrites the good clip before the player is set up, so the path is valid but the content is
  // no film and the failure comes from the preparation.
  WriteFile(ad->path, "<html>");
  const auto player = Player();
  player->Play();
  ASSERT_TRUE(StepUntil([&] { return ends > 0; }, 5));
  EXPECT_FALSE(player->DidLastPlaybackComplete());
  ASSERT_EQ(reporter.errors.size(), 1u);
  EXPECT_THAT(reporter.errors[0], testing::StartsWith("Error during preparation of video player: '"));
  EXPECT_FALSE(ui::UICamera::InputDisabled());
}

// The engine's player as the test drives it: it ends when told, well or not.
struct FakeWrapper : IEngineVideoPlayerWrapper {
  bool IsPlaying() const override { return playing; }
  int CurrentFrame() const override { return 0; }
  // Ignores the film and the engine's player, so nothing is decoded and the ending comes when the
  // test raises VideoEnded.
  void Setup(Ref<engine::VideoPlayer>, std::string) override {}
  void TearDown() override {}
  void Play() override { playing = true; }
  void Stop() override { playing = false; }
  float GetSecondsRemaining() const override { return 1; }
  bool playing = false;
};

TEST_F(VideoPlayers, AnErrorOrASlowPreparationNeverCountsAsWatchedHoweverLongItTook) {
  for (const bool reachedEnd : {false, true}) {
    const auto wrapper = std::make_shared<FakeWrapper>();
    Clock clock;
    EmbeddedRewardedVideoPlayer player(wrapper, ad, view, std::make_shared<RewardedVideoTimeTracking>(500, clock),
                                       std::make_shared<InputHandler>(), reporter);
    player.Setup();
    player.Play();
    Step();
    clock.now = clock.now.AddSeconds(3);  // longer than the film
    // Three seconds have passed for a film of two in both rounds, so the time rule would be met
    // either way. The flag raised here is the one difference, and false must outweigh the time
    // spent.
    wrapper->VideoEnded.Raise(reachedEnd);
    EXPECT_EQ(player.DidLastPlaybackComplete(), reachedEnd) << (reachedEnd ? "reached its end" : "failed");
    EXPECT_FALSE(ui::UICamera::InputDisabled());
  }
}

TEST_F(VideoPlayers, TheSystemsMovieIsAStandInSheetThatHoldsTheGame) {
  const auto player = Player(VideoPlayerType::NATIVE);
  player->Play();
  const auto sheet = engine::SystemOverlay::CurrentSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->title, "A full-screen movie would play");
  // The movie does not end by itself: ten frames pass without an ending until the sheet is
  // answered.
  Step(10);
  EXPECT_EQ(ends, 0);
  sheet->onAnswer(0);
  engine::SystemOverlay::Dismiss(sheet);
  Step(6);
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace tobrin::ads::CrossPromotion
