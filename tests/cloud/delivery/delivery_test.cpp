/*
 * Follows downloaded content from a local server into the caches and back out: bundles fetched
 * directly, bundles managed for several handlers, bundles found by identifier, single pictures,
 * and prerequisites that expire. Tests publish bytes with Host, run a download fiber to its end
 * and then look at the cache, the events logged and the number of requests. That number tells a
 * cached answer from a second download. Each test has its own data folder, so nothing cached by
 * one can satisfy another.
 */
#include <zlib.h>

#include "base/files.h"
#include "boot/fibers/fiber_ctrl.h"
#include "cloud/delivery/automatic_bundles.h"
#include "cloud/delivery/bundle_downloader.h"
#include "cloud/delivery/delivery_events.h"
#include "cloud/delivery/managed_bundles.h"
#include "cloud/delivery/url_cacher.h"
#include "engine/assets/bundle_cache.h"
#include "engine/assets/text_asset.h"
#include "engine/system/application.h"
#include "engine/types.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frames.h"
#include "fixtures/engine/test_content.h"
#include "fixtures/platform/fakes.h"
#include "fixtures/platform/running_service.h"

namespace tobrin::cloud {
namespace {

using service::Fault;
using testing::ElementsAre;
using testing::IsEmpty;
using State = ManagedAssetbundle::State;

// The list is public so that a test can change what is on offer. Changing it notifies nobody;
// Offer raises the event for that.
struct Listing : IAvailableAssetBundleHandler {
  const AssetBundleList& AvailableAssetBundles() const override { return bundles; }

  AssetBundleList bundles;
};

struct Watcher : IManagedAssetBundleHandler {
  void OnStateChanged(ManagedAssetbundle&, State state) override { states.push_back(state); }

  std::vector<State> states;
};

class DeliveryTest : public testing::Test {
 protected:
  // Members are initialized before this body runs, so the temporary folder already exists when it
  // becomes the data folder.
  DeliveryTest() {
    RegisterEngineTypes(TypeRegistry::Global());
    TypeRegistry::Global().Add<AssetBundleUrlDatabase>();
    Application::OpenDataFolder(folder.path);
  }

  // Publishes the bytes under the path and returns the full address. The handler keeps its own
  // copy, since it is called long after this function has returned.
  std::string Host(const std::string& path, std::string bytes) {
    server.service.Route("GET", path, [bytes](const service::Request&) { return service::Response{.body = bytes}; });
    return server.service.origin + path;
  }
  // The text is packed as Levels.txt and loaded by TextOf as "Levels", without the extension.
  std::string HostBundle(const std::string& path, const std::string& text) {
    return Host(path, BundleBytes({{"Levels.txt", text}}));
  }
  static std::string TextOf(const std::shared_ptr<AssetBundle>& bundle) {
    return bundle ? bundle->LoadAsset<TextAsset>("Levels")->text : "none";
  }

  TemporaryFolder folder;
  RunningService server;
  FakeAnalytics analytics;
  Listing listing;
  // Declared last because it is built from the analytics and the listing.
  AssetBundleDownloader downloader{analytics, listing};
};

TEST_F(DeliveryTest, ABundleIsFetchedOnceAndOnlyWhole) {
  const std::string url = HostBundle("/levels-1.zip", "one");
  listing.bundles.Set("Main", {.Url = url, .ExternalId = "b1"});
  const EnumeratorResult<DownloadResult> result;

  // Cuts only the first answer short, so the attempts after it succeed.
  server.AddFault({.kind = Fault::Kind::Truncate, .times = 1});
  server.RunToEnd(downloader.DownloadAssetBundle(url, result));
  EXPECT_THAT(result.Value().error, testing::StartsWith("Failed to download asset bundle. Url: " + url));
  EXPECT_FALSE(downloader.LoadAssetBundle(url).Success());

  for (int time = 0; time < 2; ++time) server.RunToEnd(downloader.DownloadAssetBundle(url, result));
  EXPECT_EQ(TextOf(result.Value().assetBundle), "one");
  EXPECT_EQ(TextOf(downloader.LoadAssetBundle(url).assetBundle), "one");
  // One request for the truncated answer and one for the whole file. The second pass of the loop
  // and the load come from the cache.
  EXPECT_EQ(server.RequestCount(), 2);
  const auto completed = analytics.Logged<AssetBundleDownloadCompletedEvent>();
  ASSERT_EQ(completed.size(), 1u);
  // The address alone does not contain this id; it is the ExternalId listed for it.
  EXPECT_EQ(completed[0].AssetBundleId, "b1");
}

class ManagedBundleTest : public DeliveryTest {
 protected:
  // Replaces the offer, or withdraws it when there is no address, and announces the new list. It
  // then steps until no fiber runs. During a level the manager's work waits and its fibers would
  // not end, so stepping stops after some ten frames instead.
  void Offer(std::optional<std::string> url) {
    listing.bundles.Clear();
    if (url) listing.bundles.Set("Main", {.Url = *url});
    listing.AvailableAssetBundlesUpdated.Raise(listing.bundles);
    int frames = 0;
    server.StepUntil([&] { return playing ? ++frames > 10 : FiberCtrl::RunningCount() == 0; });
  }

