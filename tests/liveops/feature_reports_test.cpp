/*
 * Checks what the feature framework reports to analytics, how bundle downloads are driven and how
 * an activation object wraps a single-instance feature. Most tests build a FeatureWorld, feed it
 * schedules through Apply, move the clock or start features, and then read the events back from
 * the fake analytics. The fixture fixes the wall clock and gives fresh preferences, because the
 * list of features already reported is stored there and would otherwise carry over. The bundle
 * test works on FeatureAssetBundles with fakes of its own and steps frames until the downloads are
 * over.
 */
#include <gmock/gmock.h>

#include "feature_world.h"
#include "fixtures/engine/frames.h"
#include "liveops/activation/feature_activation.h"
#include "liveops/composition/feature_manager_system.h"
#include "liveops/data/plain_feature_type_handler.h"

namespace tobrin::liveops {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
constexpr int kNow = FeatureWorld::kNow;

class FeatureReportsTest : public testing::Test {
 protected:
  // The device clock stands in 2027 while the worlds take kNow, a moment in 2001, as server time,
  // so a result that mixed the two up would be off by years.
  FeatureReportsTest() { WallClock::Set(DateTime(2027, 1, 4, 10, 0, 0, DateTimeKind::Utc)); }
  // The clock is shared by the whole process, so it is put back for the tests that follow.
  ~FeatureReportsTest() override { WallClock::Reset(); }

  FreshPreferences freshPreferences;  // each test starts on a new device

