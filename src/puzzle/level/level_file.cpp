/*
 * Turns a level document of character pictures into a Level and checks that the result can be
 * played. ParseLevel sizes the cells, draws the board picture, lays the other pictures over it,
 * and only then reads the remaining keys, so later steps can rely on what earlier ones set.
 * Malformed input stops parsing at once through Fail, whereas ValidateLevel looks at a finished
 * Level and gathers its findings in a list. ReadLevel joins the two and turns a list that is not
 * empty into a single failure. The helpers pass cells around as indices into Level::cells, with -1
 * for no cell.
 */
#include "puzzle/level/level_file.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "base/text.h"
#include "engine/assets/asset_library.h"
#include "engine/assets/resources.h"
#include "engine/assets/value_plan.h"
#include "puzzle/level/hex_grid.h"

namespace tobrin::puzzle {
namespace {

constexpr int kNumX = Level::kNumCellsX;
constexpr int kNumY = Level::kNumCellsY;

struct PieceSymbol {
  char symbol;
  PieceType type;
  // Rows that give no colour keep Unknown, so 'd' becomes the id 3 * 10 + 5 = 35.
  PieceColor color = PieceColor::Unknown;
};

// '_' and '#' give the same piece. ApplyBoard tells them apart by the character itself, which is
// why both have a row.
constexpr PieceSymbol kPieceSymbols[] = {
    {'.', PieceType::Normal},
    {'r', PieceType::Normal, PieceColor::Red},
    {'g', PieceType::Normal, PieceColor::Green},
    {'b', PieceType::Normal, PieceColor::Blue},
    {'y', PieceType::Normal, PieceColor::Yellow},
    {'p', PieceType::Normal, PieceColor::Pink},
    {'R', PieceType::PowerPiece, PieceColor::Red},
    {'G', PieceType::PowerPiece, PieceColor::Green},
    {'B', PieceType::PowerPiece, PieceColor::Blue},
    {'Y', PieceType::PowerPiece, PieceColor::Yellow},
    {'P', PieceType::PowerPiece, PieceColor::Pink},
    {'_', PieceType::Unknown},
    {'#', PieceType::Unknown},
    {'d', PieceType::DropPiece},
    {'o', PieceType::Obstacle},
    {'w', PieceType::JumperMonsterObstacle},
    {'c', PieceType::ColorDestroyer},
    {'x', PieceType::BombRadiusDestroyer},
    {'t', PieceType::TimeBomb},
    {'f', PieceType::FrozenPiece},
    {'j', PieceType::JumperMonster},
    {'k', PieceType::Coffee},
    {'m', PieceType::Muffin},
    {'s', PieceType::StompMonster},
    {'z', PieceType::StompMonsterObstacle},
    {'h', PieceType::Fridge},
    {'*', PieceType::Present},
};

constexpr std::pair<char, PieceColor> kColorSymbols[] = {
    {'r', PieceColor::Red},    {'g', PieceColor::Green}, {'b', PieceColor::Blue},
    {'y', PieceColor::Yellow}, {'p', PieceColor::Pink},
};

// As on a keypad.
constexpr std::pair<char, Direction> kDirectionSymbols[] = {
    {'8', Direction::Up},   {'9', Direction::UpRight},  {'3', Direction::DownRight},
    {'2', Direction::Down}, {'1', Direction::DownLeft}, {'7', Direction::UpLeft},
};

// ParseLevel lays the pictures in this order, whatever their order in the document. `belts` has to
// come before `directions`, because the latter refuses cells that are already belts; the other way
// round, a belt would silently replace the direction. `board` is listed so that IsPictureKey keeps
// it out of the plain fields.
constexpr std::string_view kPictures[] = {"board", "colours", "waffles", "fill", "belts", "directions", "traps"};

// A linear search that returns nothing for a symbol the table lacks, so the caller can fail with a
// message that fits its own picture.
template <class T, size_t N>
std::optional<T> Lookup(const std::pair<char, T> (&table)[N], char symbol) {
  for (const auto& [key, value] : table) {
    if (key == symbol) return value;
  }
  return std::nullopt;
}

std::string CellName(int index) { return HexGridUtils::GetCoordFromIndex(kNumY, index).ToString(); }

// A picture's characters by cell index; '.' and blanks are nothing.
std::vector<char> ReadPicture(const ContentNode& node) {
  std::vector<std::string> rows;
  for (std::string& line : Split(node.Text(), '\n')) {
    // Blank lines are dropped before the rows are counted, so a picture may start or end with one.
    if (!Trim(line).empty()) rows.push_back(std::move(line));
  }
  if (rows.size() != kNumY)
    node.Fail(fmt::format("a picture has {} rows, one for each of {} rows", rows.size(), kNumY));
  std::vector<char> cells(Level::kNumCells, '.');
  for (int row = 0; row < kNumY; ++row) {
    // Blanks inside a row carry no meaning, so rows may be indented or spaced out to show the
    // hexagonal offset. An empty cell must therefore be written as a character, not left blank.
    std::vector<char> symbols;
    for (const char c : rows[static_cast<size_t>(row)]) {
      if (c != ' ' && c != '\t' && c != '\r') symbols.push_back(c);
    }
    // The text runs from the top while y counts from the bottom: row 0 becomes y = 9 - 1 - 0 = 8,
    // and row 8 becomes y = 0.
    const int y = kNumY - 1 - row;
    if (symbols.size() != kNumX) {
      node.Fail(fmt::format("row {} from the top (y {}) has {} cells, not {}", row + 1, y, symbols.size(), kNumX));
    }
    for (int x = 0; x < kNumX; ++x) {
      cells[static_cast<size_t>(HexGridUtils::GetIndexFromCoord(kNumY, x, y))] = symbols[static_cast<size_t>(x)];
    }
  }
  return cells;
}

// Reads "x,y" into a cell index. The result is always on the board, since anything else fails
// here, so callers index with it directly.
int ReadCell(const ContentNode& node) {
  const std::vector<std::string> parts = Split(node.Text(), ',');
  const auto number = [&](std::string_view part) {
    const std::optional<int64_t> value = TryParseLong(Trim(part));
    // One bound serves both coordinates because the board is as wide as it is high; if kNumCellsX
    // and kNumCellsY ever differ, y needs its own. "8,0" passes and "9,0" fails.
    if (!value || *value < 0 || *value >= kNumX)
      node.Fail(fmt::format("'{}' names no cell; write \"x,y\"", node.Text()));
    return static_cast<int>(*value);
  };
  // The count has to be checked before parts[1] is read below.
  if (parts.size() != 2) node.Fail(fmt::format("'{}' names no cell; write \"x,y\"", node.Text()));
  return HexGridUtils::GetIndexFromCoord(kNumY, number(parts[0]), number(parts[1]));
}

// Being noreturn, this lets callers dereference a lookup result right after the check, without an
// else branch.
[[noreturn]] void FailAt(const ContentNode& node, int cell, std::string_view message) {
  node.Fail(fmt::format("{}: {}", CellName(cell), message));
}

// Sets the piece of each cell and must run before any overlay, since the overlays test the piece
// and the cell type that are set here.
void ApplyBoard(Level& level, const ContentNode& node) {
  const std::vector<char> symbols = ReadPicture(node);
  for (int i = 0; i < Level::kNumCells; ++i) {
    const char symbol = symbols[static_cast<size_t>(i)];
    const auto* found = std::ranges::find(kPieceSymbols, symbol, &PieceSymbol::symbol);
    if (found == std::end(kPieceSymbols)) FailAt(node, i, fmt::format("'{}' is no piece of the legend", symbol));
    Level::CellInfo& cell = level.cells[static_cast<size_t>(i)];
    // For example, 'R' is a PowerPiece (2) in Red (0) and gives 20, while '.' is Normal (1) in
    // Unknown (5) and gives 15.
    cell.pieceId = GetPieceId(found->type, found->color);
    if (symbol == '#') cell.cellType = CellType::Disabled;
    // An obstacle starts with one layer, so the `fill` picture is needed only for thicker ones; it
    // is laid later and replaces this 1.
    if (found->type == PieceType::Obstacle) cell.fillAmount = 1;
  }
}

// Lays one picture over the board. The name selects what a symbol means, and cells marked '.' keep
// what they had.
void ApplyOverlay(Level& level, std::string_view name, const ContentNode& node) {
  const std::vector<char> symbols = ReadPicture(node);
  for (int i = 0; i < Level::kNumCells; ++i) {
    const char symbol = symbols[static_cast<size_t>(i)];
    if (symbol == '.') continue;
    Level::CellInfo& cell = level.cells[static_cast<size_t>(i)];
    // A mark on a cell that is switched off usually means that the picture is shifted against the
    // board, so it fails instead of being ignored.
    if (cell.cellType == CellType::Disabled)
      FailAt(node, i, fmt::format("the {} picture marks a cell that is none", name));
    // Zero is refused, because '.' already leaves the amount alone. '4' gives '4' - '0' = 4.
    const auto digit = [&] {
      if (symbol < '1' || symbol > '9') FailAt(node, i, fmt::format("'{}' is no number from 1 to 9", symbol));
      return symbol - '0';
    };
    const auto direction = [&] {
      const std::optional<Direction> dir = Lookup(kDirectionSymbols, symbol);
      if (!dir) FailAt(node, i, fmt::format("'{}' is no direction: 8 9 3 2 1 7 run clockwise from up", symbol));
      return *dir;
    };
    if (name == "colours") {
      const std::optional<PieceColor> color = Lookup(kColorSymbols, symbol);
      if (!color) FailAt(node, i, fmt::format("'{}' is no colour", symbol));
      // Coffee has to be named apart: HasColor is false for it, yet its colour may be drawn.
      if (!HasColor(cell.Type()) && cell.Type() != PieceType::Coffee) FailAt(node, i, "this piece has no colour");
      // Only the last digit of the id changes: a frozen piece of any colour is 9 * 10 + 5 = 95,
      // and 'b' makes it 92.
      cell.SetColor(*color);
    } else if (name == "waffles") {
      cell.slimeAmount = digit();
    } else if (name == "fill") {
      cell.fillAmount = digit();
    } else if (name == "belts") {
      // The one symbol both makes the cell a belt and sets its direction, so a belt never lacks
      // one.
      cell.cellType = CellType::Conveyor;
      cell.direction = direction();
    } else if (name == "directions") {
      // Belt and piece share the one `direction` field, so a second value would turn the belt
      // itself.
      if (cell.cellType == CellType::Conveyor) FailAt(node, i, "a belt's direction is that of its piece");
      cell.direction = direction();
    } else if (name == "traps") {
      if (symbol != 'x') FailAt(node, i, fmt::format("'{}' is no trap; write x", symbol));
      cell.trapped = true;
    }
  }
}

// Applies the `at` entries, each keyed by a cell. ParseLevel calls this after all pictures are
// laid, so a value given here comes last.
void ApplyCellSettings(Level& level, const ContentNode& node, AssetLibrary& library) {
  for (const auto& [key, settings] : node.Entries()) {
    const int index = ReadCell(key);
    Level::CellInfo& cell = level.cells[static_cast<size_t>(index)];
    std::vector<ContentNode::Entry> fields;
    for (const ContentNode::Entry& entry : settings.Entries()) {
      // A portal is written as "x,y" but stored as an index, so it is converted here and kept out
      // of the generic fields.
      if (entry.key.Text() == "portal") {
        cell.conveyorLoop = ReadCell(entry.value);
      } else if (entry.key.Text() == "pieceId" || entry.key.Text() == "conveyorLoop") {
        // These two are raw numbers inside the cell; refusing them leaves one way to write each.
        entry.key.Fail("the pictures and `portal` say this");
      } else {
        fields.push_back(entry);
      }
    }
    // The remaining entries are matched against the described fields of CellInfo and written
    // straight into this cell.
    PlanFields(TypeOf<Level::CellInfo>(), settings.WithEntries(std::move(fields)), {library, {}})(&cell, {});
  }
}

// Reads a step by hand because its cells are written as "x,y" and three of its keys differ in name
// or form from the fields. Keys that are absent leave the defaults of TutorialStep.
TutorialStep ReadTutorialStep(const ContentNode& node) {
  node.AllowKeys({"activeCells", "message", "dismissType", "fingerStart", "spawnBeeAt", "faceType"});
  TutorialStep step;
  if (const ContentNode cells = node.Find("activeCells")) {
    for (const ContentNode& cell : cells.Items()) step.activeCells.push_back(ReadCell(cell));
  }
  step.message = node.Find("message").Text(step.message);
  // The fallback also fixes the enum type to return, so it must be a value of the same enum that
  // `type` describes.
  const auto readEnum = [](const ContentNode& value, const Type& type, auto fallback) {
    if (!value) return fallback;
    const EnumValue* found = type.FindValue(value.Text());
    if (!found) value.Fail(fmt::format("'{}' is no {}", value.Text(), type.name));
    return static_cast<decltype(fallback)>(found->value);
  };
  step.dismissType = readEnum(node.Find("dismissType"), TypeOf<TutorialDismissType>(), step.dismissType);
  step.faceType = readEnum(node.Find("faceType"), TypeOf<TutorialFaceType>(), step.faceType);
  if (const ContentNode finger = node.Find("fingerStart")) step.fingerStartIndex = ReadCell(finger);
  if (const ContentNode bee = node.Find("spawnBeeAt")) step.spawnBeeAtIndex = ReadCell(bee);
  return step;
}

bool IsPictureKey(std::string_view key) { return std::ranges::find(kPictures, key) != std::end(kPictures); }

// The cell that a belt cell hands its contents to, or -1 (off the board, or into no cell).
int NextOnBelt(const Level& level, int index) {
  const Level::CellInfo& cell = level.cells[static_cast<size_t>(index)];
  // A portal overrides the belt's direction, even when the neighbour in that direction exists.
  if (cell.conveyorLoop >= 0) return cell.conveyorLoop < Level::kNumCells ? cell.conveyorLoop : -1;
  const int next = HexGridUtils::GetNeighboor(kNumX, kNumY, index, cell.direction);
  return next >= 0 && level.cells[static_cast<size_t>(next)].cellType != CellType::Disabled ? next : -1;
}

// The range is tested before the cell is read, so any integer may be passed, including -1 and a
// portal target that came from a plain number.
bool IsEnabled(const Level& level, int index) {
  return index >= 0 && index < Level::kNumCells &&
         level.cells[static_cast<size_t>(index)].cellType != CellType::Disabled;
}

bool IsAdjacent(int a, int b) {
  return std::ranges::any_of(kAllDirections,
                             [&](Direction dir) { return HexGridUtils::GetNeighboor(kNumX, kNumY, a, dir) == b; });
}

// Whether the piece could be dragged in the first chain; muffins, which cannot start one, are left out.
bool Chainable(const Level::CellInfo& cell) {
  using enum PieceType;
  const PieceType type = cell.Type();
  return cell.cellType != CellType::Disabled && !cell.trapped &&
         (type == Normal || type == PowerPiece || type == TimeBomb || type == Present || type == FrozenPiece ||
          type == ColorDestroyer || type == BombRadiusDestroyer);
}

// The colour that the piece asks of a chain: Unknown for any.
PieceColor ChainColor(const Level::CellInfo& cell) {
  return HasColor(cell.Type()) ? cell.Color() : PieceColor::Unknown;
}

// `chain` is the colour settled so far and is updated in place. Starting from Unknown, Red settles
// it, a colourless piece passes, and Blue then fails and leaves it Red.
bool ColorsAgree(PieceColor& chain, PieceColor next) {
  if (next == PieceColor::Unknown) return true;
  if (chain == PieceColor::Unknown) chain = next;
  return chain == next;
}

// Tries each path a, b, c of neighbouring cells, and stops at the first that works. Pieces still
// to get a random colour count as matching, so a board of '.' cells passes.
bool AnyFirstChain(const Level& level) {
  const auto& cells = level.cells;
  for (int a = 0; a < Level::kNumCells; ++a) {
    if (!Chainable(cells[static_cast<size_t>(a)])) continue;
    for (const int b : HexGridUtils::GetNeighboors(kNumX, kNumY, a)) {
      if (!Chainable(cells[static_cast<size_t>(b)])) continue;
      // Two cells make a move when one holds a colour destroyer.
      if (cells[static_cast<size_t>(a)].Type() == PieceType::ColorDestroyer ||
          cells[static_cast<size_t>(b)].Type() == PieceType::ColorDestroyer) {
        return true;
      }
      for (const int c : HexGridUtils::GetNeighboors(kNumX, kNumY, b)) {
        // c may not be a again, or a pair of cells would pass for three.
        if (c == a || !Chainable(cells[static_cast<size_t>(c)])) continue;
        // The colour starts afresh for each path, since ColorsAgree changes it even when the path
        // then fails.
        PieceColor color = PieceColor::Unknown;
        if (ColorsAgree(color, ChainColor(cells[static_cast<size_t>(a)])) &&
            ColorsAgree(color, ChainColor(cells[static_cast<size_t>(b)])) &&
            ColorsAgree(color, ChainColor(cells[static_cast<size_t>(c)]))) {
          return true;
        }
      }
    }
  }
  return false;
}

// Reports cells that receive pieces from more than one source, be it a belt, a portal or a fridge.
void ValidateFeeding(const Level& level, std::vector<LevelProblem>& problems) {
  std::map<int, int> fedBy;
  const auto feed = [&](int from, int to) {
    if (to < 0) return;
    // The first feeder stays in the map. If cells 10 and 12 both lead to 11, 10 is stored and the
    // problem is reported at 11 when 12 comes up.
    const auto [known, added] = fedBy.try_emplace(to, from);
    if (!added) {
      problems.push_back({to, fmt::format("both {} and {} feed this cell", CellName(known->second), CellName(from))});
    }
  };
  for (int i = 0; i < Level::kNumCells; ++i) {
    const Level::CellInfo& cell = level.cells[static_cast<size_t>(i)];
    if (cell.cellType == CellType::Disabled) continue;
    if (cell.Type() == PieceType::Fridge) {
      const int out = HexGridUtils::GetNeighboor(kNumX, kNumY, i, cell.spawnDirection);
      // A fridge that faces the edge or a disabled cell feeds nothing, which is no conflict.
      feed(i, IsEnabled(level, out) ? out : -1);
    }
    // Not an else: a fridge standing on a belt feeds through both.
    if (cell.cellType == CellType::Conveyor) feed(i, NextOnBelt(level, i));
  }
}

// Checks one cell by itself. Several findings for the same cell may be added, as the tests do not
// exclude each other.
void ValidateCell(const Level& level, int i, std::vector<LevelProblem>& problems) {
  const Level::CellInfo& cell = level.cells[static_cast<size_t>(i)];
  const auto problem = [&](std::string message) { problems.push_back({i, std::move(message)}); };
  // The `waffles` picture refuses this already, but `at` can still bring it about, and a Level
  // need not come from a file.
  if (cell.slimeAmount > 0 && cell.cellType == CellType::Disabled) problem("waffle lies on a cell that is none");
  if (cell.conveyorLoop >= 0) {
    if (cell.cellType != CellType::Conveyor) {
      problem("a portal leads from a cell that is no belt");
    } else if (!IsEnabled(level, cell.conveyorLoop) ||
               level.cells[static_cast<size_t>(cell.conveyorLoop)].cellType != CellType::Conveyor) {
      problem(fmt::format("a portal leads into {}, which is no belt", CellName(cell.conveyorLoop)));
    }
  }
  if (cell.slimeAmount > 0 && cell.cellType == CellType::Conveyor) {
    // Waffle travels with the belt, and is lost where the belt runs off the board.
    std::vector<int> visited;
    for (int at = i; at >= 0 && level.cells[static_cast<size_t>(at)].cellType == CellType::Conveyor;) {
      // Meeting a cell again means that the belt is a closed loop, which keeps its waffle. Without
      // this test the walk would never end.
      if (std::ranges::find(visited, at) != visited.end()) break;
      visited.push_back(at);
      const int next = NextOnBelt(level, at);
      if (next < 0) {
        problem(fmt::format("the belt carries this waffle off the board at {}", CellName(at)));
        break;
      }
      at = next;
    }
  }
  if (cell.Type() == PieceType::Fridge && cell.cellType != CellType::Disabled) {
    // The three lists are parallel, entry for entry, so their lengths must agree.
    if (cell.spawnProbabilities.size() != cell.spawnList.size() ||
        cell.maxAllowedForSpawn.size() != cell.spawnList.size()) {
      problem(fmt::format("a fridge has {} kinds, {} weights and {} caps", cell.spawnList.size(),
                          cell.spawnProbabilities.size(), cell.maxAllowedForSpawn.size()));
    }
    for (const PieceType type : cell.spawnList) {
      if (type == PieceType::FrozenPiece || type == PieceType::Muffin) {
        problem("a fridge cannot deliver frozen pieces or muffins");
      }
    }
  }
}

void ValidateTutorial(const Level& level, std::vector<LevelProblem>& problems) {
  for (size_t s = 0; s < level.tutorialSteps.size(); ++s) {
    const TutorialStep& step = level.tutorialSteps[s];
    const auto check = [&](int cell, std::string_view what) {
      if (cell == -1 || IsEnabled(level, cell)) return true;
      if (cell >= 0 && cell < Level::kNumCells) {
        problems.push_back({cell, fmt::format("tutorial step {}: {} lies on no cell of the board", s + 1, what)});
      } else {
        problems.push_back({-1, fmt::format("tutorial step {}: {} {} is no cell of the board", s + 1, what, cell)});
      }
      return false;
    };
    bool allExist = true;
    // check is called before allExist is consulted; swapped, the short circuit would hide all bad
    // cells after the first.
    for (const int cell : step.activeCells) allExist = check(cell, "an active cell") && allExist;
    check(step.fingerStartIndex, "the finger's cell");
    check(step.spawnBeeAtIndex, "the power piece's cell");
    // Only a step that ends by connecting its cells needs them to form a chain. Other steps may
    // light up scattered cells.
    if (!allExist || step.dismissType != TutorialDismissType::ConnectAll) continue;
    PieceColor color = PieceColor::Unknown;
    for (size_t k = 0; k < step.activeCells.size(); ++k) {
      const int at = step.activeCells[k];
      // The order of activeCells is the order of the drag, so each cell must touch the one listed
      // before it.
      if (k > 0 && !IsAdjacent(step.activeCells[k - 1], at)) {
        problems.push_back({at, fmt::format("tutorial step {}: the chain breaks between {} and here", s + 1,
                                            CellName(step.activeCells[k - 1]))});
      }
      // A cell whose snack has another colour than those before it cannot be dragged on.
      const Level::CellInfo& cell = level.cells[static_cast<size_t>(at)];
      if (HasColor(cell.Type()) && !ColorsAgree(color, cell.Color())) {
        problems.push_back({at, fmt::format("tutorial step {}: this cell's colour breaks the chain", s + 1)});
      }
    }
  }
}

}  // namespace

// Builds the level without judging whether it can be played; that is left to ValidateLevel.
std::shared_ptr<Level> ParseLevel(const ContentNode& document) {
  AssetLibrary& library = Resources::Library();
  auto level = std::make_shared<Level>();
  // The pictures write by index, so all 81 cells must exist before the first is read.
  level->cells.resize(Level::kNumCells);
  const ContentNode board = document.Find("board");
  if (!board) document.Fail("a level draws its `board`");
  ApplyBoard(*level, board);
  for (const std::string_view name : kPictures) {
    if (name == "board") continue;
    if (const ContentNode overlay = document.Find(name)) ApplyOverlay(*level, name, overlay);
  }
  std::vector<ContentNode::Entry> fields;
  for (const ContentNode::Entry& entry : document.Entries()) {
    const std::string& key = entry.key.Text();
    if (IsPictureKey(key)) continue;
    if (key == "at") {
      ApplyCellSettings(*level, entry.value, library);
    } else if (key == "tutorialSteps") {
      for (const ContentNode& step : entry.value.Items()) level->tutorialSteps.push_back(ReadTutorialStep(step));
    } else if (key == "cells" || key == "questLevels") {
      // `cells` would bypass the pictures, and neither key is accepted here even though both are
      // members of Level.
      entry.key.Fail(fmt::format("`{}` is no key of a level file", key));
    } else {
      fields.push_back(entry);
    }
  }
  // What is left is read as plain fields of Level, after the keys above have been taken out.
  PlanFields(TypeOf<Level>(), document.WithEntries(std::move(fields)), {library, {}})(level.get(), {});
  return level;
}

std::shared_ptr<Level> ReadLevel(const ContentNode& document) {
  std::shared_ptr<Level> level = ParseLevel(document);
  const std::vector<LevelProblem> problems = ValidateLevel(*level);
  if (!problems.empty()) {
    std::vector<std::string> lines;
    for (const LevelProblem& problem : problems) lines.push_back(ToString(problem));
    // All problems go into one message, so an author sees them together instead of one per
    // attempt.
    document.Find("board").Fail(fmt::format("{}", fmt::join(lines, "; ")));
  }
  return level;
}

std::shared_ptr<Asset> LoadLevel(const AssetFile& file) { return ReadLevel(ContentNode::Decode(file.bytes)); }

std::vector<LevelProblem> ValidateLevel(const Level& level) {
  // The checks below index up to 80 without testing the size, so a wrong count ends validation
  // here.
  if (level.cells.size() != Level::kNumCells) {
    return {{-1, fmt::format("the level has {} cells, not {}", level.cells.size(), Level::kNumCells)}};
  }
  std::vector<LevelProblem> problems;
  for (int i = 0; i < Level::kNumCells; ++i) ValidateCell(level, i, problems);
  ValidateFeeding(level, problems);
  ValidateTutorial(level, problems);
  if (!AnyFirstChain(level)) problems.push_back({-1, "no chain of three can be made at the start"});
  // Problems of the whole level have cell -1 and come first. The sort is stable, so findings for
  // one cell stay in the order of the checks.
  std::ranges::stable_sort(problems, {}, &LevelProblem::cell);
  return problems;
}

std::string ToString(const LevelProblem& problem) {
  return problem.cell < 0 ? problem.message : fmt::format("{}: {}", CellName(problem.cell), problem.message);
}

}  // namespace tobrin::puzzle
