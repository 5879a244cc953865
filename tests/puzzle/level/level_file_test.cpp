/*
 * Follows a level from its YAML text to a playable record. The text is baked and decoded into a
 * node, ParseLevel turns the node into a Level, and ValidateLevel lists what makes that level
 * unplayable. ReadLevel goes the whole way and throws a ContentError, for a malformed document and
 * for an unplayable level alike. The helpers wrap these stages, so that a test can look at the
 * record, the error text or the list of problems.
 */
#include "puzzle/level/level_file.h"

#include "engine/assets/resources.h"
#include "fixtures/engine/test_content.h"
#include "puzzle/level/hex_grid.h"

namespace tobrin::puzzle {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The path given to the bake is the one that error messages quote, so the tests that look for it
// depend on this name.
ContentNode Document(const std::string& yaml) { return ContentNode::Decode(BakedYaml(yaml, "levels/Test.yaml")); }

// The 9 is the height of a column: [5,4] is cell 5 * 9 + 4 = 49. An index past the last cell
// throws instead of reading beyond the list.
const Level::CellInfo& At(const Level& level, int x, int y) {
  return level.cells.at(static_cast<size_t>(HexGridUtils::GetIndexFromCoord(9, x, y)));
}

// An empty text means that the level was read without complaint. Only a ContentError is caught;
// any other exception fails the test that asked.
std::string ErrorOf(const std::string& yaml) {
  try {
    ReadLevel(Document(yaml));
  } catch (const ContentError& error) {
    return error.what();
  }
  return "";
}

// Stops short of ReadLevel, which would throw, so that the problems of a level can be compared as
// one list.
std::vector<std::string> ProblemsOf(const std::string& yaml) {
  std::vector<std::string> texts;
  for (const LevelProblem& problem : ValidateLevel(*ParseLevel(Document(yaml)))) texts.push_back(ToString(problem));
  return texts;
}

// A document with nothing but an open board. It ends in a newline because tests append further
// fields straight after it, and those must begin at the margin to count as fields of the level.
constexpr const char* kPlain = R"(
board: |
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
)";

// The figures are written out instead of being taken from the record, so a changed default fails
// here.
TEST(LevelRecord, DefaultsAreThoseOfANewLevel) {
  const Level level;
  EXPECT_EQ(level.MovesAvailable(), 20);
  EXPECT_EQ(level.goalType, GoalType::Points);
  EXPECT_EQ(level.goalAmount, 10000);
  EXPECT_THAT(level.starThresholds, ElementsAre(1000, 2000, 3000));
  EXPECT_THAT(level.enabledColours,
              ElementsAre(PieceColor::Red, PieceColor::Green, PieceColor::Blue, PieceColor::Yellow));
  EXPECT_EQ(level.maxBombsOnBoard, 2);
  EXPECT_EQ(level.bombTime, 5);
  EXPECT_TRUE(level.enableAftermath);
  EXPECT_EQ(level.spawnWebAmount, 1);
  EXPECT_EQ(level.maxJarsOnBoard, 1);
  EXPECT_FLOAT_EQ(level.chanceForExtraMoveFreeBee, 0.25f);
  EXPECT_THAT(level.boosters,
              ElementsAre(StartBoosterType::PowerPieces, StartBoosterType::PiecePainter, StartBoosterType::None));
  EXPECT_EQ(Level::CellInfo{}.pieceId, 15);
}

// Without a limit both move counts are 0, even though a hard limit of 15 is set. The extra amount
// of hard mode counts only for a goal in points: 10000 + 500 = 10500, while the goal of collecting
// pieces stays at 10000.
TEST(LevelRecord, GettersFollowTheLimitAndTheGoal) {
  Level level;
  level.limitType = LimitType::None;
  level.hardLevelParameters = {.limit = 15, .goalAmountToAd = 500};
  EXPECT_EQ(level.MovesAvailable(), 0);
  EXPECT_EQ(level.MovesAvailableHardMode(), 0);
  level.limitType = LimitType::Moves;
  EXPECT_EQ(level.MovesAvailableHardMode(), 15);
  EXPECT_EQ(level.GoalAmountHardMode(), 10500);
  level.goalType = GoalType::CollectPieces;
  EXPECT_EQ(level.GoalAmountHardMode(), 10000);
}

