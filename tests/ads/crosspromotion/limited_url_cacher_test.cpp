#include "ads/crosspromotion/limited_url_cacher.h"

#include <future>

#include <gmock/gmock.h>

#include "ads/crosspromotion/cross_promotion_data.h"
#include "base/files.h"
#include "engine/render/image.h"
#include "engine/system/application.h"
#include "fixtures/platform/fakes.h"
#include "fixtures/platform/running_service.h"
#include "platform/constants/constants.h"
#include "platform/storage/local_storage_string.h"

namespace tobrin::ads::CrossPromotion {
namespace {

struct StepClock : core::IQuorvelDateTime {
  DateTime UtcNow() const override { return now; }
  DateTime now = DateTime(2027, 1, 4, 10, 0, 0, DateTimeKind::Utc);
};

// The caches of the ads' files, fetching what the local ad server serves.
struct LimitedCaches : testing::Test {
  static std::string Url(const std::string& file) {
    return Constants::Get("CROSS_PROMOTION_AD_SERVER") + "/crosspromotion/" + file;
  }

  std::shared_ptr<LimitedUrlCacher> MakeCache(std::string folder, int limit, AssetRules rules) {
    return std::make_shared<LimitedUrlCacher>(
        std::move(folder), limit, std::move(rules),
        std::make_shared<platform::LocalStorageJSONObject<LimitedUrlCacherData>>(platform::PlayerPrefsSignedString(
            std::string(StorageKeys::kDomain), std::string(StorageKeys::kTextureCacher))),
        clock, rejected);
  }

  // Ensures it a second later, and waits until its download or its check has ended.
  void Ensure(LimitedUrlCacher& cache, const std::string& url, std::optional<AssetRules> rules = std::nullopt) {
    clock.now = clock.now.AddSeconds(1);
    cache.EnsureAssetIsCached(url, std::move(rules));
    WaitFor(cache, url);
  }
  void WaitFor(const LimitedUrlCacher& cache, const std::string& url) {
    service.StepUntil([&] { return !cache.IsWorkingOn(url); });
  }

  std::vector<std::string> Indexed(LimitedUrlCacher& cache) {
    std::vector<std::string> urls;
    for (const auto& [url, time] : cache.Index().CacheTimeStamps) urls.push_back(url);
    return urls;
  }

  size_t Rejections() { return analytics.Logged<platform::ClientErrorEvent>().size(); }

  RunningService service;
  TemporaryFolder data;
  bool opened = (engine::Application::OpenDataFolder(data.path), true);
  FreshPreferences preferences;  // in this test's data folder
  StepClock clock;
  FakeAnalytics analytics;
  std::shared_ptr<RejectedAssets> rejected = std::make_shared<RejectedAssets>(analytics);
  std::shared_ptr<LimitedUrlCacher> pictures = MakeCache("CrossPromotion/Texture", 2, PictureRules());
};

// The rules of a picture, whose check waits on its worker until the test lets it go.
struct HeldCheck {
  ~HeldCheck() { Open(); }

