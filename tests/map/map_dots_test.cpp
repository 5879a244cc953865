/*
 * Checks how level and gate dots on the map show the player's progress, and how level dots behave
 * while the first-time introduction runs. The fixture builds a short saved progression, makes dots
 * from their templates, gives each a level id and steps a frame before looking at which child
 * objects are active. During the introduction the dots wait hidden and appear through static
 * animation events, or when they are enabled after it is over. The introduction's manager is one
 * shared instance, so it is reset after each test.
 */
#include <gmock/gmock.h>

#include "fixtures/ui/ui_fixture.h"
#include "level/level_fixture.h"
#include "level/story/first_play_animation.h"
#include "level/story/first_time_user_experience.h"
#include "map/dots/map_dot.h"
#include "progression/progression_fixture.h"
#include "ui/text/ui_label.h"
#include "views/animation/small_animations.h"
#include "views/instantiator/instantiator.h"
#include "views/types.h"

namespace tobrin::map {
namespace {

// The progression fixture is itself a test class, and an empty TestBody lets it be made as a plain
// member. The framework calls SetUp and TearDown on the test it runs, not on this member.
struct Progress final : progression::MainMapTest {
  void TestBody() override {}
};

class LevelDotTest : public UiFixture {
 protected:
  LevelDotTest() {
    // The fixture is constructed once for each test, and the static variable keeps the
    // registration to one time in a process.
    static const bool registered = [] {
      level::RegisterPlayTypes();
      RegisterDotTypes(TypeRegistry::Global());
      return true;
    }();
    (void)registered;
    // Two levels played, the third to play, then a gate and two more levels.
    progress.Make("LLLLGLL");
    // The arguments are index, score and stars. Indexes 0 to 3 are levels, 4 is the gate, and 5
    // and 6 are the levels behind it. With 0 and 1 completed, index 2 is the one to play.
    progress.Complete(0, 3000, 3);
    progress.Complete(1, 1000, 1);
    progress.manager->Save();
  }
  ~LevelDotTest() override { level::FirstTimeUserExperienceManager::ResetInstance(); }

  // Builds a new dot and makes it the fixture's `root`. A test that needs an earlier dot's object
  // has to keep its own reference before calling this again.
  Ref<LevelDot> Dot(int levelId) {
    Build("template: Map/LevelDot");
    const Ref<LevelDot> dot = root->GetComponent<LevelDot>();
    dot->SetLevelId(levelId);
    Step();
    return dot;
  }

  static int ShownStars(const LevelDot& dot) {
    // Each star's own active flag is counted, so the result does not depend on whether a parent is
    // hidden.
    return static_cast<int>(
        std::ranges::count_if(dot.stars, [](const Ref<SceneObject>& s) { return s->IsActiveSelf(); }));
  }

