#include "level/hud/collect_boxes.h"

#include "boot/fibers/fiber.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "level/game/game_background_view.h"
#include "level/hud/collected_objective.h"
#include "level/hud/score_bar.h"
#include "level/in_level_screen.h"
#include "level/theater/gameplay_theater.h"
#include "puzzle/effects/spawned_effect.h"
#include "puzzle/pieces/hex.h"
#include "puzzle/pieces/piece.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"

namespace tobrin::level {
namespace {

using puzzle::CollectedObjectiveAnimationType;
using puzzle::GameEventType;
using puzzle::PieceColor;

// The third main level asks for 15 snacks of each of four colours and none of the fifth.
constexpr int kCollectLevel = 2;

std::vector<Ref<CollectedObjectiveAnimationToScoreBar>> Flights() {
  return Scene::Current().FindComponents<CollectedObjectiveAnimationToScoreBar>();
}

class CollectLevel : public InLevelScreen {
 protected:
  CollectBoxRow& Row() const { return *game.View()->collectBoxRow; }

  // A snack of that colour on the board.
  Ref<puzzle::Piece> PieceOf(PieceColor color) const {
    for (const Ref<puzzle::Hex>& cell : game.View()->board->BoardCells()) {
      if (cell->piece && cell->piece->Type == puzzle::PieceType::Normal && cell->piece->GetPieceColor() == color) {
        return cell->piece;
      }
    }
    return nullptr;
  }

  // What the board tells when it clears a snack.
  void Clear(const Ref<puzzle::Piece>& piece) const {
    play.Emit(GameEventType::ClearedPiece, 1, Any(puzzle::ClearedPieceArgs{piece, puzzle::HitCause::DragChain}));
  }

