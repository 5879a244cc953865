#include <set>

#include "engine/scene/scene_object.h"
#include "fixtures/engine/test_content.h"
#include "puzzle/board/board_fixture.h"
#include "puzzle/game_constants.h"
#include "puzzle/level/level_file.h"
#include "puzzle/pieces/chain_rules.h"
#include "puzzle/pieces/time_bomb.h"
#include "ui/elements/ui_element.h"
#include "ui/input/ui_camera.h"

namespace tobrin::puzzle {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

// Stripes of two colours, so that nothing but the chains of a test line up; the bottom of the first column is red.
const std::string kStripes = UnderStripes({"r g b g b g b g b", "r b g b g b g b g", "r g b g b g b g b"}, "", "gb");

// Whether the board looks as expected, where '.' stands for any plain snack.
testing::AssertionResult Looks(const std::string& actual, const std::string& expected) {
  std::string wanted;
  for (const char c : expected) {
    if (c != '\n' || !wanted.empty()) wanted += c;
  }
  bool same = actual.size() == wanted.size();
  for (size_t i = 0; same && i < actual.size(); ++i) {
    same = wanted[i] == actual[i] ||
           (wanted[i] == '.' && std::string_view("rgbyp").find(actual[i]) != std::string_view::npos);
  }
  if (same) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the board is\n" << actual << "and not\n" << wanted;
}

size_t IndexOf(const std::vector<GameEventType>& types, GameEventType type) {
  return static_cast<size_t>(std::ranges::find(types, type) - types.begin());
}

size_t LastIndexOf(const std::vector<GameEventType>& types, GameEventType type) {
  const auto found = std::ranges::find(types | std::views::reverse, type);
  return static_cast<size_t>(types.rend() - found) - 1;
}

TEST_F(BoardTest, AChainOfThreeClearsScoresAndRefillsItsColumn) {
  Load(kStripes);
  ASSERT_EQ(host->state, SessionState::Playing);
  Play({"0,0", "0,1", "0,2"});

  EXPECT_EQ(host->movesUsed, 1);
  EXPECT_EQ(PointsGiven(), 3 * GameConstants::kBasePointsDragged);
  const std::vector<GameEventType> types = EventTypes();
  EXPECT_EQ(std::ranges::count(types, GameEventType::ClearedPiece), 3);
  EXPECT_LT(LastIndexOf(types, GameEventType::GotPoints), IndexOf(types, GameEventType::DraggedChain));
  EXPECT_LT(IndexOf(types, GameEventType::DraggedChain), IndexOf(types, GameEventType::ClearedTilesInOneMove));
  EXPECT_EQ(types.back(), GameEventType::TurnResolved);
  EXPECT_EQ(events[IndexOf(types, GameEventType::ClearedTilesInOneMove)].value, 3);
  // The column came down by three, and three new snacks came in at the top.
  EXPECT_TRUE(Looks(Picture(), R"(
. b g b g b g b g
. g b g b g b g b
. b g b g b g b g
g g b g b g b g b
b b g b g b g b g
g g b g b g b g b
b g b g b g b g b
g b g b g b g b g
b g b g b g b g b
)"));
}

// The chain's clearing comes first, then the phases after it, and the report that the move is over comes last.
TEST_F(BoardTest, ADropPieceThatReachesTheBottomIsCollectedWithinTheMove) {
  Load(UnderStripes({"d b g b g b g b g", "r g b g b g b g b", "r b g b g b g b g", "r g b g b g b g b"}, "", "gb"));
  std::vector<PieceType> cleared;
  std::vector<HitCause> causes;
  Subscription clearings = eventManager->OnGameEvent.Subscribe([&](const GameEvent& event) {
    if (event.type != GameEventType::ClearedPiece) return;
    const auto& args = event.context.As<ClearedPieceArgs>();
    cleared.push_back(args.piece->Type);
    causes.push_back(args.hitCause);
    // A copy flies to the counter, and the piece gives way to it.
    if (args.piece->Type == PieceType::DropPiece) EXPECT_EQ(args.piece->Owner().LocalScale(), Vec3(0, 0, 0));
  });
  Play({"0,0", "0,1", "0,2"});

  EXPECT_EQ(cleared, (std::vector{PieceType::Normal, PieceType::Normal, PieceType::Normal, PieceType::DropPiece}));
  EXPECT_EQ(causes.back(), HitCause::None) << "the chain's hits were reset before the collection";
  EXPECT_EQ(host->collected, std::vector{CollectedObjectiveAnimationType::Casserole});
  EXPECT_EQ(PointsGiven(), 3 * GameConstants::kBasePointsDragged + GameConstants::kPointsForDropPiece);
  const std::vector<GameEventType> types = EventTypes();
  const size_t dragged = IndexOf(types, GameEventType::DraggedChain);
  const size_t jar = LastIndexOf(types, GameEventType::ClearedPiece);
  EXPECT_LT(IndexOf(types, GameEventType::ClearedPiece), dragged);
  EXPECT_LT(dragged, jar);
  EXPECT_EQ(types[jar - 1], GameEventType::GotPoints);
  EXPECT_EQ(events[jar - 1].value, GameConstants::kPointsForDropPiece);
  EXPECT_LT(jar, IndexOf(types, GameEventType::ClearedJarsInOneMove));
  EXPECT_LT(IndexOf(types, GameEventType::ClearedJarsInOneMove), IndexOf(types, GameEventType::ClearedTilesInOneMove));
  EXPECT_EQ(events[IndexOf(types, GameEventType::ClearedTilesInOneMove)].value, 4);
  EXPECT_EQ(types.back(), GameEventType::TurnResolved);
  EXPECT_TRUE(board->GetCellsWithPieceType(PieceType::DropPiece).empty());
}

TEST_F(BoardTest, ShortOrBrokenChainsAreNoMove) {
  Load(kStripes);
  Play({"0,0", "0,1"});
  EXPECT_EQ(host->movesUsed, 0);
  EXPECT_THAT(EventTypes(), Not(Contains(GameEventType::DraggedChain)));

  // Past a cell of another colour, and to a cell that is no neighbour, the chain does not grow.
  board->OnPress(true);
  board->DragOver(At(0, 0));
  board->DragOver(At(1, 0));
  board->DragOver(At(0, 2));
  EXPECT_EQ(board->DraggedCellChain().size(), 1u);
  board->DragOver(At(0, 1));
  board->DragOver(At(0, 2));
  EXPECT_EQ(board->DraggedCellChain().size(), 3u);
  // Pointing back at the cell before the last takes the last one off.
  board->DragOver(At(0, 1));
  EXPECT_EQ(board->DraggedCellChain().size(), 2u);
  EXPECT_FALSE(At(0, 2)->Selected());
  EXPECT_FALSE(At(0, 2)->piece->Selected());
  board->ClearSelection();
  EXPECT_TRUE(board->DraggedCellChain().empty());
  EXPECT_FALSE(At(0, 0)->piece->Selected());
  EXPECT_FALSE(At(0, 1)->Selected());
  board->OnPress(false);
  EXPECT_EQ(host->movesUsed, 0);
}

TEST_F(BoardTest, SplashTakesOneLayerOfChocolateAMove) {
  Load(UnderStripes({"r o b g b g b g b", "r b g b g b g b g", "r g b g b g b g b"}, R"(fill: |
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . 2 . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
)",
                    "gb"));
  const Ref<Hex> chocolate = At(1, 2);
  Play({"0,0", "0,1", "0,2"});
  ASSERT_TRUE(chocolate->HasPieceOfType(PieceType::Obstacle));
  EXPECT_EQ(chocolate->piece->layers, 1);
  EXPECT_EQ(PointsGiven(), 600);  // a layer gives nothing until the last

  // Make the next chain next to it red.
  for (const auto& [x, y] : {std::pair{0, 0}, {0, 1}, {0, 2}}) At(x, y)->piece->SetPieceColor(PieceColor::Red);
  ForgetEvents();
  Play({"0,0", "0,1", "0,2"});
  EXPECT_FALSE(chocolate->HasPieceOfType(PieceType::Obstacle));
  EXPECT_EQ(PointsGiven(), 600 + GameConstants::kPointsForObstacle);
  EXPECT_NE(chocolate->piece, nullptr);  // filled again from above
}

TEST_F(BoardTest, WaffleUnderTheChainLosesALayerAMove) {
  Load(std::string(kStripes) + R"(
goalType: RemoveWaffles
waffles: |
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  2 . . . . . . . .
  1 . . . . . . . .
  . 1 . . . . . . .
)");
  Play({"0,0", "0,1", "0,2"});
  EXPECT_EQ(At(0, 2)->HoneyAmount(), 1);
  EXPECT_EQ(At(0, 1)->HoneyAmount(), 0);
  EXPECT_EQ(At(1, 0)->HoneyAmount(), 1);  // splash leaves waffle alone
  EXPECT_EQ(std::ranges::count(EventTypes(), GameEventType::RemovedWaffle), 1);
  EXPECT_THAT(host->collected, ElementsAre(CollectedObjectiveAnimationType::Waffle));
  EXPECT_EQ(PointsGiven(), 600 + 2 * GameConstants::kPointsForHoney);
}

TEST_F(BoardTest, APowerPieceInTheChainBlastsAlongItsAxisFromTheEnd) {
  Load(UnderStripes({"r g b g b g b g b", "R b g b g b g b g", "r g b g b g b g b"}, "", "gb"));
  Play({"0,0", "0,1", "0,2"});
  // Three chain cells of 200, the power piece's own 500, and 50 for each of the six cells above the end.
  EXPECT_EQ(PointsGiven(), 600 + GameConstants::kPowerPiecePoints + 6 * GameConstants::kBasePointsCascaded);
  const std::vector<GameEventType> types = EventTypes();
  EXPECT_EQ(std::ranges::count(types, GameEventType::ClearedPiece), 9);
  EXPECT_EQ(std::ranges::count(types, GameEventType::PowerPieceCascaded), 1);
  EXPECT_THAT(types, Contains(GameEventType::ClearedPowerPiecesInOneMove));
  EXPECT_TRUE(Looks(Picture(), R"(
. b g b g b g b g
. g b g b g b g b
. b g b g b g b g
. g b g b g b g b
. b g b g b g b g
. g b g b g b g b
. g b g b g b g b
. b g b g b g b g
. g b g b g b g b
)"));
}

TEST_F(BoardTest, ALongChainMakesPowerPiecesAndTheCounterGivesOneFree) {
  Load(R"(
board: |
  g b g b g b g b g
  b g b g b g b g b
  g b g b g b g b g
  r g b g b g b g b
  r b g b g b g b g
  r g b g b g b g b
  r g b g b g b g b
  r b g b g b g b g
  r g b g b g b g b
)");
  Play({"0,0", "0,1", "0,2", "0,3", "0,4", "0,5"});
  EXPECT_EQ(board->GetCellsWithPieceType(PieceType::PowerPiece).size(), 1u);
  const Ref<Piece> power = board->GetCellsWithPieceType(PieceType::PowerPiece)[0]->piece;
  // Once it has landed it points towards the middle, or up, and always upright.
  EXPECT_EQ(EnsureUpright(power->direction), power->direction);
  EXPECT_EQ(board->larvasLeftForFreePowerBee, GameConstants::kIntervalForFreePowerPieces);
  EXPECT_EQ(board->GetAllPieces().size(), 81u);

  // Five and five and three: the third chain earns one for free, and the count starts again at 12.
  board->larvasLeftForFreePowerBee = 3;
  const Cells reds = board->GetCellsWithPieceType(PieceType::Normal);
  for (const auto& [x, y] : {std::pair{8, 0}, {8, 1}, {8, 2}}) At(x, y)->piece->SetPieceColor(PieceColor::Yellow);
  Play({"8,0", "8,1", "8,2"});
  EXPECT_EQ(board->larvasLeftForFreePowerBee, GameConstants::kIntervalForFreePowerPieces);
  EXPECT_GE(board->GetCellsWithPieceType(PieceType::PowerPiece).size(), 1u);
}

TEST_F(BoardTest, ADeadBoardFailsOnlyAnOpenLevel) {
  Load(UnderChocolate({"r o o o o o o o o", "r r o o o o o o o"}));
  const Ref<Hex> cell = At(0, 1);
  board->DespawnPiece(cell->piece);
  cell->MarkAsEmpty();
  host->state = SessionState::Completed;
  board->CheckForDeadBoard();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(host->state, SessionState::Completed);

  host->state = SessionState::Playing;
  board->CheckForDeadBoard();
  EXPECT_THAT(EventTypes(), ElementsAre(GameEventType::NoChainsAvailable, GameEventType::LevelFailed));
  EXPECT_EQ(host->state, SessionState::NoMovesAvailable);
  EXPECT_EQ(events[1].context.As<SessionState>(), SessionState::NoMovesAvailable);
}

TEST_F(BoardTest, ABoardWithoutAChainIsRecoloured) {
  Load(UnderChocolate({". o o o o o o o o", ". . o o o o o o o"}));
  At(0, 0)->piece->SetPieceColor(PieceColor::Red);
  At(0, 1)->piece->SetPieceColor(PieceColor::Green);
  At(1, 0)->piece->SetPieceColor(PieceColor::Blue);
  EXPECT_FALSE(AnyChainsPossible(board->BoardCells()));
  EXPECT_TRUE(EnsurePossibleChains(*board));
  EXPECT_TRUE(AnyChainsPossible(board->BoardCells()));
  EXPECT_EQ(At(0, 1)->piece->GetPieceColor(), At(0, 0)->piece->GetPieceColor());
  EXPECT_EQ(At(1, 0)->piece->GetPieceColor(), At(0, 0)->piece->GetPieceColor());
}

const std::string kBombs = UnderStripes({"r g b g b g b g t", "r b g b g b g b g", "r g b g b g b g b"}, R"(bombTime: 2
)",
                                        "gb");

TEST_F(BoardTest, ABombCountsDownOnceAMoveAndFailsTheLevelWhenItRunsOut) {
  Load(kBombs);
  const Ref<Piece> bomb = At(8, 2)->piece;
  const auto turnsLeft = [&] { return bomb->Owner().GetComponent<TimeBomb>()->TurnsLeft(); };
  ASSERT_EQ(turnsLeft(), 2);
  Play({"0,0", "0,1", "0,2"});
  EXPECT_EQ(turnsLeft(), 1);
  EXPECT_EQ(host->state, SessionState::Playing);

  for (const auto& [x, y] : {std::pair{0, 0}, {0, 1}, {0, 2}}) At(x, y)->piece->SetPieceColor(PieceColor::Red);
  Play({"0,0", "0,1", "0,2"});
  EXPECT_EQ(turnsLeft(), 0);
  EXPECT_EQ(host->state, SessionState::BombsTimedOut);
  const std::vector<GameEventType> types = EventTypes();
  EXPECT_THAT(types, Contains(GameEventType::LevelFailed));
  EXPECT_LT(IndexOf(types, GameEventType::TurnResolved), IndexOf(types, GameEventType::LevelFailed));
  EXPECT_EQ(events[IndexOf(types, GameEventType::LevelFailed)].context.As<SessionState>(), SessionState::BombsTimedOut);

  board->ResetBombTimers();
  EXPECT_EQ(turnsLeft(), 2);
}

TEST_F(BoardTest, BombsAddNoFailureToALevelThatTheMoveHasEnded) {
  Load(kBombs);
  Subscription outOfMoves = eventManager->OnGameEvent.Subscribe([&](const GameEvent& event) {
    if (event.type == GameEventType::TurnResolved && host->movesUsed == 2) {
      host->state = SessionState::NoMoreMoves;
      eventManager->Emit(GameEventType::LevelFailed, SessionState::NoMoreMoves);
    }
  });
  Play({"0,0", "0,1", "0,2"});
  for (const auto& [x, y] : {std::pair{0, 0}, {0, 1}, {0, 2}}) At(x, y)->piece->SetPieceColor(PieceColor::Red);
  ForgetEvents();
  Play({"0,0", "0,1", "0,2"});
  EXPECT_EQ(std::ranges::count(EventTypes(), GameEventType::LevelFailed), 1);
  EXPECT_EQ(host->state, SessionState::NoMoreMoves);
}

TEST_F(BoardTest, AClearedBombIsDefused) {
  Load(UnderStripes({"r g b g b g b g b", "r b g b g b g b g", "t g b g b g b g b"}, R"(bombTime: 1
colours: |
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  r . . . . . . . .
)",
                    "gb"));
  Play({"0,0", "0,1", "0,2"});
  EXPECT_EQ(host->state, SessionState::Playing);
  EXPECT_THAT(EventTypes(), Contains(GameEventType::ClearedBombsInOneMove));
  EXPECT_EQ(PointsGiven(), 600 + GameConstants::kPointsForBombs);
}

