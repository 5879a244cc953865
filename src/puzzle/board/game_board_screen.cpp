// The board on the screen: its size, the player's idle time, and the looks that the pieces and cells put on.
#include <algorithm>

#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/random.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "platform/database/database.h"
#include "puzzle/board/game_board.h"
#include "puzzle/cosmetic_random.h"
#include "puzzle/databases/pieces_database.h"
#include "puzzle/effects/board_sounds.h"
#include "ui/common/ui_utility.h"
#include "ui/elements/ui_element.h"
#include "ui/sprites/ui_sprite.h"

namespace tobrin::puzzle {

using namespace FiberAnimation;
using namespace FiberHelper;

namespace {

constexpr float kMaxBoardScale = 1.6f;
constexpr int kMaxIdleTime = 5;
// How much lower the first level's board sits than the others, room allowing.
constexpr float kFirstLevelDrop = 80;

Routine PieceEntrance(Ref<Piece> piece, float delay) {
  if (delay > 0) co_yield Wait(delay);
  const Ref<SceneObject> object(&piece->Owner());
  co_yield ScaleTransform(object, {0, 0, 0}, {1.4f, 1.4f, 1.4f}, {}, 0.15f);
  co_yield ScaleTransform(object, {1.4f, 1.4f, 1.4f}, {1, 1, 1}, {}, 0.15f);
  co_yield piece->PlayParticles();
}

// A first-level snack gathers at the stage out of sight, pops out there in its turn, and flies to its cell.
Routine FirstLevelPieceEntrance(Ref<GameBoard> board, Ref<Piece> piece, Ref<Hex> cell, float delay) {
  const Ref<SceneObject> object(&piece->Owner());
  co_yield MoveTransform(object, object->Position(), board->Host().PiecesSpawnPosition(), {}, 0);
  if (delay > 0) co_yield Wait(delay);
  co_yield RunParallel(ScaleTransform(object, {0, 0, 0.987f}, {1, 1, 0.987f}, {}, 0.15f),
                       board->MovePieceToCurrentCell(piece, cell));
  co_yield piece->PlayParticles();
}

float EvaluateFraction(const AnimationCurve& curve, float fraction) {
  return curve.IsEmpty() ? fraction : EvaluateNormalized(curve, fraction);
}

Routine HoneySpawnAnimation(Ref<Hex> cell, float delay, float multiplier) {
  if (delay > 0) co_yield Wait(delay);
  cell->ShowHoney();
  const Ref<SceneObject> object(&cell->Owner());
  co_yield ScaleTransform(object, object->LocalScale(), {1.2f, 1.2f, 1}, {}, 0.1f * multiplier);
  co_yield ScaleTransform(object, {1.2f, 1.2f, 1}, {1, 1, 1}, {}, 0.1f * multiplier);
}

// The waffle brightens a little, and back.
Routine HoneyHighlightAnimation(Ref<Hex> cell, float delay, float multiplier) {
  if (delay > 0) co_yield Wait(delay);
  const Ref<UISprite> sprite = cell->honeySprite;
  if (!sprite) co_return;
  const Color original = sprite->GetColor();
  const Color bright{std::min(original.r + 12 / 255.f, 1.f), std::min(original.g + 12 / 255.f, 1.f),
                     std::min(original.b + 12 / 255.f, 1.f), original.a};
  for (const auto& [from, to] : {std::pair{original, bright}, {bright, original}}) {
    co_yield Animate(0.1f * multiplier, [sprite, from, to](float t) {
      if (sprite)
        sprite->SetColor(
            {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t, from.a});
    });
  }
}

}  // namespace

Vec3 GameBoard::ScaleBoard(const UIElement& referenceBox, bool keepPosition, float zOverride) {
  std::optional<Rect> box;
  const bool portrait = host->ScreenAspect() >= 1;
  for (const Ref<Hex>& cell : boardCells) {
    if (cell->Disabled()) continue;
    const Vec3 at = cell->LocalPosition();
    const Rect own = Rect::FromCenter({at.x, at.y}, {kCellSize, kCellSize * HexGridUtils::kWidthToHeight});
    box = box ? Rect::FromMinMax(glm::min(box->Min(), own.Min()), glm::max(box->Max(), own.Max())) : own;
    // A turn of the screen during a tutorial step keeps the shaded cells without their tufts.
    cell->SetGrassEnabled(portrait && !cell->Masked());
  }
  if (!box || box->width <= 0 || box->height <= 0) return {};
  const Vec2 fitted =
      UIUtility::CorrectSizeToAspect(referenceBox.Size(), box->width / box->height, AspectCorrection::Fit);
  const float scale = std::min({fitted.x / box->width, fitted.y / box->height, kMaxBoardScale});
  Owner().SetLocalScale({scale, scale, 1});
  const Vec2 center = box->Center();
  float offset = -scale * center.y;
  // The first level's board sits lower, as far as its box leaves room: it never reaches into the bar below.
  if (setup.isFirstLevel) offset -= std::clamp((referenceBox.Size().y - scale * box->height) / 2, 0.f, kFirstLevelDrop);
  if (level->goalType == GoalType::CollectDropPieces && host->ScreenAspect() < 1.9f) {
    Owner().SetLocalScale({scale * 0.93f, scale * 0.93f, 1});
    offset += 27;
  }
  const Vec3 result{-scale * center.x, offset, scale * zOverride};
  if (!keepPosition) Owner().SetPosition(referenceBox.Owner().Position() + result);
  return result;
}

void GameBoard::ToggleGrass() {
  Hex::EnabledGrass = !Hex::EnabledGrass;
  for (const Ref<Hex>& cell : boardCells) cell->SetGrassEnabled(Hex::EnabledGrass);
}

void GameBoard::StartIdleCountdown() {
  countIdle = true;
  idlePlayerFiber.Start(CountIdleTime());
}

Routine GameBoard::CountIdleTime() {
  for (;;) {
    co_yield Wait(1);
    if (!countIdle) continue;
    if (++currentIdleTime == kMaxIdleTime) {
      co_yield PlayHoneyAttentionAnimation(false, 2);
      currentIdleTime = 0;
    }
  }
}

void GameBoard::UpdateRandomAnimation() {
  host->UpdateTimer();
  if (timeForNextRandomAnimation > 0) {
    timeForNextRandomAnimation -= Time::DeltaTime();
    return;
  }
  timeForNextRandomAnimation = static_cast<float>(CosmeticRandom().Range(4, 8));
  Cells plain;
  for (const Ref<Hex>& cell : boardCells) {
    if (cell->HasPieceOfType(PieceType::Normal) && !cell->Trapped()) plain.push_back(cell);
  }
  if (!plain.empty())
    plain[static_cast<size_t>(CosmeticRandom().Next(static_cast<int>(plain.size())))]->piece->PlayRandomExpression();
}

float GameBoard::PieceBuildupStep() const {
  return level->useSlowBuildupAnimations ? setup.boardBuildupInfo.pieceAnimationSlow
                                         : setup.boardBuildupInfo.pieceAnimationNormal;
}

Routine GameBoard::PlayPiecesSpawnAnimation() {
  const float step = PieceBuildupStep();
  std::vector<Routine> entrances;
  const std::vector<Ref<Piece>> pieces = GetAllPieces();
  for (size_t i = 0; i < pieces.size(); ++i)
    entrances.push_back(PieceEntrance(pieces[i], step * static_cast<float>(i)));
  co_yield RunParallel(std::move(entrances));
}

Routine GameBoard::PlayPiecesSpawnAnimationFirstLevel() {
  const float step = PieceBuildupStep();
  std::vector<Routine> entrances;
  std::vector<const Piece*> flying;
  for (const Ref<Hex>& cell : boardCells) {
    if (cell->Disabled() || !cell->HasPieceOfType(PieceType::Normal)) continue;
    entrances.push_back(
        FirstLevelPieceEntrance(Ref<GameBoard>(this), cell->piece, cell, step * static_cast<float>(flying.size())));
    flying.push_back(cell->piece.Get());
  }
  // Only snacks fly in. Whatever else the level starts with pops up in its place, or it would stay hidden.
  for (const Ref<Piece>& piece : GetAllPieces()) {
    if (std::ranges::find(flying, piece.Get()) == flying.end()) entrances.push_back(PieceEntrance(piece, 0));
  }
  co_yield RunParallel(std::move(entrances));
}

Routine GameBoard::MovePieceToCurrentCell(Ref<Piece> piece, Ref<Hex> targetCell) {
  const Ref<SceneObject> object(&piece->Owner());
  // Upright screens send the snacks up and over in an arc; wide ones sweep them out sideways.
  const bool portrait = host->ScreenAspect() >= 1;
  AnimationCurve alongX, alongY;
  if (GameDatabaseLoaded()) {
    const platform::CurvesDatabase& curves = platform::Database::Curves();
    alongX = portrait ? curves.linear : curves.easeIn;
    alongY = portrait ? curves.easeInBack : curves.easeOutBack;
  }
  // Both ends are read anew each frame, so that the flight follows a screen that turns.
  co_yield Animate(0.5f, [board = Ref<GameBoard>(this), object, targetCell, alongX, alongY](float f) {
    if (!board || !object || !targetCell) return;
    const Vec3 start = board->Host().PiecesSpawnPosition();
    const Vec3 end = targetCell->Owner().Position();
    object->SetPosition({start.x + (end.x - start.x) * EvaluateFraction(alongX, f),
                         start.y + (end.y - start.y) * EvaluateFraction(alongY, f), -3});
  });
  if (!object || !targetCell) co_return;
  // The same squash as a snack that lands after a fall.
  const Vec3 landed = object->LocalPosition();
  if (pieceLooks && !pieceLooks->dropEndWobble.IsEmpty()) {
    co_yield Animate(0, pieceLooks->dropEndWobble, [object, landed](float t) {
      if (!object) return;
      object->SetLocalScale(Vec3(1) + t * (Vec3(1.4f, 0.7f, 0.987f) - Vec3(1)));
      object->SetLocalPosition(landed + t * Vec3(0, -10, 0));
    });
  }
  // At rest it stands where the board keeps its pieces, at the same depth as on any other level.
  if (!object || !targetCell) co_return;
  object->SetLocalScale({1, 1, 1});
  object->SetLocalPosition(targetCell->LocalPosition());
}

Routine GameBoard::PlayHoneyAttentionAnimation(bool isInitiating, float multiplier) {
  const float step = (level->useSlowBuildupAnimations ? setup.boardBuildupInfo.honeyAnimationSlow
                                                      : setup.boardBuildupInfo.honeyAnimationNormal) *
                     multiplier;
  std::vector<Routine> waffles;
  float delay = 0;
  for (const Ref<Hex>& cell : boardCells) {
    if (cell->HoneyAmount() == 0) continue;
    waffles.push_back(isInitiating ? HoneySpawnAnimation(cell, delay, multiplier)
                                   : HoneyHighlightAnimation(cell, delay, multiplier));
    delay += step;
  }
  co_yield RunParallel(std::move(waffles));
}

}  // namespace tobrin::puzzle