// An id is ten times the type plus the colour, so a blue Normal piece is 10 + 2 = 12. An obstacle
// has no colour and becomes 40; turning it back gives 10 and not 12, because the blue is lost on
// the way. Coffee does keep its colour: 120 + 2 = 122.
TEST(LevelRecord, CellSettersKeepAColourOnlyWhereItMeansSomething) {
  Level::CellInfo cell;
  cell.pieceId = GetPieceId(PieceType::Normal, PieceColor::Blue);
  EXPECT_EQ(cell.pieceId, 12);
  cell.SetType(PieceType::Obstacle);
  EXPECT_EQ(cell.pieceId, 40);
  cell.SetType(PieceType::Normal);
  EXPECT_EQ(cell.pieceId, 10);
  cell.SetColor(PieceColor::Blue);
  cell.SetType(PieceType::Coffee);
  EXPECT_EQ(cell.pieceId, 122);

  Level::CellInfo portal;
  portal.conveyorLoop = 7;
  portal.spawnDirection = Direction::Down;
  Level::CellInfo source;
  source.slimeAmount = 2;
  source.trapped = true;
  // The copy brings over what lies on the cell but leaves the target's belt loop and spawn
  // direction alone. The source never sets those two, so a plain assignment would reset them and
  // fail the next two checks.
  portal.CopyFrom(source);
  EXPECT_EQ(portal.conveyorLoop, 7);
  EXPECT_EQ(portal.spawnDirection, Direction::Down);
  EXPECT_EQ(portal.slimeAmount, 2);
  EXPECT_TRUE(portal.trapped);
}

// Rows are drawn from the top, so the first symbol of a picture is [0,8] and the first of its last
// row is [0,0]. The other pictures lie over the board cell for cell, and a '.' in them adds
// nothing. The symbols k and t name a type only; their colours come from the `colours` picture.
// Entries under `at` set fields of a single cell by its coordinate.
TEST(LevelFile, PicturesLayTheCellsOutFromTheTopLeft) {
  const auto level = ReadLevel(Document(R"(
limit: 12
goalType: RemoveWaffles
goalAmount: 3
enabledColours: [Red, Blue, Pink]
starThresholds: [10, 20, 30]
board: |
  r . . . . . . . #
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . o . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  R . k t . . . . _
colours: |
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . y p . . . . .
waffles: |
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . 2 . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
fill: |
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . 3 . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
directions: |
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  9 . . . . . . . .
at:
  "4,4": {dontSpawn: true, noJarCollect: true}
tutorialSteps:
  - activeCells: ["1,0", "1,1", "2,1"]
    fingerStart: "1,0"
    dismissType: ConnectAll
)"));
  EXPECT_EQ(level->cells.size(), 81u);
  EXPECT_EQ(level->limit, 12);
  EXPECT_EQ(level->goalType, GoalType::RemoveWaffles);
  EXPECT_THAT(level->enabledColours, ElementsAre(PieceColor::Red, PieceColor::Blue, PieceColor::Pink));
  EXPECT_THAT(level->starThresholds, ElementsAre(10, 20, 30));
  EXPECT_EQ(At(*level, 0, 8).pieceId, GetPieceId(PieceType::Normal, PieceColor::Red));
  EXPECT_EQ(At(*level, 8, 8).cellType, CellType::Disabled);
  EXPECT_EQ(At(*level, 0, 0).Type(), PieceType::PowerPiece);
  // The 9 in the `directions` picture stands for up right.
  EXPECT_EQ(At(*level, 0, 0).direction, Direction::UpRight);
  EXPECT_EQ(At(*level, 2, 0).pieceId, GetPieceId(PieceType::Coffee, PieceColor::Yellow));
  EXPECT_EQ(At(*level, 3, 0).pieceId, GetPieceId(PieceType::TimeBomb, PieceColor::Pink));
  EXPECT_EQ(At(*level, 8, 0).Type(), PieceType::Unknown);
  // Waffles are kept in slimeAmount. The 2 is drawn in the second column of the fifth row, which
  // is x 1 and y 8 - 4 = 4.
  EXPECT_EQ(At(*level, 1, 4).slimeAmount, 2);
  EXPECT_EQ(At(*level, 5, 4).Type(), PieceType::Obstacle);
  EXPECT_EQ(At(*level, 5, 4).fillAmount, 3);
  EXPECT_TRUE(At(*level, 4, 4).dontSpawn);
  EXPECT_TRUE(At(*level, 4, 4).noJarCollect);
  EXPECT_EQ(level->GetNumberOfPieceType(PieceType::Normal), 75);  // 81 less six others, the disabled one among them
  EXPECT_EQ(level->GetNumberOfSlime(), 1);
  ASSERT_EQ(level->tutorialSteps.size(), 1u);
  // Coordinates in the file become indices in the record: "2,1" is 2 * 9 + 1 = 19.
  EXPECT_THAT(level->tutorialSteps[0].activeCells, ElementsAre(9, 10, 19));
  EXPECT_EQ(level->tutorialSteps[0].fingerStartIndex, 9);
}

TEST(LevelFile, MistakesNameTheFileAndTheCell) {
  struct Case {
    std::string yaml;
    std::string expected;
  };
  // Only the first row is a cell short, so the message can be checked for the right row, counted
  // both from the top and as y.
  const std::string rowsOfEight = R"(board: |
  . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
)";
  std::string badSymbol = kPlain;
  // The first '.' in the text is the top left cell, which is why the error for this document must
  // also name [0,8].
  badSymbol[badSymbol.find('.')] = 'Q';
  const Case cases[] = {
      {"limit: 3\n", "draws its `board`"},
      {rowsOfEight, "row 1 from the top (y 8) has 8 cells"},
      {badSymbol, "'Q' is no piece of the legend"},
      {std::string(kPlain) + "moves: 3\n", "Level has no field 'moves'"},
      {std::string(kPlain) + "at:\n  \"9,0\": {dontSpawn: true}\n", "'9,0' names no cell"},
  };
  for (const Case& c : cases) {
    const std::string error = ErrorOf(c.yaml);
    EXPECT_THAT(error, HasSubstr("levels/Test.yaml:")) << c.yaml;
    EXPECT_THAT(error, HasSubstr(c.expected)) << c.yaml;
  }
  EXPECT_THAT(ErrorOf(badSymbol), HasSubstr("[0,8]"));
}