  bool playing = false;
  // The manager gets a function and not a value, so a test that changes playing is noticed at the
  // next question.
  ManagedAssetBundleManager manager{{[this] { return playing; }}, downloader, listing};
  Watcher watcher;
  std::shared_ptr<ManagedAssetbundle> entry = manager.RegisterManagedAssetBundleHandler("Main", watcher);
};

TEST_F(ManagedBundleTest, TheBundleInUseStaysUntilItsSuccessorIsConsumed) {
  Offer(HostBundle("/levels-1.zip", "one"));
  EXPECT_THAT(watcher.states, testing::IsSupersetOf({State::AVAILABLE, State::LOADING, State::AWAITING_CONSUMPTION}));
  entry->ConsumeChanges(false);

  // Nothing is published at this address. The failed download leaves the entry loading, and the
  // bundle in use is untouched.
  Offer(server.service.origin + "/missing.zip");
  EXPECT_EQ(entry->CurrentState(), State::LOADING);
  Offer(HostBundle("/levels-2.zip", "two"));
  // The successor has been loaded, but it takes over only when the changes are consumed.
  EXPECT_EQ(TextOf(entry->BundleInUse()), "one");
  entry->ConsumeChanges(false);
  EXPECT_EQ(TextOf(entry->BundleInUse()), "two");
  EXPECT_THAT(watcher.states, testing::Not(testing::Contains(State::UNLOADED)));
}

TEST_F(ManagedBundleTest, ABundleThatIsWithdrawnLoadsAgainWhenItReturns) {
  const std::string url = HostBundle("/levels-1.zip", "one");
  Offer(url);
  // A weak pointer, because a shared one would itself keep the bundle alive and hide whether the
  // withdrawal let go of it.
  const std::weak_ptr<AssetBundle> first = entry->Bundle();
  Offer(std::nullopt);
  EXPECT_TRUE(first.expired());
  Offer(url);
  EXPECT_EQ(entry->CurrentState(), State::AWAITING_CONSUMPTION);
}

TEST_F(ManagedBundleTest, WaitsForTheLevelAndThenServesAllItsHandlersAtOnce) {
  Watcher other;
  const auto second = manager.RegisterManagedAssetBundleHandler("Main", other);
  playing = true;
  Offer(HostBundle("/levels-1.zip", "one"));
  // Not a single request goes out while the level is being played.
  EXPECT_EQ(server.RequestCount(), 0);

  playing = false;
  server.StepUntil([&] { return entry->Bundle() != nullptr; });
  entry->ConsumeChanges(true);
  // The first handler has consumed its changes, yet the bundle remains for the second. Only after
  // both is it unloaded.
  EXPECT_EQ(TextOf(second->Bundle()), "one");
  second->ConsumeChanges(true);
  EXPECT_EQ(entry->CurrentState(), State::UNLOADED);
  EXPECT_EQ(server.RequestCount(), 1);
}

TEST(AssetIdentifier, HashesAndNamesItsFileWhateverTheOrderOfItsTags) {
  // The hash is the key of the entries in an AssetBundleUrlDatabase, so these values must not
  // drift: databases keyed by the old ones would no longer match.
  EXPECT_EQ(AssetIdentifier{""}.GetHashCode(), 757602046);
  EXPECT_EQ((AssetIdentifier{"abc", {"x", "x"}}.GetHashCode()), -320589142);
  // Tags are sorted, so b, a gives -a-b, and the space in the name becomes an underscore.
  EXPECT_EQ((AssetIdentifier{"map segment", {"b", "a"}}.GetFilenameId()), "map_segment-a-b");
  // The space, the slash and the ellipsis each become one underscore, although the ellipsis takes
  // several bytes, while the accented letter stays.
  EXPECT_EQ(AssetIdentifier{"côte 1/boss…"}.GetFilenameId(), "côte_1_boss_");
  EXPECT_FALSE((AssetIdentifier{"a", {""}}.IsValid()));
}

// Every module that downloads a bundle, or asks whether it is cached, goes by the same escaped address.
TEST(AssetBundleInfo, EscapesWhatMayNotStandInAnAddressAndKeepsItsReservedCharacters) {
  // The space becomes %20 and the accented letter its two UTF-8 bytes, %C3%A9. The %20 that is
  // already escaped is not escaped again to %2520.
  EXPECT_EQ(AssetBundleInfo{.Url = "https://cdn.example/a b/é.zip?v=1&x=%20#top"}.EscapedUrl(),
            "https://cdn.example/a%20b/%C3%A9.zip?v=1&x=%20#top");
  EXPECT_EQ(AssetBundleInfo{.Url = "https://h/[1]!$'()*+,;=@~-_."}.EscapedUrl(), "https://h/[1]!$'()*+,;=@~-_.");
  EXPECT_EQ(AssetBundleInfo{}.EscapedUrl(), "");
}

TEST_F(DeliveryTest, AnAutomaticBundleComesFromTheHostUnlessItIsShipped) {
  TestContent::Install().AddFile("LocalBundlesDatabase.json", R"({"filenames": ["beach.zip"]})");
  AutomaticAssetBundlesParameters parameters{server.service.origin, "game"};
  const auto system = AutomaticAssetBundlesSystemBuilder::Build(downloader, parameters);
  const AssetIdentifier beach{"beach"}, pier{"pier"};
  // No database is registered yet, so the identifier cannot be turned into a file name.
  EXPECT_THROW(system.RequestFactory->CreateRequest(pier), KeyError);

  const auto database = std::make_shared<AssetBundleUrlDatabase>();
  database->entries = {{beach.GetHashCode(), "beach.zip"}, {pier.GetHashCode(), "pier.zip"}};
  system.UrlDatabaseRegistry->RegisterDatabase(database);
  // The shipped list names beach.zip, so its address points into the app's own package and not to
  // the host.
  EXPECT_THAT(system.RequestFactory->CreateRequest(beach).url,
              testing::MatchesRegex("jar:file://.*!/assets/beach.zip"));
  EXPECT_FALSE(system.SynchronousAssetBundleLoader->IsReadyToLoad(pier));

  // The address is made of the host, the "game" folder from the parameters and the file name from
  // the database.
  HostBundle("/game/pier.zip", "planks");
  std::vector<float> progress;
  server.RunToEnd(system.RequestFactory->CreateRequest(pier).Download({}, [&](float at) { progress.push_back(at); }));
  EXPECT_THAT(std::pair(progress.front(), progress.back()), testing::Pair(0, 1));
  EXPECT_TRUE(system.ExistenceQuerier->IsAssetBundleCached(pier));
  EXPECT_EQ(TextOf(system.SynchronousAssetBundleLoader->Load(pier)), "planks");
}

TEST_F(DeliveryTest, OnlyAWholeFileFromAnHttpsAddressCountsAsCached) {
  UrlCacherFactory factory(analytics);
  const auto cacher = factory.Create("Promo/Texture");
  const std::string url = Host("/gull.png", Image({3, 2}, {}).EncodePng());
  const EnumeratorResult<bool> success;

  server.AddFault({.kind = Fault::Kind::Truncate, .times = 1});
  // The first address is cut short by the fault. The second contains "https" only in its query, so
  // a search for the word anywhere in the address would wrongly accept it.
  for (const std::string& bad : {url, std::string("file:///etc/passwd?https")})
    server.RunToEnd(cacher->Cache(bad, success));
  EXPECT_FALSE(success.Value());
  EXPECT_THAT(cacher->GetAllCached(), IsEmpty());
  // Index 1, because the truncated download has logged the first error.
  EXPECT_EQ(analytics.Logged<UrlCachingErrorEvent>().at(1).errorMessage, "URL not using HTTPS!");

  for (int time = 0; time < 2; ++time) server.RunToEnd(cacher->Cache(url, success));
  EXPECT_TRUE(success.Value());
  // The truncated download and one whole one. The file address never reached the server, and the
  // repeat was served from the cache.
  EXPECT_EQ(server.RequestCount(), 2);
  EXPECT_THAT(cacher->GetCachePath(url).string(), testing::MatchesRegex(".*/Promo/Texture/[0-9A-F]{32}\\.png"));
  EXPECT_EQ(cacher->LoadTextureFromCache(url)->Width(), 3);
  WriteFile(cacher->GetCachePath(url), "no picture");
  // A file that is no picture loads as a texture one pixel wide.
  EXPECT_EQ(cacher->LoadTextureFromCache(url)->Width(), 1);
  EXPECT_THROW(factory.Create("../outside"), ArgumentError);
  EXPECT_EQ(factory.Create(), nullptr);
}

// A PNG whose parts and checksums are all in order, and whose packed pixels are no zlib stream: whole, yet it does not
// unpack.
std::string PngThatDoesNotUnpack(const std::string& png) {
  // Reads four bytes as a big-endian number, the byte order of PNG lengths and checksums.
  const auto word = [&](size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(png[at + i]);
    return value;
  };
  const auto bigEndian = [](uint32_t value) {
    return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                       static_cast<char>(value)};
  };
  // A chunk begins with its length, four bytes before its type.
  const size_t idat = png.find("IDAT") - 4;
  // Type and data together, because the checksum covers both. The length counts the data alone: 21
  // bytes less 4 make 17.
  const std::string typed = "IDATno pixels in here";
  const auto crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size()));
  return png.substr(0, idat) + bigEndian(static_cast<uint32_t>(typed.size() - 4)) + typed + bigEndian(crc) +
         png.substr(idat + 12 + word(idat));
}