std::string Level(std::string_view column0, std::string_view more = "") {
  // Stripes of blue and yellow; the first column from the bottom is given, and `more` places single pieces.
  std::string board = "board: |\n";
  for (int y = 8; y >= 0; --y) {
    board += " ";
    for (int x = 0; x < 9; ++x) {
      char piece = (x + y) % 2 == 0 ? 'b' : 'y';
      if (x == 0 && static_cast<size_t>(y) < column0.size()) piece = column0[static_cast<size_t>(y)];
      board += ' ';
      board += piece;
    }
    board += '\n';
  }
  for (size_t i = 0; i + 2 < more.size(); i += 3) {
    const int x = more[i] - '0', y = more[i + 1] - '0';
    board[9 + static_cast<size_t>(8 - y) * 20 + 2 + static_cast<size_t>(x) * 2] = more[i + 2];
  }
  return board;
}

TEST_F(BoardTest, AColourDestroyerTakesEverySnackOfTheChainsColour) {
  Load(Level("rrc", "55r77r33g"));
  Play({"0,0", "0,1", "0,2"});
  // The chain, and 50 for each red elsewhere; the green stays.
  EXPECT_EQ(PointsGiven(), 600 + 2 * GameConstants::kBasePointsCascaded);
  EXPECT_EQ(std::ranges::count(EventTypes(), GameEventType::ClearedPiece), 5);
  EXPECT_TRUE(At(3, 3)->piece->GetPieceColor() == PieceColor::Green);
}

