/*
 * Loads a MapView from its template into a running scene and checks what a load decides: the level
 * it aims at, whether a start view follows, and what it asks of the cloud, the textures and the
 * asset memory. Recording classes take the places of the flow's views and the cloud's distributor.
 * A test calls Load, which steps a frame, then reads the view or runs one of its routines to the
 * end and looks at the levels kept in flows. Level indices start at 0, and the fixture leaves 0 to
 * 2 won, so 3 is the level to play.
 */
#include "map/views/map_view.h"

#include <gmock/gmock.h>

#include "boot/fibers/fiber_ctrl.h"
#include "cloud/sync/cloud_synchronizable.h"
#include "engine/assets/atlas.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "fixtures/engine/frame_fixture.h"
#include "level/flow/game_flow.h"
#include "level/level_fixture.h"
#include "map/bundles/texture_streamer.h"
#include "map/dots/map_dot.h"
#include "map/streaming/map_streamer_collection.h"
#include "map/types.h"
#include "puzzle/effects/effect_pool.h"
#include "views/localization/localization_system.h"
#include "views/types.h"

namespace tobrin::map {
namespace {

using progression::LevelProxy;

// The level fixture serves here as a plain member of another fixture. googletest's TestBody is
// pure virtual, so the empty override is what allows an object of this type to be made.
struct Play final : level::PlayTest {
  void TestBody() override {}
};

// Where flows would have gone: a flow that starts shows its start view first.
class RecordedViews final : public level::IGameFlowViews {
 public:
  // Ends without waiting for a frame and answers closing with 0. The two lists grow together, so
  // entry i of both belongs to the same start.
  Routine ShowLevelStartView(std::shared_ptr<level::LevelFlowParameters> data, EnumeratorResult<Any> closing) override {
    started.push_back(data->levelIndex);
    boosters.push_back(data->boosters);
    closing.Set(0);
    co_return;
  }
  Routine PlayLevel(std::shared_ptr<level::LevelFlowParameters>, std::function<void()>,
                    EnumeratorResult<Any>) override {
    co_return;
  }
  Routine ShowLevelResultView(std::shared_ptr<level::LevelFlowParameters>, EnumeratorResult<Any>) override {
    co_return;
  }
  Routine ShowLevelFailedView(std::shared_ptr<level::LevelFlowParameters>, EnumeratorResult<Any>) override {
    co_return;
  }
  Routine ShowGateResultView(std::shared_ptr<level::LevelFlowParameters>, EnumeratorResult<Any>) override { co_return; }
  void TransitionToMap(std::optional<level::MapViewInitData>) override {}