  // Flights that were asked for take off in the next step.
  void StepUntilNoFlights() {
    Step();
    StepUntil([] { return Flights().empty(); });
  }
};

TEST_F(CollectLevel, TheTopBarShowsABoxForEachColourAskedForWithTheCountsLeft) {
  Open(kCollectLevel);
  const auto level = play.Asset(kCollectLevel);
  ASSERT_EQ(level->goalType, GoalType::CollectPieces);
  EXPECT_TRUE(Row().Owner().IsActiveInHierarchy());
  EXPECT_FALSE(game.View()->collectBoxRowLandscape->Owner().IsActiveSelf());
  // The colour whose amount is 0 has no box; the others keep the order of the level's colours.
  ASSERT_EQ(Row().Boxes().size(), 4u);
  int index = 0;
  for (const auto& [color, box] : Row().Boxes()) {
    EXPECT_EQ(color, play.session->GetPieceColor(index));
    EXPECT_EQ(box->Owner().name, "box" + std::to_string(index));
    EXPECT_EQ(box->counterLabel->Text(), "15");
    EXPECT_EQ(box->larva->GetPieceColor(), color);
    EXPECT_TRUE(box->counterBadge->Owner().IsActiveSelf());
    EXPECT_FALSE(box->badgeCompleted->Owner().IsActiveSelf());
    ++index;
  }
}

TEST_F(CollectLevel, OtherGoalsShowNoBoxes) {
  Open(1);
  EXPECT_FALSE(Row().Owner().IsActiveSelf());
  EXPECT_FALSE(game.View()->collectBoxRowLandscape->Owner().IsActiveSelf());
  EXPECT_TRUE(Row().Boxes().empty());
}

TEST_F(CollectLevel, AClearedSnackBurstsOnItsBoxAndFliesThereUntilItsColourIsDone) {
  Open(kCollectLevel);
  const PieceColor color = play.session->GetPieceColor(0);
  const Ref<CollectBox> box = *Row().Boxes().Find(color);
  const Ref<puzzle::Piece> piece = PieceOf(color);
  ASSERT_TRUE(piece);
  const size_t effectsBefore = Scene::Current().FindComponents<puzzle::SpawnedEffect>().size();
  Clear(piece);
  EXPECT_EQ(box->counterLabel->Text(), "14");
  // The flight starts on the shared pool, in the same frame.
  Step();
  ASSERT_EQ(Flights().size(), 1u);
  EXPECT_GT(Scene::Current().FindComponents<puzzle::SpawnedEffect>().size(), effectsBefore);
  // The other boxes keep their counts.
  for (const auto& [other, otherBox] : Row().Boxes()) {
    if (other != color) EXPECT_EQ(otherBox->counterLabel->Text(), "15");
  }
  // Several of one colour can be in the air at once, each on the screen's layer.
  Clear(piece);
  Step();
  ASSERT_EQ(Flights().size(), 2u);
  for (const auto& flight : Flights()) EXPECT_EQ(flight->Owner().Layer(), game.View()->Owner().Layer());
  StepUntilNoFlights();

  for (int i = 0; i < 13; ++i) Clear(piece);
  EXPECT_EQ(box->counterLabel->Text(), "0");
  EXPECT_TRUE(box->badgeCompleted->Owner().IsActiveSelf());
  EXPECT_FALSE(box->counterBadge->Owner().IsActiveSelf());
  StepUntilNoFlights();
  // A colour that is done does not count down further: no burst and no flight.
  Clear(piece);
  Step();
  EXPECT_EQ(box->counterLabel->Text(), "0");
  EXPECT_TRUE(Flights().empty());
}

TEST_F(CollectLevel, ARefreshWithoutAClearedSnackOnlyCatchesUp) {
  Open(kCollectLevel);
  const PieceColor color = play.session->GetPieceColor(1);
  const Ref<CollectBox> box = *Row().Boxes().Find(color);
  // The row does not hear the board while it is switched off.
  Row().Owner().SetActive(false);
  Clear(PieceOf(color));
  Row().Owner().SetActive(true);
  EXPECT_EQ(box->counterLabel->Text(), "15");
  // As on a change of the screen's size.
  Row().UpdateUI(nullptr);
  Step();
  EXPECT_EQ(box->counterLabel->Text(), "14");
  EXPECT_TRUE(Flights().empty());
}

TEST_F(CollectLevel, TurningTheScreenShowsTheOtherRowUpToDate) {
  Open(kCollectLevel);
  const PieceColor color = play.session->GetPieceColor(2);
  Clear(PieceOf(color));
  Screen::SetWindowSize({1136, 640});
  Step(3);
  const CollectBoxRow& landscape = *game.View()->collectBoxRowLandscape;
  EXPECT_TRUE(landscape.Owner().IsActiveInHierarchy());
  EXPECT_FALSE(Row().Owner().IsActiveSelf());
  EXPECT_EQ((*landscape.Boxes().Find(color))->counterLabel->Text(), "14");
}

// Follows a flight to its end and gives where it was last seen.
Vec3 LastPlaceOf(const Ref<CollectedObjectiveAnimationToScoreBar>& flight, const std::function<void()>& step) {
  Vec3 last = flight->Owner().Position();
  for (int frame = 0; frame < 300 && flight; ++frame) {
    last = flight->Owner().Position();
    step();
  }
  EXPECT_FALSE(flight) << "The flight did not end.";
  return last;
}

TEST_F(CollectLevel, AWaffleFliesToTheStageAndADropPieceToTheGoalOfTheBar) {
  Open(1);
  const Vec3 from{0, -200, 0};
  struct Case {
    CollectedObjectiveAnimationType kind;
    Vec3 to;
    float depth;
  };
  const Case cases[] = {
      {CollectedObjectiveAnimationType::Waffle, game.View()->BackgroundView()->Theater()->CollectPivot()->Position(),
       .1f},
      {CollectedObjectiveAnimationType::Casserole, game.View()->ActiveScoreBarAnimationPivot()->Position(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Fiber board(game.View()->AnimateCollectedObjective(c.kind, from));
    Step();
    // The board does not wait for the picture.
    EXPECT_TRUE(board.IsTerminated());
    ASSERT_EQ(Flights().size(), 1u);
    const Vec3 last = LastPlaceOf(Flights().front(), [this] { Step(); });
    EXPECT_NEAR(last.x, c.to.x, 1);
    EXPECT_NEAR(last.y, c.to.y, 1);
    EXPECT_NEAR(last.z, c.to.z - 10 + c.depth, .01);
  }
}

// Flights on their own, with curves whose lengths tell which one ran.
class Flight : public CollectLevel {
 protected:
  Flight() {
    assets->DefaultTravelCurve = AnimationCurve::Linear(0, 0, 1, 1);
    assets->DefaultScaleCurve = AnimationCurve::Linear(0, 0, .1f, 1);
    assets->AnimationAssets = {{.Type = CollectedObjectiveAnimationType::FoodRed,
                                .SpriteName = "PieceRed",
                                .SpriteSize = {40, 40},
                                .TravelCurve = AnimationCurve::Linear(0, 0, .5f, 1),
                                .TravelCurveSlow = {},
                                .ScaleCurve = AnimationCurve::Linear(0, 0, .1f, 1),
                                .ScaleCurveSlow = AnimationCurve::Linear(0, 0, .1f, 1),
                                .YPositionOffset = {}},
                               {.Type = CollectedObjectiveAnimationType::FoodBlue,
                                .SpriteName = "PieceBlue",
                                .SpriteSize = {30, 30},
                                .TravelCurve = AnimationCurve::Linear(0, 0, .5f, 1),
                                .TravelCurveSlow = AnimationCurve::Linear(0, 0, 1.5f, 1),
                                .ScaleCurve = AnimationCurve::Linear(0, 0, .1f, 1),
                                .ScaleCurveSlow = AnimationCurve::Linear(0, 0, .1f, 1),
                                .YPositionOffset = AnimationCurve({{0, 0}, {.5f, 20}, {1, 0}})}};
  }

  Ref<CollectedObjectiveAnimationToScoreBar> NewFlight() {
    const Ref<CollectedObjectiveAnimationToScoreBar> flight =
        game.View()->collectedObjectiveController->InstantiateAnimation();
    flight->collectedObjectiveAnimationAssets = assets;
    return flight;
  }

  // Seconds from the start to the end of one flight.
  float SecondsOf(CollectedObjectiveAnimationType kind) {
    const auto flight = NewFlight();
    Fiber fiber(flight->AnimatePiece(kind, {0, 0, 0}, {100, 100, 0}, 0, 0));
    int frames = 0;
    while (!fiber.IsTerminated() && frames < 600) {
      Step();
      ++frames;
    }
    Step();
    EXPECT_FALSE(flight);
    return static_cast<float>(frames) * Time::kFrame;
  }

  std::shared_ptr<CollectedObjectiveAnimationAssets> assets = std::make_shared<CollectedObjectiveAnimationAssets>();
};

TEST_F(Flight, ASlowLevelTakesTheSlowCurvesOrElseTheDefaultOnes) {
  Open(kCollectLevel);
  EXPECT_NEAR(SecondsOf(CollectedObjectiveAnimationType::FoodRed), .5f, .1f);
  EXPECT_NEAR(SecondsOf(CollectedObjectiveAnimationType::FoodBlue), .5f, .1f);
  play.session->Level()->useSlowCollectionAnimations = true;
  // Red has no slow travel curve of its own: the default, not the normal one.
  EXPECT_NEAR(SecondsOf(CollectedObjectiveAnimationType::FoodRed), 1.f, .1f);
  EXPECT_NEAR(SecondsOf(CollectedObjectiveAnimationType::FoodBlue), 1.5f, .1f);
}

TEST_F(Flight, ItGrowsFromNothingOnAnArcAndShowsThePictureOfItsKind) {
  Open(kCollectLevel);
  const auto flight = NewFlight();
  Fiber fiber(flight->AnimatePiece(CollectedObjectiveAnimationType::FoodBlue, {0, 0, 0}, {100, 0, 0}, 0, 0));
  EXPECT_EQ(flight->animationSprite->SpriteName(), "PieceBlue");
  EXPECT_EQ(flight->animationSprite->Size(), Vec2(30, 30));
  EXPECT_EQ(flight->Owner().LocalScale(), Vec3(0));
  for (int frame = 0; frame < 15; ++frame) Step();
  // Half way along the straight line, and raised by twice the arc.
  EXPECT_NEAR(flight->Owner().Position().x, 50, 4);
  EXPECT_NEAR(flight->Owner().Position().y, 40, 4);
  EXPECT_EQ(flight->Owner().LocalScale(), Vec3(1));
}

TEST_F(Flight, AFlightStoppedHalfWayIsGoneAndAKindWithoutAnEntryFails) {
  Open(kCollectLevel);
  const auto stopped = NewFlight();
  {
    Fiber fiber(stopped->AnimatePiece(CollectedObjectiveAnimationType::FoodRed, {0, 0, 0}, {100, 0, 0}, 0, 0));
    Step(5);
    fiber.Terminate();
  }
  Step();
  EXPECT_FALSE(stopped);

  const auto missing = NewFlight();
  try {
    // The first step of a fiber raises to whoever starts it.
    Fiber fiber(missing->AnimatePiece(CollectedObjectiveAnimationType::Waffle, {}, {}, 0, 0));
    FAIL() << "A kind without an entry flew.";
  } catch (const KeyError& error) {
    EXPECT_STREQ(error.what(), "[CollectedObjectiveAnimationAssets] Asset is missing for type: Waffle");
  }
  Step();
  // The object stays, for whoever looks into the failure.
  EXPECT_TRUE(missing);
}

TEST_F(CollectLevel, TheStartOfTheLevelSlidesTheBoxesInOneAfterAnother) {
  Open(kCollectLevel);
  const Ref<SceneObject> widget =
      Resources::Require<Template>("Level/GoalCollectPieces")->Instantiate(Ref<SceneObject>(&game.View()->Owner()));
  GoalCollectLarva& goal = *widget->GetComponent<GoalCollectLarva>();
  goal.InitAsObjective();
  ASSERT_EQ(goal.buzzlings.size(), 4u);
  for (size_t i = 0; i < goal.buzzlings.size(); ++i) {
    const CollectBox& box = *goal.buzzlings[i]->GetComponent<CollectBox>();
    EXPECT_EQ(box.Owner().name, "box" + std::to_string(i));
    EXPECT_EQ(box.larva->GetPieceColor(), play.session->GetPieceColor(static_cast<int>(i)));
    EXPECT_EQ(box.counterLabel->Text(), "15");
  }
  EXPECT_GT(widget->LocalPosition().x, static_cast<float>(Screen::Width()));
  goal.PlayObjectiveAnimation();
  Step();
  // Each box takes its turn: after the first has arrived the last is still outside.
  for (int frame = 0; frame < 30; ++frame) Step();
  EXPECT_LT(goal.buzzlings.front()->LocalPosition().x, 200);
  EXPECT_GT(goal.buzzlings.back()->LocalPosition().x, static_cast<float>(Screen::Width()));
  StepUntil([&] { return !goal.IsAnimating(); });
  EXPECT_EQ(widget->LocalPosition(), Vec3(0, 0, -1));
  float left = -1000;
  for (const Ref<SceneObject>& box : goal.buzzlings) {
    EXPECT_GT(box->LocalPosition().x, left);
    EXPECT_LT(box->LocalPosition().x, 200);
    left = box->LocalPosition().x;
  }
}

TEST(CollectedObjectiveKinds, EachSnackColourHasItsFlightAndOtherColoursNone) {
  using enum CollectedObjectiveAnimationType;
  const std::pair<PieceColor, std::optional<CollectedObjectiveAnimationType>> cases[] = {
      {PieceColor::Red, FoodRed},       {PieceColor::Green, FoodGreen}, {PieceColor::Blue, FoodBlue},
      {PieceColor::Yellow, FoodYellow}, {PieceColor::Pink, FoodPink},   {PieceColor::Unknown, std::nullopt}};
  for (const auto& [color, kind] : cases) EXPECT_EQ(CollectedObjectiveController::KindOf(color), kind);
}

}  // namespace
}  // namespace tobrin::level