TEST_F(BoardTest, TwoCellsMakeAMoveWhenOneIsAColourDestroyer) {
  Load(Level("rc"));
  Play({"0,0", "0,1"});
  EXPECT_EQ(host->movesUsed, 1);
}

// A colour destroyer goes with any snack, but the finger keeps to the colour that the chain started with.
TEST_F(BoardTest, PastAPieceOfAnyColourTheFingerStaysWithTheChainsColour) {
  Load(Level("rcgr"));
  ASSERT_TRUE(ArePiecesDragCompatible(At(0, 1)->piece, At(0, 2)->piece));
  board->OnPress(true);
  for (const int y : {0, 1, 2}) {
    const Vec3 at = At(0, y)->Position();
    board->DragTo({at.x, at.y});
  }
  ASSERT_EQ(board->DraggedCellChain().size(), 2u);
  EXPECT_EQ(board->DraggedCellChain().back(), At(0, 1));
  board->OnPress(false);
  WaitForMove();
  EXPECT_EQ(host->movesUsed, 1);
}

TEST_F(BoardTest, AWarBeeHitsTheCellsAroundTheEndOfTheChain) {
  Load(Level("rrx"));
  Play({"0,0", "0,1", "0,2"});
  // Of the four neighbours of the last cell one is in the chain.
  EXPECT_EQ(PointsGiven(), 600 + 3 * GameConstants::kBasePointsCascaded);
  EXPECT_EQ(std::ranges::count(EventTypes(), GameEventType::ClearedPiece), 6);
}

