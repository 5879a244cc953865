/*
 * Drives an ad from the server's answer to the moment it may be shown, with fakes for the clock,
 * the limits, the file cache, the tracker and the server. A retriever asks the fake server, which
 * answers a frame later, so a test steps frames before it looks for the promotion. The ad then
 * asks for its files, and becomes presentable once the test has put their addresses into the sets
 * of the Files fake. Time moves only when a test assigns the clock. The updater decides from the
 * clock and the last successful request whether the retriever asks again.
 */
#include "ads/crosspromotion/cross_promotion_ad.h"

#include <set>

#include <gmock/gmock.h>

#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"
#include "platform/storage/local_storage_string.h"

namespace tobrin::ads::CrossPromotion {
namespace {

struct Clock : core::IQuorvelDateTime {
  DateTime UtcNow() const override { return now; }
  DateTime now = DateTime(2027, 1, 4, 12, 0, 0, DateTimeKind::Utc);
};

struct Limits : IGeneralDataRetriever {
  // Hands out a reference to the fake's own data, so a test can change a limit while a retriever
  // is already in use.
  const CrossPromotionGeneralData& GetGeneralData() override { return data; }
  std::vector<std::shared_ptr<IHubGame>> GetAllCachedHubGames() override { return {}; }
  std::vector<std::string> GetAllInstalledGames() override { return {}; }
  int GetMaxAdsPerSession(AdType type) override {
    return type == AdType::Interstitial ? data.CrossPromotionClientConfiguration.MaxInterstitialAdsPerSession
                                        : data.CrossPromotionClientConfiguration.MaxRewardedAdsPerSession;
  }
  // Ads live for 3600 seconds, with a session's maximum of one interstitial and two rewarded ads;
  // the tests below count by these numbers.
  CrossPromotionGeneralData data{.CrossPromotionClientConfiguration = {3600, 1, 2}};
};

// Files that are on the disk once a test says so, and ready unless it says that their check runs.
struct Files : ILimitedUrlCacher, ILimitedUrlCacherRetriever {
  // Only notes the request and fetches nothing: a file stays missing until the test inserts its
  // address into `present`, which lets a test stop between asking and arrival.
  void EnsureAssetIsCached(const std::string& url, std::optional<AssetRules>) override { ensured.insert(url); }
  bool IsCached(const std::string& url) const override { return present.contains(url); }
  // Stricter than IsCached: a file that is present but still being checked counts as cached and
  // not as ready.
  bool IsReady(const std::string& url, const std::optional<AssetRules>&) const override {
    return present.contains(url) && !checking.contains(url);
  }
  std::filesystem::path GetCachePath(const std::string& url) const override { return "/cache/" + url; }
  bool IsRejected(const std::string& url) const override { return refused.contains(url); }
  // One object plays both the cache and the lookup for it, so the name asked for makes no
  // difference and all addresses end up in the same sets.
  ILimitedUrlCacher& GetLimitedUrlCacher(const std::string&) override { return *this; }
  std::set<std::string> ensured, present, checking, refused;
};

struct Tracker : IPromotedGameUtility {
  bool IsGameInstalled(const IPromotedGameUtilityPrimaryData&) const override { return false; }
  void LaunchGame(const IPromotedGameUtilityPrimaryData&) override {}
  void SendToStore(const IPromotedGameUtilityData&, const AdGroupContext&, const IPromotedGameUtilityAdditionalData*,
                   Callback onComplete) override {
    // Completes within the call, so nothing here waits on a store.
    onComplete();
  }
  void LogAdjustImpression(const IPromotedGameUtilityData&, const AdGroupContext& context,
                           const IPromotedGameUtilityAdditionalData*) override {
    impressions.push_back(context);
  }
  std::vector<std::string> impressions;
};

// The ad server, answering with `next` (or nothing) after a frame, as a request that succeeded or failed.
struct Server : ICrossPromotionAdCloud {
  // The answer is set before the timestamp, and it is set even when `succeeds` is false; a failure
  // differs only in leaving the last success as it was. A null `next` with `succeeds` true is thus
  // a successful answer that holds no ad. `state` and `clock` start out null and must be filled in
  // before a request gets this far, which the fixture's constructor does.
  Routine GetCrossPromotionAd(std::vector<std::string>, int,
                              EnumeratorResult<std::shared_ptr<CrossPromotionAdMetaData>> result) override {
    ++requests;
    co_yield NextFrame{};
    result.Set(next);
    if (succeeds) state->SetLastSuccessfulRequestTimestamp(clock->now);
  }
  int requests = 0;
  std::shared_ptr<CrossPromotionAdMetaData> next;
  bool succeeds = true;
  std::shared_ptr<IRequestStateHandler> state;
  Clock* clock = nullptr;
};

struct Progress : IUserProgressProvider {
  int GetUserProgress() const override { return 12; }
};

struct Sessions : platform::IGameSessionManager {
  bool HasPendingSessionForRecipient(const void*) const override { return false; }
  void ConsumeSessionForRecipient(const void*) override {}
};

CrossPromotionImageAdCreative Picture(std::string url) {
  CrossPromotionImageAdCreative picture;
  picture.Url = std::move(url);
  return picture;
}

// The smallest ad that can be shown as an interstitial: a portrait still and a side button. Their
// two addresses are the ones that the tests insert into the Files fake.
std::shared_ptr<CrossPromotionAdMetaData> Interstitial() {
  auto ad = std::make_shared<CrossPromotionAdMetaData>();
  ad->PackageName = "com.vashtor.crumbkin";
  ad->AssetImage.emplace().Portrait = Picture("https://h/still.png");
  ad->ButtonImageUrl = "https://h/button.png";
  return ad;
}

struct TurnedScreen : core::IScreenOrientationGetter {
  // Portrait whichever way it is asked, so the portrait creatives filled in by these tests are the
  // ones chosen.
  ScreenOrientation GetOrientation() const override { return ScreenOrientation::Portrait; }
  ScreenOrientation GetOppositeOrientation() const override { return ScreenOrientation::Portrait; }
};

// Wires the real model classes to the fakes. Members are built in the order declared and many take
// references to earlier ones, as the selector does to the screen and the factory to files,
// selector and launcher, so moving one above what it refers to would hand out an object not yet
// built. The constructor's body runs after that, when state and clock exist for the server.
struct AdModel : testing::Test {
  AdModel() {
    server.state = state;
    server.clock = &clock;
  }