  // True allows several instances at once; the test that runs a scheduled and a local offer
  // together relies on it.
  std::shared_ptr<TestHandler> multi = std::make_shared<TestHandler>("offer", true);
};

TEST_F(FeatureReportsTest, ARecordIsReceivedOnceAndDisappearsOnceUntilItComesBack) {
  FeatureWorld world({multi});
  const auto record = Record("o", "offer", kNow + 100, kNow + 1000);
  // Five equal schedules give one received event, the first empty one gives one disappeared event
  // and the second none, and the return gives another received event: 2 and 1.
  for (int i = 0; i < 5; ++i) world.Apply({record});
  world.Apply({});
  world.Apply({});
  world.Apply({record});
  EXPECT_EQ(world.game.analytics.Logged<FeatureReceivedEvent>().size(), 2u);
  EXPECT_EQ(world.game.analytics.Logged<FeatureDisappearedEvent>().size(), 1u);
  EXPECT_EQ(*world.game.analytics.Logged<FeatureReceivedEvent>()[0].StartDate,
            DateTime::FromUnixSeconds(kNow + 100).ToString("MM/dd/yyyy HH:mm:ss"));

  // With a hundred ids logged, a new one pushes the oldest out.
  FeatureList many;
  // The ids m-0 to m-100 make 101 events, and the last of them takes the place of m-0.
  for (int i = 0; i < 101; ++i) many.push_back(Record("m-" + std::to_string(i), "offer", kNow + 100, kNow + 1000));
  world.Apply(many);
  // m-0 counts as new again, although the schedule just before listed it too.
  world.Apply({many.front()});
  EXPECT_EQ(world.game.analytics.Logged<FeatureReceivedEvent>().size(), 2u + 101u + 1u);
}

TEST_F(FeatureReportsTest, AvailabilityIsReportedWhenItChangesWithItsReason) {
  FeatureWorld world({multi});
  const auto record = Record("o", "offer", kNow + 100, kNow + 10'000);
  world.Apply({record});
  world.manager->FadedToBlack();
  // The record starts at kNow + 100: at the first fade it is 100 seconds early, and from here on
  // it is 100 seconds past its start. The third fade finds nothing changed and adds no event.
  WallClock::Advance(TimeSpan::FromSeconds(200));
  world.manager->FadedToBlack();
  world.manager->FadedToBlack();
  ASSERT_EQ(world.game.analytics.Logged<FeatureUnAvailableEvent>().size(), 1u);
  // The assets are there and the version fits, so a start that has not come yet falls under
  // "other".
  EXPECT_EQ(*world.game.analytics.Logged<FeatureUnAvailableEvent>()[0].Reason, "other");
  EXPECT_EQ(world.game.analytics.Logged<FeatureAvailableEvent>().size(), 1u);
  // The arguments tell whether the assets are there and whether the version fits; a false one adds
  // its name, joined by a comma.
  EXPECT_EQ(FeatureAvailabilityModel::GetFeatureUnavailabilityReasonAsString(false, false),
            "assetsNotAvailable,metaDataVersionIncompatible");
  EXPECT_EQ(FeatureAvailabilityModel::GetFeatureUnavailabilityReasonAsString(true, false),
            "metaDataVersionIncompatible");
}

TEST_F(FeatureReportsTest, EveryEventCarriesTheActiveFeaturesAndWhetherTheyAreLocal) {
  FeatureWorld world({multi});
  // FeatureWorld does not register this decorator itself, so events logged before this call would
  // lack the active types.
  world.game.analytics.RegisterDecorator(std::make_shared<FeatureManagerBasicEventDecorator>(*world.manager));
  const auto bare = Record("x", "offer", 0, 0);
  bare->MetaData.reset();
  // Logged while nothing runs, so the list of active types stays unset instead of becoming an
  // empty string.
  world.game.analytics.LogEvent(FeatureAvailableEvent(*bare));
  // The two dummies start while the schedule is applied; the offer waits for the ActivateFeature
  // call.
  world.Apply({Record("d-1", "dummy", kNow - 10, kNow + 1000, 0, 0, 0),
               Record("d-2", "dummy", kNow - 5, kNow + 1000, 0, 0, 0), Record("o", "offer", kNow - 10, kNow + 1000)});
  world.manager->ActivateFeature(world.manager->FindHandler("offer"), world.manager->GetFeature(*multi, "o"));
  world.manager->ActivateLocalFeature(multi, 60);

  const auto started = world.game.analytics.Logged<FeatureStartedEvent>();
  // Two dummies, then "o", then the local offer: index 2 is the scheduled offer and the last one
  // is local.
  ASSERT_EQ(started.size(), 4u);
  EXPECT_EQ(*started.back().IsLocal, true);
  EXPECT_EQ(*started[2].IsLocal, false);
  EXPECT_FALSE(world.game.analytics.Logged<FeatureAvailableEvent>()[0].IsLocal.has_value());  // no meta data at all
  EXPECT_FALSE(world.game.analytics.Logged<FeatureAvailableEvent>()[0].AllActiveFeatureTypes.has_value());
  EXPECT_EQ(*started.back().AllActiveFeatureTypes, "dummy,dummy,offer,offer");
  EXPECT_EQ(world.manager->GetCommaSeperatedListOfActiveFeatureTypes(), "dummy,dummy,offer,offer");
  // Two offers run but the type is listed once, and the dummies are left out.
  EXPECT_THAT(world.manager->GetAllMainMapActiveFeatureTypes(), ElementsAre("offer"));
}

// A schedule that the game did not write may say "isLocal" in any way: only true is local, and nothing throws.
TEST_F(FeatureReportsTest, AnIsLocalFlagOfAnotherKindIsNoFlag) {
  for (const JsonValue& flag : {JsonValue(true), JsonValue(false), JsonValue("yes"), JsonValue(1), JsonValue()}) {
    FeatureWorld world({multi});
    const auto record = Record("o", "offer", kNow - 10, kNow + 1000);
    record->MetaData->Set("isLocal", flag);
    EXPECT_EQ(record->IsLocal(), flag == JsonValue(true)) << flag.ToString();
    // The record has meta data, so the event holds false here, unlike the bare record above, whose
    // flag stays unset.
    EXPECT_EQ(*FeatureAvailableEvent(*record).IsLocal, flag == JsonValue(true)) << flag.ToString();
    world.Apply({record});
    EXPECT_TRUE(world.manager->GetFeature(*multi, "o")) << flag.ToString();
  }
}

TEST_F(FeatureReportsTest, AMergeFailureNamesItsHandler) {
  FakeAnalytics analytics;
  FeatureManagerAnalytics reports(analytics, nullptr);
  try {
    throw InvalidOperationError("broken");
  } catch (...) {
    // std::current_exception gives the exception only while it is being handled, so this call must
    // stay inside the catch block. The null handler is reported as the text "null".
    reports.LogMergeSingleFailed(nullptr, nullptr, nullptr, std::current_exception());
  }
  const auto errors = analytics.Logged<ClientErrorEvent>();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(*errors[0].errorName, "MergeSingleFailed");
  EXPECT_EQ(*errors[0].data0, "null");
  EXPECT_THAT(*errors[0].exception, testing::HasSubstr("broken"));
}

// Bundles that the service lists, downloaded on request.
struct FakeBundles : cloud::IAssetBundleDownloader, cloud::IAvailableAssetBundleHandler {
  bool IsAssetBundleCached(const std::string& url) const override { return cached.contains(url); }
  // The url is taken by value because the coroutine goes on a frame later, when the caller's
  // string may be gone. The url ends up cached although the result is an error, so a test can
  // check the caching without a real bundle.
  Routine DownloadAssetBundle(std::string url, std::string, EnumeratorResult<cloud::DownloadResult> result,
                              cloud::ProgressCallback) override {
    downloads.push_back(url);
    co_yield kNextFrame;
    cached.insert(url);
    result.Set({.error = "no bundle in a test"});
  }
  cloud::DownloadResult LoadAssetBundle(const std::string&, const std::string&) override { return {}; }
  const cloud::AssetBundleList& AvailableAssetBundles() const override { return list; }

  // The space is there for the escaping: the download has to ask for "isle%20map".
  cloud::AssetBundleList list{{"isle", {.Url = "https://here/bundles/isle map"}}};
  std::set<std::string> cached;
  std::vector<std::string> downloads;
};

class BundleHandler final : public Object, public PlainFeatureTypeHandler, public IFeatureAssetBundleHandler {
 public:
  void FeatureRemovedFromDashboard(const InstancePtr&) override {}
  std::string FeatureType() const override { return "hunt"; }
  int MetaDataVersion() const override { return 1; }
  // The same bundle is named twice, so the second request has to find it cached.
  std::vector<std::string> GetAssetBundles(const FeatureData&) override { return {"isle", "isle"}; }
  void FeatureInstanceWasHidden(const InstancePtr&) override {}
};

TEST_F(FeatureReportsTest, BundlesComeOneAtATimeAndARecordWithoutAHandlerIsPassedOver) {
  FakeBundles bundles;
  auto assets = std::make_shared<FeatureAssetBundles>(bundles, bundles);
  const auto handler = std::make_shared<BundleHandler>();
  // Types other than "hunt" get null, which must count as nothing to download and not as an error.
  assets->SetHandlerLookup([&](const FeatureData& data) { return data.Type == "hunt" ? handler : nullptr; });
  int downloaded = 0;
  assets->OnAssetBundleDownloaded.Add(assets.get(), [&] { ++downloaded; });

  const auto hunt = Record("h", "hunt", 0, 0);
  EXPECT_FALSE(assets->AreAssetBundlesForFeatureDownloaded(*hunt));
  EXPECT_TRUE(assets->AreAssetBundlesForFeatureDownloaded(*Record("n", "nobody", 0, 0)));
  EXPECT_NO_THROW(assets->DownloadAssetBundlesForFeatures({Record("n", "nobody", 0, 0), hunt}));
  // Two notices come from one download: the first "isle" takes a frame to be cached and the second
  // is then found there. Had both started at once, the url would be in downloads twice.
  StepUntil([&] { return downloaded == 2; });
  EXPECT_THAT(bundles.downloads, ElementsAre("https://here/bundles/isle%20map"));
  EXPECT_TRUE(assets->AreAssetBundlesForFeatureDownloaded(*hunt));
  // A bundle that is not there gives a result with an error text; nothing is thrown.
  EXPECT_EQ(assets->LoadAssetBundleFromCache("gone").error, "AssetBundle 'gone' was not downloaded.");
}

class Release final : public FeatureActivationBase<Banner> {
 public:
  using FeatureActivationBase::FeatureActivationBase;
  // False blocks both the scheduled and the local start, whatever the Internal methods would
  // answer.
  bool FeatureEnabled() override { return enabled; }
  bool enabled = true;
  std::vector<InstancePtr> setUp;

 protected:
  int LocalFeatureDuration() const override { return 600; }
  // A null meta is turned down before its title is read.
  bool ShouldActivateFeatureInternal(const std::shared_ptr<Banner>& meta) override {
    return meta && !meta->title.empty();
  }
  bool ShouldActivateLocalFeatureInternal(int level) override { return level >= 10; }
  void SetupFeatureInstance(const InstancePtr& instance) override { setUp.push_back(instance); }
};

TEST_F(FeatureReportsTest, AnActivationObjectWrapsTheSingleInstanceOperations) {
  auto single = std::make_shared<TestHandler>("release", false);
  FeatureWorld world({single, multi});
  auto release = std::make_shared<Release>(*world.manager, single);
  std::vector<std::string> ended;
  release->FeatureDeactivated.Add(release.get(), [&](const InstancePtr& instance) { ended.push_back(instance->Id()); });

  // The run is capped at 100 seconds while the record stays open for 10,000, so GetSecondsLeft
  // gives 100 right after the start.
  auto record = Record("rel", "release", kNow - 10, kNow + 10'000, 100);
  // Without a title ShouldActivateFeatureInternal would refuse the record.
  record->MetaData = Hashtable{{"title", "Spring"}};
  world.Apply({record});
  release->enabled = false;
  EXPECT_FALSE(release->ShouldActivateFeature());
  // Level 20 would pass the limit of 10, so only the switch can be the cause of this refusal.
  EXPECT_FALSE(release->ShouldActivateLocalFeature(20));
  release->enabled = true;
  ASSERT_TRUE(release->ShouldActivateFeature());
  release->ActivateFeature();
  ASSERT_EQ(release->setUp.size(), 1u);
  EXPECT_FALSE(release->ShouldActivateLocalFeature(20));  // one runs already
  EXPECT_EQ(release->GetSecondsLeft(), 100);

  // Both types go through the same manager, yet the end of an offer must not reach the listeners
  // of release.
  world.manager->DeactivateFeature(*multi, world.manager->ActivateLocalFeature(multi, 60));  // another type
  EXPECT_THAT(ended, IsEmpty());
  release->DeactivateFeature();
  EXPECT_THAT(ended, ElementsAre("rel"));
  // With nothing running the answer is -1, not 0.
  EXPECT_EQ(release->GetSecondsLeft(), -1);
  // Nothing runs any more, so the level decides: 5 is below the limit and 10 just meets it.
  EXPECT_FALSE(release->ShouldActivateLocalFeature(5));
  EXPECT_TRUE(release->ShouldActivateLocalFeature(10));
}

}  // namespace
}  // namespace tobrin::liveops