// An offer's picture that the server sent cut short, that is no picture at all, or that seems whole (a PNG's
// checksums, a JPEG's end) and does not unpack, shows as a missing one and leaves the cache, with one warning each, so
// that the next caching fetches it again; whole then, it shows.
TEST_F(DeliveryTest, APictureThatCameDamagedShowsAsMissingAndIsFetchedAgain) {
  const CapturedDiagnostics diagnostics;
  const auto cacher = UrlCacherFactory(analytics).Create("special-offer");
  const std::string picture = Image({3, 2}, {255, 0, 0, 255}).EncodePng();
  // Shared with the route's handler, so that assigning to it changes the next answer without a new
  // route.
  const auto body = std::make_shared<std::string>();
  server.service.Route("GET", "/offer.png",
                       [body](const service::Request&) { return service::Response{.body = *body}; });
  const std::string url = server.service.origin + "/offer.png";
  const EnumeratorResult<bool> success;

  // The length of 6 is given because the bytes include a zero, at which a plain C string would
  // end.
  const std::string badJpeg = std::string("\xFF\xD8\xFF\xDB\x00\x43", 6) + std::string(64, '\x10') + "\xFF\xD9";
  // Both must pass the check for wholeness, or they would not test damage that shows only on
  // unpacking.
  ASSERT_TRUE(Image::IsWhole(PngThatDoesNotUnpack(picture)));
  ASSERT_TRUE(Image::IsWhole(badJpeg));
  for (const std::string& damaged :
       {picture.substr(0, picture.size() - 20), std::string("<html>Not found</html>"), badJpeg}) {
    *body = damaged;
    server.RunToEnd(cacher->Cache(url, success));
    ASSERT_TRUE(cacher->IsCached(url));
    // The first load finds the damage and removes the file, and the second finds nothing. Both
    // show the one-pixel texture, but only the first warns, hence three warnings for six loads.
    for (int load = 0; load < 2; ++load) EXPECT_EQ(cacher->LoadTextureFromCache(url)->Size(), (PixelSize{1, 1}));
    EXPECT_FALSE(cacher->IsCached(url));
  }
  EXPECT_THAT(diagnostics.Messages(Severity::Warning), testing::SizeIs(3));

  // Only its size is read as it loads; the damage shows when it is unpacked for the screen.
  *body = PngThatDoesNotUnpack(picture);
  server.RunToEnd(cacher->Cache(url, success));
  const auto undecodable = cacher->LoadTextureFromCache(url);
  const auto unpackedLater = cacher->LoadTextureFromCache(url);
  EXPECT_TRUE(cacher->IsCached(url));
  // Its size was already known, so the image keeps its 3 by 2 pixels and is merely blank.
  EXPECT_EQ(undecodable->ToImage(), Image({3, 2}));
  EXPECT_FALSE(cacher->IsCached(url));
  EXPECT_THAT(diagnostics.Messages(Severity::Warning), testing::SizeIs(4));

  *body = picture;
  server.RunToEnd(cacher->Cache(url, success));
  // Three damaged files, the one that does not unpack and the good one.
  EXPECT_EQ(server.RequestCount(), 5);
  // A copy of the damaged one that is unpacked after the new download took its place leaves that be.
  EXPECT_EQ(unpackedLater->ToImage(), Image({3, 2}));
  EXPECT_TRUE(cacher->IsCached(url));
  EXPECT_EQ(cacher->LoadTextureFromCache(url)->ToImage().At(0, 0), (Color32{255, 0, 0, 255}));
}