TEST_F(BoardTest, AColourDestroyerThatAWarBeeSetsOffTakesTheChainsColour) {
  Load(Level("ggxc", "55r77g"));
  std::vector<PieceColor> cleared;
  Subscription log = eventManager->OnGameEvent.Subscribe([&](const GameEvent& event) {
    if (event.type == GameEventType::ClearedPiece)
      cleared.push_back(event.context.As<ClearedPieceArgs>().piece->GetPieceColor());
  });
  const Ref<Piece> red = At(5, 5)->piece;
  Play({"0,0", "0,1", "0,2"});
  EXPECT_EQ(At(5, 5)->piece, red);                               // not the colour that no one asked for
  EXPECT_EQ(std::ranges::count(cleared, PieceColor::Green), 3);  // the chain's two, and the one at [7,7]
  EXPECT_EQ(std::ranges::count(cleared, PieceColor::Red), 0);
}

TEST_F(BoardTest, MaskCellsCoverTheHolesAndTheRingAroundTheBoardOnce) {
  Load(R"(
board: |
  b y b y b y b y b
  y b y b y b y b y
  b y b y b y b y b
  y b y b y b y b y
  b y b y # y b y b
  y b y b y b y b y
  b y b y b y b y b
  y b y b y b y b y
  b y b y b y b y b
)");
  const std::vector<Coord> coords = board->GetMaskCellCoords();
  EXPECT_THAT(coords, Contains(Coord{4, 4}));
  EXPECT_THAT(coords, Contains(Coord{-1, -1}));  // below the first column, which column -1 (odd) reaches
  EXPECT_THAT(coords, Contains(Coord{9, -1}));
  EXPECT_THAT(coords, Not(Contains(Coord{9, 9})));  // no cell touches it
  std::set<std::pair<int, int>> unique;
  for (const Coord at : coords) EXPECT_TRUE(unique.insert({at.x, at.y}).second) << at.ToString();
  // Ten down each side, nine along the top and the bottom, and the hole.
  EXPECT_EQ(coords.size(), 10u + 10 + 9 + 9 + 1);
}

