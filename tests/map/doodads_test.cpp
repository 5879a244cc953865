/*
 * Drives the map's booster doodads through their states: locked under a slab, unlocked with an
 * animation that blocks the input, or already open on arrival, plus the drop that visits them one
 * after another. Progress comes from a fake and unlock levels from a fixed table. A doodad
 * compares the two when it is activated, so a test calls Reach before Doodad. The preferences are
 * fresh in each test because an unlock is stored there and would otherwise carry over.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "fixtures/economy/save_game.h"
#include "fixtures/level/booster_stand_ins.h"
#include "fixtures/progression/fake_progression.h"
#include "fixtures/ui/ui_fixture.h"
#include "level/boosters/boost_manager.h"
#include "map/doodads/map_power_up_doodad.h"
#include "map/types.h"
#include "platform/storage/player_prefs.h"
#include "puzzle/types.h"
#include "ui/input/ui_camera.h"

namespace tobrin::map {
namespace {

using puzzle::StartBoosterType;

// The shipped unlock levels of the boosters, by human number.
struct UnlockLevels final : level::IBoosterUnlockLevels {
  int HumanNumberOfMainLevel(int levelIndex) const override { return levelIndex + 1; }
  int FarthestUnlockedLevelIndex() const override { return 0; }
  // Indexed by the enum's value, so the order must match StartBoosterType: ExtraMoves reads 10 and
  // ColorDestroyer 16. These are human numbers, one above the level index.
  static constexpr int kUnlocksAt[] = {0, 16, 13, 6, 8, 10, 0, 0};
  StartBoosterType BoosterUnlockingAt(int) const override { return StartBoosterType::None; }
  int UnlockLevelForBooster(StartBoosterType kind) const override { return kUnlocksAt[static_cast<int>(kind)]; }
};

// A map that only records where it was asked to look.
struct DropMap final : Object, IDoodadDropMap {
  bool ShowDoodads() const override { return shown; }
  void SetShowDoodads(bool show) override { shown = show; }
  void ToggleAvatar(bool show) override { avatars = show; }
  // Notes the dot and returns an empty routine in place of a scroll; the order of the notes is
  // what the drop test checks.
  Routine FocusOnLevel(int dotIndex, float, AnimationCurve) override {
    focused.push_back(dotIndex);
    return {};
  }
  SceneObject& DoodadRoot() override { return *root; }

  Ref<SceneObject> root = SceneObject::Create("Map");
  std::vector<int> focused;
  bool shown = false;
  bool avatars = false;
};

class Doodads : public UiFixture {
 protected:
  Doodads() {
    puzzle::RegisterPuzzleTypes(TypeRegistry::Global());
    RegisterMapTypes(TypeRegistry::Global());
    repository.Register(std::make_shared<level::BoostManager>(*game.store, game.Inventory(), *events,
                                                              std::make_shared<UnlockLevels>(),
                                                              std::make_shared<level::NoBoosterCelebration>()));
    repository.Register<progression::IMainProgression>(progression);
  }

  // An extra-moves doodad (level 10), standing below `parent`.
  Ref<MapPowerUpDoodad> Doodad(const Ref<SceneObject>& parent = nullptr,
                               StartBoosterType booster = StartBoosterType::ExtraMoves, Vec3 bubbleAt = Vec3(0)) {
    // Made inactive so that the fields below are in place before SetActive starts the component.
    const Ref<SceneObject> object = SceneObject::CreateInactive("Doodad", parent);
    const Ref<MapPowerUpDoodad> doodad = object->AddComponent<MapPowerUpDoodad>();
    doodad->powerUpType = booster;
    doodad->questionMarkSlab = SceneObject::Create("Slab", object);
    doodad->questionMarkSlab->SetLocalPosition({0, 20, 0});
    doodad->infoBubble = SceneObject::Create("Bubble", object);
    doodad->infoBubble->SetLocalPosition(bubbleAt);
    doodad->objectsToReveal = {SceneObject::Create("Booster", object)};
    object->SetActive(true);
    return doodad;
  }

  // Takes a human number and stores the index: Reach(10) leaves unlocked at 9.
  void Reach(int humanNumber) { progression->unlocked = humanNumber - 1; }

  // First made and last gone: each test starts from a new device's store.
  FreshPreferences freshPreferences;
  SaveGame game;
  std::shared_ptr<puzzle::GameEventManager> events = puzzle::GameEventManager::CreateInstance();
  std::shared_ptr<progression::FakeMainProgression> progression = std::make_shared<progression::FakeMainProgression>();
  ManagerRepository repository;
};

TEST_F(Doodads, ReachingTheLevelWaitsForTheUnlockEventWhichRevealsWithTheAnimation) {
  Reach(10);
  const Ref<MapPowerUpDoodad> doodad = Doodad();
  EXPECT_EQ(doodad->LevelToReach(), 10);
  EXPECT_FALSE(doodad->CanInteract());
  EXPECT_TRUE(doodad->questionMarkSlab->IsActiveSelf());

  // Being at the level is not enough: level 10 is reached, but the doodad stays locked until this
  // event. The unlock is then stored at once, while the input comes back only when the animation
  // has run out.
  events->Emit(puzzle::GameEventType::BoosterUnlocked);
  EXPECT_TRUE(doodad->IsUnlocked());
  EXPECT_TRUE(QuorvelPlayerPrefs::GetBool("MapUnlockedBoosterExtraMoves"));
  EXPECT_TRUE(UICamera::InputDisabled());
  Step(200);
  EXPECT_FALSE(UICamera::InputDisabled());
  EXPECT_TRUE(doodad->CanInteract());
  EXPECT_FALSE(doodad->questionMarkSlab->IsActiveSelf());
  EXPECT_TRUE(doodad->objectsToReveal.front()->IsActiveSelf());
}

TEST_F(Doodads, DestroyedWhileUnlockingItGivesTheInputBack) {
  Reach(10);
  const Ref<MapPowerUpDoodad> doodad = Doodad();
  doodad->OnClicked({});  // a tap at the level unlocks it, with the animation
  EXPECT_TRUE(UICamera::InputDisabled());
  // The animation that would give the input back dies with its object, so the release has to come
  // from the destruction itself.
  doodad->Owner().Destroy();
  Step(2);
  EXPECT_FALSE(UICamera::InputDisabled());
}

TEST_F(Doodads, AnArrivalPastTheLevelRevealsAtOnceAndEarlierOnesStayLocked) {
  Reach(11);
  const Ref<MapPowerUpDoodad> past = Doodad();
  EXPECT_TRUE(past->CanInteract());
  EXPECT_FALSE(past->questionMarkSlab->IsActiveSelf());
  EXPECT_FALSE(UICamera::InputDisabled());

  const Ref<MapPowerUpDoodad> ahead = Doodad(nullptr, StartBoosterType::ColorDestroyer);  // level 16
  ahead->OnClicked({});
  // The second tap comes while the bubble is showing and must not close it; the bubble goes by
  // itself within the 200 frames.
  ahead->OnClicked({});
  EXPECT_FALSE(ahead->CanInteract());
  EXPECT_TRUE(ahead->IsInfoRunning());
  EXPECT_TRUE(ahead->infoBubble->IsActiveSelf());
  Step(200);
  EXPECT_FALSE(ahead->infoBubble->IsActiveSelf());
}

// The streamer places a doodad only after it has started: its bubble keeps to the screen where it shows.
TEST_F(Doodads, TheBubbleShowsBesideTheDoodadAndNoFurtherOutThanTheMapAllows) {
  Reach(3);
  // The bubble is kept within 160 of the middle: 40 stays, -250 becomes -160 and 300 becomes 160.
  // Its height is the plain sum, 500 + 170 = 670.
  for (const auto& [x, bubbleX] : std::vector<std::pair<float, float>>{{40, 40}, {-250, -160}, {300, 160}}) {
    // Started at the origin, then moved into place.
    const Ref<MapPowerUpDoodad> placed = Doodad(nullptr, StartBoosterType::ExtraMoves, {0, 170, 0});
    placed->Owner().SetPosition({x, 500, 0});
    placed->OnClicked({});
    EXPECT_FLOAT_EQ(placed->infoBubble->Position().x, bubbleX) << x;
    EXPECT_FLOAT_EQ(placed->infoBubble->Position().y, 670) << x;
  }
}

TEST_F(Doodads, TheDropTakesTheFourLowestUnlockLevelsLowestFirstAndEndsOnTheThirdDot) {
  Reach(3);
  const auto map = std::make_shared<DropMap>();
  const Ref<MapPowerUpDoodad> extraMoves = Doodad(map->root, StartBoosterType::ExtraMoves);   // 10
  const Ref<MapPowerUpDoodad> colours = Doodad(map->root, StartBoosterType::ColorDestroyer);  // 16
  const Vec3 resting = extraMoves->questionMarkSlab->LocalPosition();
  boot::Fiber fiber(boot::FiberBucket::Manual);
  fiber.Start(DropDoodads(Ref<IDoodadDropMap>(*map)));
  for (int frame = 0; frame < 600 && fiber.Step(); ++frame) Step();
  EXPECT_TRUE(fiber.IsTerminated());
  // Levels 6, 8, 10 and 13 as indices, then 2 for the third dot; 16 is the fifth lowest and is
  // left out. Of the four, only the extra moves have a doodad here, so a level is focused on even
  // without one.
  EXPECT_THAT(map->focused, testing::ElementsAre(5, 7, 9, 12, 2));
  EXPECT_TRUE(map->shown);
  EXPECT_TRUE(map->avatars);
  EXPECT_FALSE(MapPowerUpDoodad::IsDroppingDoodad);
  EXPECT_EQ(extraMoves->questionMarkSlab->LocalPosition(), resting);
  EXPECT_TRUE(colours->questionMarkSlab->IsActiveSelf());
}

TEST_F(Doodads, AStoppedDropPutsTheSlabBackAndNeverLeavesTheMapWaiting) {
  Reach(3);
  const Ref<MapPowerUpDoodad> doodad = Doodad();
  const Vec3 resting = doodad->questionMarkSlab->LocalPosition();
  doodad->DropDoodadAnimation(10);
  // The flag belongs to the class, not to one doodad, so it must not stay set after an animation
  // that was cut short: whoever waits for it would wait for good.
  EXPECT_TRUE(MapPowerUpDoodad::IsDroppingDoodad);
  Step(3);
  EXPECT_NE(doodad->questionMarkSlab->LocalPosition(), resting);
  // Deactivating stops the animation part-way. The flag and the slab are checked without another
  // frame, so both have to be reset on the spot.
  doodad->Owner().SetActive(false);
  EXPECT_FALSE(MapPowerUpDoodad::IsDroppingDoodad);
  EXPECT_EQ(doodad->questionMarkSlab->LocalPosition(), resting);
}

}  // namespace
}  // namespace tobrin::map
