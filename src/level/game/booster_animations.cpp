/*
 * Plays the start boosters' animations as coroutines over the level's board. A kind's Animate dims
 * the screen and shows its title through the shared StartSequence, hands the board a callback or
 * waits for its choice, and finishes with EndSequence, which destroys the booster's object.
 * Movement goes through a stored animatedPosition, which the frame update copies to the visual
 * pivot. An input lock is taken at the start of the title sequence and released at the end, so a
 * kind that asks the player for something does so before StartSequence.
 */
#include "level/game/booster_animations.h"

#include <array>

#include <fmt/format.h>

#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "engine/scene/scene_object.h"
#include "engine/skeleton/animated_rig.h"
#include "level/game/game_view.h"
#include "level/hud/score_bar.h"
#include "level/session/level_session.h"
#include "platform/database/database.h"
#include "platform/sound/sound_database.h"
#include "puzzle/board/game_board.h"
#include "puzzle/effects/effect_manager.h"
#include "puzzle/pieces/hex.h"
#include "ui/common/shown.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/ui_widget.h"
#include "views/animation/small_animations.h"
#include "views/localization/l.h"

namespace tobrin::level {
namespace {

namespace FA = boot::FiberAnimation;
namespace FH = boot::FiberHelper;
using puzzle::StartBoosterType;
using Visibility = GameView::BoardVisibilityFlag;

constexpr float kPeakDim = .6f;

const AnimationCurve& EaseInOut() { return platform::Database::Curves().easeInOut; }
platform::SoundDatabase& Sounds() { return platform::Database::Sounds(); }

// The dim is tested on every step. Without one the fade still takes its .2, so the sequence keeps
// the same timing.
Routine FadeDim(Ref<ui::UIWidget> dim, float from, float to) {
  co_yield FA::Animate(.2f, [dim, from, to](float t) {
    if (dim) dim->SetAlpha(from + (to - from) * t);
  });
}

// "shoot_red" for a red snack.
std::string ShootAnimation(puzzle::PieceColor color) {
  // The order must follow the numbering of PieceColor, whose value is used as the index: 1 gives
  // "shoot_green".
  static constexpr std::array kNames{"red", "green", "blue", "yellow", "pink"};
  // The cast to an unsigned type makes a negative value very large, so one range check sends every
  // value outside the five names to red.
  const auto index = static_cast<size_t>(color);
  return std::string("shoot_") + (index < kNames.size() ? kNames[index] : "red");
}

}  // namespace

// The shared sequence

void BoosterAnimation::Describe(TypeBuilder<BoosterAnimation>& type) {
  using T = BoosterAnimation;
  type.Base<Component>()
      .Field("visualPivot", &T::visualPivot)
      .Field("rigObject", &T::rigObject)
      .Field("visualSize", &T::visualSize)
      .Field("IsFast", &T::IsFast);
}

// Writes the pivot's position anew each time, so moving the pivot directly does not last: change
// animatedPosition instead. With the view at z 0 the pivot stands at -30.
void BoosterAnimation::OnUpdate() {
  if (visualPivot) visualPivot->SetPosition(animatedPosition + Vec3(0, 0, z - 30));
}

// Takes the lock once. Further calls keep the one already held, so StartSequence and EndSequence
// can both ask for it.
void BoosterAnimation::BlockInput() {
  if (!inputLock) inputLock.emplace();
}

void BoosterAnimation::Play(std::string_view animation, bool loop, int track) {
  if (rigObject) rigObject->State().SetAnimation(track, animation, loop);
}

// Appends to track 0, to follow what is playing there, whereas Play replaces the current animation
// of its track.
void BoosterAnimation::Queue(std::string_view animation, bool loop, float delay) {
  if (rigObject) rigObject->State().AddAnimation(0, animation, loop, delay);
}

Vec3 BoosterAnimation::Centre(const GameView& gameView) { return gameView.Owner().Position(); }

// Half the view's height and the booster's own size below the centre: for a height of 1000 and a
// size of 200, that is 700 down.
Vec3 BoosterAnimation::BelowScreen(const GameView& gameView) const {
  return Centre(gameView) + Vec3(0, -gameView.GetElementSize().y / 2 - visualSize, 0);
}

// Keeps the pivot's present height, so the booster leaves sideways. The z comes from
// animatedPosition, because the pivot's own already contains the offset that OnUpdate would add a
// second time.
Vec3 BoosterAnimation::RightOfScreen(const GameView& gameView) const {
  const Vec3 now = visualPivot->Position();
  return {Centre(gameView).x + gameView.GetElementSize().x / 2 + visualSize, now.y, animatedPosition.z};
}

// With moveToCenter the booster stays hidden until the screen is dark and then flies in from
// below. Without it the visual stays where the caller has put it. At normal speed with a waitTime
// of .5, the steps take about .2 + .5 + .5 + .2 = 1.4 seconds.
Routine BoosterAnimation::StartSequence(Ref<GameView> gameView, std::string message1, std::string message2, float x,
                                        float waitTime, bool moveToCenter) {
  BlockInput();
  if (IsFast) speedFactor = .7f;
  if (moveToCenter) visualPivot->SetActive(false);
  const Ref<ui::UIWidget> dim = gameView->blackness ? gameView->blackness->GetComponent<ui::UIWidget>() : nullptr;
  if (dim) {
    dim->Owner().SetActive(true);
    dim->SetAlpha(0);
    dim->UpdateGeometry();
  }
  // Must be set before the first move, as OnUpdate and MoveAndScaleBooster both work with this
  // depth.
  z = gameView->Owner().Position().z;
  co_yield FadeDim(dim, 0, kPeakDim * speedFactor);
  Sounds().boosterActivated.Play();
  if (moveToCenter) {
    visualPivot->SetActive(true);
    animatedPosition = BelowScreen(*gameView);
    visualPivot->SetLocalScale(Vec3(.1f));
    // Puts the pivot below the screen at once, because MoveAndScaleBooster reads its start from
    // the pivot and not from animatedPosition. Without this the flight would begin at the pivot's
    // old place.
    OnUpdate();
    co_yield MoveAndScaleBooster(Centre(*gameView) + Vec3(x, 0, 0), 1, EaseInOut(), .5f * speedFactor);
  }
  puzzle::EffectManager::SpawnGameMessage(Centre(*gameView) + Vec3(0, 300, -40), Owner().Layer(), message1, message2);
  co_yield FH::Wait(waitTime * speedFactor);
  co_yield FadeDim(dim, kPeakDim * speedFactor, 0);
  SetShown(dim, false);
}

Routine BoosterAnimation::MoveAndScaleBooster(Vec3 endPos, float endScale, AnimationCurve curve, float duration) {
  // Takes off the offset that OnUpdate adds, which gives the start in the terms of
  // animatedPosition.
  const Vec3 start = visualPivot->Position() - Vec3(0, 0, z - 30);
  const float startScale = visualPivot->LocalScale().x;
  // The position follows the curve even beyond 0 and 1, so a curve may overshoot the target, while
  // the scale is held between its two ends. From .1 to 1, a t of .5 gives a scale of .55.
  co_yield FA::Animate(duration, std::move(curve), [this, start, endPos, startScale, endScale](float t) {
    animatedPosition = start + (endPos - start) * t;
    visualPivot->SetLocalScale(Vec3(1) * (startScale + (endScale - startScale) * Clamp01(t)));
  });
}

// Callers put this after everything that still needs the booster's objects. What they do
// afterwards uses only their own locals and parameters.
Routine BoosterAnimation::EndSequence() {
  BlockInput();  // so that a kind that left without its title releases what it never took
  Owner().Destroy();
  inputLock.reset();
  co_return;
}

// Colour destroyer

void ColorDestroyerBooster::Describe(TypeBuilder<ColorDestroyerBooster>& type) {
  type.Base<BoosterAnimation>().Field("speed", &ColorDestroyerBooster::speed);
}

Routine ColorDestroyerBooster::Animate(Ref<GameView> gameView) {
  if (IsFast) speed = .5f;
  Play("idle", true);
  Play("random", false, 1);
  co_yield StartSequence(gameView, L::Get("Sweet"), L::Get("Shake"), 0, .5f, true);
  // The callback holds a bare `this`, so the booster must live until the board's routine has
  // ended. That is why EndSequence comes after it.
  co_yield gameView->board->ActivateColorDestroyer([this](Ref<puzzle::Hex> cell) { return PlacePiece(cell); });
  // Copied to a local before EndSequence destroys the owner, since the wait comes after that.
  const float wait = .6f * speed;
  co_yield EndSequence();
  co_yield FH::Wait(wait);
}

Routine ColorDestroyerBooster::PlacePiece(Ref<puzzle::Hex> cell) {
  co_yield MoveAndScaleBooster(cell->Position(), .5f, EaseInOut(), speed);
}

// Piece painter

void PiecePainterBooster::Describe(TypeBuilder<PiecePainterBooster>& type) {
  using T = PiecePainterBooster;
  type.Base<BoosterAnimation>()
      .Field("activePivot", &T::activePivot)
      .Field("idlePivot", &T::idlePivot)
      .Field("activeScale", &T::activeScale)
      .Field("speed", &T::speed);
}

Routine PiecePainterBooster::Animate(Ref<GameView> gameView, std::function<void(bool)> wasBoosterUsed) {
  // Shifts the rig inside the visual pivot, which leaves the pivot free for the flight. A missing
  // rig or pivot leaves the rig where it is.
  const auto atPivot = [this](const Ref<SceneObject>& pivot) {
    if (rigObject && pivot) rigObject->Owner().SetLocalPosition(pivot->LocalPosition());
  };
  Play("idle", true);
  atPivot(idlePivot);
  co_yield StartSequence(gameView, L::Get("Cream"), L::Get("Chaos"), 0, .5f, true);
  // For each cell handed to it, the callback first puts the rig in its active place and then
  // returns the painting routine. The board also receives wasBoosterUsed, so this method does not
  // call it itself.
  co_yield gameView->board->ActivatePiecePainter(
      [this, atPivot](Ref<puzzle::Hex> cell, puzzle::PieceColor color) {
        atPivot(activePivot);
        return PaintCell(cell, color);
      },
      wasBoosterUsed);
  Play("idle", true);
  atPivot(idlePivot);
  co_yield MoveAndScaleBooster(RightOfScreen(*gameView), 1, EaseInOut(), .5f);
  co_yield EndSequence();
}

Routine PiecePainterBooster::PaintCell(Ref<puzzle::Hex> cell, puzzle::PieceColor color) {
  // Assigned and not multiplied, so repeating it for every cell does not make the painting ever
  // faster. The move and the wait then take .07 each instead of .1.
  if (IsFast) speed = .7f;
  co_yield MoveAndScaleBooster(cell->Position(), activeScale, {}, .1f * speed);
  Play(ShootAnimation(color), true);
  Sounds().pastryBagSplash.Play();
  co_yield FH::Wait(.1f * speed);
  puzzle::EffectManager::SpawnBlast(cell->Position(), Owner().Layer(), color, puzzle::PieceType::Unknown);
}

// Power pieces

void PowerPiecesBooster::Describe(TypeBuilder<PowerPiecesBooster>& type) {
  using T = PowerPiecesBooster;
  type.Base<BoosterAnimation>().Field("bee2Pivot", &T::bee2Pivot).Field("bee2", &T::bee2).Field("speed", &T::speed);
}

void PowerPiecesBooster::OnCreate() { SetShown(bee2Pivot, false); }

Routine PowerPiecesBooster::Animate(Ref<GameView> gameView) {
  if (IsFast) speed = .5f;
  // Counts the pieces placed, and so tells PlacePowerPiece which of the two visuals flies next.
  numBee = 0;
  Play("idle", true);
  if (bee2) bee2->State().SetAnimation(0, "idle", true);
  bee2Pivot->SetPosition(visualPivot->Position());
  // The two pieces come in side by side, the first 50 left of the centre and the second 50 right
  // of it. The board is asked for its cells only when both routines are done.
  co_yield FH::RunParallel(StartSequence(gameView, L::Get("Power"), L::Get("Rockets"), -50, .5f, true),
                           StartOtherPiece(gameView));
  co_yield gameView->board->ActivatePowerPiecesBooster(2,
                                                       [this](Ref<puzzle::Hex> cell) { return PlacePowerPiece(cell); });
  co_yield EndSequence();
}

Routine PowerPiecesBooster::StartOtherPiece(Ref<GameView> gameView) {
  // As long as StartSequence's first fade, so both pieces appear together. By then StartSequence
  // has also set z, which the lines below read.
  co_yield FH::Wait(.2f);
  bee2Pivot->SetActive(true);
  bee2Pivot->SetPosition(Vec3(BelowScreen(*gameView).x + 50, BelowScreen(*gameView).y, z - 50));
  bee2Pivot->SetLocalScale(Vec3(.1f));
  co_yield MoveAndScaleOtherPiece(Centre(*gameView) + Vec3(50, 0, z - 50), 1, EaseInOut(), .5f * speed);
  co_yield FH::Wait(.5f * speed);
}

// The second piece's pivot is not driven by OnUpdate, so its position is set directly, and the end
// position must already contain the wanted depth.
Routine PowerPiecesBooster::MoveAndScaleOtherPiece(Vec3 endPos, float endScale, AnimationCurve curve, float duration) {
  const Vec3 start = bee2Pivot->Position();
  const float startScale = bee2Pivot->LocalScale().x;
  co_yield FA::Animate(duration * speed, std::move(curve), [this, start, endPos, startScale, endScale](float t) {
    bee2Pivot->SetPosition(start + (endPos - start) * t);
    bee2Pivot->SetLocalScale(Vec3(1) * (startScale + (endScale - startScale) * Clamp01(t)));
  });
}

// The first call flies the main visual and a later one flies the second. Each is hidden once it
// has landed.
Routine PowerPiecesBooster::PlacePowerPiece(Ref<puzzle::Hex> cell) {
  if (numBee == 0) {
    co_yield MoveAndScaleBooster(cell->Position(), .8f, EaseInOut(), speed);
    visualPivot->SetActive(false);
  } else {
    const Vec3 start = bee2Pivot->Position();
    const float startScale = bee2Pivot->LocalScale().x;
    // The cell may still be moving into its place: its position is read anew on every step.
    co_yield FA::Animate(speed, EaseInOut(), [this, cell, start, startScale](float t) {
      const Vec3 end = cell->Position() + Vec3(0, 0, -10);
      bee2Pivot->SetPosition(start + (end - start) * t);
      bee2Pivot->SetLocalScale(Vec3(1) * (startScale + (.8f - startScale) * Clamp01(t)));
    });
    bee2Pivot->SetActive(false);
  }
  // Raised only after the landing, so the choice above relies on one placement ending before the
  // next begins.
  ++numBee;
}

// The free power piece

void PowerPieceFreeBooster::Describe(TypeBuilder<PowerPieceFreeBooster>& type) { type.Base<BoosterAnimation>(); }

Routine PowerPieceFreeBooster::Animate(Ref<GameView> gameView) {
  Play("idle", true);
  // The figure is passed as it is, and only the word after it goes through the translation.
  co_yield StartSequence(gameView, "1", L::Get("Rocket"), 0, .5f, true);
  co_yield gameView->board->ActivatePowerPiecesBooster(1, [this](Ref<puzzle::Hex> cell) { return PlacePiece(cell); });
  co_yield EndSequence();
}

Routine PowerPieceFreeBooster::PlacePiece(Ref<puzzle::Hex> cell) {
  // The flight has a fixed duration of 1, so IsFast shortens only the title sequence here.
  co_yield MoveAndScaleBooster(cell->Position(), .7f, EaseInOut(), 1);
  visualPivot->SetActive(false);
}

// Radius destroyer

void RadiusDestroyerBooster::Describe(TypeBuilder<RadiusDestroyerBooster>& type) {
  type.Base<BoosterAnimation>()
      .Field("jumpCurve", &RadiusDestroyerBooster::jumpCurve)
      .Field("rig", &RadiusDestroyerBooster::rig);
}

// Lets the player pick a cell before any title is shown. The result is reported once, after
// EndSequence: false when no cell was picked, true after the bite.
Routine RadiusDestroyerBooster::Animate(Ref<GameView> gameView, std::function<void(bool)> didUseBooster) {
  puzzle::GameBoard& board = *gameView->board;
  gameView->SetBoosterMessageText(L::Source("Pick a tile for Pomble to use a Sweet Bite!"));
  const bool tutorialBite = board.Tutorial().IsCurrentTutorialStep(puzzle::TutorialDismissType::UseBoosterBomb);
  gameView->ShowBoosterMessage(StartBoosterType::RadiusDestroyer, true, !tutorialBite, Visibility::InFocus);
  visualPivot->SetActive(false);
  co_yield FH::WaitForFrames(1);
  EnumeratorResult<Ref<puzzle::Hex>> picked;
  co_yield board.WaitForSelectingCellToBomb(picked);
  // Comes before the test of the cell, so the message goes and the board's normal look returns on
  // both ways out.
  gameView->ShowBoosterMessage(StartBoosterType::RadiusDestroyer, false, false, Visibility::Normal);
  const Ref<puzzle::Hex> cell = picked.Value();
  if (!cell) {
    // StartSequence has not run on this path, so the lock is first taken inside EndSequence and
    // released there again.
    co_yield EndSequence();
    if (didUseBooster) didUseBooster(false);
    co_return;
  }
  // The rig stays hidden through the title, although StartSequence shows the pivot and moves it to
  // the centre. It appears only for the leap.
  SetShown(rig, false);
  co_yield StartSequence(gameView, L::Get("Sweet"), L::Get("Bite"), 0, .5f, true);
  SetShown(rig, true);
  const Vec3 target = cell->Position();
  // The leap starts 1000 below the cell and moves straight up: when jumpCurve gives .5, the
  // booster is 500 below it.
  animatedPosition = target - Vec3(0, 1000, 0);
  visualPivot->SetLocalScale(Vec3(.6f));
  Play("sweet_bite", false);
  Sounds().pombleBite.Play();
  // The leap is not waited for: the bite lands while Pomble is still in the air.
  const float startY = animatedPosition.y;
  // Runs in the pool and can outlast this booster, which EndSequence destroys while the 1.5 may
  // still be running. The lambda therefore holds a Ref and tests it on each step.
  FiberCtrl::Pool().Run(FA::Animate(1.5f, jumpCurve, [self = Ref(this), target, startY](float t) {
    if (self) self->animatedPosition = {target.x, startY + (target.y - startY) * Clamp01(t), 0};
  }));
  co_yield FH::Wait(.7f);
  co_yield board.DetonateBomberBee(cell);
  co_yield EndSequence();
  if (didUseBooster) didUseBooster(true);
}

// Extra moves

void ExtraMovesBooster::Describe(TypeBuilder<ExtraMovesBooster>& type) {
  // touchHand may be left empty, so the code below allows for its absence. movesLabel is used
  // without a test and has to be set.
  type.Base<BoosterAnimation>()
      .Field("movesLabel", &ExtraMovesBooster::movesLabel)
      .Field("touchHand", &ExtraMovesBooster::touchHand, MayBeEmpty());
}

// Grows the label from nothing, so labelScale must have been read from the label before this
// starts.
Routine ExtraMovesBooster::ScaleLabelIn(float seconds) {
  const Ref<SceneObject> label(&movesLabel->Owner());
  co_yield FA::ScaleTransform(label, Vec3(0), labelScale, {}, seconds);
}

Routine ExtraMovesBooster::PlayExtraMovesSound() {
  co_yield FH::Wait(.6f);
  Sounds().ExtraMovesBooster.Play();
}

Routine ExtraMovesBooster::Animate(Ref<GameView> gameView, int, bool waitForPlayerInput,
                                   std::function<void(bool)> didUseBooster) {
  puzzle::GameBoard& board = *gameView->board;
  labelScale = movesLabel->Owner().LocalScale();
  visualPivot->SetActive(false);
  co_yield FH::WaitForFrames(1);
  movesLabel->Owner().SetActive(false);
  SetShown(touchHand, false);
  Play("closed", false);
  // Without a prompt the booster counts as accepted and goes straight on to the title.
  bool accepted = true;
  if (waitForPlayerInput) {
    gameView->SetBoosterMessageText(L::Source("Press anywhere to ask Fizzet for help and get 5 extra moves!"));
    const bool tutorialMoves =
        board.Tutorial().IsCurrentTutorialStep(puzzle::TutorialDismissType::UseBoosterExtraMoves);
    gameView->ShowBoosterMessage(StartBoosterType::ExtraMoves, true, !tutorialMoves, Visibility::OutOfFocus);
    Play("closed", true);
    visualPivot->SetActive(true);
    animatedPosition = BelowScreen(*gameView);
    visualPivot->SetLocalScale(Vec3(.1f));
    OnUpdate();
    {
      // Blocks input only while the booster flies in. The lock ends with this scope, before the
      // wait that needs the player's answer.
      ui::InputLock lock;
      co_yield MoveAndScaleBooster(Centre(*gameView), 1, EaseInOut(), .3f);
    }
    SetShown(touchHand, true);
    // Stays false unless the callback says yes, so a wait that ends without an answer counts as
    // declined. The callback may hold this local by reference, because the routine stays suspended
    // here until the wait is over.
    accepted = false;
    co_yield board.WaitForUserAcceptance([this, &accepted](bool yes) {
      accepted = yes;
      if (!yes && touchHand) touchHand->Owner().SetActive(false);
    });
    // A declined booster shrinks to nothing on its way back below the screen, again with input
    // blocked for the flight.
    if (!accepted) {
      ui::InputLock lock;
      co_yield MoveAndScaleBooster(BelowScreen(*gameView), 0, EaseInOut(), .3f);
    }
  } else {
    gameView->SetBoosterMessageText("");
  }
  // Reached with and without a prompt, and before the test of the answer, so the message never
  // stays behind.
  gameView->ShowBoosterMessage(StartBoosterType::ExtraMoves, false, false, Visibility::Normal);
  if (!accepted) {
    co_yield EndSequence();
    if (didUseBooster) didUseBooster(false);
    co_return;
  }
  SetShown(touchHand, false);
  Play("open", false);
  movesLabel->Owner().SetActive(true);
  // On its own fiber, so the label grows while StartSequence runs. The sound below is started in
  // the same way, with its own delay of .6.
  movesLabelFiber.Start(ScaleLabelIn(.5f));
  Queue("open_idle", true);
  soundFiber.Start(PlayExtraMovesSound());
  // After a prompt the booster already stands in the centre, so it is not hidden and flown in a
  // second time.
  co_yield StartSequence(gameView, L::Get("Extra"), L::Get("Moves"), 0, .5f, !waitForPlayerInput);
  co_yield FH::Wait(.7f);
  co_yield AddMoves(gameView);
  co_yield MoveAndScaleBooster(RightOfScreen(*gameView), 1, EaseInOut(), .5f);
  co_yield EndSequence();
  if (didUseBooster) didUseBooster(true);
}

// Gives the moves one by one while the label counts those still to come. With 5 moves it reads +4,
// +3, +2 and +1, and is hidden for the fifth. The counter sounds climb with each move, and from
// the fifth on the last one repeats. With no moves the loop is skipped and only the final wait
// remains.
Routine ExtraMovesBooster::AddMoves(Ref<GameView> gameView) {
  static SoundDefinition platform::SoundDatabase::* const kCounters[] = {
      &platform::SoundDatabase::ExtraMovesCounter1, &platform::SoundDatabase::ExtraMovesCounter2,
      &platform::SoundDatabase::ExtraMovesCounter3, &platform::SoundDatabase::ExtraMovesCounter4,
      &platform::SoundDatabase::ExtraMovesCounter5};
  const int moves = Moves();
  for (int i = 0; i < moves; ++i) {
    Play("one_moves", false);
    if (i < moves - 1) {
      movesLabel->SetText(fmt::format("+{}", moves - 1 - i));
    } else {
      movesLabel->Owner().SetActive(false);
      // Queued behind "one_moves", so the last move's animation finishes before the face changes
      // and stays in its idle loop.
      Queue("cute_face", false);
      Queue("cute_face_idle", true);
    }
    co_yield SpawnAndAddMove(gameView);
    (Sounds().*kCounters[std::min(i, 4)]).Play();
  }
  co_yield FH::Wait(.5f);
}

Routine ExtraMovesBooster::SpawnAndAddMove(Ref<GameView> gameView) {
  const Ref<SceneObject> label(&movesLabel->Owner());
  // A function and not a fixed point, so the counter's position is looked up when it is called. It
  // gives nothing when there is no board.
  const auto movesCounter = [board = puzzle::GameBoard::Instance()]() -> std::optional<Vec3> {
    if (!board) return std::nullopt;
    return board->Host().MovesCounterPosition();
  };
  // Without an effect there is nothing to wait for, and the move is still added below.
  if (const Ref<puzzle::SpawnedEffect> effect =
          puzzle::EffectManager::SpawnAddMove(label->Position(), label->Layer(), movesCounter))
    co_yield effect->WaitUntilFinished();
  // The session gets the move only after the effect has finished, and the score bar is updated
  // after that so that it shows the new count. Without an active bar the move counts all the same.
  ManagerRepository::Get<LevelSession>().AddExtraMoves(1);
  if (const Ref<ScoreBar> bar = gameView->GetActiveScoreBar()) {
    bar->UpdateUI();
    bar->FlashMoves();
  }
}

void ExtraMovesFreeBooster::Describe(TypeBuilder<ExtraMovesFreeBooster>& type) { type.Base<ExtraMovesBooster>(); }

// Has no prompt and reports no result. The title's text is fixed, while the number of moves given
// comes from Moves() through AddMoves.
Routine ExtraMovesFreeBooster::Animate(Ref<GameView> gameView, Ref<ScoreBar>, int) {
  labelScale = movesLabel->Owner().LocalScale();
  Play("open", false);
  FiberCtrl::Pool().Run(ScaleLabelIn(.3f));
  Queue("open_idle", true);
  soundFiber.Start(PlayExtraMovesSound());
  co_yield StartSequence(gameView, L::Get("1 Extra"), L::Get("Move"), 0, .5f, true);
  co_yield FH::Wait(.5f);
  co_yield AddMoves(gameView);
  co_yield MoveAndScaleBooster(RightOfScreen(*gameView), 1, EaseInOut(), .5f);
  co_yield EndSequence();
}

}  // namespace tobrin::level
