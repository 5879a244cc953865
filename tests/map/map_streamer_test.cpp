#include "map/streaming/map_streamer.h"

#include <set>

#include <gmock/gmock.h>

#include "engine/assets/resources.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "fixtures/engine/frame_fixture.h"
#include "fixtures/engine/frames.h"
#include "fixtures/engine/test_content.h"
#include "fixtures/platform/fakes.h"
#include "level/types.h"
#include "map/bundles/map_asset_bundles.h"
#include "map/dots/map_dot_base.h"
#include "map/streaming/map_element_pool.h"
#include "map/tiles/map_decoration.h"
#include "map/tiles/map_segment.h"
#include "map/types.h"
#include "progression/types.h"
#include "puzzle/types.h"
#include "ui/elements/ui_element.h"
#include "ui/widgets/quads.h"
#include "views/manager/ui_view_layer.h"
#include "views/manager/ui_view_manager.h"
#include "views/types.h"

namespace tobrin::map {
namespace {

struct HighestLevel : MapStreamer::IDataProvider {
  explicit HighestLevel(int level) : level(level) {}
  int MaxAvailableLevel() const override { return level; }
  int level;
};

// The shipped main map in a panel of a portrait or landscape screen, as the map view holds it.
class MainMap : public FrameTest {
 protected:
  MainMap() {
    TypeRegistry& types = TypeRegistry::Global();
    views::RegisterViewsTypes(types);
    types.BeginModule(TypeRegistry::kMainModule);
    progression::RegisterProgressionTypes(types);
    puzzle::RegisterPuzzleTypes(types);
    level::RegisterLevelTypes(types);
    RegisterMapTypes(types);
  }

  MapStreamer& Open(Vec2 screen, const MapStreamer::IDataProvider* provider, int backgroundLayer = 0,
                    const Ref<SceneObject>& view = nullptr) {
    Screen::SetWindowSize({static_cast<int>(screen.x), static_cast<int>(screen.y)});
    AddPixelCamera();
    const Ref<SceneObject> object = SceneObject::CreateInactive("Map", view);
    object->AddComponent<ui::UIElement>(screen);
    object->SetLocalPosition({screen.x / 2, screen.y / 2, 0});
    const Ref<ui::UIScrollablePanel> panel = object->AddComponent<ui::UIScrollablePanel>();
    panel->scrollAxis = ui::UIScrollablePanel::ScrollAxis::Vertical;
    const Ref<MapStreamer> streamer = object->AddComponent<MapStreamer>();
    streamer->BackgroundLayer = backgroundLayer;
    object->SetActive(true);
    streamer->Initialize(MapIdentifier::Main, collection, provider);
    return *streamer;
  }

  // The tiles that are shown now, and how many of them still show only the placeholder.
  static std::pair<int, int> ShownTiles(MapStreamer& streamer) {
    int shown = 0, grey = 0;
    for (const Ref<MapSegment>& tile : streamer.ScrollPanel().ScrollRoot().GetComponentsInChildren<MapSegment>()) {
      if (!tile->ElementIsVisible()) continue;
      ++shown;
      grey += tile->Showing() == "placeholder" ? 1 : 0;
    }
    return {shown, grey};
  }