TEST_F(DeliveryTest, ACacheThatCannotBeWrittenIsAFailureAndNoMore) {
  // A plain file stands where the cache's folder would have to be made, so the write must fail.
  WriteFile(folder / "cache", "a file in the folder's place");
  const EnumeratorResult<bool> success;
  server.RunToEnd(UrlCacherFactory(analytics, "offers").Create()->Cache(Host("/gull.png", "gull"), success));
  EXPECT_FALSE(success.Value());
  EXPECT_EQ(analytics.Logged<UrlCachingErrorEvent>().at(0).errorName, "WriteAllBytes error");
}

TEST_F(DeliveryTest, PrerequisitesComeAfterTheirDependenciesAndGoAfterAMonthUnused) {
  struct Needs : IPrerequisitesProvider {
    Prerequisite::List GetAllPrerequisites() const override { return all; }
    Prerequisite::List GetPrerequisitesForContext(const std::string&) const override { return {}; }
    Prerequisite::List all;
  };
  const ClockAt wallClock(DateTime::FromUnixSeconds(1'800'000'000));
  const auto picture = std::make_shared<UrlCacherPrerequisite>(Host("/picture.png", Image({2, 2}).EncodePng()));
  const auto frame = std::make_shared<UrlCacherPrerequisite>(Host("/frame.png", Image({4, 1}).EncodePng()));
  picture->AddDependency(frame);
  // The dependency in the other direction would close a circle.
  EXPECT_THROW(frame->AddDependency(picture), ArgumentError);

  ExpirationConfiguration expiration{TimeSpan::FromDays(30)};
  const auto service = PrerequisitesSystemBuilder::Build(analytics, expiration).assetPrerequisites;
  UrlCachingSystemBuilder::Build(analytics, *service);
  const auto needs = std::make_shared<Needs>();
  // The picture is listed twice and its frame not at all: the repeat must cost no extra download,
  // and the frame must come in as a dependency.
  needs->all = {picture, picture};
  service->Register(needs);
  // The provider names nothing for this context, so there is nothing left to fulfil.
  EXPECT_TRUE(service->IsPrerequisitesFulfilledForContext("shop"));

  // Each run resolves one level of dependencies: the frame first, then the picture. The picture is
  // therefore still missing as the second run begins, and everything is fulfilled only after it.
  for (const bool isLastRun : {false, true}) {
    EXPECT_EQ(service->LoadAsset<Texture>(*picture), nullptr);
    server.RunToEnd(service->ResolvePrerequisites());
    EXPECT_EQ(service->IsPrerequisitesFulfilledForContext(std::nullopt), isLastRun);
  }

  WallClock::Advance(TimeSpan::FromDays(30));
  server.RunToEnd(service->ResolvePrerequisites());
  // After exactly 30 days nothing has expired. Loading the picture counts as use and renews it, so
  // one second later only the frame is over its limit and deleted.
  EXPECT_NE(service->LoadAsset<Texture>(*picture), nullptr);
  WallClock::Advance(TimeSpan::FromSeconds(1));
  server.RunToEnd(service->ResolvePrerequisites());
  EXPECT_THAT(
      analytics.Logged<PrerequisiteAssetDeletedEvent>(),
      ElementsAre(testing::Field(&PrerequisiteEventBase::PrerequisiteId, testing::Optional(frame->GetIdentifier()))));
  EXPECT_EQ(server.RequestCount(), 2);
}

}  // namespace
}  // namespace tobrin::cloud
