/*
 * Builds the stage above the board for a level and passes the board's events on to the scene of
 * the level's goal. Initialize has to run first: it stores the theater's instance and the session,
 * and the scenes reach Tobrin, the session and the level through that instance. An enabled scene
 * then receives events through its own subscription, and HandleGameEvent turns them into virtual
 * calls with their numbers worked out. The two first-level routines do something only when
 * Initialize made a basket. TheaterPositioner works apart from all this, from the screen's aspect
 * ratio.
 */
#include "level/theater/gameplay_theater.h"

#include "boot/fibers/fiber_helper.h"
#include "level/theater/theater_scenes.h"
#include "platform/database/database.h"
#include "puzzle/pieces/hex.h"
#include "puzzle/pieces/piece.h"
#include "views/manager/ui_view_manager.h"
#include "views/rigs/rig_extensions.h"

namespace tobrin::level {

using puzzle::GameEvent;
using puzzle::GameEventType;
using puzzle::PieceColor;

namespace {
// The slot behind Instance(): empty until the first Initialize, and overwritten by each later one.
Ref<GameplayTheater>& CurrentTheater() {
  static Ref<GameplayTheater> instance;
  return instance;
}
}  // namespace

void GameplayTheater::Describe(TypeBuilder<GameplayTheater>& type) {
  type.Base<Component>()
      .Field("piecesSpawnPosition", &GameplayTheater::piecesSpawnPosition)
      .Field("tobrin", &GameplayTheater::tobrin)
      .Field("scenesPivot", &GameplayTheater::scenesPivot)
      .Field("scenes", &GameplayTheater::scenes)
      .Field("basket", &GameplayTheater::basket)
      .Field("basketPivot", &GameplayTheater::basketPivot)
      .Field("collectPivot", &GameplayTheater::collectPivot);
}

Ref<GameplayTheater> GameplayTheater::Instance() { return CurrentTheater(); }

std::shared_ptr<const puzzle::Level> GameplayTheater::Level() const { return session ? session->Level() : nullptr; }

void GameplayTheater::Initialize(std::shared_ptr<ITheaterSession> levelSession) {
  // Set before a scene is created, because a scene's own Initialize may read the level and Tobrin
  // through Instance().
  CurrentTheater() = this;
  session = std::move(levelSession);
  const std::shared_ptr<const puzzle::Level> level = Level();
  // Without a level the goal counts as Points; HandleGameEvent falls back in the same way.
  const GoalType goalType = level ? level->goalType : GoalType::Points;

  // A view taken again from its pool brings the scene of its last level: that one goes, so that one scene listens.
  if (currentScene) currentScene->Owner().Destroy();
  if (basketInstance) basketInstance->Owner().Destroy();
  // Cleared here because the loop below may find no match, and the later null checks must then see
  // an empty scene, not a destroyed one.
  currentScene = nullptr;
  basketInstance = nullptr;

  for (const std::shared_ptr<Template>& candidate : scenes) {
    // Read from the template itself, so its goal is known before anything is copied. The first
    // match wins; further templates for the same goal are ignored.
    const Ref<GameplayTheaterScene> prototype = candidate->GetComponent<GameplayTheaterScene>();
    if (!prototype || prototype->GetGoalType() != goalType) continue;
    const Ref<SceneObject> copy = candidate->Instantiate(scenesPivot);
    copy->SetLocalPosition({0, 0, 0});
    currentScene = copy->GetComponent<GameplayTheaterScene>();
    break;
  }
  if (currentScene) currentScene->Initialize();
  // Drops the goal rig of the previous level and leaves Tobrin on his normal rig.
  tobrin->SetTobrinRig(goalType);

  if (basket && session && session->IsFirstTimeExperienceRunning()) {
    const Ref<SceneObject> copy = basket->Instantiate(basketPivot);
    copy->SetLocalPosition({0, 0, 0});
    basketInstance = copy->GetComponent<AnimatedRig>();
  }
}

void GameplayTheater::OnObjectiveSlideInShown(GoalType goalType) { tobrin->PlayBannerIntro(goalType); }

void GameplayTheater::OnObjectiveSlideInHidden(GoalType goalType) { tobrin->PlayBannerOut(goalType); }

Ref<SceneObject> GameplayTheater::CollectPivot() const {
  // The cast below rests on the goal type alone: a scene that answers RemoveWaffles must be a
  // SpecialTilesTheaterScene, or the cast is undefined behaviour.
  if (currentScene && currentScene->GetGoalType() == GoalType::RemoveWaffles) {
    return static_cast<SpecialTilesTheaterScene&>(*currentScene).CollectWafflePivot();
  }
  return collectPivot;
}

Routine GameplayTheater::FirstLevelStartAnimation() {
  if (!basketInstance) co_return;
  views::RigExtensions::PlayAnimation(*basketInstance, 0, "basket_open", false);
  tobrin->PlayOpenBasket();
  // The hit sound comes 1.1 seconds after both animations were asked for.
  co_yield FiberHelper::Wait(1.1f);
  Database::Sounds().basketTobrinHit.Play();
}

// Lasts .2 + 2.5 = 2.7 seconds and one more frame, which a caller that runs it to its end has to
// allow for. Without a basket it ends at once.
Routine GameplayTheater::FirstLevelEndAnimation() {
  if (!basketInstance) co_return;
  views::RigExtensions::PlayAnimation(*basketInstance, 0, "pipwick", false);
  tobrin->PlayReactBasket();
  if (currentScene && currentScene->SceneActor()) currentScene->SceneActor()->PlayReactBasket();
  co_yield FiberHelper::Wait(.2f);
  Database::Sounds().pipwickTakesBasket.Play();
  co_yield FiberHelper::Wait(2.5f);
  co_yield FiberHelper::WaitForFrames(1);
}

// The scenes

void GameplayTheaterScene::Describe(TypeBuilder<GameplayTheaterScene>& type) {
  type.Base<Component>().Field("Actor", &GameplayTheaterScene::Actor, MayBeEmpty{});
}

TobrinActor& GameplayTheaterScene::Tobrin() const { return GameplayTheater::Instance()->Tobrin(); }

// Initialize accepts a null session, so this throws instead of handing out a reference to nothing.
// The theater itself must already have been initialised.
ITheaterSession& GameplayTheaterScene::Session() const {
  const std::shared_ptr<ITheaterSession>& session = GameplayTheater::Instance()->Session();
  if (!session) throw NullError("The stage has no level session.");
  return *session;
}

std::shared_ptr<const puzzle::Level> GameplayTheaterScene::Level() const {
  return GameplayTheater::Instance()->Level();
}

void GameplayTheaterScene::OnEnable() {
  // The handler captures `this`, so the subscription must not outlive the scene's enabled time;
  // OnDisable cancels it.
  subscription = puzzle::GameEventManager::Instance().OnGameEvent.Subscribe(
      [this](const GameEvent& event) { HandleGameEvent(event); });
}

void GameplayTheaterScene::OnDisable() { subscription.Cancel(); }

// Gives the actor back the permission that a goal reaction took away during the turn. On a
// drop-piece level the actor is Tobrin himself, so this lifts the block set when a piece was
// collected.
void GameplayTheaterScene::OnTurnResolved(int) {
  if (Actor) Actor->IsChainAnimationAllowed = true;
}

void GameplayTheaterScene::OnAfterMathStarted() {
  if (Actor) Actor->PlayNomwick();
}

void GameplayTheaterScene::OnDraggedChain(int piecesOnChain) {
  if (Actor) Actor->PlayDraggedChain(piecesOnChain);
}

void GameplayTheaterScene::OnClearedPiece(const Ref<puzzle::Piece>&, int, PieceColor) {}
void GameplayTheaterScene::OnPieceHit(const Ref<puzzle::Piece>&) {}
void GameplayTheaterScene::OnRemovedWaffle(int) {}

void GameplayTheaterScene::HandleGameEvent(const GameEvent& event) {
  // Comes before Session(), which throws when there is no session; an inactive scene therefore
  // never gets that far.
  if (!Owner().IsActiveInHierarchy()) return;
  ITheaterSession& session = Session();
  // Worked out only for the events that need it: with a goal of 20 and a progress of 15 it gives
  // 5.
  const auto remainingOfGoal = [&] { return session.GoalAmount() - session.GoalProgress(); };
  switch (event.type) {
    case GameEventType::TurnResolved: return OnTurnResolved(session.MovesLeft());
    case GameEventType::LevelComplete: return OnLevelCompleted();
    case GameEventType::LevelFailed: return OnLevelFailed();
    case GameEventType::RemovedWaffle: return OnRemovedWaffle(remainingOfGoal());
    case GameEventType::StartAfterMath: return OnAfterMathStarted();
    case GameEventType::SlapJumperMonster: return OnSlappedJumperMonster();
    case GameEventType::RemovedJumperMonster: return OnRemovedJumperMonster();
    case GameEventType::JumperMonsterMoved: return OnJumperMonsterMoved();
    case GameEventType::ClearedPiece: {
      const auto cleared = event.context.TryAs<puzzle::ClearedPieceArgs>();
      // Covers both a context of another type and an event whose piece is empty; the handlers use
      // the piece without a check.
      if (!cleared || !cleared->piece) return;
      const PieceColor color = cleared->piece->GetPieceColor();
      const std::shared_ptr<const puzzle::Level> level = Level();
      const GoalType goal = level ? level->goalType : GoalType::Points;
      // Here `remaining` counts the one colour, and the colour goes along. A piece of unknown
      // colour falls through and arrives with 0 and Unknown.
      if (goal == GoalType::CollectPieces && color != PieceColor::Unknown) {
        return OnClearedPiece(cleared->piece, session.GetRemainingToCollect(color), color);
      }
      // For these two goals `remaining` is what the whole goal still lacks; for the others, such
      // as Points, it is 0.
      const bool countsGoal = goal == GoalType::CollectDropPieces || goal == GoalType::RemoveJumperMonsters;
      return OnClearedPiece(cleared->piece, countsGoal ? remainingOfGoal() : 0, PieceColor::Unknown);
    }
    case GameEventType::DraggedChain: {
      const auto chain = event.context.TryAs<puzzle::Cells>();
      if (!chain) return;
      return OnDraggedChain(static_cast<int>(chain->size()));
    }
    case GameEventType::HitPiece: {
      const auto piece = event.context.TryAs<Ref<puzzle::Piece>>();
      // Two checks: the first for a context of another type, the second for an empty reference
      // inside it.
      if (!piece || !*piece) return;
      return OnPieceHit(*piece);
    }
    default: return;
  }
}

// The positioner

void TheaterPositioner::Describe(TypeBuilder<TheaterPositioner>& type) {
  type.Base<Component>()
      .Field("foregroundTransform", &TheaterPositioner::foregroundTransform)
      .Field("parentTransform", &TheaterPositioner::parentTransform)
      .Field("baseAspectRatio", &TheaterPositioner::baseAspectRatio);
}

void TheaterPositioner::AdjustSizeAndPosition() {
  if (!views::UIViewManager::HasInstance()) return;
  AdjustSizeAndPosition(views::UIViewManager::Instance().CurrentAspectRatio());
}

// Stores the values once, as later the transforms may already be stretched. Each adjustment calls
// it again, in case the transforms were not yet set at creation.
void TheaterPositioner::RememberAuthored() {
  if (authored || !parentTransform || !foregroundTransform) return;
  authored = Authored{parentTransform->LocalScale(), foregroundTransform->LocalPosition()};
}

void TheaterPositioner::AdjustSizeAndPosition(float aspectRatio) {
  actualAspectRatio = aspectRatio;
  RememberAuthored();
  // Landscape leaves the stage as it is, and a base of zero or less would spoil the division
  // below.
  if (aspectRatio < 1 || baseAspectRatio <= 0) return;
  if (aspectRatio <= baseAspectRatio) {
    // A turn from a taller screen, or from landscape, would otherwise leave the stage grown or shrunk.
    parentTransform->SetLocalScale(authored->scale);
    foregroundTransform->SetLocalPosition(authored->foreground);
    return;
  }
  // How many percent taller than the base the screen is. For 2.0 on a base of 1.5 that is 33.3, so
  // the scale is 1 + 33.3 / 110 = 1.30 and the foreground's y is 3.17238 * 33.3 - 150 = -44.3.
  const float difference = aspectRatio * 100 / baseAspectRatio - 100;
  aspectRatioDiferencePercentage = difference;
  const float scale = 1 + difference / 110;
  parentTransform->SetLocalScale({scale, scale, 1});
  // An absolute position that does not build on the authored one: just above the base ratio y
  // starts near -150.
  foregroundTransform->SetLocalPosition({0, kAspectRatioConstant * difference - 150, 1});
}

}  // namespace tobrin::level
