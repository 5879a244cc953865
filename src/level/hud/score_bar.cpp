/*
 * Keeps the top bar in step with the board by listening to game events. ScoreBar, PointsWidget and
 * StarsWidget each subscribe in OnCreate and unsubscribe in OnDestroy, independently of one
 * another. ScoreBar ignores events until Initialize has given it a level; from then on each event
 * causes a full refresh from the LevelSession, and some also pulse the goal widget or flash the
 * moves counter.
 */
#include "level/hud/score_bar.h"

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "level/session/level_session.h"
#include "platform/database/curves_database.h"
#include "platform/database/database.h"
#include "platform/sound/sound_database.h"
#include "puzzle/databases/goals_database.h"
#include "puzzle/effects/effect_manager.h"
#include "puzzle/game_events.h"
#include "puzzle/level/level.h"
#include "puzzle/pieces/piece.h"
#include "ui/controls/indicators.h"
#include "ui/sprites/sprite_variants.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"

namespace tobrin::level {

namespace FA = boot::FiberAnimation;
namespace FH = boot::FiberHelper;

namespace {

// A flash starts from this fixed colour and fades to the resting one without reading the sprite's
// own colour, so restarting it midway cannot leave a shifted tint behind.
const Color kMovesFlash{1, 0.6f, 0.5f, 1};
const Color kMovesResting{0.5f, 0.5f, 0.5f, 1};

LevelSession& Session() { return ManagerRepository::Get<LevelSession>(); }
puzzle::GameEventManager& Events() { return puzzle::GameEventManager::Instance(); }

// The piece of a cleared-piece event, when it is still there and of that type.
Ref<puzzle::Piece> ClearedOfType(const puzzle::GameEvent& event, puzzle::PieceType type) {
  const auto args = event.context.TryAs<puzzle::ClearedPieceArgs>();
  if (!args || !args->piece || args->piece->Type != type) return nullptr;
  return args->piece;
}

}  // namespace

void ScoreBar::Describe(TypeBuilder<ScoreBar>& type) {
  using T = ScoreBar;
  type.Base<Component>()
      .FullName("ScoreBar")
      .Field("movesLabel", &T::movesLabel)
      .Field("orientation", &T::orientation)
      .Field("progressRoot", &T::progressRoot)
      .Field("progressBar", &T::progressBar)
      .Field("goalPivot", &T::goalPivot)
      .Field("goalTypeIcon", &T::goalTypeIcon)
      .Field("progressLabel", &T::progressLabel)
      .Field("movesPivot", &T::movesPivot)
      .Field("pointsPivot", &T::pointsPivot)
      .Field("pointsWithStarsPivot", &T::pointsWithStarsPivot)
      .Field("generalGoalPrefab", &T::generalGoalPrefab, MayBeEmpty());
}

void ScoreBar::OnCreate() {
  gameEvents = Events().OnGameEvent.Subscribe([this](const puzzle::GameEvent& event) { HandleGameEvent(event); });
}

void ScoreBar::OnDestroy() {
  // The handler captures this bar, so the subscription must be gone before the bar is.
  gameEvents = {};
  animFiber.Terminate();
}

void ScoreBar::Initialize(const std::shared_ptr<puzzle::Level>& forLevel) {
  level = forLevel;
  pointsWithStarsPivot->SetActive(true);
  pointsPivot->SetActive(false);
  // The widget is instantiated under this pivot with a local scale of 1, so the pivot alone
  // decides its size: 1.4 in the wide layout.
  goalPivot->SetLocalScale(Vec3(orientation == ScoreBarOrientation::Landcape ? 1.4f : 1.0f));
  const GoalType goalType = level->goalType;
  // CollectPieces levels get no widget, so goal stays null for them and every later use has to
  // check it.
  const bool hasWidget = goalType != GoalType::CollectPieces;
  progressRoot->SetActive(hasWidget);
  // A bar that is shown for a second level keeps one widget.
  if (goal) goal->Owner().Destroy();
  // Cleared explicitly, because a CollectPieces level does not assign it again below.
  goal = nullptr;
  if (hasWidget) {
    const std::shared_ptr<Template>& prefab =
        generalGoalPrefab ? generalGoalPrefab : Database::Get<puzzle::GoalsDatabase>().generalGoalPrefab;
    const Ref<SceneObject> widget = prefab->Instantiate(goalPivot);
    widget->SetLayerRecursively(Owner().Layer());
    goal = widget->GetComponent<LevelGoalBase>();
    widget->SetLocalPosition(Vec3(0));
    widget->SetLocalScale(Vec3(1));
    goal->InitAsGameGoal(orientation);
  }
  // Shows the level's values at once; otherwise the template's contents would stand until the
  // first event.
  UpdateUI();
}

void ScoreBar::UpdateUI() {
  // A bar shown without a level, as the gallery shows the screen, keeps what its template shows.
  if (!level) return;
  const LevelSession& session = Session();
  // A level that grants no moves shows no counter.
  movesPivot->SetActive(level->MovesAvailable() > 0);
  // The bar's own progress display is switched off on each refresh, yet its values are still
  // filled in below.
  progressBar->Owner().SetActive(false);
  goalTypeIcon->Owner().SetActive(false);
  progressLabel->Owner().SetActive(false);
  // Counts down what is left, unlike the widget: at 3 of 10 this reads "7" where GoalRemoveItem
  // shows "3/10".
  progressLabel->SetText(level->goalType == GoalType::Points
                             ? L::FormatNumber(session.GoalAmount())
                             : std::to_string(session.GoalAmount() - session.GoalProgress()));
  if (goal) goal->UpdateUI();
  progressBar->SetProgress(static_cast<float>(session.GoalProgress()) / static_cast<float>(session.GoalAmount()));
  movesLabel->SetText(std::to_string(session.MovesLeft));
  const GoalIcon icon = InGameGoalIcon(level->goalType);
  goalTypeIcon->SetAtlas(Resources::Require<ui::UIAtlas>(icon.atlas));
  goalTypeIcon->SetSpriteName(icon.sprite);
  goalTypeIcon->CorrectAspect(ui::AspectCorrection::Fit);
}

void ScoreBar::HandleGameEvent(const puzzle::GameEvent& event) {
  using enum puzzle::GameEventType;
  if (!level) return;
  const GoalType goalType = level->goalType;
  if (event.type == ConvertedMoveOrSecondToAfterMath) FlashMoves();
  if (goal) {
    // An event counts as progress only in combination with the goal it serves. ClearedPiece pulses
    // a Points goal whatever the piece was, but a CollectDropPieces goal only if the piece was a
    // DropPiece. A goal type not named here or below gets no pulse, though its numbers still
    // refresh.
    const bool advanced =
        (event.type == ClearedPiece && goalType == GoalType::Points) ||
        (event.type == RemovedWaffle && goalType == GoalType::RemoveWaffles) ||
        (event.type == ClearedPiece && goalType == GoalType::CollectDropPieces &&
         ClearedOfType(event, puzzle::PieceType::DropPiece)) ||
        (event.type == RemovedJumperMonster && goalType == GoalType::RemoveJumperMonsters) ||
        (event.type == PowerPieceHitPowerPiece && goalType == GoalType::HitPowerPieceByOtherPowerPiece) ||
        (event.type == ConnectedPowerPieces && goalType == GoalType::ConnectPowerPieces);
    if (advanced) goal->AnimateProgress({});
    if (event.type == ClearedPiece && goalType == GoalType::FreePieces) {
      if (const auto frozen = ClearedOfType(event, puzzle::PieceType::FrozenPiece)) {
        // FreePieces passes the piece's colour along as context; GoalReachScore and GoalRemoveItem
        // both ignore it.
        goal->AnimateProgress(Any(frozen->GetPieceColor()));
      }
    }
  }
  // Runs even for events that do not advance the goal, since the moves left may have changed.
  UpdateUI();
}

// The fiber is in the Manual bucket and moves on through the Step in OnUpdate, so the flash
// advances with the bar's own updates.
void ScoreBar::FlashMoves() { animFiber.Start(AnimateFlash()); }

Routine ScoreBar::AnimateFlash() {
  const Ref<ui::UISprite> sprite = movesPivot->GetComponent<ui::UISprite>();
  const AnimationCurve& wobble = Database::Curves().bonusMovesWobble;
  // The wobble lasts as long as its curve and the tint 0.8 seconds, side by side. Both steps hold
  // their own references and check them, as the objects may go away meanwhile.
  co_yield FH::RunParallel(FA::Animate(wobble.Duration(), wobble,
                                       [pivot = movesPivot](float value) {
                                         // The curve's value is the scale itself, so the curve
                                         // must end at 1 for the counter to return to normal size.
                                         if (pivot) pivot->SetLocalScale(Vec3(1) * value);
                                       }),
                           FA::Animate(0.8f, [sprite](float t) {
                             if (sprite) sprite->SetColor(Lerp(kMovesFlash, kMovesResting, t));
                           }));
}

// Null before Initialize and on levels without a goal widget, so callers need a fallback.
Ref<SceneObject> ScoreBar::GetScorebarAnimationPivot() const { return goal ? goal->animationPivot : nullptr; }

Routine ScoreBar::FlashProgressBarText() {
  const Ref<SceneObject> label(progressLabel->Owner());
  // Starts from the current scale, so a flash begun during another does not jump.
  co_yield FA::ScaleTransform(label, label->LocalScale(), Vec3(1.5f, 1.5f, 1), {}, 0.2f);
  co_yield FA::ScaleTransform(label, Vec3(1.5f, 1.5f, 1), Vec3(1), {}, 0.2f);
}

void PointsWidget::Describe(TypeBuilder<PointsWidget>& type) {
  type.Base<Component>().Field("pointsLabel", &PointsWidget::pointsLabel);
}

void PointsWidget::OnCreate() {
  // The label is written on events alone and keeps its template text until the first one arrives.
  gameEvents = Events().OnGameEvent.Subscribe(
      [this](const puzzle::GameEvent&) { pointsLabel->SetText(L::FormatNumber(Session().Points)); });
}

void PointsWidget::OnDestroy() { gameEvents = {}; }

void StarsWidget::Describe(TypeBuilder<StarsWidget>& type) {
  type.Base<Component>().Field("starFills", &StarsWidget::starFills);
}

void StarsWidget::OnCreate() {
  // Stars must start empty, because UpdateFill treats a full one as already earned and skips it.
  for (const auto& fill : starFills) fill->SetFillAmount(0);
  gameEvents = Events().OnGameEvent.Subscribe([this](const puzzle::GameEvent&) { Refresh(); });
}

void StarsWidget::OnDestroy() { gameEvents = {}; }

void StarsWidget::Refresh() {
  const LevelSession& session = Session();
  const std::vector<int>& thresholds = session.StarThresholds();
  // Each star fills between the previous threshold and its own. With thresholds 1,000, 2,500 and
  // 4,000, a score of 1,750 fills the first star, half of the second and none of the third.
  float from = 0;
  for (size_t i = 0; i < 3 && i < thresholds.size() && i < starFills.size(); ++i) {
    const auto to = static_cast<float>(thresholds[i]);
    UpdateFill(i, from, to, session.Points);
    from = to;
  }
}

void StarsWidget::UpdateFill(size_t index, float from, float to, int points) {
  ui::UIFilledSprite& fill = *starFills[index];
  // A full star is left alone, which keeps the sound and effect to one time and the star full
  // afterwards.
  if (fill.FillAmount() >= 1) return;
  fill.SetFillAmount(Clamp01(InverseLerp(from, to, static_cast<float>(points))));
  // A star that fills while the widget is inactive does so silently, and its sound and effect are
  // not made up for later.
  if (fill.FillAmount() < 1 || !Owner().IsActiveInHierarchy()) return;
  Database::Sounds().getStar.Play();
  puzzle::EffectManager::SpawnStarGet(fill.Owner().Position(), Owner().Layer());
}

}  // namespace tobrin::level