  std::vector<int> started;
  std::vector<std::vector<puzzle::StartBoosterType>> boosters;
};

// The texture streamer's manager with no bundles listed: it only counts how often the map asks for a pass.
class TextureRequests final : public TextureStreamerAssetBundleManager::IDataProvider,
                              public cloud::IAvailableAssetBundleHandler,
                              public cloud::IAssetBundleDownloader {
 public:
  const cloud::AssetBundleList& AvailableAssetBundles() const override { return list; }
  bool IsAssetBundleCached(const std::string&) const override { return false; }
  cloud::DownloadResult LoadAssetBundle(const std::string&, const std::string&) override { return {}; }
  Routine DownloadAssetBundle(std::string, std::string, EnumeratorResult<cloud::DownloadResult>,
                              cloud::ProgressCallback) override {
    co_return;
  }
  const cloud::IAvailableAssetBundleHandler& GetAssetBundleManager() const override { return *this; }
  int FarthestCompletedLevelHumanNumber() const override { return 0; }
  bool PendingDoUpdateAssetBundles() const override { return pending; }
  // Only a raise is counted, and it counts even when the flag is already up. Nothing here lowers
  // the flag by itself, so a second request shows in raised but not in pending.
  void SetPendingDoUpdateAssetBundles(bool value) override {
    pending = value;
    if (value) ++raised;
  }

  cloud::AssetBundleList list;
  bool pending = false;
  int raised = 0;
};

struct CountingDistributor final : cloud::ICloudSynchronizableDataDistributor {
  void Deliver() override { ++deliveries; }
  int deliveries = 0;
};

// Sets up a won stretch of levels, the services that the map looks up, and one view that the loads
// of a test share.
class MainMapView : public FrameTest {
 protected:
  MainMapView() {
    // The type registry is global while this constructor runs for each test, so the static makes
    // the registration happen once per process.
    static const bool registered = [] {
      TypeRegistry& types = TypeRegistry::Global();
      views::RegisterViewsTypes(types);
      types.BeginModule(TypeRegistry::kMainModule);
      level::RegisterPlayTypes();
      RegisterMapTypes(types);
      return true;
    }();
    (void)registered;
    AddPixelCamera();
    views::LocalizationSystemBuilder::Build({});
    play.repository.Register(play.session);
    play.repository.Register<IMapStreamerCollection>(collection);
    play.repository.Register<cloud::ICloudSynchronizableDataDistributor>(distributor);
    level::GameFlow::SetViews(flows);
    effects = puzzle::EffectPool::CreateInstance(false);
    // Levels 1 to 3 won: the fourth is the one to play.
    play.progression->Developer_CompleteLevels(2, 3, true);
  }
  // The map and its routines go before the repository and the collection that they reach.
  ~MainMapView() override {
    // The views are set on the class and not on an object, so without this they would carry over
    // into the next test.
    level::GameFlow::SetViews(nullptr);
    Scene::Current().Clear();
    FiberCtrl::TerminateAll();
  }

  // The first call makes the view; later calls hand new parameters to the same one, as a pool
  // would. That is why pooling counts only on the first call of a test and is ignored afterwards.
  Ref<MapView> Load(views::ViewParameters parameters = {}, int pooling = 0) {
    if (!view) {
      view = Resources::Require<Template>("Views/MapView")->Instantiate<MapView>();
      // The middle of a 640 by 1136 view: 640 / 2 = 320 and 1136 / 2 = 568.
      view->Owner().SetLocalPosition({320, 568, 0});
      view->PoolingAmount = pooling;
    }
    view->LoadedFromPool(std::move(parameters));
    Step();
    return view;
  }

  // Steps the scene until the routine is over, then two frames more for what it leaves behind,
  // such as objects on their way out. The ASSERT returns from this helper only, so a routine that
  // never ends is reported and the test still goes on to its own checks.
  void RunToEnd(Routine routine) {
    Fiber fiber;
    fiber.Start(std::move(routine));
    ASSERT_TRUE(StepUntil([&] { return fiber.IsTerminated(); }, 10));
    Step(2);
  }

  // The first level is the one to open a start view for, Invalid for none; the second is the one
  // to aim the map at. Both have the same type, so swapping them compiles.
  static level::MapViewInitData After(LevelProxy show, LevelProxy focus, std::string type, bool progressed) {
    return {std::move(show), std::move(focus), std::move(type), progressed};
  }

