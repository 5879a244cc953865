/*
 * Builds small levels as text, puts a real GameBoard on them with a fake host, and plays it as a
 * finger would. Load reads the text into a level, makes the host, then the board, and empties the
 * event log. Drag and Play press, pass over cells and let go, and WaitForMove steps frames until
 * the board has resolved. What the board sends meanwhile gathers in `events`, which EventTypes and
 * PointsGiven read back.
 */
#include "puzzle/board/board_fixture.h"

#include <functional>

#include <fmt/format.h>

#include "engine/assets/resources.h"
#include "engine/scene/random.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "fixtures/engine/frames.h"
#include "fixtures/engine/test_content.h"
#include "puzzle/level/hex_grid.h"
#include "puzzle/level/level_file.h"
#include "puzzle/pieces/obstacles.h"

namespace tobrin::puzzle {

// `colours` must not be empty, as one of its elements is always read. Load fills it from the
// level.
PieceColor FakeHost::GetRandomColor() {
  return colours[static_cast<size_t>(Random::Range(0, static_cast<int>(colours.size())))];
}

Routine FakeHost::ResolveAfterMath() { co_return; }

// Keeps the type for a test to look at and drops the position; nothing is animated.
Routine FakeHost::AnimateCollectedObjective(CollectedObjectiveAnimationType type, Vec3) {
  collected.push_back(type);
  co_return;
}

Routine FakeHost::ExplainPresents() { co_return; }

namespace {

std::string Board(const std::vector<std::string>& lowestRows, const std::string& more,
                  const std::function<std::string(size_t)>& upperRow) {
  std::string yaml = "board: |\n";
  // Two lowest rows leave seven to fill. The min keeps the unsigned subtraction from wrapping
  // round when more than nine rows are given.
  const size_t upper = 9 - std::min<size_t>(lowestRows.size(), 9);
  for (size_t row = 0; row < upper; ++row) yaml += "  " + upperRow(row) + "\n";
  for (const std::string& row : lowestRows) yaml += "  " + row + "\n";
  // `more` follows the last row directly, so it must begin with a key of its own at the start of a
  // line.
  return yaml + more;
}

}  // namespace

std::string UnderChocolate(const std::vector<std::string>& lowestRows, const std::string& more) {
  return Board(lowestRows, more, [](size_t) { return std::string("o o o o o o o o o"); });
}

std::string UnderStripes(const std::vector<std::string>& lowestRows, const std::string& more,
                         std::string_view colours) {
  return Board(lowestRows, more, [colours](size_t row) {
    std::string stripe;
    // Row and column together pick the colour, so with "by" row 0 begins b y b and row 1 begins y
    // b y. `colours` needs two characters, or at() throws.
    for (size_t x = 0; x < 9; ++x) stripe += std::string(x > 0 ? " " : "") + colours.at((row + x) % 2);
    return stripe;
  });
}

std::string SameRows(const std::string& key, const std::string& row) {
  std::string yaml = key + ": |\n";
  for (int i = 0; i < 9; ++i) yaml += "  " + row + "\n";
  return yaml;
}

BoardTest::BoardTest() {
  eventLog = eventManager->OnGameEvent.Subscribe([this](const GameEvent& event) { events.push_back(event); });
  // The same seed for each test makes its random draws repeat from run to run.
  Random::Generator().Seed(7);
}

// The effects' pool that the board made without content goes too: it would keep what it did not find for good.
BoardTest::~BoardTest() { Scene::Current().Clear(); }

void BoardTest::Load(const std::string& yaml) {
  // A test may play several boards in turn.
  if (board) board->Owner().DestroyImmediate();
  if (host) host->Owner().DestroyImmediate();
  const auto level = ReadLevel(ContentNode::Decode(BakedYaml(yaml, "levels/Test.yaml")));
  host = SceneObject::Create("Host")->AddComponent<FakeHost>();
  // Done before Initialize, so that a colour the board asks the host for while it is set up is one
  // that the level allows.
  host->colours = level->enabledColours;
  board = SceneObject::Create("Board")->AddComponent<GameBoard>();
  board->Initialize({.levelAsset = level}, host);
  // What the board sent while it was set up does not count as part of a test's first move.
  events.clear();
}

// Rows count from the bottom: At(0, 0) is the first cell of the last row in the level's text.
Ref<Hex> BoardTest::At(int x, int y) const {
  return board->BoardCells().at(static_cast<size_t>(HexGridUtils::GetIndexFromCoord(9, x, y)));
}

// Returns as soon as the finger is up, without stepping a frame, so a caller can still see the
// move in progress.
void BoardTest::Drag(const std::vector<Ref<Hex>>& cells) {
  board->OnPress(true);
  for (const Ref<Hex>& cell : cells) board->DragOver(cell);
  board->OnPress(false);
}

void BoardTest::Play(const std::vector<std::string>& cells) {
  std::vector<Ref<Hex>> chain;
  for (const std::string& name : cells) {
    const auto comma = name.find(',');
    chain.push_back(At(std::stoi(name.substr(0, comma)), std::stoi(name.substr(comma + 1))));
  }
  Drag(chain);
  WaitForMove();
}

void BoardTest::WaitForMove() {
  StepUntil([&] { return !board->IsResolving(); }, 60);
}

std::string BoardTest::Picture() const {
  static constexpr char kColors[] = "rgbyp.";
  std::string picture;
  // From y = 8 down, since a level file begins with its top row.
  for (int y = 8; y >= 0; --y) {
    for (int x = 0; x < 9; ++x) {
      const Ref<Hex> cell = At(x, y);
      char symbol = '_';
      if (cell->Disabled()) {
        symbol = '#';
      } else if (const Ref<Piece>& piece = cell->piece) {
        // The colour's number is the index into kColors, so the letters must keep the order of
        // PieceColor.
        const char color = kColors[static_cast<size_t>(piece->GetPieceColor())];
        switch (piece->Type) {
          case PieceType::Normal: symbol = color; break;
          case PieceType::PowerPiece: symbol = static_cast<char>(std::toupper(color)); break;
          // An obstacle shows its layers and not its letter: three layers give '3'. One digit is
          // enough up to nine.
          case PieceType::Obstacle: symbol = static_cast<char>('0' + piece->layers); break;
          case PieceType::DropPiece: symbol = 'd'; break;
          case PieceType::Present: symbol = '*'; break;
          case PieceType::TimeBomb: symbol = 't'; break;
          case PieceType::JumperMonsterObstacle: symbol = 'w'; break;
          default: symbol = '?';
        }
      }
      picture += symbol;
      picture += x < 8 ? ' ' : '\n';
    }
  }
  return picture;
}

// Keeps the order of arrival and the repeats, so tests can ask for the last event or count one
// type.
std::vector<GameEventType> BoardTest::EventTypes() const {
  std::vector<GameEventType> types;
  for (const GameEvent& event : events) types.push_back(event.type);
  return types;
}

// Sums the points since `events` was last emptied, by Load or ForgetEvents.
int BoardTest::PointsGiven() const {
  int points = 0;
  for (const GameEvent& event : events) {
    if (event.type == GameEventType::GotPoints) points += event.value;
  }
  return points;
}

}  // namespace tobrin::puzzle
