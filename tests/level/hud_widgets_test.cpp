/*
 * Checks the score bar and its goal widgets, first through their labels, colours and scales and
 * then in a rendered frame. The tests change the level session directly and then emit a puzzle
 * event, because the bar refreshes its score and stars on events. A level's goal type has to be
 * set on its asset before play starts, and the bar is initialized from the running level after
 * that. HudWidgetsTest and ScoreBarLook each own a Play, which supplies the session and the
 * events.
 */
#include <gmock/gmock.h>

#include "engine/render/camera.h"
#include "fixtures/engine/frame_fixture.h"
#include "fixtures/engine/test_content.h"
#include "fixtures/ui/ui_fixture.h"
#include "level/hud/goal_widgets.h"
#include "level/hud/score_bar.h"
#include "level/level_fixture.h"
#include "platform/database/curves_database.h"
#include "platform/database/database.h"
#include "puzzle/level/level.h"
#include "puzzle/types.h"
#include "ui/controls/indicators.h"
#include "ui/settings/ui_project_settings.h"
#include "ui/sprites/sprite_variants.h"
#include "ui/sprites/ui_atlas.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "ui/types.h"
#include "views/localization/l.h"
#include "views/localization/localization_system.h"

namespace tobrin::level {
namespace {

using puzzle::GameEventType;

// Google Test leaves TestBody pure virtual, so the empty override is what lets this fixture be
// created as a plain member. The framework does not run it as a test, so it never calls SetUp or
// TearDown on it.
struct Play final : PlayTest {
  void TestBody() override {}
};

class HudWidgetsTest : public UiFixture {
 protected:
  // Members are constructed before this body, so the session already exists when it is registered.
  HudWidgetsTest() {
    views::LocalizationSystemBuilder::Build({});
    play.repository.Register(play.session);
  }

  // The level of that index, played as the given goal.
  void StartAs(GoalType goalType, int index = 0) {
    // The goal is written to the asset before Start, so the session begins with it. Initialize
    // comes last because it takes the level of the started session.
    const auto level = play.Asset(index);
    level->goalType = goalType;
    play.Start(index);
    Build("template: Level/ScoreBar");
    bar = root->GetComponent<ScoreBar>();
    bar->Initialize(play.session->Level());
  }
  LevelSession& Session() { return *play.session; }
  std::string Text(std::string_view path) { return Get<ui::UILabel>(path).Text(); }
  float Star(int index) {
    // The index counts from 0 but the object names count from 1, so Star(0) reads Star1.
    return Get<ui::UIFilledSprite>(fmt::format("PointsWithStars/Stars/Star{}/Fill", index + 1)).FillAmount();
  }