  AssetRules Rules() const {
    AssetRules rules = PictureRules();
    rules.check = [opened = opened, check = rules.check](std::string_view bytes) {
      opened.wait();
      return check(bytes);
    };
    return rules;
  }
  void Open() {
    if (!isOpen) gate.set_value();
    isOpen = true;
  }

  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  bool isOpen = false;
};

TEST_F(LimitedCaches, TheLeastRecentlyUsedFileMakesRoomForANewOne) {
  const std::string crumbkin = Url("Crumbkin_portrait.png"), flapwell = Url("Flapwell_portrait.png"),
                    pier = Url("PebblePier_portrait.png");
  Ensure(*pictures, crumbkin);
  Ensure(*pictures, flapwell);
  ASSERT_TRUE(pictures->IsCached(crumbkin) && pictures->IsCached(flapwell));
  const int downloads = service.RequestCount("/crosspromotion/");
  Ensure(*pictures, crumbkin);  // present: it becomes the latest, and nothing is fetched
  EXPECT_EQ(service.RequestCount("/crosspromotion/"), downloads);
  Ensure(*pictures, pier);
  EXPECT_TRUE(pictures->IsCached(pier));
  EXPECT_FALSE(pictures->IsCached(flapwell));
  EXPECT_FALSE(std::filesystem::exists(pictures->GetCachePath(flapwell)));
  EXPECT_THAT(Indexed(*pictures), testing::UnorderedElementsAre(crumbkin, pier));
  EXPECT_EQ(pictures->GetCachePath(pier).extension(), ".png");
  EXPECT_EQ(Rejections(), 0u);

  // One download at a time: the second of a frame waits for a later ensure.
  pictures->EnsureAssetIsCached(Url("Crumbkin_landscape.png"));
  pictures->EnsureAssetIsCached(Url("Flapwell_landscape.png"));
  WaitFor(*pictures, Url("Crumbkin_landscape.png"));
  EXPECT_TRUE(pictures->IsReady(Url("Crumbkin_landscape.png")));
  EXPECT_FALSE(pictures->IsCached(Url("Flapwell_landscape.png")));
  EXPECT_EQ(service.RequestCount("/crosspromotion/Flapwell_landscape.png"), 0);
}

// A file under check is never the one that makes room: it is the latest as soon as it is ensured, and it stays while it
// is read, however old its time, so that it is not lost, nor barred as though it had failed.
TEST_F(LimitedCaches, AFileUnderCheckIsNeverEvicted) {
  const std::string crumbkin = Url("Crumbkin_portrait.png"), flapwell = Url("Flapwell_portrait.png"),
                    pier = Url("PebblePier_portrait.png");
  Ensure(*pictures, crumbkin);
  Ensure(*pictures, flapwell);
  HeldCheck crumbkinCheck, flapwellCheck;
  const auto nextRun = MakeCache("CrossPromotion/Texture", 2, PictureRules());
  clock.now = clock.now.AddSeconds(1);
  nextRun->EnsureAssetIsCached(crumbkin, crumbkinCheck.Rules());
  EXPECT_EQ(nextRun->Index().CacheTimeStamps.at(crumbkin), clock.now);
  EXPECT_TRUE(nextRun->IsCached(crumbkin));
  EXPECT_FALSE(nextRun->IsReady(crumbkin));
  clock.now = clock.now.AddSeconds(1);
  nextRun->EnsureAssetIsCached(flapwell, flapwellCheck.Rules());
  Ensure(*nextRun, pier);  // no room while both are read
  EXPECT_EQ(service.RequestCount("/crosspromotion/PebblePier_portrait.png"), 0);

  flapwellCheck.Open();
  WaitFor(*nextRun, flapwell);
  ASSERT_TRUE(nextRun->IsReady(flapwell));
  Ensure(*nextRun, pier);  // Crumbkin's is the oldest time, but it is still read
  EXPECT_TRUE(nextRun->IsReady(pier));
  EXPECT_FALSE(nextRun->IsCached(flapwell));
  crumbkinCheck.Open();
  WaitFor(*nextRun, crumbkin);
  EXPECT_TRUE(nextRun->IsReady(crumbkin));
  EXPECT_FALSE(nextRun->IsRejected(crumbkin));
  EXPECT_THAT(Indexed(*nextRun), testing::UnorderedElementsAre(crumbkin, pier));
  EXPECT_EQ(Rejections(), 0u);
}

// A kept file that the system takes while it is read is fetched again only once that read has failed, so the failure
// finds no file of its own and bars nothing; the file that comes next is kept.
TEST_F(LimitedCaches, AFileTakenWhileItIsReadIsFetchedAgainAfterTheRead) {
  const std::string crumbkin = Url("Crumbkin_portrait.png");
  Ensure(*pictures, crumbkin);
  HeldCheck held;
  AssetRules unreadable = held.Rules();
  unreadable.check = [opened = held.opened](std::string_view) -> std::optional<std::string> {
    opened.wait();
    return "The file could not be read.";
  };
  const auto nextRun = MakeCache("CrossPromotion/Texture", 2, PictureRules());
  nextRun->EnsureAssetIsCached(crumbkin, unreadable);
  std::filesystem::remove(nextRun->GetCachePath(crumbkin));
  nextRun->EnsureAssetIsCached(crumbkin);
  for (int frame = 0; frame < 10; ++frame) service.StepUntil([] { return true; });
  EXPECT_EQ(service.RequestCount("/crosspromotion/Crumbkin_portrait.png"), 1);

  held.Open();
  WaitFor(*nextRun, crumbkin);
  EXPECT_FALSE(nextRun->IsRejected(crumbkin));
  Ensure(*nextRun, crumbkin);
  EXPECT_TRUE(nextRun->IsReady(crumbkin));
  EXPECT_EQ(service.RequestCount("/crosspromotion/Crumbkin_portrait.png"), 2);
  EXPECT_EQ(Rejections(), 0u);
}

// One file that two parts of an ad want under their own rules, as an end card's picture that is also its button, is
// ready under both once it has passed both.
TEST_F(LimitedCaches, AFileWantedUnderTwoRulesIsReadyUnderBoth) {
  const std::string button = Url("Crumbkin_button.png");
  for (int refresh = 0; refresh < 3; ++refresh) {
    Ensure(*pictures, button, PictureRules());
    Ensure(*pictures, button, IconRules());
    EXPECT_TRUE(pictures->IsReady(button, PictureRules())) << "refresh " << refresh;
    EXPECT_TRUE(pictures->IsReady(button, IconRules())) << "refresh " << refresh;
  }
  EXPECT_EQ(service.RequestCount("/crosspromotion/Crumbkin_button.png"), 1);
}

TEST_F(LimitedCaches, OnlyFilesThatPassTheirCheckAreKept) {
  service.AddFault({.kind = service::Fault::Kind::Answer, .path = "/crosspromotion/page.png", .body = "<html>hi"});
  const std::string page = Url("page.png");
  Ensure(*pictures, page);
  Ensure(*pictures, page);  // barred for the run, and reported once
  EXPECT_EQ(service.RequestCount("/crosspromotion/page.png"), 1);
  EXPECT_FALSE(pictures->IsCached(page));
  EXPECT_TRUE(pictures->IsRejected(page));
  ASSERT_EQ(Rejections(), 1u);
  EXPECT_EQ(*analytics.Logged<platform::ClientErrorEvent>()[0].errorName, "CrossPromotionAssetRejected");

  // Larger than its limit, the wrong kind of URL, or a film that is not as long as its ad says.
  const auto icons = MakeCache("CrossPromotion/Texture", 5, IconRules());
  Ensure(*icons, Url("Crumbkin_portrait.png"));  // 110 KB, but 540x960: too large a side for an icon
  Ensure(*icons, Url("Flapwell_landscape.png"), AssetRules{.maxBytes = 1000});
  Ensure(*icons, "http://127.0.0.1/icon.png");
  // A check that throws what is no standard error fails the file too.
  Ensure(*icons, Url("PebblePier_button.png"),
         AssetRules{.maxBytes = kLargestPictureBytes,
                    .check = [](std::string_view) -> std::optional<std::string> { throw 0; },
                    .checkName = "thrown"});
  const auto videos = MakeCache("CrossPromotion/Video", 2, VideoRules(15000));
  Ensure(*videos, Url("Crumbkin_portrait.ogv"), VideoRules(9000));
  Ensure(*videos, Url("Crumbkin_landscape.ogv"));
  EXPECT_TRUE(videos->IsCached(Url("Crumbkin_landscape.ogv")));
  EXPECT_TRUE(videos->GetCachePath(Url("Crumbkin_landscape.ogv")).string().starts_with((data / "cache").string()));
  EXPECT_EQ(Rejections(), 6u);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data / "cache")) {
    EXPECT_NE(entry.path().extension(), ".part") << entry.path();
  }
}

