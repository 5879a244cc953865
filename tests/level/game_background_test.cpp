/*
 * Opens a level and checks the background behind it: which orientation part is active and carries
 * the theater's stage after the window size changes, and how a lost level darkens the sky and
 * clouds. View() goes through the game view, so the tests call Open() before using it. New sizes
 * and running fades are read after stepping frames.
 */
#include "engine/effects/particle_system.h"
#include "level/game/game_background_view.h"
#include "level/in_level_screen.h"
#include "level/theater/gameplay_theater.h"
#include "ui/widgets/quads.h"

namespace tobrin::level {
namespace {

class Background : public InLevelScreen {
 protected:
  GameBackgroundView& View() const { return *game.View()->BackgroundView(); }
};

TEST_F(Background, ItOpensBelowTheInLevelScreenAndHangsTheStageInTheShownOrientation) {
  Open();
  EXPECT_EQ(Manager().GetViewNameStack(), (std::vector<std::string>{"GameBackgroundView", "GameView"}));
  SceneObject& stage = View().Theater()->Owner();
  EXPECT_EQ(stage.Parent(), View().theaterPortraitPivot.Get());
  EXPECT_EQ(stage.LocalPosition().z, -10);
  EXPECT_TRUE(View().portrait->IsActiveSelf());
  EXPECT_FALSE(View().landscape->IsActiveSelf());

  // A wide screen: the landscape part grows toward a square screen, up to its limit, and rises as it grows.
  const struct {
    PixelSize screen;
    float scale;
    // In these rows the lift is 200 times the scale above 1: 0.22 gives 44 and 0.1 gives 20.
    float lift;
  } cases[] = {{{1136, 852}, 1.22f, 44}, {{1000, 900}, 1.1f, 20}, {{1136, 640}, 1.22f, 44}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen.width);
    Screen::SetWindowSize(c.screen);
    Step(2);
    EXPECT_EQ(stage.Parent(), View().theaterLandscapePivot.Get());
    EXPECT_FALSE(View().portrait->IsActiveSelf());
    EXPECT_TRUE(View().landscape->IsActiveSelf());
    EXPECT_NEAR(View().landscape->LocalScale().x, c.scale, 1e-4);
    EXPECT_NEAR(View().landscape->LocalPosition().y, c.lift, 1e-3);
    EXPECT_EQ(stage.LocalScale(), Vec3(.95f, .95f, 1));
    EXPECT_EQ(stage.LocalPosition().z, -10);
  }
  // The stage has to move back too, or it would stay hung under the landscape part.
  Screen::SetWindowSize({640, 1136});
  Step(2);
  EXPECT_EQ(stage.Parent(), View().theaterPortraitPivot.Get());
  EXPECT_TRUE(View().portrait->IsActiveSelf());
}

TEST_F(Background, ALostLevelDarkensTheSkyAndStoppingItHalfWayLeavesItDark) {
  Open();
  EXPECT_FALSE(View().darkSky->Owner().IsActiveSelf());
  View().LooseAnimation();
  for (int frame = 0; frame < 24; ++frame) Step();  // 0.4 s of 0.8
  EXPECT_TRUE(View().darkSky->Owner().IsActiveSelf());
  // 24 of 48 frames give an alpha of .5; a frame is worth about .02, so the tolerance allows
  // roughly two frames either way.
  EXPECT_NEAR(View().darkSky->GetColor().a, .5f, .05f);
  for (const Ref<ParticleSystem>& clouds : {View().cloudsA, View().cloudsB, View().cloudsC}) {
    EXPECT_EQ(clouds->maxParticles, GameBackgroundView::kCloudsWhileDark);
    EXPECT_GT(clouds->colorOverLifetime.at(1).r, View().darkCloudsTintColor.r);
  }
  // Stopping jumps to the end values and does not freeze the half-way ones: alpha goes from about
  // .5 to exactly 1.
  View().Owner().SendMessage("ViewWillDisappear");
  EXPECT_FALSE(View().IsDarkening());
  EXPECT_EQ(View().darkSky->GetColor().a, 1);
  for (const Ref<ParticleSystem>& clouds : {View().cloudsA, View().cloudsB, View().cloudsC}) {
    EXPECT_EQ(clouds->colorOverLifetime.at(1), View().darkCloudsTintColor);
  }
}

TEST_F(Background, ALevelWithoutATutorialFliesTheBackgroundInAndTheLossDarkensIt) {
  Open();
  // After the opening the background stands where its template has it.
  EXPECT_EQ(View().PortraitPivot()->LocalPosition(), Vec3(0));
  play.Emit(puzzle::GameEventType::LevelFailed, 1, Any(puzzle::SessionState::NoMoreMoves));
  Result();
  // The level's result does not say that the fade is over, so wait for it before reading the final
  // alpha.
  StepUntil([this] { return !View().IsDarkening(); });
  EXPECT_EQ(View().darkSky->GetColor().a, 1);
}

}  // namespace
}  // namespace tobrin::level