TEST_F(BoardTest, TheBoardFitsItsBoxAndIsCentredInIt) {
  Load(kStripes);
  const Ref<UIElement> box = SceneObject::Create("Box")->AddComponent<UIElement>();
  box->SetSize({600, 300});
  const Vec3 offset = board->ScaleBoard(*box, false, 0);
  // The cells span 8 × 0.75 + 1 widths across and 9.5 heights up; the height decides.
  const float height = 9.5f * GameBoard::kCellSize * HexGridUtils::kWidthToHeight;
  EXPECT_NEAR(board->Owner().LocalScale().x, 300 / height, 1e-3f);
  EXPECT_NEAR(board->Owner().Position().x, offset.x, 1e-3f);
  box->SetSize({6000, 6000});
  board->ScaleBoard(*box, false, 0);
  EXPECT_FLOAT_EQ(board->Owner().LocalScale().x, 1.6f);  // never larger
}

TEST_F(BoardTest, ABoardSetUpAgainStartsAfreshAndHearsEachEventOnce) {
  const std::string yaml = UnderStripes({"r g b g b g b g b", "R b g b g b g b g", "r g b g b g b g b"}, "", "gb");
  Load(yaml);
  Play({"0,0", "0,1", "0,2"});
  board->Initialize({.levelAsset = ReadLevel(ContentNode::Decode(BakedYaml(yaml, "levels/Test.yaml")))}, host);
  EXPECT_EQ(board->BoardCells().size(), 81u);
  EXPECT_EQ(board->GetAllPieces().size(), 81u);
  EXPECT_TRUE(At(0, 1)->HasPieceOfType(PieceType::PowerPiece));
  Play({"0,0", "0,1", "0,2"});
  EXPECT_EQ(board->turnState.numPowerPiecesCascadedThisTurn, 1);
}