// A kept file is checked again when it is wanted under other rules, and once in each run.
TEST_F(LimitedCaches, AKeptFileThatFailsItsRulesNowGoesAndIsBarred) {
  const auto videos = MakeCache("CrossPromotion/Video", 2, VideoRules(15000));
  const std::string clip = Url("Crumbkin_portrait.ogv");
  Ensure(*videos, clip);
  Ensure(*videos, clip, VideoRules(15000));
  ASSERT_TRUE(videos->IsCached(clip));
  Ensure(*videos, clip, VideoRules(30000));  // its ad now says it lasts 30 s
  EXPECT_FALSE(videos->IsCached(clip));
  EXPECT_FALSE(std::filesystem::exists(videos->GetCachePath(clip)));
  EXPECT_TRUE(videos->IsRejected(clip));
  EXPECT_EQ(service.RequestCount("/crosspromotion/Crumbkin_portrait.ogv"), 1);
  EXPECT_EQ(Rejections(), 1u);

  // A picture damaged after it was kept passes no longer in the next run.
  const std::string picture = Url("Flapwell_portrait.png");
  Ensure(*pictures, picture);
  ASSERT_TRUE(pictures->IsCached(picture));
  const auto sameFile = MakeCache("CrossPromotion/Texture", 2, PictureRules());
  Ensure(*sameFile, picture);
  EXPECT_TRUE(sameFile->IsReady(picture));
  EXPECT_EQ(service.RequestCount("/crosspromotion/Flapwell_portrait.png"), 1);
  WriteFile(pictures->GetCachePath(picture), "damaged");
  const auto nextRun = MakeCache("CrossPromotion/Texture", 2, PictureRules());
  nextRun->EnsureAssetIsCached(picture);
  EXPECT_FALSE(nextRun->IsReady(picture)) << "a kept file is ready only once it has passed in this run";
  Ensure(*nextRun, picture);
  EXPECT_FALSE(nextRun->IsCached(picture));
  EXPECT_FALSE(std::filesystem::exists(nextRun->GetCachePath(picture)));
  EXPECT_TRUE(nextRun->IsRejected(picture));
  EXPECT_EQ(Rejections(), 2u);
}