  // Members are built in this order and destroyed in reverse: analytics has to stand before the
  // collection that takes it, and the view's reference goes first, the play last.
  Play play;
  FakeAnalytics analytics;
  std::shared_ptr<MapStreamerCollection> collection = std::make_shared<MapStreamerCollection>(nullptr, analytics);
  std::shared_ptr<CountingDistributor> distributor = std::make_shared<CountingDistributor>();
  std::shared_ptr<RecordedViews> flows = std::make_shared<RecordedViews>();
  std::shared_ptr<puzzle::EffectPool> effects;
  Ref<MapView> view;
};

TEST(MapViewSize, IsSixHundredFortyWideUprightAndNineHundredSixtyOnItsSide) {
  const Ref<MapView> view = SceneObject::Create("Map")->AddComponent<MapView>();
  struct Case {
    Vec2 screen, expected;
  };
  // The width is fixed and the height follows the screen's shape: 640 * 1920 / 1080 = 1137.78
  // upright, 960 * 1080 / 1920 = 540 on its side. A height of 0 gives the upright width although
  // 800 is more than 0.
  for (const Case& c : {Case{{1080, 1920}, {640, 1137.7778f}}, Case{{1920, 1080}, {960, 540}},
                        Case{{640, 1136}, {640, 1136}}, Case{{800, 0}, {640, 0}}}) {
    const Vec2 size = view->CalculateViewSizeForScreen(c.screen);
    EXPECT_NEAR(size.x, c.expected.x, .01f) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(size.y, c.expected.y, .01f) << c.screen.x << "x" << c.screen.y;
  }
}

TEST_F(MainMapView, EachLoadHandsOverWhatTheCloudFetchedAndAimsAtTheLevelToPlay) {
  Load();
  EXPECT_EQ(distributor->deliveries, 1);
  EXPECT_EQ(view->LevelToFocus().Index(), 3);
  EXPECT_FALSE(view->LevelToShowAtStartup().IsValid());
  EXPECT_FALSE(view->AllLevelsCompleted());
  // The same view is loaded again, so a second delivery shows that it belongs to the load and not
  // to the making of the view.
  Load();
  EXPECT_EQ(distributor->deliveries, 2);
}

TEST_F(MainMapView, EveryLoadAsksForTheTexturesToBeFetchedAhead) {
  const auto textures = std::make_shared<TextureRequests>();
  const auto manager = TextureStreamerAssetBundleManager::CreateInstance(textures, *textures);
  Load({}, 1);
  EXPECT_EQ(textures->raised, 1);
  // Back from the pool, after a level that may have reached a picture's level.
  Load({}, 1);
  EXPECT_EQ(textures->raised, 2);
}

// The pools that the boot fills take the board's pictures along, which nothing shows before a level: they stay packed
// at the title, and the map, from which every level opens, unpacks them.
TEST_F(MainMapView, TheBoardsPicturesWaitPackedUntilTheMapLoads) {
  Resources::SetLibrary(std::make_shared<FolderLibrary>(Resources::Folder()));
  Texture::SetDecodesAhead([](Image image) { return Texture::Levels{std::move(image)}; });
  // Takes the place of the fixture's pool, which was made with false. The new pool is created
  // before the assignment lets go of the old one.
  effects = puzzle::EffectPool::CreateInstance(true);
  const auto board = Resources::Require<Atlas>("Board");
  EXPECT_FALSE(board->texture->IsUnpackingAhead());
  Load();
  EXPECT_TRUE(board->texture->IsUnpackingAhead());
  // The hook is static and would decode for later tests too. A failed EXPECT does not leave the
  // test, so this line is reached even then.
  Texture::SetDecodesAhead(nullptr);
}

// What only the screen before held, such as the title's stage, leaves memory a frame after the map's load, once that
// screen has gone; what the map shows stays.
TEST_F(MainMapView, ALoadLetsGoOfWhatNobodyHoldsAnyMore) {
  // Only a weak pointer is kept, and the shared one that Require returns is gone at the end of
  // this statement. The test itself therefore never keeps the atlas alive; the map's texture below
  // is watched in the same way.
  const std::weak_ptr<Atlas> stage = Resources::Require<Atlas>("Stage");
  Load();
  EXPECT_FALSE(stage.expired()) << "the screen that the map replaces is still there in the frame of the load";
  const std::weak_ptr<Texture> map = Resources::Require<Atlas>("Map")->texture;
  Step(2);
  EXPECT_TRUE(stage.expired());
  EXPECT_FALSE(map.expired());
}

// The first load finds levels left and the second finds none, on one and the same view, so an
// answer remembered from the first load would fail here. The focus stays on the last index because
// no level follows it.
TEST_F(MainMapView, APooledLoadWorksOutWhetherEveryLevelIsDoneAfresh) {
  Load({}, 1);
  EXPECT_FALSE(view->AllLevelsCompleted());
  EXPECT_TRUE(view->IsMapStreamerInitialized);
  // Every shipped level won: nothing is left to walk to.
  const int last = play.progression->GetDatabase()->NumberOfAvailableLevels() - 1;
  play.progression->Developer_CompleteLevels(last, 3, true);
  Load(views::ViewParameters(After(LevelProxy::Invalid(), play.Main(last), "Normal", false)), 1);
  EXPECT_TRUE(view->AllLevelsCompleted());
  EXPECT_EQ(view->LevelToFocus().Index(), last);
}

// A valid first level opens the view by itself. Without one, only a gate passed with progress
// does, as the last two rows differ in nothing but that flag. The rows share one view, and the
// expected answers change between them, so a stale answer would show.
TEST_F(MainMapView, OpensAStartViewOnlyWhenTheArrivalAsksForOne) {
  struct Case {
    const char* what;
    level::MapViewInitData data;
    bool opens;
  };
  const std::vector<Case> cases{
      {"play on", After(play.Main(3), play.Main(2), "Normal", true), true},
      {"dismissed", After(LevelProxy::Invalid(), play.Main(3), "Normal", true), false},
      {"quit", After(LevelProxy::Invalid(), play.Main(2), "Normal", false), false},
      {"after a gate", After(LevelProxy::Invalid(), play.Main(3), "Gate", true), true},
      {"a gate without progress", After(LevelProxy::Invalid(), play.Main(3), "Gate", false), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(views::ViewParameters(c.data));
    EXPECT_EQ(view->WillShowLevelStartView(), c.opens);
  }
}

TEST_F(MainMapView, NeverStartsALevelBeyondTheReleasedOnes) {
  // "Next" after the last released level asks for one that is not released. The shipped database is shared with the
  // tests after this one: a copy of it takes its place, with fewer levels released.
  const auto database = std::make_shared<progression::MainLevelDatabase>(*play.progression->GetDatabase());
  ASSERT_EQ(play.progression->MaxAvailableLevel(), database->NumberOfAvailableLevels() - 1);
  // These fields count levels from 1, so 4 leaves index 3 as the last available one, and
  // play.Main(4), the fifth level, lies just beyond it.
  database->weekOneMaxAvailableHumanLevel = 4;
  database->maxSupportedHumanLevel = 4;
  play.collection->AddShippedDatabase(database);
  ASSERT_EQ(play.progression->MaxAvailableLevel(), 3);
  Load(views::ViewParameters(After(play.Main(4), play.Main(3), "Normal", true)));
  RunToEnd(view->ShowLevelStartView());
  EXPECT_TRUE(flows->started.empty());
  // The last released one opens as asked.
  Load(views::ViewParameters(After(play.Main(3), play.Main(3), "Normal", true)));
  RunToEnd(view->ShowLevelStartView());
  // A single entry also proves that the refused start above left nothing behind.
  EXPECT_THAT(flows->started, testing::ElementsAre(3));
}

TEST_F(MainMapView, AMainLevelStartsWithTheBoostersThatTheFeaturesGiveOnIt) {
  MapView::SetLevelStartGift("Gift", [](int levelId) {
    return levelId == 3 ? std::vector{puzzle::StartBoosterType::ExtraMoves} : std::vector<puzzle::StartBoosterType>{};
  });
  Load(views::ViewParameters(After(play.Main(3), play.Main(3), "Normal", true)));
  RunToEnd(view->ShowLevelStartView());
  // The gift is registered on the class under its name, so it is withdrawn under the same name
  // before the checks, and later tests start without it.
  MapView::SetLevelStartGift("Gift", nullptr);
  EXPECT_THAT(flows->started, testing::ElementsAre(3));
  EXPECT_THAT(flows->boosters, testing::ElementsAre(testing::ElementsAre(puzzle::StartBoosterType::ExtraMoves)));
}

TEST_F(MainMapView, APlayerWhoHasNotWonTheFirstLevelIsTakenIntoIt) {
  // An index of -1 wins no level at all. The load gets no parameters, yet it still has to decide
  // on a start view, for index 0.
  play.progression->Developer_CompleteLevels(-1, 0, true);
  Load();
  EXPECT_TRUE(view->WillShowLevelStartView());
  RunToEnd(view->ShowLevelStartView());
  EXPECT_THAT(flows->started, testing::ElementsAre(0));
}

TEST_F(MainMapView, TheResultsStarsGoEvenWhenNoDotTakesThem) {
  Load();
  // AnimateStarsOnMap is given no reference to the pivot, so the view has to find it in the scene.
  const Ref<SceneObject> pivot = SceneObject::Create("StarsPivot");
  for (int i = 0; i < 3; ++i) SceneObject::Create("Star", pivot);
  // The level played has no dot on this map.
  play.session->LevelId = 80;
  RunToEnd(view->AnimateStarsOnMap());
  // A Ref tests false once its object is destroyed, so this checks the pivot's end and not a
  // change to the variable.
  EXPECT_FALSE(pivot);
}

TEST_F(MainMapView, TheStarsOfAWinLandOnTheirSocketsOfThePlayedDot) {
  Load(views::ViewParameters(After(LevelProxy::Invalid(), play.Main(2), "Normal", true)));
  Step(3);
  Ref<LevelDot> dot;
  for (const Ref<LevelDot>& candidate : Scene::Current().FindComponents<LevelDot>()) {
    if (candidate->LevelId() == 2) dot = candidate;
  }
  ASSERT_TRUE(dot);
  play.Start(2);
  // Far more points than a few stars need. The number reached is read back and not assumed, and
  // the ASSERT below makes sure that more than one socket is tried.
  play.session->Points = 1'000'000;
  const int stars = play.session->StarsAchieved();
  ASSERT_GE(stars, 2);
  const Ref<SceneObject> pivot = SceneObject::Create("StarsPivot");
  for (int i = 0; i < 3; ++i) SceneObject::Create("Star", pivot)->SetPosition({320, 900, 0});
  RunToEnd(view->AnimateStarsOnMap());
  EXPECT_FALSE(pivot);
  // Three stars are always made, but only the sockets of those achieved are checked: with two
  // achieved, sockets 0 and 1.
  for (int i = 0; i < stars; ++i) EXPECT_TRUE(dot->stars[static_cast<size_t>(i)]->IsActiveSelf()) << i;
}

// With index 3 the farthest unlocked, dot 2 is open and dot 4 locked. The locked one is tapped
// first, while started is still empty, so that a wrong start could not hide behind the right one.
TEST_F(MainMapView, ATapOnAnOpenDotOffersItsLevelAndALockedOneDoesNothing) {
  Load();
  Step(3);
  // Gives an empty Ref for a level without a dot, and the ASSERT below stops the test before such
  // a Ref is dereferenced.
  const auto dotOf = [](int levelId) {
    for (const Ref<LevelDot>& dot : Scene::Current().FindComponents<LevelDot>()) {
      if (dot->LevelId() == levelId) return dot;
    }
    return Ref<LevelDot>();
  };
  ASSERT_TRUE(dotOf(2) && dotOf(4));
  view->HandleScrollPanelClicked(*dotOf(4));
  Step(3);
  EXPECT_TRUE(flows->started.empty());
  view->HandleScrollPanelClicked(*dotOf(2));
  Step(3);
  EXPECT_THAT(flows->started, testing::ElementsAre(2));
}

}  // namespace
}  // namespace tobrin::map