  // Each call makes a new retriever with a session count of its own, but over the same storage. A
  // second call therefore stands for the next run of the game, which finds what the first one
  // stored.
  std::unique_ptr<CrossPromotionAdRetriever> Retriever(AdType type) {
    return std::make_unique<CrossPromotionAdRetriever>(type, factory,
                                                       std::make_shared<AdSession>(type, limits, sessions), server,
                                                       storage, limits, events, clock, progress);
  }

  FreshPreferences freshPreferences;
  Clock clock;
  Limits limits;
  Files files;
  Sessions sessions;
  Progress progress;
  FakeAnalytics analytics;
  TurnedScreen screen;
  AdCreativeSelector selector{screen};
  CrossPromotionAnalyticsDataFactory dataFactory{screen, selector};
  std::shared_ptr<CrossPromotionAnalyticsEventFactory> events =
      std::make_shared<CrossPromotionAnalyticsEventFactory>(AdType::Interstitial, dataFactory, selector);
  std::shared_ptr<Tracker> tracker = std::make_shared<Tracker>();
  PromotedGameLauncher launcher{tracker};
  CrossPromotionAdFactory factory{{files, selector, launcher, limits, clock, analytics}};
  std::shared_ptr<RequestStateHandler> state =
      std::make_shared<RequestStateHandler>(std::make_shared<platform::LocalStorageJSONObject<RequestState>>(
          platform::PlayerPrefsSignedString("Cp", "State")));
  std::shared_ptr<platform::LocalStorageJSONObject<CrossPromotionAdRetrieverData>> storage =
      std::make_shared<platform::LocalStorageJSONObject<CrossPromotionAdRetrieverData>>(
          platform::PlayerPrefsSignedString("Cp", "Ad"));
  Server server;
};

TEST_F(AdModel, AnAdExpiresOnlyOnceItIsOlderThanItsLimit) {
  // The ad is stamped with the clock's present time, from which its age is counted. At 3600
  // seconds it is still good and at 3601 it has expired.
  const CrossPromotionAd ad(AdType::Interstitial, *Interstitial(), clock.now,
                            {files, selector, launcher, limits, clock, analytics},
                            std::make_shared<AdSession>(AdType::Interstitial, limits, sessions), events);
  clock.now = clock.now.AddSeconds(3600);
  EXPECT_FALSE(ad.HasExpired());
  clock.now = clock.now.AddSeconds(1);
  EXPECT_TRUE(ad.HasExpired());
  // 3601 - 7200 puts the clock 3599 seconds before the ad came. A negative age must not count as
  // young, or an ad could outlive its limit by as long as the clock was set back.
  clock.now = clock.now.AddSeconds(-7200);  // the clock put back before the ad came: it counts as long past
  EXPECT_TRUE(ad.HasExpired());
}

TEST_F(AdModel, AnAdIsPresentableOnceItsFilesAreThereAndInterstitialsAreNeverCounted) {
  server.next = Interstitial();
  const auto retriever = Retriever(AdType::Interstitial);
  retriever->RequestNewPromotion();
  retriever->RequestNewPromotion();  // one request at a time
  // The server yields one frame before it answers, so the promotion is not there without these
  // steps.
  StepFrames(2);
  EXPECT_EQ(server.requests, 1);
  ASSERT_TRUE(retriever->GetPromotion());
  EXPECT_THAT(files.ensured, testing::UnorderedElementsAre("https://h/still.png", "https://h/button.png"));
  // GetPromotion gives the ad as soon as the answer is in, while GetPresentablePromotion also
  // waits for its files. Asking for them has not put them on the disk.
  EXPECT_FALSE(retriever->GetPresentablePromotion());
  files.present.insert("https://h/still.png");
  EXPECT_FALSE(retriever->GetPresentablePromotion());  // the button is still on its way
  files.present.insert("https://h/button.png");
  files.checking.insert("https://h/button.png");
  EXPECT_FALSE(retriever->GetPresentablePromotion());  // there, but not yet checked
  EXPECT_FALSE(retriever->GetPromotion()->HasButtonImage());
  files.present.erase("https://h/button.png");
  // A refused button stops holding the ad back, unlike one that is missing or still being checked.
  // The still picture is what the ad cannot do without.
  files.refused.insert("https://h/button.png");
  const auto ad = retriever->GetPresentablePromotion();
  ASSERT_TRUE(ad);
  EXPECT_FALSE(ad->HasButtonImage());  // refused, so the side button stays hidden

  // A session's maximum of 1 does not limit interstitials: only a maximum of 0 keeps them away.
  for (int shown = 0; shown < 3; ++shown) {
    ad->ReportAsShown("Popup");
    EXPECT_TRUE(retriever->GetPresentablePromotion()) << shown;
  }
  EXPECT_EQ(tracker->impressions, (std::vector<std::string>{"Popup", "Popup", "Popup"}));
  EXPECT_EQ(analytics.Logged<CrossPromotionImpressionEvent>().size(), 3u);
  // The limit is read afresh, so the ad that was presentable a moment ago is now withheld although
  // its files are unchanged.
  limits.data.CrossPromotionClientConfiguration.MaxInterstitialAdsPerSession = 0;
  EXPECT_FALSE(retriever->GetPresentablePromotion());
}

TEST_F(AdModel, AnAdWithoutWhatItShowsIsNeverPresentable) {
  auto noPicture = Interstitial();
  // Replaces the filled set with an empty one, so AssetImage still has a value but no picture in
  // it.
  noPicture->AssetImage.emplace();  // a set without a creative
  auto shortFilm = Interstitial();
  shortFilm->AssetVideo.emplace().Portrait.emplace().Url = "https://h/clip.ogv";
  shortFilm->AssetVideo->Portrait->Duration = 5000;
  auto badPackage = Interstitial();
  badPackage->PackageName = "not/a/package";
  // With all the files present, each case below can only fail for its own flaw: no picture, no
  // video, a video of 5 seconds, and a package name with slashes.
  files.present = {"https://h/still.png", "https://h/button.png", "https://h/clip.ogv"};
  const std::vector<std::pair<AdType, std::shared_ptr<CrossPromotionAdMetaData>>> cases{
      {AdType::Interstitial, noPicture},
      {AdType::Rewarded, Interstitial()},
      {AdType::Rewarded, shortFilm},
      {AdType::Interstitial, badPackage}};
  for (const auto& [type, data] : cases) {
    const CrossPromotionAd ad(type, *data, clock.now, {files, selector, launcher, limits, clock, analytics},
                              std::make_shared<AdSession>(type, limits, sessions), events);
    EXPECT_FALSE(ad.IsCached());
  }
  // The ads made in the loop are gone by now, and the one built next sees 15 seconds. That the
  // same data now passes shows that the length alone kept it back.
  shortFilm->AssetVideo->Portrait->Duration = 15000;
  const CrossPromotionAd watchable(AdType::Rewarded, *shortFilm, clock.now,
                                   {files, selector, launcher, limits, clock, analytics},
                                   std::make_shared<AdSession>(AdType::Rewarded, limits, sessions), events);
  EXPECT_TRUE(watchable.IsCached());
}

TEST_F(AdModel, CompletedVideosCountUntilTheNextSession) {
  auto video = Interstitial();
  video->AssetVideo.emplace().Portrait.emplace().Url = "https://h/clip.ogv";
  video->AssetVideo->Portrait->Duration = 15000;
  files.present = {"https://h/still.png", "https://h/button.png", "https://h/clip.ogv"};
  server.next = video;
  const auto retriever = Retriever(AdType::Rewarded);
  retriever->RequestNewPromotion();
  StepFrames(2);
  // Two is the session's maximum for rewarded ads. The ad has to be presentable before each of
  // them and withheld after the second.
  for (int watched = 0; watched < 2; ++watched) {
    const auto ad = retriever->GetPresentablePromotion();
    ASSERT_TRUE(ad) << watched;
    ad->ReportAsShown("OutOfLives");  // a video counts only once it has been watched
    ad->ReportAsCompletedWatching("OutOfLives");
  }
  EXPECT_FALSE(retriever->GetPresentablePromotion());
  // A new session resets the count without a new request, as the retriever still holds the same
  // ad.
  sessions.NewSessionStarted.Raise();
  EXPECT_TRUE(retriever->GetPresentablePromotion());
  // The stored ad comes back in the next run, and asks for its files as soon as it is there.
  files.ensured.clear();
  // No request is made and no frame is stepped here, so both the ad and its file requests must
  // come from storage while the retriever is built. Clearing `ensured` first keeps the first run's
  // entries from passing for new ones.
  const auto nextRun = Retriever(AdType::Rewarded);
  EXPECT_THAT(files.ensured, testing::Contains("https://h/clip.ogv"));
  EXPECT_TRUE(nextRun->GetPromotion());
}

TEST_F(AdModel, WithoutAnAdTheUpdaterWaitsOutOnlyASuccessfulAnswer) {
  const auto retriever = Retriever(AdType::Interstitial);
  CrossPromotionAdUpdater updater(*retriever, limits, clock, state);
  const DateTime start = clock.now;
  state->SetLastSuccessfulRequestTimestamp(start);
  // One second short of the 3600 that must pass since the last success, so no request goes out. At
  // exactly 3600 one does, whereas an ad's own expiry needs more than 3600.
  clock.now = start.AddSeconds(3599);
  updater.UpdateCrossPromotionAd();
  EXPECT_EQ(server.requests, 0);
  clock.now = start.AddSeconds(3600);
  updater.UpdateCrossPromotionAd();
  StepFrames(2);
  EXPECT_EQ(server.requests, 1);  // it came back empty: that holds the client off again
  updater.UpdateCrossPromotionAd();
  EXPECT_EQ(server.requests, 1);

  // A failed request does not: the next refresh asks again.
  clock.now = clock.now.AddSeconds(3600);
  // 3600 seconds after the empty answer a request is due again. It fails and leaves the old
  // timestamp in place, so the next update finds the wait still over and asks at once, which makes
  // three.
  server.succeeds = false;
  updater.UpdateCrossPromotionAd();
  StepFrames(2);
  EXPECT_EQ(server.requests, 2);
  updater.UpdateCrossPromotionAd();
  StepFrames(2);
  EXPECT_EQ(server.requests, 3);

  // A last success in the future, from a clock once set ahead, counts as long past.
  server.succeeds = true;
  state->SetLastSuccessfulRequestTimestamp(clock.now.AddSeconds(86400));
  // Asking the retriever directly goes past the updater's wait and makes the fourth request. Its
  // success writes the present time over the future one, so the future time is set again before
  // the updater is tried, whose request is the fifth.
  retriever->RequestNewPromotion();
  StepFrames(2);
  state->SetLastSuccessfulRequestTimestamp(clock.now.AddSeconds(86400));
  updater.UpdateCrossPromotionAd();
  StepFrames(2);
  EXPECT_EQ(server.requests, 5);
}

}  // namespace
}  // namespace tobrin::ads::CrossPromotion