  Progress progress;
};

// The gate after the fourth level: its barrier shut ahead of the player, swaying once reached, and open once passed.
TEST_F(LevelDotTest, AGateDotShowsOneOfItsThreeLooks) {
  Build("template: Map/GateDot");
  const Ref<GateDot> gate = root->GetComponent<GateDot>();
  gate->SetLevelId(4);
  Step();
  // In order: shut, reached, passed. Exactly one is expected to be active at each stage.
  const auto shown = [&] {
    return std::array{gate->disabledRoot->IsActiveSelf(), gate->enabledRoot->IsActiveSelf(),
                      gate->completedRoot->IsActiveSelf()};
  };
  EXPECT_EQ(shown(), (std::array{true, false, false}));
  // Completing indexes 2 and 3 brings the player to the gate at 4, which then changes from shut to
  // reached.
  progress.Complete(2, 1000, 1);
  progress.Complete(3, 1000, 1);
  progress.manager->Save();
  gate->UpdateUI();
  EXPECT_EQ(shown(), (std::array{false, true, false}));
  progress.Complete(4, 1, 0);  // an opened gate keeps a score
  progress.manager->Save();
  gate->UpdateUI();
  EXPECT_EQ(shown(), (std::array{false, false, true}));
}

TEST_F(LevelDotTest, ShowsEachLevelAsTheProgressionHasIt) {
  struct Case {
    int levelId;
    bool unlocked, completed, pulses;
    int stars;
  };
  // Index 4 is left out because it is the gate. Index 2 is unlocked and not completed, so it alone
  // pulses, while 3 and 5 are still locked.
  for (const Case& c : {Case{0, true, true, false, 3}, Case{1, true, true, false, 1}, Case{2, true, false, true, 0},
                        Case{3, false, false, false, 0}, Case{5, false, false, false, 0}}) {
    SCOPED_TRACE(c.levelId);
    const Ref<LevelDot> dot = Dot(c.levelId);
    EXPECT_EQ(dot->IsUnlocked(), c.unlocked);
    EXPECT_EQ(dot->IsCompleted(), c.completed);
    EXPECT_EQ(dot->enabledRoot->IsActiveSelf(), c.unlocked);
    EXPECT_EQ(dot->disabledRoot->IsActiveSelf(), !c.unlocked);
    EXPECT_EQ(dot->scalePulsator->pulsate, c.pulses);
    EXPECT_EQ(dot->currentRoot->IsActiveSelf(), c.pulses);
    EXPECT_EQ(ShownStars(*dot), c.stars);
    // A locked level keeps its number to itself.
    EXPECT_EQ(dot->nameLabel->Owner().IsActiveSelf(), c.unlocked);
    // Ids count from 0 and labels from 1, so the dot with id 2 reads "3".
    if (c.unlocked) EXPECT_EQ(dot->nameLabel->Text(), std::to_string(c.levelId + 1));
    root->DestroyImmediate();
  }
}

TEST_F(LevelDotTest, TheSocketsOfAFlightAreEmptyUntilTheirStarsLand) {
  const Ref<LevelDot> dot = Dot(0);
  // Each call swaps a filled star for its empty socket. The level has three stars, so after three
  // calls none is filled, and landing star 2 fills that one and hides its socket.
  for (int i = 0; i < 3; ++i) dot->ShowEmptyStar(i);
  EXPECT_EQ(ShownStars(*dot), 0);
  EXPECT_TRUE(dot->StarsEmpty()[2]->IsActiveSelf());
  dot->ActiveStar(2);
  EXPECT_EQ(ShownStars(*dot), 1);
  EXPECT_FALSE(dot->StarsEmpty()[2]->IsActiveSelf());
}

TEST_F(LevelDotTest, TheLevelIdIsTheOnePropertyThatAMapElementSets) {
  const Ref<LevelDot> dot = Dot(0);
  const auto properties = views::InstantiatorBase::GetSerializedProperties(dot->Owner());
  // An exact count, so another property becoming serialized fails here even if LevelId is still
  // first.
  ASSERT_EQ(properties.size(), 1u);
  EXPECT_EQ(properties[0].propertyInfo->name, "LevelId");
}

TEST_F(LevelDotTest, ADropStoppedHalfWayLeavesTheDotStandingInItsPlace) {
  // Set before the dot is built, so the dot already finds the introduction running when it starts.
  level::FirstTimeUserExperienceManager::CreateInstance()->IsRunning = true;
  Build("template: Map/LevelDot");
  const Ref<LevelDot> dot = root->GetComponent<LevelDot>();
  dot->SetLevelId(3);
  Step();
  // During the first look at the map a dot waits for the running character.
  ASSERT_FALSE(dot->root->IsActiveSelf());
  const Ref<SceneObject> source = SceneObject::Create("DropSource");
  source->SetPosition({200, 300, 0});
  // The id matches the dot's own, and the source gives the place from which it drops.
  level::FirstPlayAnimation::OnLevelDotReached.Raise(3, source);
  // A few frames in, the dot is active and off its resting position, so the drop is caught
  // halfway.
  Step(6);
  EXPECT_TRUE(dot->root->IsActiveSelf());
  EXPECT_NE(dot->root->LocalPosition(), Vec3(0));
  // This deactivates the whole dot object, while `dot->root` is the child that was moving. The
  // child has to be put back at position 0 and scale 1, or the dot would return displaced.
  root->SetActive(false);
  EXPECT_EQ(dot->root->LocalPosition(), Vec3(0));
  EXPECT_EQ(dot->root->LocalScale(), Vec3(1));
  EXPECT_TRUE(dot->root->IsActiveSelf());
}

TEST_F(LevelDotTest, DotsBelowTheCharacterShowAndTheRestWait) {
  level::FirstTimeUserExperienceManager::CreateInstance()->IsRunning = true;
  const Ref<LevelDot> below = Dot(1);
  const Ref<SceneObject> first = root;
  const Ref<LevelDot> above = Dot(5);
  // Reaching level 3 reveals the dot of level 1 and leaves level 5 waiting. With a null source,
  // and neither dot being the one reached, nothing drops.
  level::FirstPlayAnimation::OnLevelDotReached.Raise(3, nullptr);
  EXPECT_TRUE(below->root->IsActiveSelf());
  EXPECT_FALSE(above->root->IsActiveSelf());
  level::FirstPlayAnimation::OnCompleted.Raise();
  EXPECT_TRUE(above->root->IsActiveSelf());
  // Neither dropped, and either may be the level to play later: both pulse again.
  EXPECT_TRUE(below->scalePulsator->IsEnabled());
  EXPECT_TRUE(above->scalePulsator->IsEnabled());
  // The fixture's `root` is the second dot by now, so the first is destroyed by hand.
  first->DestroyImmediate();
}

// A dot that was put away while it waited, as the streamer does with what scrolls off, shows when it comes back after
// the first look.
TEST_F(LevelDotTest, ADotThatWaitedShowsWhenItComesBackAfterTheFirstLook) {
  level::FirstTimeUserExperienceManager& experience = *level::FirstTimeUserExperienceManager::CreateInstance();
  experience.IsRunning = true;
  const Ref<LevelDot> dot = Dot(4);
  // No animation event is raised in this test. The dot has to notice that the introduction is over
  // when it is enabled again, since it was inactive when that happened.
  root->SetActive(false);
  experience.IsRunning = false;
  root->SetActive(true);
  EXPECT_TRUE(dot->root->IsActiveSelf());
  EXPECT_TRUE(dot->scalePulsator->IsEnabled());
}

}  // namespace
}  // namespace tobrin::map