const std::string kTutorial =
    UnderStripes({"r g b g b g b g b", "r b g b g b g b g", "r g b g b g b g b"}, R"(tutorialSteps:
  - activeCells: ["0,0", "0,1", "0,2"]
    fingerStart: "0,0"
  - dismissType: TapToContinue
)",
                 "gb");

TEST_F(BoardTest, ATutorialStepMasksTheBoardAndAsksForItsChain) {
  Load(kTutorial);
  std::vector<std::string> started;
  Subscription log =
      board->TutorialStepStarted.Subscribe([&](const TutorialStep& step) { started.push_back(step.message); });
  board->Tutorial().ApplyTutorialStep();
  EXPECT_EQ(started.size(), 1u);
  EXPECT_TRUE(At(5, 5)->Masked());
  EXPECT_FALSE(At(0, 1)->Masked());
  // The finger's chain runs from its cell through what the step leaves open.
  EXPECT_EQ(board->Tutorial().TutorialChain().size(), 3u);

  // A masked cell cannot join, and a chain that misses a prescribed cell is dropped.
  Drag({At(0, 1), At(0, 2)});
  EXPECT_EQ(host->movesUsed, 0);
  Play({"0,0", "0,1", "0,2"});
  EXPECT_EQ(host->movesUsed, 1);
  // The move applied the next step, which masks nothing.
  EXPECT_FALSE(At(5, 5)->Masked());
  EXPECT_TRUE(board->Tutorial().IsCurrentTutorialStep(TutorialDismissType::TapToContinue));
  board->Tutorial().ApplyTutorialStep();
  EXPECT_FALSE(board->Tutorial().IsCurrentTutorialStep());
  EXPECT_TRUE(board->Tutorial().IsLastTutorialStep());
}

