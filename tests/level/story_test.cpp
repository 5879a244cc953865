/*
 * Plays the opening story from its view template, from the sleeping scene to the start of the
 * first level. Open brings the view to its first scene; from there the tests press the button, let
 * time pass and read the sleeper's animation, the alarm and the active scene. The end of the story
 * shows as a count in FirstLevel, which the fixture registers in the repository before a view is
 * opened.
 */
#include "boot/managers/manager_repository.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/screen.h"
#include "fixtures/engine/frame_fixture.h"
#include "fixtures/puzzle/board_types.h"
#include "level/story/cinematic_view.h"
#include "level/types.h"
#include "platform/sound/game_music_manager.h"
#include "puzzle/types.h"
#include "ui/elements/ui_element.h"
#include "views/types.h"

namespace tobrin::level {
namespace {

class FirstLevel final : public IFirstLevelStarter {
 public:
  void StartFirstLevel() override { ++starts; }
  int starts = 0;
};

class Story : public FrameTest {
 protected:
  Story() {
    TypeRegistry& types = TypeRegistry::Global();
    puzzle::RegisterBoardTypes(types);
    RegisterLevelTypes(types);
    repository.Register<IFirstLevelStarter>(firstLevel);
    AddPixelCamera();
  }

  Ref<CinematicView> Open() {
    const Ref<CinematicView> view = Resources::Require<Template>("Views/CinematicView")->Instantiate<CinematicView>();
    // The middle of the 640 by 1136 screen.
    view->Owner().SetLocalPosition({320, 568, 0});
    view->LoadedFromPool({});
    view->StartFirstScene();
    return view;
  }

  std::string Sleeper(const CinematicView& view) { return std::string(view.tobrinSleeping->AnimationName()); }

  std::shared_ptr<GameMusicManager> music = GameMusicManager::CreateInstance(SceneObject::Create("Boot"));
  ManagerRepository repository;
  // Shared with the repository, so a test can read the count that the story raises.
  std::shared_ptr<FirstLevel> firstLevel = std::make_shared<FirstLevel>();
};

TEST_F(Story, WakingTobrinBeforeTheAlarmKeepsItFromRinging) {
  const Ref<CinematicView> view = Open();
  Wait(1);
  EXPECT_EQ(Sleeper(*view), "sleeping");
  view->StartButtonClicked();
  EXPECT_EQ(Sleeper(*view), "wake_up");
  // Four seconds in all. The next test finds the alarm ringing after 3.2, so by now it has had its
  // chance to start.
  Wait(3);
  EXPECT_NE(Sleeper(*view), "clock_alarm_idle");
  EXPECT_FALSE(view->IsAlarmRinging());
}

TEST_F(Story, TheAlarmRingsUntilTobrinIsWokenAndTheStoryEndsInTheFirstLevel) {
  const Ref<CinematicView> view = Open();
  Wait(3.2);
  EXPECT_EQ(Sleeper(*view), "clock_alarm_idle");
  Screenshot();
  view->StartButtonClicked();
  // The button is hidden at once, so the second press calls the handler directly.
  EXPECT_FALSE(view->wakeUpButton->IsActiveSelf());
  // A second press while he wakes changes nothing.
  view->StartButtonClicked();
  Wait(.6);
  EXPECT_FALSE(view->IsAlarmRinging());

  ASSERT_TRUE(StepUntil([&] { return view->secondScene->IsActiveSelf(); }, 10));
  EXPECT_FALSE(view->firstScene->IsActiveSelf());
  Wait(6);
  EXPECT_TRUE(view->lineDrummetLeft->IsActiveSelf());
  Screenshot();
  ASSERT_TRUE(StepUntil([&] { return firstLevel->starts > 0; }, 20));
  EXPECT_FALSE(view->secondScene->IsActiveSelf());
  // Leaves time for a second start, which the count of exactly one would reveal.
  Wait(1);
  EXPECT_EQ(firstLevel->starts, 1);
}

// Its button has the touch size either way up, though a landscape screen shows the view smaller.
TEST_F(Story, TheWakeUpButtonKeepsItsSizeOnALandscapeScreen) {
  for (const PixelSize screen : {PixelSize{640, 1136}, PixelSize{1136, 640}}) {
    Screen::SetWindowSize(screen);
    const Ref<CinematicView> view = Open();
    // Screen pixels per view unit, taken from the heights. If a view 1136 units high filled a
    // screen of 640 pixels, a unit would be about .56 pixels and the button would need some 156
    // units to reach 88.
    const float pixelsPerUnit =
        static_cast<float>(screen.height) / view->CalculateViewSizeForScreen(Vec2(screen.width, screen.height)).y;
    // The button may grow by its scale as well as by its element size, so the two are multiplied.
    const float height = ui::GetElementSize(*view->wakeUpButton).y * view->wakeUpButton->LocalScale().y;
    EXPECT_GE(height * pixelsPerUnit, 88) << screen.width;
    // Removed at once, so the first view is gone before the window changes size and the next one
    // opens.
    view->Owner().DestroyImmediate();
  }
  // The window size is global and would otherwise stay landscape for later tests.
  Screen::SetWindowSize({640, 1136});
}

}  // namespace
}  // namespace tobrin::level