  Play play;
  Ref<ScoreBar> bar;
};

TEST(GoalRemoveItemTest, CountsAndGrowsTowardTheGoal) {
  EXPECT_EQ(GoalRemoveItem::AmountText(GoalType::RemoveWaffles, 3, 10), "3/10");
  EXPECT_EQ(GoalRemoveItem::AmountText(GoalType::CollectDropPieces, 0, 7), "0/7");
  // The height stays at 25 up to half the goal and then grows to 30. At 8 of 10, three fifths of
  // the second half are done, which gives 25 + 3 = 28.
  const struct {
    int progress, amount;
    float height;
  } heights[] = {{0, 10, 25}, {5, 10, 25}, {8, 10, 28}, {10, 10, 30}};
  for (const auto& test : heights) {
    EXPECT_FLOAT_EQ(GoalRemoveItem::AmountTextHeight(test.progress, test.amount), test.height) << test.progress;
  }
}

TEST_F(HudWidgetsTest, ShowsMovesGoalAndPointsAndFillsTheStars) {
  StartAs(GoalType::Points);
  ASSERT_TRUE(bar->Goal());
  EXPECT_TRUE(root->Find("Goal")->IsActiveSelf());
  EXPECT_TRUE(root->Find("PointsWithStars")->IsActiveSelf());
  EXPECT_FALSE(root->Find("Points")->IsActiveSelf());
  EXPECT_EQ(Text("Moves/Count"), std::to_string(Session().MovesLeft));
  EXPECT_EQ(bar->MovesPivot()->IsActiveSelf(), Session().Level()->MovesAvailable() > 0);
  // The label is hidden for a points goal, yet its text is still set, as the check further down
  // shows.
  EXPECT_FALSE(bar->progressLabel->Owner().IsActiveSelf());
  EXPECT_EQ(bar->GetScorebarAnimationPivot(), bar->Goal()->animationPivot);

  const std::vector<int> thresholds = Session().StarThresholds();
  // An assertion that ends the test, since the thresholds are indexed below.
  ASSERT_EQ(thresholds.size(), 3u);
  // A points goal shows the target itself, not what is left of it.
  EXPECT_EQ(bar->progressLabel->Text(), L::FormatNumber(Session().GoalAmount()));

  // Integer division drops the half of an odd threshold, so the fill can land slightly under 0.5.
  // A threshold of 1001 would give 500, or about 0.4995, which is why the check allows a
  // tolerance.
  Session().Points = thresholds[0] / 2;
  play.Emit(GameEventType::GotPoints);
  EXPECT_EQ(Text("PointsWithStars/Score"), L::FormatNumber(Session().Points));
  EXPECT_NEAR(Star(0), 0.5f, 0.01f);
  EXPECT_NEAR(Star(1), 0, 0.01f);

  // One jump past two thresholds fills both stars at once, and a full star stays full.
  Session().Points = thresholds[1];
  play.Emit(GameEventType::GotPoints);
  EXPECT_EQ(Star(0), 1);
  EXPECT_EQ(Star(1), 1);
  // The third star measures from the second threshold rather than from zero, so it is still empty
  // when the points stand exactly there.
  EXPECT_NEAR(Star(2), 0, 0.01f);
  // Points fall to zero here only to show that a filled star does not empty again.
  Session().Points = 0;
  play.Emit(GameEventType::GotPoints);
  EXPECT_EQ(Star(0), 1);
}

TEST_F(HudWidgetsTest, PulsesTheGoalOncePerBurstOfProgress) {
  StartAs(GoalType::Points);
  const Ref<LevelGoalBase> goal = bar->Goal();
  EXPECT_FALSE(goal->IsAnimating());
  play.Emit(GameEventType::GotPoints);  // not progress toward the goal by itself
  EXPECT_FALSE(goal->IsAnimating());
  // Read before the pulse starts, because the last check needs the untouched colour to compare
  // with.
  const Color resting = goal->GetComponent<GoalRemoveItem>()->progressFill->GetColor();
  play.Emit(GameEventType::ClearedPiece, 1, puzzle::ClearedPieceArgs{});
  EXPECT_TRUE(goal->IsAnimating());
  Step(6);
  play.Emit(GameEventType::ClearedPiece, 1, puzzle::ClearedPieceArgs{});  // inside the pulse: nothing new
  loop.Step();
  Step(60);
  EXPECT_FALSE(goal->IsAnimating());
  EXPECT_EQ(goal->GetComponent<GoalRemoveItem>()->progressFill->GetColor(), resting);
}

TEST_F(HudWidgetsTest, CollectPiecesHasNoGoalWidgetButStillFlashesMoves) {
  StartAs(GoalType::CollectPieces);
  EXPECT_FALSE(bar->Goal());
  EXPECT_FALSE(root->Find("Goal")->IsActiveSelf());
  EXPECT_EQ(bar->GetScorebarAnimationPivot(), nullptr);
  // The moves pivot is tinted away from mid grey within two frames and is back to it once the
  // effect has run out.
  play.Emit(GameEventType::ConvertedMoveOrSecondToAfterMath);
  Step(2);
  EXPECT_NE(bar->MovesPivot()->GetComponent<ui::UISprite>()->GetColor(), Color(0.5f, 0.5f, 0.5f, 1));
  Step(120);
  EXPECT_EQ(bar->MovesPivot()->GetComponent<ui::UISprite>()->GetColor(), Color(0.5f, 0.5f, 0.5f, 1));
  // The wobble leaves the pivot at the last value of its curve. Reading that value from the
  // database keeps the check valid if the curve is edited.
  EXPECT_EQ(bar->MovesPivot()->LocalScale(),
            Vec3(1) * Database::Curves().bonusMovesWobble.Evaluate(Database::Curves().bonusMovesWobble.Duration()));
}

TEST_F(HudWidgetsTest, AGoalWidgetPerLevelAndALargerOneWhenWide) {
  StartAs(GoalType::RemoveWaffles);
  // StartAs has already initialized the bar once, so this second call also shows that the old goal
  // widget is replaced: the pivot still has one child, now at scale 1.4.
  bar->orientation = ScoreBarOrientation::Landcape;
  bar->Initialize(Session().Level());
  Step();
  EXPECT_EQ(bar->goalPivot->ChildCount(), 1);
  EXPECT_EQ(bar->goalPivot->LocalScale(), Vec3(1.4f));
  const auto& goal = *bar->Goal()->GetComponent<GoalRemoveItem>();
  EXPECT_TRUE(goal.IsHighlighting());
  EXPECT_EQ(goal.goalAmount->Text(), fmt::format("{}/{}", Session().GoalProgress(), Session().GoalAmount()));
}

// The bar at the top of a portrait screen, over the sky, as the player sees it.
class ScoreBarLook : public FrameTest {
 protected:
  ScoreBarLook() {
    ui::RegisterUiTypes(TypeRegistry::Global());
    const auto settings = std::make_shared<ui::UIProjectSettings>();
    settings->defaultAtlas = Resources::Require<ui::UIAtlas>("UI");
    ui::UIProjectSettings::Set(settings);
    // The screenshot test compares pixels with this exact sky colour, so the two values have to be
    // changed together.
    AddPixelCamera()->backgroundColor = Color::FromRgb(0x2FA8F0);
    views::LocalizationSystemBuilder::Build({});
    play.repository.Register(play.session);
  }
  // The game's own settings again for the test that comes next.
  ~ScoreBarLook() override { ui::UIProjectSettings::Set(nullptr); }