TEST_F(BoardTest, TheFingerPointsAtTheNearestCellThatGoesWithTheChain) {
  Load(kTutorial);
  MouseOrTouch touch;
  UICamera::currentTouch = &touch;
  const auto pointAt = [&](const Ref<Hex>& cell, Vec2 shift = {}) {
    const Vec3 at = cell->Position();
    touch.pos = Vec2(at.x, at.y) + shift;
  };
  pointAt(At(0, 0));
  board->OnPress(true);
  // Half a cell up, still nearest to the first; then onto the second and third.
  pointAt(At(0, 0), {0, GameBoard::kCellSize * 0.3f});
  board->OnDrag({});
  pointAt(At(0, 1));
  board->OnDrag({});
  // A green cell next to it is passed over for the red one a little farther off.
  pointAt(At(0, 2), {GameBoard::kCellSize * 0.3f, 0});
  board->OnDrag({});
  EXPECT_EQ(board->DraggedCellChain().size(), 3u);
  board->OnPress(false);
  UICamera::currentTouch = nullptr;
  WaitForMove();
  EXPECT_EQ(host->movesUsed, 1);
}

TEST_F(BoardTest, ATutorialChainOfTwoIsAMove) {
  std::string level = kTutorial;
  level.replace(level.find(R"(fingerStart: "0,0")"), 18, R"(fingerStart: "0,1")");
  Load(level);
  board->Tutorial().ApplyTutorialStep();
  ASSERT_EQ(board->Tutorial().TutorialChain().size(), 2u);  // greedy from the finger, up and no further
  Play({"0,1", "0,2"});
  EXPECT_EQ(host->movesUsed, 1);
}

TEST_F(BoardTest, MuffinsAloneMakeNoChain) {
  Load(UnderChocolate({"o o o o o o m o m", "o o o o o o m o c", "r r r o o o m o m"}));
  ASSERT_TRUE(AnyChainsPossible(board->BoardCells()));
  for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {2, 0}}) {
    board->DespawnPiece(At(x, y)->piece);
    At(x, y)->MarkAsEmpty();
  }
  // A chain cannot start at a muffin, and a colour destroyer cannot lead on to one.
  EXPECT_FALSE(AnyChainsPossible(board->BoardCells()));
}

}  // namespace
}  // namespace tobrin::puzzle