// What a broken or hostile server may send: a picture of 20 MiB, a small one whose header claims 9,000 pixels a side,
// and a clip whose transfer breaks off half way. The pictures are barred for the run; the broken transfer counts as a
// failed one, asked for again later. None is kept, and no part of one stays.
TEST_F(LimitedCaches, GarbageFromTheServerIsNeverKept) {
  std::string png = engine::Image({16, 16}, {40, 90, 200, 255}).EncodePng();
  std::string huge = png;
  for (const size_t at : {16, 20}) huge.replace(at, 4, std::string("\0\0\x23\x28", 4));
  png.append(20 << 20, '\0');
  service.AddFault({.kind = service::Fault::Kind::Answer, .path = "/crosspromotion/large.png", .body = png});
  service.AddFault({.kind = service::Fault::Kind::Answer, .path = "/crosspromotion/bomb.png", .body = huge});
  service.AddFault({.kind = service::Fault::Kind::Truncate, .path = "/crosspromotion/Flapwell_portrait.ogv"});
  const auto videos = MakeCache("CrossPromotion/Video", 2, VideoRules(15000));
  for (int run = 0; run < 2; ++run) {
    Ensure(*pictures, Url("large.png"));
    Ensure(*pictures, Url("bomb.png"));
    Ensure(*videos, Url("Flapwell_portrait.ogv"));
  }
  for (const std::string file : {"large.png", "bomb.png"}) {
    EXPECT_EQ(service.RequestCount("/crosspromotion/" + file), 1) << file;
    EXPECT_TRUE(pictures->IsRejected(Url(file))) << file;
  }
  EXPECT_EQ(service.RequestCount("/crosspromotion/Flapwell_portrait.ogv"), 2);
  EXPECT_FALSE(videos->IsCached(Url("Flapwell_portrait.ogv")));
  EXPECT_EQ(Rejections(), 2u);
  EXPECT_TRUE(Indexed(*pictures).empty());
  EXPECT_TRUE(Indexed(*videos).empty());
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(data / "cache", error), end; !error && it != end;
       it.increment(error)) {
    EXPECT_FALSE(it->is_regular_file()) << it->path();
  }
}

// A file's name comes from its URL's digest: nothing that the ad server puts in a URL leads out of the cache's folder.
TEST_F(LimitedCaches, NoUrlLeadsOutOfTheFolder) {
  const std::filesystem::path folder = data / "cache" / "CrossPromotion" / "Texture";
  const struct {
    std::string url;
    std::string extension;
  } cases[] = {
      {"https://h/../../../../etc/passwd", ""},
      {"https://h/a/..%2F..%2Fevil.png", ".png"},
      {"https://h/a.png?name=../../b.sh", ".png"},
      {"https://h/a.png#/../../x", ".png"},
      {"https://h/a./../..", ""},
      {"https://h/a.p/ng", ""},
      {"https://h/a.png\\..\\..\\x", ""},
      {"https://h/a.longextension", ""},
      {"https://h/a.pn g", ""},
  };
  for (const auto& test : cases) {
    const std::filesystem::path file = pictures->GetCachePath(test.url);
    EXPECT_EQ(file.parent_path(), folder) << test.url;
    EXPECT_EQ(file.stem().string().size(), 32u) << test.url;
    EXPECT_EQ(file.extension(), test.extension) << test.url;
  }
  // And one that is not HTTPS is never fetched.
  for (const std::string url : {"file:///etc/passwd", "http://127.0.0.1/x.png", "ftp://h/x.png", "javascript:x"}) {
    EXPECT_FALSE(IsFetchable(url)) << url;
  }
}

TEST_F(LimitedCaches, AServerThatFailsIsAskedAgainLater) {
  service.AddFault({.kind = service::Fault::Kind::Fail, .path = "/crosspromotion/"});
  const std::string url = Url("Flapwell_portrait.png");
  Ensure(*pictures, url);
  EXPECT_FALSE(pictures->IsCached(url));
  EXPECT_FALSE(pictures->IsRejected(url));
  service.ClearFaults();
  Ensure(*pictures, url);
  EXPECT_TRUE(pictures->IsCached(url));
  EXPECT_EQ(Rejections(), 0u);
}

TEST_F(LimitedCaches, AtStartOnlyTheFilesThatSomethingNamesStay) {
  const std::string kept = Url("Crumbkin_portrait.png"), dropped = Url("Flapwell_portrait.png");
  Ensure(*pictures, kept);
  Ensure(*pictures, dropped);
  WriteFile(pictures->GetCachePath(Url("PebblePier_portrait.png")).string() + ".part", "half");
  EXPECT_EQ(PruneCacheFolder("CrossPromotion/Texture", {kept, Url("Flapwell_icon.png")}), 2);
  EXPECT_TRUE(pictures->IsCached(kept));
  EXPECT_FALSE(pictures->IsCached(dropped));
  EXPECT_EQ(PruneCacheFolder("CrossPromotion/Video", {}), 0);  // a folder that is not there yet
}

}  // namespace
}  // namespace tobrin::ads::CrossPromotion
