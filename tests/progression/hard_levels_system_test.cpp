/*
 * Tests the hard-levels system as its builder wires it to the progression, the feature manager,
 * the difficulty registry and the views. One test applies a scheduled range and finds the levels
 * hard without refreshing anything itself; the other steps a notice's routine frame by frame and
 * checks that its template is freed after closing.
 */
#include "progression/hard/hard_levels_system.h"

#include <gtest/gtest.h>

#include "base/routine_stack.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "fixtures/engine/frames.h"
#include "liveops/feature_world.h"
#include "progression/hard/hard_levels_view.h"
#include "progression_fixture.h"
#include "views/localization/localization_system.h"
#include "views/manager/ui_view_manager.h"
#include "views/types.h"

namespace tobrin::progression {
namespace {

using liveops::FeatureWorld;

// The record starts an hour before the world's present, so the range is already running when it is
// applied. Both human numbers belong to the range.
liveops::FeaturePtr Range(int from, int to) {
  auto record = liveops::Record("range", "hard-levels", FeatureWorld::kNow - 3600, 0, 0, 0, 3);
  Hashtable range;
  range.Set("FromHumanNumber", from);
  range.Set("ToHumanNumber", to);
  Hashtable meta;
  meta.Set("LevelDatabaseContext", "main");
  meta.Set("LevelRange", range);
  meta.Set("ShowInfoViews", true);
  record->MetaData = meta;
  return record;
}

// The hard levels as the boot composes them.
struct HardLevelsSystemTest : MainMapTest {
  HardLevelsSystemTest() {
    Make(std::string(70, 'L'));
    system = HardLevelsSystemBuilder::Build(*manager, *world.manager, *world.game.store, *registry, collection, views);
  }

  FeatureWorld world;
  std::shared_ptr<views::UIViewManager> views =
      views::UIViewManager::CreateInstance([](std::string_view text) { return std::string(text); }, false, 20, 0.3f);
  // Declared after world and views, which it was built from, so that it is destroyed before them.
  HardLevelsSystem system;
};

TEST_F(HardLevelsSystemTest, ARangeStartsWhenTheScheduleOffersItWithoutWaitingForTheMap) {
  const LevelProxy level = Level(54);  // human number 55
  EXPECT_FALSE(system.hardLevels->IsLevelHard(level));
  world.Apply({Range(50, 60)});
  EXPECT_TRUE(system.hardLevels->IsLevelHard(level));
  EXPECT_EQ(level.GetLevelDifficulty(), LevelDifficulty::Hard);
  // Index 48 is human number 49, just below the range.
  EXPECT_FALSE(system.hardLevels->IsLevelHard(Level(48)));
}

// What the notices are made of, with their texts as they are written, once a process.
void RegisterNoticeTypes() {
  static const bool registered = [] {
    views::RegisterViewsTypes(TypeRegistry::Global());
    views::LocalizationSystemBuilder::Build({});
    return true;
  }();
  (void)registered;
}

TEST_F(HardLevelsSystemTest, ANoticeLetsGoOfItsTemplateOnceItHasClosed) {
  RegisterNoticeTypes();
  // The second showing proves that the notice can load its template again after the first let it
  // go.
  for (int showing = 0; showing < 2; ++showing) {
    RoutineStack notice;
    notice.Push(system.controllersFactory->CreateHardLevelsStartedViewController()->Run());
    Ref<HardLevelsView> shown;
    StepUntil([&] {
      notice.Step();
      shown = views->FindView<HardLevelsView>();
      return static_cast<bool>(shown);
    });
    // A weak pointer adds no owner: the template is alive here because the running notice holds
    // it, and must be gone once the routine has finished.
    const std::weak_ptr<engine::Template> read = Resources::Load<engine::Template>("HardLevels/HardLevelsStartedView");
    ASSERT_FALSE(read.expired());
    shown->DismissClicked();
    StepUntil([&] { return !notice.Step(); });
    EXPECT_TRUE(read.expired()) << "showing " << showing;
    StepSeconds(2);  // until the notice's countdown has seen it go
  }
}

}  // namespace
}  // namespace tobrin::progression
