#include "app/debugging/performance_test_view.h"

#include "level/game/game_background_view.h"
#include "level/in_level_screen.h"
#include "level/theater/gameplay_theater.h"
#include "puzzle/pieces/hex.h"

namespace tobrin::app {
namespace {

class PerformanceTest : public level::InLevelScreen {
 protected:
  PerformanceTest() { TypeRegistry::Global().Add<PerformanceTestView>(); }

  void OpenPanel() {
    panel = Manager().ShowView<PerformanceTestView>();
    StepUntilIdle();
  }

  // Each press switches its part off, and the next one on again.
  static void ExpectToggles(const std::function<void()>& press, const std::function<bool()>& isOn) {
    ASSERT_TRUE(isOn());
    press();
    EXPECT_FALSE(isOn());
    press();
    EXPECT_TRUE(isOn());
  }

  views::UIViewStateGeneric<PerformanceTestView> panel;
};

// Over the first level, a tutorial, which offers no free goodies in a program that has registered the shop's views.
TEST_F(PerformanceTest, EachButtonSwitchesItsPartOfTheSceneAndCloseGivesNothing) {
  Open(0);
  OpenPanel();
  PerformanceTestView& view = *panel.View();
  const Ref<level::GameplayTheater> theater = game.View()->BackgroundView()->Theater();
  ExpectToggles([&] { view.TobrinClicked(); }, [&] { return theater->tobrin->Owner().IsActiveSelf(); });
  const Ref<level::TheaterActor> actor = theater->CurrentScene()->SceneActor();
  ASSERT_TRUE(actor);
  ExpectToggles([&] { view.OtherCharClicked(); }, [&] { return actor->Owner().IsActiveSelf(); });
  const Ref<SceneObject> clouds = game.View()->BackgroundView()->Clouds();
  ExpectToggles([&] { view.CloudsClicked(); }, [&] { return clouds->IsActiveSelf(); });
  ExpectToggles([&] { view.GrassClicked(); }, [] { return puzzle::Hex::EnabledGrass; });

  // The level goes on under the panel, and the panel closes with nothing to say.
  EXPECT_EQ(play.session->State(), puzzle::SessionState::Playing);
  view.CloseClicked();
  StepUntil([this] { return panel.IsClosed(); });
  EXPECT_EQ(panel.ClosingResult().As<int>(), 0);
  EXPECT_FALSE(game.IsClosed());
}

TEST_F(PerformanceTest, WithoutALevelThePanelSwitchesNothing) {
  OpenPanel();
  PerformanceTestView& view = *panel.View();
  view.TobrinClicked();
  view.OtherCharClicked();
  view.CloudsClicked();
  view.GrassClicked();
  EXPECT_TRUE(puzzle::Hex::EnabledGrass);
  view.CloseClicked();
  StepUntil([this] { return panel.IsClosed(); });
}

}  // namespace
}  // namespace tobrin::app
