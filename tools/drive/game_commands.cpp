#include <algorithm>

#include <fmt/format.h>

#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "engine/input/input.h"
#include "features/achievements/achievement_views.h"
#include "features/presents/presents_manager.h"
#include "features/streaks/piggy_bank_map.h"
#include "level/flow/game_flow.h"
#include "level/game/game_view.h"
#include "level/session/level_session.h"
#include "levelbot/level_bot.h"
#include "puzzle/board/game_board.h"
#include "puzzle/game_events.h"
#include "puzzle/level/hex_grid.h"
#include "puzzle/level/piece_type.h"
#include "puzzle/pieces/piece.h"
#include "ui/input/ui_camera.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::drive {
namespace {

using puzzle::GameBoard;
using puzzle::SessionState;

constexpr int kAutoplayMoveLimit = 400;
// A board full of power pieces and bees can take its time to play out once the moves are gone.
constexpr double kLongestEnding = 120;  // a level that is still open after so many moves is a bot that is stuck

int cascades = 0;  // power pieces that others set off in the last autoplay, for the benchmarks

Ref<level::GameView> Screen() {
  const Ref<level::GameView> view = level::GameView::Instance();
  if (!view || !view->board) throw CommandError("No level is being played.");
  return view;
}

// Whether the board takes the next chain: built, open, and no move or ending under way.
bool ReadyForInput(const level::GameView& view) {
  const GameBoard& board = *view.board;
  return board.BoardIsBuilt() && !board.IsResolving() && !view.IsOpening() && !view.IsEnding() &&
         ManagerRepository::Get<level::LevelSession>().State() == SessionState::Playing &&
         !board.IsWaitingForBoosterAcceptance();
}

// The board of a level that went on after its ending had begun, as after a continue: open, and taking chains.
bool BoardIsBack() {
  const Ref<level::GameView> view = level::GameView::Instance();
  return view && view->board && !view->IsEnding() && ReadyForInput(*view);
}

// A popup above the level that waits for the player.
bool OfferOnTop() {
  if (!views::UIViewManager::HasInstance()) return false;
  const views::UIViewManager& manager = views::UIViewManager::Instance();
  const Ref<views::UIView> top = manager.GetTopLayerView();
  // The notice of an achievement goes by itself and waits for nobody.
  return top && !top->GetComponent<level::GameView>() && !top->GetComponent<features::AchievementsNotificationView>() &&
         !top->GetComponent<features::PiggyBankCollectorView>() && !manager.AnyViewsAnimating() &&
         !UICamera::InputDisabled();
}

// The explanation of the first present collected, which the bot's player taps away as it comes.
bool PresentsExplainedOnTop() {
  if (!OfferOnTop()) return false;
  const Ref<views::UIView> top = views::UIViewManager::Instance().GetTopLayerView();
  return top && top->GetComponent<features::GotPresentsView>() && !top->IsClosing();
}

void WaitForBoard(Driver& driver, bool takesExplanations = false) {
  driver.WaitUntil(
      [&driver, takesExplanations] {
        if (takesExplanations && PresentsExplainedOnTop()) driver.Execute("tap Ok");
        const Ref<level::GameView> view = level::GameView::Instance();
        return view && view->board && (ReadyForInput(*view) || view->IsEnding());
      },
      "the board to take a chain");
}

// "x,y" as the level file counts cells: the column from the left, then the row from the bottom.
int CellIndex(const std::string& name) {
  const auto comma = name.find(',');
  if (comma == std::string::npos) throw CommandError(fmt::format("A cell is \"x,y\", not \"{}\".", name));
  int x = 0;
  int y = 0;
  try {
    x = std::stoi(name.substr(0, comma));
    y = std::stoi(name.substr(comma + 1));
  } catch (const std::exception&) {
    throw CommandError(fmt::format("A cell is \"x,y\", not \"{}\".", name));
  }
  if (x < 0 || x >= GameBoard::kNumX || y < 0 || y >= GameBoard::kNumY) {
    throw CommandError(
        fmt::format("There is no cell {} on a board of {} by {}.", name, GameBoard::kNumX, GameBoard::kNumY));
  }
  return puzzle::HexGridUtils::GetIndexFromCoord(GameBoard::kNumY, x, y);
}

std::vector<Vec2> CellCentres(const std::vector<int>& cells) {
  const Ref<level::GameView> view = Screen();
  std::vector<Vec2> points;
  for (const int cell : cells) points.push_back(view->CellScreenPosition(*view->board, cell));
  return points;
}

std::vector<int> CellIndices(const Arguments& arguments) {
  if (arguments.Count() < 2) throw CommandError("A chain goes through at least two cells.");
  std::vector<int> cells;
  for (int i = 0; i < arguments.Count(); ++i) cells.push_back(CellIndex(arguments.Text(i)));
  return cells;
}

// Drags a finger through the cells' centres and waits until the move has played out.
void DragChain(Driver& driver, const std::vector<int>& cells) {
  driver.Drag(CellCentres(cells));
  driver.Step();
  WaitForBoard(driver);
}

}  // namespace