// ElementsAre compares the whole list in order, so a level here must have no problem beyond those
// expected. A belt digit gives its direction: 8 is up, 7 up left. In the second level the waffle
// on [0,7] rides up to [0,8], whose own belt points up again and off the board; hence the problem
// is listed for the waffle's cell and names the cell where it leaves.
TEST(LevelValidator, RefusesWhatCannotBePlayed) {
  // The picture needs its rows indented to belong to the `board` block, while the rest must start
  // at the margin to end that block.
  const auto withPicture = [](std::string picture, std::string rest) { return "board: |\n" + picture + rest; };
  const std::string open = R"(  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
)";
  // [0,0] runs up into [0,1], and so does [1,0], up left.
  EXPECT_THAT(ProblemsOf(withPicture(open, R"(
belts: |
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  8 7 . . . . . . .
)")),
              ElementsAre("[0,1]: both [0,0] and [1,0] feed this cell"));

  // A portal into a plain cell, and a waffle that a belt carries off the top of the board.
  EXPECT_THAT(ProblemsOf(withPicture(open, R"(
belts: |
  8 . . . . . . . .
  8 . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . 8 . . . . . .
waffles: |
  . . . . . . . . .
  1 . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
at:
  "2,0": {portal: "5,5"}
)")),
              ElementsAre("[0,7]: the belt carries this waffle off the board at [0,8]",
                          "[2,0]: a portal leads into [5,5], which is no belt"));

  // A fridge with lists of unequal length that also delivers a muffin.
  EXPECT_THAT(ProblemsOf(withPicture(R"(  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . h . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
)",
                                     R"(
at:
  "4,4": {spawnList: [Normal, Muffin], spawnProbabilities: [1, 1], maxAllowedForSpawn: [3]}
)")),
              ElementsAre("[4,4]: a fridge has 2 kinds, 2 weights and 1 caps",
                          "[4,4]: a fridge cannot deliver frozen pieces or muffins"));

  // Tutorial cells that break the chain, or lie off the board.
  EXPECT_THAT(ProblemsOf(std::string(kPlain) + R"(
tutorialSteps:
  - activeCells: ["0,0", "0,1", "0,3"]
  - activeCells: ["0,0"]
    fingerStart: "8,8"
    dismissType: TapToContinue
)"),
              ElementsAre("[0,3]: tutorial step 1: the chain breaks between [0,1] and here"));

  // A tutorial chain through snacks of two colours, and a step that points at a cell that is none.
  const std::string tutorial = withPicture(R"(  # . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  b . . . . . . . .
  r . . . . . . . .
  r . . . . . . . .
)",
                                           R"(
tutorialSteps:
  - activeCells: ["0,0", "0,1", "0,2"]
  - activeCells: ["0,8"]
    dismissType: TapToContinue
)");
  // Steps are counted from 1. The column reads red, red, blue from the bottom, so the chain breaks
  // at its third cell, [0,2]; [0,8] is drawn as '#', a disabled cell.
  EXPECT_THAT(ProblemsOf(tutorial), ElementsAre("[0,2]: tutorial step 1: this cell's colour breaks the chain",
                                                "[0,8]: tutorial step 2: an active cell lies on no cell of the board"));
  // The same level through ReadLevel: the problem now arrives as an exception that also names the
  // file.
  EXPECT_THAT(ErrorOf(tutorial), HasSubstr("levels/Test.yaml:"));
  EXPECT_THAT(ErrorOf(tutorial), HasSubstr("[0,2]: tutorial step 1"));

  // Two snacks among chocolate, and three that differ in colour.
  EXPECT_THAT(ProblemsOf(withPicture(R"(  o o o o o o o o o
  o o o o o o o o o
  o o o o o o o o o
  o o o o o o o o o
  o r r o o o o o o
  o o o o o o o o o
  o o o o o o o o o
  o o o o o o o o o
  r g r o o o o o o
)",
                                     "")),
              testing::Contains("no chain of three can be made at the start"));
  // An all '.' board passes, so cells without a fixed snack do not count against the search for a
  // first chain.
  EXPECT_THAT(ProblemsOf(kPlain), testing::IsEmpty());
  // Frozen snacks join a chain of their colour, a war bee one of any, and a colour destroyer needs but one more cell.
  for (const std::string_view lowest : {"o r f r o o o o o", "o x r r o o o o o", "o o o c g o o o o"}) {
    SCOPED_TRACE(lowest);
    // Eight rows of chocolate leave the lowest row as the only place for a chain. Cells side by
    // side there do touch: [1,0] has [2,0] down right, and that has [3,0] up right.
    std::string rows;
    for (int row = 0; row < 8; ++row) rows += "  o o o o o o o o o\n";
    EXPECT_THAT(ProblemsOf(withPicture(rows + "  " + std::string(lowest) + "\n", "")), testing::IsEmpty());
  }
}

