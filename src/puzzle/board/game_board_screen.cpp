// The board on the screen: its size, the player's idle time, and the looks that the pieces and cells put on.
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/random.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "puzzle/board/game_board.h"
#include "puzzle/cosmetic_random.h"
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
    cell->SetGrassEnabled(portrait);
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

Routine GameBoard::PlayPiecesSpawnAnimation() {
  const float step = level->useSlowBuildupAnimations ? setup.boardBuildupInfo.pieceAnimationSlow
                                                     : setup.boardBuildupInfo.pieceAnimationNormal;
  std::vector<Routine> entrances;
  const std::vector<Ref<Piece>> pieces = GetAllPieces();
  for (size_t i = 0; i < pieces.size(); ++i)
    entrances.push_back(PieceEntrance(pieces[i], step * static_cast<float>(i)));
  co_yield RunParallel(std::move(entrances));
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