  // Initialized before the constructor body, so the content is installed by the time the body asks
  // for the UI atlas.
  TestContent& content = TestContent::Install();
  Play play;
};

TEST_F(ScoreBarLook, ShowsMovesGoalAndStarsInTheTopBar) {
  play.Asset(0)->goalType = GoalType::RemoveWaffles;
  play.Start(0);
  const Ref<SceneObject> top =
      content.AddTemplate("Top", "template: Level/ScoreBar\nposition: [320, 1091]")->Instantiate();
  top->GetComponent<ScoreBar>()->Initialize(play.session->Level());
  const std::vector<int> thresholds = play.session->StarThresholds();
  // Halfway between the first two thresholds, so the picture has one full star, one half full and
  // one empty.
  play.session->Points = (thresholds[0] + thresholds[1]) / 2;
  play.Emit(GameEventType::GotPoints);
  Step(30);
  const Image shot = Screenshot();
  // The moves buoy is red at its rim and the score pill cream inside.
  EXPECT_THAT(RgbAt(shot, 20, 1087), testing::Ne(0x2FA8F0u));
  // Both pixel checks only ask that something covers the sky at that spot, so recolouring the
  // sprites does not break them, while moving or resizing the bar can.
  EXPECT_THAT(RgbAt(shot, 600, 1091), testing::Ne(0x2FA8F0u));
}

}  // namespace
}  // namespace tobrin::level