// The bake leaves the checks to the game, which makes them when a level is opened; so no shipped level waits for a
// player to find its mistake.
TEST(LevelValidator, PassesEveryShippedLevel) {
  const AssetLibrary& library = Resources::Library();
  int levels = 0;
  for (const std::string& file : library.Files()) {
    if (!file.starts_with("Levels/") || !file.ends_with(".level")) continue;
    ++levels;
    // ReadLevel validates too, so this covers unplayable levels as well as malformed ones. A
    // failure names its file and the loop goes on to the next.
    EXPECT_NO_THROW(ReadLevel(ContentNode::Decode(*library.ReadFile(file)))) << file;
  }
  // Without a least count the test would pass on a library in which the loop finds no levels at
  // all.
  EXPECT_GE(levels, 15);
}

// The level is built in memory, so the validator is tested without the file reader. Cell 40 is
// [4,4], and it must be the only one reported.
TEST(LevelValidator, NamesWaffleOnACellThatIsNone) {
  Level level;
  level.cells.resize(81);
  level.cells[40].cellType = CellType::Disabled;
  level.cells[40].slimeAmount = 1;
  EXPECT_THAT(ValidateLevel(level), ElementsAre(testing::Field(&LevelProblem::cell, 40)));
  level.cells.resize(80);
  // Only the first problem is looked at: the wrong count must lead the list, whatever follows it.
  EXPECT_EQ(ToString(ValidateLevel(level).at(0)), "the level has 80 cells, not 81");
}

}  // namespace
}  // namespace tobrin::puzzle