std::vector<Vec2> BotChain(bool lose) {
  const Ref<level::GameView> view = level::GameView::Instance();
  if (!view || !view->board || !ReadyForInput(*view)) return {};
  std::vector<Vec2> points;
  for (const int cell : levelbot::ChooseChain(*view->board, ManagerRepository::Get<level::LevelSession>(), lose)) {
    points.push_back(view->CellScreenPosition(*view->board, cell));
  }
  return points;
}

void AddGameCommands(Driver& driver) {
  driver.AddCommand("chain CELL CELL ...", [&](const Arguments& arguments) {
    const std::vector<int> cells = CellIndices(arguments);
    WaitForBoard(driver);
    if (Screen()->IsEnding()) throw CommandError("The level is over.");
    const int movesBefore = ManagerRepository::Get<level::LevelSession>().MovesUsed;
    DragChain(driver, cells);
    if (ManagerRepository::Get<level::LevelSession>().MovesUsed == movesBefore && !Screen()->IsEnding()) {
      throw CommandError("The board took no move from that chain.");
    }
  });
  // A chain that is still being dragged, for `shot` to see, until `release` lets go. The move that follows is not
  // waited for, so that `shot` and `wait` can follow it frame by frame.
  driver.AddCommand("hold CELL CELL ...", [&](const Arguments& arguments) {
    const std::vector<int> cells = CellIndices(arguments);
    WaitForBoard(driver);
    if (Screen()->IsEnding()) throw CommandError("The level is over.");
    driver.DragAndHold(CellCentres(cells));
  });
  driver.AddCommand("release", [&](const Arguments&) {
    if (!Input::GetMouseButton(0)) throw CommandError("No finger is held down; `hold` comes first.");
    driver.LetGo();
  });
  // One chain of the bot's, dragged without waiting for the move, so that `shot` and `wait` can follow it frame by
  // frame.
  driver.AddCommand("botmove", [&](const Arguments&) {
    WaitForBoard(driver);
    const Ref<level::GameView> view = Screen();
    if (view->IsEnding()) throw CommandError("The level is over.");
    const std::vector<int> chain =
        levelbot::ChooseChain(*view->board, ManagerRepository::Get<level::LevelSession>(), false);
    if (chain.empty()) throw CommandError("The bot finds no chain on an open board.");
    std::vector<Vec2> points;
    for (const int cell : chain) points.push_back(view->CellScreenPosition(*view->board, cell));
    driver.Drag(points);
  });
  driver.AddCommand("autoplay [lose]", [&](const Arguments& arguments) {
    const bool lose = arguments.Count() > 0 && arguments.Text(0) == "lose";
    if (arguments.Count() > 0 && !lose) throw CommandError("autoplay takes nothing, or \"lose\".");
    cascades = 0;
    const Subscription counter = puzzle::GameEventManager::Instance().OnGameEvent.Subscribe(
        [](const puzzle::GameEvent& event) { cascades += event.type == puzzle::GameEventType::PowerPieceCascaded; });
    for (int move = 0; move < kAutoplayMoveLimit; ++move) {
      WaitForBoard(driver, true);
      const Ref<level::GameView> view = level::GameView::Instance();
      if (!view || view->IsEnding()) {
        // The level ends, or offers to go on (a continue): the player answers that offer. A continue that was just
        // bought ends nothing: once Fizzet has brought its moves, the board is the player's again.
        driver.WaitUntil([] { return !level::GameView::Instance() || OfferOnTop() || BoardIsBack(); },
                         "the level to end", kLongestEnding);
        if (BoardIsBack()) continue;
        return;
      }
      const std::vector<int> chain =
          levelbot::ChooseChain(*view->board, ManagerRepository::Get<level::LevelSession>(), lose);
      if (chain.empty()) throw CommandError("The bot finds no chain on an open board.");
      driver.Drag(CellCentres(chain));
      driver.Step();
      WaitForBoard(driver, true);
    }
    throw CommandError(fmt::format("The level is still open after {} moves.", kAutoplayMoveLimit));
  });
  driver.AddDumpKey("cascades", [] { return JsonValue(cascades); });
  // The power pieces on the board: those that chains make, and those that a booster puts there.
  driver.AddDumpKey("powerPieces", [] {
    const Ref<level::GameView> view = level::GameView::Instance();
    if (!view || !view->board) return JsonValue();
    return JsonValue(static_cast<int>(std::ranges::count_if(view->board->BoardCells(), [](const auto& cell) {
      return cell->piece && cell->piece->Type == puzzle::PieceType::PowerPiece;
    })));
  });
  driver.AddDumpKey("board", [] {
    const Ref<level::GameView> view = level::GameView::Instance();
    // A board that is still being built has no cells yet.
    if (!view || !view->board || view->board->BoardCells().empty()) return JsonValue();
    std::string rows;
    const auto& cells = view->board->BoardCells();
    for (int y = 0; y < GameBoard::kNumY; ++y) {
      for (int x = 0; x < GameBoard::kNumX; ++x) {
        const auto& cell =
            cells.at(static_cast<size_t>(puzzle::HexGridUtils::GetIndexFromCoord(GameBoard::kNumY, x, y)));
        char c = '.';
        if (cell->Disabled())
          c = ' ';
        else if (cell->piece)
          c = "RGBYP?"[std::min(5, static_cast<int>(cell->piece->GetPieceColor()))];
        rows += c;
      }
      rows += '/';
    }
    return JsonValue(rows);
  });
}

}  // namespace tobrin::drive