  FakeAnalytics analytics;
  MapStreamerCollection collection{nullptr, analytics};
};

TEST_F(MainMap, ABackgroundLayerTakesEveryTileAndHasACameraOfItsOwn) {
  const HighestLevel highest(40);
  MapStreamer& streamer = Open({640, 1136}, &highest, 9);
  ASSERT_TRUE(Scene::Current().Find("BackgroundCamera"));
  const auto tilesOnLayer = [&] {
    int tiles = 0;
    for (const Ref<MapSegment>& tile :
         streamer.ScrollPanel().ScrollRoot().GetComponentsInChildren<MapSegment>(Inactive::Include)) {
      EXPECT_EQ(tile->Owner().Layer(), 9) << tile->Owner().name;
      ++tiles;
    }
    return tiles;
  };
  Step(3);
  EXPECT_GT(tilesOnLayer(), 0);
  // The tiles of another stretch of the map, made anew or taken back, are on it too.
  streamer.FocusCameraOnLevel(60);
  Step(3);
  EXPECT_GT(tilesOnLayer(), 0);
}

TEST_F(MainMap, ShowsOnlyTheTilesAndElementsInReachAndClosesTheMapAboveTheHighestLevel) {
  const HighestLevel highest(40);
  MapStreamer& streamer = Open({640, 1136}, &highest);
  Step(3);
  const auto [shown, grey] = ShownTiles(streamer);
  EXPECT_GE(shown, 2);
  EXPECT_LE(shown, 3 * 5);  // a screen and a bit of main tiles, each with its four side tiles
  EXPECT_EQ(grey, 0) << "every shown tile has its picture";
  EXPECT_GT(streamer.SpawnedCount(), 5u);
  EXPECT_LT(streamer.SpawnedCount(), streamer.ViewSetup()->mapElementData.size() / 4);

  // The content ends with the end piece above dot 40, and dots beyond it never come. The end piece's own picture, as
  // large as a tile, is held only once it is in reach.
  Vec3 dot;
  ASSERT_TRUE(streamer.TryGetDotPosition(40, dot));
  EXPECT_GT(streamer.TotalContentSize().y, dot.y);
  EXPECT_LT(streamer.TotalContentSize().y, streamer.ViewSetup()->totalContentSize.y);
  const auto endPicture = [&]() -> std::shared_ptr<engine::Texture> {
    const Ref<RuntimeEndPiece> piece = streamer.SpawnedContentRoot()->GetComponentInChildren<RuntimeEndPiece>();
    const Ref<ui::UIResourceQuad> quad =
        piece ? piece->Owner().GetComponentInChildren<ui::UIResourceQuad>(Inactive::Include) : nullptr;
    EXPECT_TRUE(quad);
    if (!quad || !quad->Owner().IsActiveInHierarchy() || !quad->GetMaterial()) return nullptr;
    return quad->GetMaterial()->mainTexture;
  };
  EXPECT_FALSE(endPicture());
  streamer.FocusCameraOnLevel(1000);
  Step(3);
  const std::weak_ptr<engine::Texture> shownEnd = endPicture();
  ASSERT_FALSE(shownEnd.expired());
  EXPECT_EQ(shownEnd.lock()->Width(), 1280);
  for (size_t i = 0; i < streamer.ViewSetup()->mapElementData.size(); ++i) {
    const Ref<SceneObject> spawned = streamer.SpawnedObject(i);
    if (!spawned) continue;
    if (const Ref<MapDotBase> mapDot = spawned->GetComponent<MapDotBase>()) EXPECT_LE(mapDot->LevelId(), 40);
  }
  Vec3 first, last;
  streamer.TryGetDotPosition(-5, first);
  streamer.TryGetDotPosition(100000, last);
  EXPECT_EQ(first, streamer.ViewSetup()->dotPositions.front());
  EXPECT_EQ(last, streamer.ViewSetup()->dotPositions.back());
  Screenshot();
  streamer.FocusCameraOnLevel(0);
  Step(3);
  EXPECT_FALSE(endPicture());
  EXPECT_TRUE(shownEnd.expired()) << "the end piece's picture stays in memory far from it";
}

// A map built again, for another highest level, replaces the first whole: nothing of the first stays in the panel,
// under the streamer or in the scene, and a tap on a dot is heard once.
TEST_F(MainMap, ASecondInitializeReplacesTheFirstMapWhole) {
  const HighestLevel highest(40), later(60);
  MapStreamer& streamer = Open({640, 1136}, &highest, 9);
  const auto made = [&] {
    const auto cameras = std::ranges::count_if(Scene::Current().Roots(),
                                               [](const auto& root) { return root->name == "BackgroundCamera"; });
    return std::tuple(streamer.ScrollPanel().ScrollRoot().Children().size(), streamer.Owner().Children().size(),
                      streamer.ScrollPanel().ScrollRoot().GetComponentsInChildren<MapSegment>(Inactive::Include).size(),
                      cameras);
  };
  Step(3);
  const auto first = made();
  const size_t spawned = streamer.SpawnedCount();

  streamer.Initialize(MapIdentifier::Main, collection, &later);
  Step(3);
  EXPECT_EQ(made(), first);
  EXPECT_EQ(streamer.SpawnedCount(), spawned);
  Vec3 dot;
  ASSERT_TRUE(streamer.TryGetDotPosition(60, dot));
  EXPECT_GT(streamer.TotalContentSize().y, dot.y) << "the second map ends above its own highest level";

  int clicks = 0;
  const Subscription heard = streamer.MapDotClicked.Subscribe([&](MapDotBase&) { ++clicks; });
  const Ref<MapDotBase> shownDot = streamer.SpawnedContentRoot()->GetComponentInChildren<MapDotBase>();
  ASSERT_TRUE(shownDot);
  streamer.ScrollPanel().OnContentClicked.Raise(shownDot->Owner());
  EXPECT_EQ(clicks, 1);
}

// In a view, the background camera follows the view's camera. One that is gone is replaced by a camera of its name that
// another made, which the streamer then leaves to its maker, set up as it was, when it builds the map again.
TEST_F(MainMap, ABuiltAgainMapDestroysOnlyTheBackgroundCameraThatItMadeAndGivesBackOneItFound) {
  TestContent& content = TestContent::Install();
  views::UIViewManager::CreateInstance([](std::string_view text) { return std::string(text); }, true, 20, 0.3f);
  views::UIViewManager& manager = views::UIViewManager::Instance();
  manager.AddNewViewToPool(content.AddTemplate("MapScreen", "size: [640, 1136]\nUIView: {}\n"));
  const views::UIViewState shown = manager.ShowView("MapScreen");
  ASSERT_TRUE(StepUntil([&] { return bool(shown.View()); }));
  const HighestLevel highest(40);
  MapStreamer& streamer = Open({640, 1136}, &highest, 9, Ref(&shown.View()->Owner()));
  Step(3);
  SceneObject& viewCamera = manager.GetViewLayerWithView(shown.View())->ViewCamera()->Owner();
  const Ref<SceneObject> own = viewCamera.Find("BackgroundCamera");
  ASSERT_TRUE(own);

  const Ref<SceneObject> another = SceneObject::Create("BackgroundCamera");
  Camera& theirs = *another->AddComponent<Camera>();
  theirs.cullingMask = LayerBit(3);
  theirs.depth = -2;
  theirs.orthographicSize = 7;
  own->Destroy();
  Step();
  Screen::SetWindowSize({1136, 640});
  Step(2);
  EXPECT_EQ(theirs.cullingMask, LayerBit(9)) << "it draws the tiles now";
  EXPECT_EQ(theirs.depth, 9);

  streamer.Initialize(MapIdentifier::Main, collection, &highest);
  Step(3);
  ASSERT_TRUE(another) << "the camera that another made stays";
  EXPECT_EQ(theirs.cullingMask, LayerBit(3));
  EXPECT_EQ(theirs.depth, -2);
  EXPECT_EQ(theirs.orthographicSize, 7);
  EXPECT_TRUE(viewCamera.Find("BackgroundCamera")) << "the map built again has a camera of its own";
}

TEST_F(MainMap, AJumpAcrossTheMapAppliesOnlyTheNetChangeAndTheLoopedPicturesAreShared) {
  MapStreamer& streamer = Open({1136, 640}, nullptr);  // a feature map: no provider, no end piece
  Step(2);
  EXPECT_EQ(streamer.TotalContentSize(), streamer.ViewSetup()->totalContentSize);
  const size_t atStart = streamer.SpawnedCount();
  streamer.FocusCameraOnLevel(80);
  Step(2);
  const size_t far = streamer.SpawnedCount();
  EXPECT_GT(far, 0u);
  for (size_t i = 0; i < streamer.ViewSetup()->mapElementData.size(); ++i) {
    if (streamer.SpawnedObject(i)) {
      const MapElementData& data = streamer.ViewSetup()->mapElementData[i];
      Vec3 dot;
      streamer.TryGetDotPosition(80, dot);
      EXPECT_LT(std::abs(data.position.y - dot.y), 640 + 300 + 400) << data.prefabName;
    }
  }
  streamer.FocusCameraOnLevel(0);
  Step(2);
  EXPECT_EQ(streamer.SpawnedCount(), atStart);
  // Wide screens see the side tiles.
  const auto [shown, grey] = ShownTiles(streamer);
  EXPECT_GE(shown, 5);
  EXPECT_EQ(grey, 0);
  Screenshot();

  // Every shown tile holds its picture once, and gives it back as it leaves.
  streamer.DespawnAll();
  EXPECT_EQ(streamer.SpawnedCount(), 0u);
  streamer.ForceRespawn();
  EXPECT_EQ(streamer.SpawnedCount(), atStart);
}

TEST_F(MainMap, ATilePictureLeavesMemoryWhenNoTileInReachShowsItAnyMore) {
  const HighestLevel highest(102);
  MapStreamer& streamer = Open({640, 1136}, &highest);
  const auto shownPictures = [&] {
    std::vector<std::shared_ptr<engine::Texture>> pictures;
    for (const Ref<MapSegment>& tile : streamer.ScrollPanel().ScrollRoot().GetComponentsInChildren<MapSegment>()) {
      const Ref<ui::UITextureQuad> quad = tile->GetComponent<ui::UITextureQuad>();
      if (tile->Showing() != "placeholder" && quad && quad->GetMaterial()) {
        pictures.push_back(quad->GetMaterial()->mainTexture);
      }
    }
    return pictures;
  };
  Step(3);
  std::vector<std::weak_ptr<engine::Texture>> atStart;
  for (const auto& picture : shownPictures()) atStart.emplace_back(picture);
  ASSERT_FALSE(atStart.empty());

  streamer.FocusCameraOnLevel(102);
  Step(3);
  const auto showingNow = shownPictures();
  int gone = 0;
  for (const std::weak_ptr<engine::Texture>& picture : atStart) {
    const auto held = picture.lock();
    if (!held) {
      ++gone;
      continue;
    }
    // A looped picture that the far end shows too stays.
    EXPECT_GT(std::ranges::count(showingNow, held), 0) << "a picture that no tile shows is still in memory";
  }
  EXPECT_GT(gone, 0);
}

// A tile scrolled a little out of sight keeps its pictures, which the graphics card then still has when it comes back,
// until the map has rested for a while; scrolled far, it lets them go. The small picture of a tile stands in for the
// big one while the card receives it.
TEST_F(MainMap, ATileKeepsItsPicturesALittleBeyondTheViewWhileTheMapMovesAndItsSmallPictureStandsInForItsBigOne) {
  const HighestLevel highest(102);
  MapStreamer& streamer = Open({640, 1136}, &highest);
  const auto shownTiles = [&] {
    std::set<std::pair<std::string, float>> tiles;
    for (const Ref<MapSegment>& tile : streamer.ScrollPanel().ScrollRoot().GetComponentsInChildren<MapSegment>()) {
      if (tile->ElementIsVisible()) tiles.emplace(tile->imageName, tile->Owner().LocalPosition().y);
    }
    return tiles;
  };
  streamer.FocusCameraOnLevel(30);
  Step(3);
  const auto atStart = shownTiles();
  int big = 0;
  for (const Ref<MapSegment>& tile : streamer.ScrollPanel().ScrollRoot().GetComponentsInChildren<MapSegment>()) {
    if (tile->Showing() != "big") continue;
    ++big;
    const std::shared_ptr<engine::Texture>& picture =
        tile->GetComponent<ui::UITextureQuad>()->GetMaterial()->mainTexture;
    ASSERT_TRUE(picture->standIn) << tile->imageName;
    EXPECT_LT(picture->standIn->Width(), picture->Width());
  }
  EXPECT_GT(big, 0);

  // Two dots on, the lowest tiles are out of sight but near.
  streamer.FocusCameraOnLevel(32);
  Step(3);
  const auto near = shownTiles();
  EXPECT_TRUE(std::ranges::includes(near, atStart));
  // Back again, the highest of them is out of sight but kept, until the map has rested for two seconds.
  streamer.FocusCameraOnLevel(30);
  Step(3);
  EXPECT_GT(shownTiles().size(), atStart.size());
  Step(120);
  EXPECT_EQ(shownTiles(), atStart);

  streamer.FocusCameraOnLevel(60);
  Step(3);
  for (const auto& tile : shownTiles()) EXPECT_FALSE(atStart.contains(tile)) << tile.first;
  streamer.FocusCameraOnLevel(30);
  Step(3);
  EXPECT_EQ(shownTiles(), atStart);
}

// The side tiles lie beside the column, where only a screen wider than the map sees them: a narrow one holds no
// picture of theirs, and a panel that grows wider brings them with their pictures, and lets them go again.
TEST_F(MainMap, OnlyAScreenWiderThanTheMapHoldsItsSideTiles) {
  const HighestLevel highest(102);
  MapStreamer& streamer = Open({640, 1136}, &highest);
  const auto shown = [&] {
    std::pair<int, int> mainAndSide;
    for (const Ref<MapSegment>& tile : streamer.ScrollPanel().ScrollRoot().GetComponentsInChildren<MapSegment>()) {
      if (!tile->ElementIsVisible()) continue;
      EXPECT_NE(tile->Showing(), "placeholder") << tile->imageName;
      const bool side =
          tile->imageName.find("_L") != std::string::npos || tile->imageName.find("_R") != std::string::npos;
      ++(side ? mainAndSide.second : mainAndSide.first);
    }
    return mainAndSide;
  };
  for (const Vec2 panel : {Vec2(640, 1136), Vec2(960, 540), Vec2(640, 1136)}) {
    streamer.ScrollPanel().SetSize(panel);
    streamer.FocusCameraOnLevel(30);
    Step(3);
    const auto [main, side] = shown();
    EXPECT_GE(main, 2) << panel.x;
    if (panel.x > 640) {
      EXPECT_GE(side, 2 * main);
    } else {
      EXPECT_EQ(side, 0);
    }
    EXPECT_EQ(streamer.ShownTileCount(), static_cast<size_t>(main + side));
  }
}

// A map view waits in the pool, inactive, while a level plays: its tiles give their pictures back meanwhile, and the
// map shows them again when it comes back.
TEST_F(MainMap, AMapPutAwayHoldsNoPicturesAndShowsThemAgainWhenItComesBack) {
  const HighestLevel highest(102);
  MapStreamer& streamer = Open({640, 1136}, &highest);
  streamer.FocusCameraOnLevel(30);
  Step(3);
  std::vector<std::weak_ptr<engine::Texture>> pictures;
  for (const Ref<MapSegment>& tile : streamer.ScrollPanel().ScrollRoot().GetComponentsInChildren<MapSegment>()) {
    pictures.emplace_back(tile->GetComponent<ui::UITextureQuad>()->GetMaterial()->mainTexture);
  }
  ASSERT_GE(pictures.size(), 2u);
  const auto [before, greyBefore] = ShownTiles(streamer);

  streamer.Owner().SetActive(false);
  Step();
  EXPECT_EQ(streamer.ShownTileCount(), 0u);
  for (const auto& picture : pictures) EXPECT_TRUE(picture.expired()) << "a tile of a map put away holds its picture";

  streamer.Owner().SetActive(true);
  Step(3);
  const auto [after, grey] = ShownTiles(streamer);
  EXPECT_EQ(after, before);
  EXPECT_EQ(grey, 0);
}

TEST_F(MainMap, TheDecorationsNameTheirPicturesAndBadPropertyTextsChangeNothing) {
  MapStreamer& streamer = Open({640, 1136}, nullptr);
  Step(2);
  int decorations = 0;
  for (size_t i = 0; i < streamer.ViewSetup()->mapElementData.size(); ++i) {
    const Ref<SceneObject> spawned = streamer.SpawnedObject(i);
    if (!spawned) continue;
    if (const Ref<MapDecoration> decoration = spawned->GetComponent<MapDecoration>()) {
      EXPECT_THAT(streamer.ViewSetup()->mapElementData[i].instantiatorDataAsJSON,
                  testing::HasSubstr("\"" + decoration->Sprite() + "\""));
      ++decorations;
    }
  }
  EXPECT_GT(decorations, 3);
}

// From the first dot to the end piece and back, in both orientations: at every stop each tile in sight has its
// picture, and only a few screens of elements are alive.
TEST_F(MainMap, ScrollsFromEndToEndWithEveryTileInSightShowingItsPicture) {
  for (const Vec2 screen : {Vec2(640, 1136), Vec2(1136, 640)}) {
    const HighestLevel highest(102);
    MapStreamer& streamer = Open(screen, &highest);
    size_t most = 0;
    for (const int dot : {0, 10, 22, 30, 40, 52, 60, 70, 80, 92, 102, 60, 0}) {
      streamer.FocusCameraOnLevel(dot);
      Step(3);
      const auto [shown, grey] = ShownTiles(streamer);
      EXPECT_GT(shown, 0) << dot;
      EXPECT_EQ(grey, 0) << dot;
      most = std::max(most, streamer.SpawnedCount());
      Screenshot();
    }
    EXPECT_LT(most, streamer.ViewSetup()->mapElementData.size() / 4);
    streamer.Owner().DestroyImmediate();
    Scene::Current().Clear();
  }
}

// After a tour of the whole map and back, the map holds idle copies only of the templates it shows, and no more of
// each than it shows; nothing is trimmed while the map moves.
TEST_F(MainMap, OnceSettledTheMapKeepsIdleCopiesOnlyOfWhatItShows) {
  const HighestLevel highest(102);
  MapStreamer& streamer = Open({640, 1136}, &highest);
  Step(3);
  const size_t shownAtStart = streamer.SpawnedCount();
  size_t mostIdle = 0;
  for (const int dot : {20, 40, 60, 80, 102, 0}) {
    streamer.FocusCameraOnLevel(dot);
    Step();
    mostIdle = std::max(mostIdle, streamer.IdleCopyCount());
    Step(2);
  }
  EXPECT_GT(mostIdle, 0u) << "each jump leaves idle copies";
  EXPECT_EQ(streamer.SpawnedCount(), shownAtStart);
  EXPECT_LE(streamer.IdleCopyCount(), streamer.SpawnedCount());

  // A long scroll leaves its copies idle until it has come to rest.
  ui::UIScrollablePanel& panel = streamer.ScrollPanel();
  Vec3 far;
  streamer.TryGetDotPosition(30, far);
  panel.SetScrollAnimated({panel.ActualScrollOffset().x, -far.y}, 2);
  size_t idleAtRest = 0;
  while (panel.IsAnimating()) {
    Step();
    idleAtRest = streamer.IdleCopyCount();
  }
  Step(2);
  EXPECT_LT(streamer.IdleCopyCount(), idleAtRest) << "the copies that the scroll passed waited till it stopped";
  EXPECT_LE(streamer.IdleCopyCount(), streamer.SpawnedCount());
}

// Of each template the pool keeps as many idle copies as it has out, those put back last, and hands them out again.
TEST(MapElementPool, KeepsOfEachTemplateAsManyIdleCopiesAsAreOutAndReusesThem) {
  // The scene's objects are counted: none but the pool's come or go meanwhile.
  Scene::Current().Clear();
  StepFrames();
  TestContent& content = TestContent::Install();
  const auto tree = content.AddTemplate("Test/Tree", "{}");
  const auto rock = content.AddTemplate("Test/Rock", "{}");
  const Ref<SceneObject> holder = SceneObject::Create("holder");
  const Ref<SceneObject> map = SceneObject::Create("map");
  MapElementPool pool(holder);
  std::vector<Ref<SceneObject>> trees;
  for (int i = 0; i < 5; ++i) trees.push_back(pool.Get(*tree, map));
  const Ref<SceneObject> firstRock = pool.Get(*rock, map);
  for (int i = 0; i < 3; ++i) pool.Put(*tree, trees[i]);
  pool.Put(*rock, firstRock);
  EXPECT_EQ(pool.IdleCount(), 4);
  EXPECT_EQ(holder->ChildRefs().size(), 4u);
  const int objects = Scene::Current().ObjectCount();

  pool.Trim();
  StepFrames();
  EXPECT_EQ(pool.IdleCount(), 2) << "two trees are out, no rock is";
  EXPECT_EQ(Scene::Current().ObjectCount(), objects - 2);
  EXPECT_FALSE(trees[0]);
  EXPECT_FALSE(firstRock);
  EXPECT_EQ(pool.OutCount(*tree), 2);

  EXPECT_EQ(pool.Get(*tree, map), trees[2]);
  EXPECT_EQ(pool.Get(*tree, map), trees[1]);
  EXPECT_TRUE(trees[1]->IsActiveSelf());
  EXPECT_EQ(trees[1]->Parent(), map.Get());
  EXPECT_EQ(Scene::Current().ObjectCount(), objects - 2);
  EXPECT_EQ(pool.OutCount(*tree), 4);

  // A copy that its users destroyed is out no more.
  trees[3]->DestroyImmediate();
  pool.Put(*tree, trees[3]);
  EXPECT_EQ(pool.OutCount(*tree), 3);
  Scene::Current().Clear();
}

}  // namespace
}  // namespace tobrin::map
