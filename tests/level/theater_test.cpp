/*
 * Drives the theater without its template: the fixture builds a stage with Tobrin and a fake
 * session on it, and the tests add the friends and scenes that they need. Events emitted on the
 * event manager end in the scenes placed under the stage, which answer by playing animations or by
 * switching child objects on and off. The session is shared by the test and the theater, so a test
 * changes the level, the points or the progress first and emits the event that makes use of them
 * afterwards. Many reactions take time, so the checks wait or step frames before they read an
 * animation's name.
 */
#include "engine/assets/resources.h"
#include "fixtures/engine/frame_fixture.h"
#include "level/theater/theater_scenes.h"
#include "level/theater_fakes.h"
#include "level/types.h"
#include "puzzle/pieces/hex.h"
#include "puzzle/pieces/piece.h"
#include "puzzle/types.h"
#include "views/types.h"

namespace tobrin::level {
namespace {

using puzzle::GameEventType;
using puzzle::PieceColor;
using puzzle::PieceType;

// Writes down what reaches a scene.
class RecordingScene final : public GameplayTheaterScene {
 public:
  static void Describe(TypeBuilder<RecordingScene>& type) { type.Base<GameplayTheaterScene>(); }

  GoalType GetGoalType() const override { return GoalType::CollectPieces; }
  void OnClearedPiece(const Ref<puzzle::Piece>&, int remaining, PieceColor color) override {
    cleared.emplace_back(remaining, color);
  }
  void OnDraggedChain(int piecesOnChain) override { chains.push_back(piecesOnChain); }
  void OnLevelCompleted() override { ++completed; }

  // One entry for each call, with the remaining amount first, so a missed or doubled event shows
  // in the length as well as in the values.
  std::vector<std::pair<int, PieceColor>> cleared;
  std::vector<int> chains;
  int completed = 0;
};

// The members are made in the order of their declaration before the constructor's body runs, so
// the event manager is there before the theater is added to the stage. The body then gives the
// theater its actor and its pivots, and calls Initialize last, when all of them are set.
class Theater : public FrameTest {
 protected:
  Theater() {
    // As a template makes it: the fields are set before the actor wakes.
    const Ref<SceneObject> tobrinObject = SceneObject::CreateInactive("Tobrin", stage);
    tobrin = tobrinObject->AddComponent<TobrinActor>();
    // The rig sits on a child object of its own, and CharacterRig must point to it by the time
    // SetActive wakes the actor.
    tobrin->CharacterRig = SceneObject::Create("Rig", tobrinObject)
                               ->AddComponent<AnimatedRig>(Resources::Require<RigAsset>("Cast/Tobrin"));
    tobrinObject->SetActive(true);
    theater->tobrin = tobrin;
    theater->scenesPivot = stage;
    theater->collectPivot = stage;
    theater->Initialize(session);
  }

  // Builds a friend in the same order as the constructor builds Tobrin: an inactive object, the
  // actor, the rig on a child, and only then awake. The rig's asset has to suit the actor's type,
  // as "Cast/Drummet" does for DrummetActor.
  template <class Actor>
  Ref<Actor> AddFriend(std::string_view rig) {
    const Ref<SceneObject> object = SceneObject::CreateInactive("Friend", stage);
    const Ref<Actor> actor = object->AddComponent<Actor>();
    actor->CharacterRig =
        SceneObject::Create("Rig", object)->AddComponent<AnimatedRig>(Resources::Require<RigAsset>(rig));
    object->SetActive(true);
    return actor;
  }

  // The piece has no parent and lies on no board: its type and colour are all that these tests
  // give it.
  Ref<puzzle::Piece> MakePiece(PieceType type, PieceColor color) {
    const Ref<puzzle::Piece> piece = SceneObject::Create("Piece")->AddComponent<puzzle::Piece>();
    piece->Type = type;
    piece->SetPieceColor(color);
    return piece;
  }

  // Goes through the event manager and not straight to a scene, so the theater's own handling is
  // tested along with it.
  void Clear(const Ref<puzzle::Piece>& piece) {
    events->Emit(GameEventType::ClearedPiece, Any(puzzle::ClearedPieceArgs{.piece = piece}));
  }
  // The number of cells is what counts: Chain(4) arrives at a scene as OnDraggedChain(4).
  void Chain(int cells) { events->Emit(GameEventType::DraggedChain, Any(puzzle::Cells(static_cast<size_t>(cells)))); }

  std::shared_ptr<puzzle::GameEventManager> events = puzzle::GameEventManager::CreateInstance();
  std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();
  Ref<SceneObject> stage = SceneObject::Create("Stage");
  Ref<GameplayTheater> theater = stage->AddComponent<GameplayTheater>();
  Ref<TobrinActor> tobrin;
};

// The ratio is height by width. Up to baseAspectRatio nothing is stretched; at 2, against a base
// of 1.5, the parent grows to 1.30303 and the foreground moves to a y of -44.254 to go with it.
TEST_F(Theater, TheStageStretchesOnlyOnScreensTallerThanItsOwn) {
  const Ref<TheaterPositioner> positioner = stage->AddComponent<TheaterPositioner>();
  positioner->parentTransform = SceneObject::Create("Root", stage);
  positioner->foregroundTransform = SceneObject::Create("Foreground", stage);
  positioner->baseAspectRatio = 1.5f;
  // The stage's own ratio is the border and still counts as not taller; .5625 is a landscape
  // screen, and 1.2 an upright one that is shorter than the stage.
  for (const float ratio : {1.5f, .5625f, 1.2f}) {
    positioner->AdjustSizeAndPosition(ratio);
    EXPECT_EQ(positioner->parentTransform->LocalScale(), Vec3(1));
    EXPECT_EQ(positioner->foregroundTransform->LocalPosition(), Vec3(0));
  }
  positioner->AdjustSizeAndPosition(2);
  EXPECT_NEAR(positioner->parentTransform->LocalScale().x, 1.30303f, 1e-4f);
  EXPECT_NEAR(positioner->foregroundTransform->LocalPosition().y, -44.254f, 1e-2f);
  // A turn to landscape keeps what the portrait screen set.
  positioner->AdjustSizeAndPosition(.5625f);
  EXPECT_NEAR(positioner->parentTransform->LocalScale().y, 1.30303f, 1e-4f);
  // An upright screen no taller than the stage's own, after a taller one or after landscape, has the stage as it was
  // made, whatever the landscape layout did to it.
  positioner->parentTransform->SetLocalScale({.95f, .95f, 1});
  // The scale of .95 set above is neither 1 nor the earlier 1.30303, so this call passes only if
  // it writes 1 outright and does not just undo its own stretch.
  positioner->AdjustSizeAndPosition(1.2f);
  EXPECT_EQ(positioner->parentTransform->LocalScale(), Vec3(1));
  EXPECT_EQ(positioner->foregroundTransform->LocalPosition(), Vec3(0));
}

// PlayDraggedChain only announces a reaction. Whether it plays is settled when the delay runs out:
// the actor must be in idle at that moment and IsChainAnimationAllowed must be true.
TEST_F(Theater, AFriendReactsToTheLengthOfAChainAfterItsDelayAndOnlyFromIdle) {
  const Ref<DrummetActor> drummet = AddFriend<DrummetActor>("Cast/Drummet");
  Step();
  EXPECT_EQ(drummet->CurrentAnimationName(), "idle");

  struct Case {
    int cells;
    const char* reaction;
  };
  // Six and seven cells are the two sides of the border between the short and the long reaction.
  for (const Case& move : {Case{6, "short_line"}, Case{7, "long_line"}}) {
    drummet->PlayIdle();
    drummet->PlayDraggedChain(move.cells);
    // Read with no frame in between: the chain alone must not change the animation yet.
    EXPECT_EQ(drummet->CurrentAnimationName(), "idle");
    Wait(.3);
    EXPECT_EQ(drummet->CurrentAnimationName(), move.reaction);
    // The next case needs the actor back in idle, or its reaction would be dropped.
    ASSERT_TRUE(StepUntil([&] { return drummet->InIdleAnimation(); }, 10));
  }

  // Of two chains within the delay only the later one plays.
  drummet->PlayDraggedChain(7);
  // Shorter than the delay, so the reaction to seven cells is still pending when the chain of
  // three comes and takes its place.
  Wait(.1);
  drummet->PlayDraggedChain(3);
  Wait(.3);
  EXPECT_EQ(drummet->CurrentAnimationName(), "short_line");
  ASSERT_TRUE(StepUntil([&] { return drummet->InIdleAnimation(); }, 10));

  // Out of idle, or held back by its scene, when the delay runs out: nothing.
  drummet->PlayDraggedChain(3);
  // The ice starts at once and takes the actor out of idle while the delay is running, so the
  // pending reaction finds no idle to start from.
  drummet->PlayIce();
  Wait(.3);
  EXPECT_EQ(drummet->CurrentAnimationName(), "ice");
  ASSERT_TRUE(StepUntil([&] { return drummet->InIdleAnimation(); }, 10));
  drummet->PlayDraggedChain(3);
  // Set after the chain has been announced, which shows that the flag is read at the end of the
  // delay and not only at its start.
  drummet->IsChainAnimationAllowed = false;
  Wait(.3);
  EXPECT_TRUE(drummet->InIdleAnimation());

  // The aftermath loop is for good.
  drummet->PlayNomwick();
  Wait(5);
  EXPECT_EQ(drummet->CurrentAnimationName(), "nomwick");
}

// The goal rig is a second rig that shows in place of the normal one. The banner goes from its
// start into an idle loop by itself and stays there until PlayBannerOut plays the transition,
// after which the normal rig is back in its idle.
TEST_F(Theater, TobrinWearsTheGoalRigForTheBannerAndHisReactions) {
  const Ref<AnimatedRig> goalRig = SceneObject::Create("Goal", tobrin->Owner())
                                       ->AddComponent<AnimatedRig>(Resources::Require<RigAsset>("Cast/TobrinGoals"));
  tobrin->SetGoalRig(goalRig);
  Step();
  EXPECT_EQ(tobrin->CurrentAnimationName(), "Idle");
  EXPECT_FALSE(tobrin->ShowsGoalRig());

  tobrin->PlayBannerIntro(GoalType::Points);
  EXPECT_TRUE(tobrin->ShowsGoalRig());
  EXPECT_EQ(goalRig->AnimationName(), "Objetive_Banner_Start_Points");
  ASSERT_TRUE(StepUntil([&] { return goalRig->AnimationName() == "Objetive_Banner_Idle_Points"; }, 10));
  // Needed to end the banner: its idle loop has no end of its own here, and the goal rig would
  // stay on show.
  tobrin->PlayBannerOut(GoalType::Points);
  EXPECT_EQ(goalRig->AnimationName(), "Objetive_Banner_Transition_Points");
  ASSERT_TRUE(StepUntil([&] { return tobrin->InIdleAnimation(); }, 10));
  EXPECT_FALSE(tobrin->ShowsGoalRig());

  // A goal without a banner, or a reaction for another goal: the normal rig, and its idle.
  tobrin->PlayBannerOut(GoalType::Gate);
  EXPECT_TRUE(tobrin->InIdleAnimation());
  tobrin->PlayGoalAchieved();
  EXPECT_FALSE(tobrin->ShowsGoalRig());

  tobrin->PlayDraggedChain(7);
  // Unlike a friend, Tobrin reacts within the call, with no delay: the name is read before another
  // frame runs.
  EXPECT_EQ(tobrin->CurrentAnimationName(), "Long_Line");
  ASSERT_TRUE(StepUntil([&] { return tobrin->InIdleAnimation(); }, 10));
  tobrin->IsChainAnimationAllowed = false;
  // With no delay to wait for, the flag has to be down before the call.
  tobrin->PlayDraggedChain(3);
  EXPECT_TRUE(tobrin->InIdleAnimation());
}

// What is told depends on the goal. For CollectPieces it is the amount left of the piece's own
// colour, 4 for red, together with that colour. For drop pieces and jumper monsters it is the goal
// less the progress, 12 - 5 = 7, with no colour. A points goal, or a piece of unknown colour,
// gives 0.
TEST_F(Theater, ClearedPiecesReachTheSceneWithWhatRemainsOfTheirGoal) {
  const Ref<RecordingScene> scene = SceneObject::Create("Scene", stage)->AddComponent<RecordingScene>();
  const Ref<puzzle::Piece> red = MakePiece(PieceType::Normal, PieceColor::Red);
  const Ref<puzzle::Piece> unknown = MakePiece(PieceType::Normal, PieceColor::Unknown);
  session->level->goalAmount = 12;
  session->progress = 5;

  struct Case {
    GoalType goal;
    Ref<puzzle::Piece> piece;
    std::pair<int, PieceColor> reaches;
  };
  for (const Case& move : {Case{GoalType::CollectPieces, red, {4, PieceColor::Red}},
                           Case{GoalType::CollectPieces, unknown, {0, PieceColor::Unknown}},
                           Case{GoalType::CollectDropPieces, red, {7, PieceColor::Unknown}},
                           Case{GoalType::RemoveJumperMonsters, red, {7, PieceColor::Unknown}},
                           Case{GoalType::Points, red, {0, PieceColor::Unknown}}}) {
    session->level->goalType = move.goal;
    // Emptied for each case, so that ElementsAre also proves that one cleared piece makes one call
    // and no more.
    scene->cleared.clear();
    Clear(move.piece);
    EXPECT_THAT(scene->cleared, testing::ElementsAre(move.reaches));
  }

  // Events without their context, and events while the stage is hidden, change nothing.
  scene->cleared.clear();
  // These two have no piece or cells to read. The lists show it below: cleared stays empty, and
  // chains holds only the 4 of the full event that follows.
  events->Emit(GameEventType::ClearedPiece);
  events->Emit(GameEventType::DraggedChain);
  events->Emit(GameEventType::HitPiece, Any(5));
  Chain(4);
  stage->SetActive(false);
  events->Emit(GameEventType::LevelComplete);
  Chain(9);
  // The lists are read after the stage is back, so what was emitted meanwhile has been dropped and
  // not put off until now.
  stage->SetActive(true);
  EXPECT_TRUE(scene->cleared.empty());
  EXPECT_THAT(scene->chains, testing::ElementsAre(4));
  EXPECT_EQ(scene->completed, 0);
}

// A chain event closes a move: what the move slapped, cleared or removed is emitted before it, and
// the checks come after it. Two obstacles cleared in one move cost one ring, 2 - 1 = 1, and the
// slap of the same move does not get its hit animation.
TEST_F(Theater, OneMoveTakesOffAtMostOneOnionRingAndItOutranksTheMonsterHit) {
  session->level->goalType = GoalType::RemoveJumperMonsters;
  const Ref<SceneObject> sceneObject = SceneObject::Create("Scene", stage);
  const Ref<JumperMonsterTheaterScene> scene = sceneObject->AddComponent<JumperMonsterTheaterScene>();
  scene->pizza = SceneObject::Create("Pizza", sceneObject);
  scene->onions = SceneObject::Create("Onions", sceneObject);
  // The children of onions are the rings, so this scene starts with two.
  for (int ring = 0; ring < 2; ++ring) SceneObject::Create("Ring", scene->onions);
  scene->Actor = AddFriend<PipwickActor>("Cast/Pipwick");
  scene->Initialize();
  Step();

  events->Emit(GameEventType::SlapJumperMonster);
  Clear(MakePiece(PieceType::JumperMonsterObstacle, PieceColor::Unknown));
  Clear(MakePiece(PieceType::JumperMonsterObstacle, PieceColor::Unknown));
  Chain(5);
  EXPECT_EQ(scene->RingsLeft(), 1);
  EXPECT_NE(scene->Actor->CurrentAnimationName(), "pipwick_onion_hit");
  // The count is right at once, but the ring's object is looked at only after this wait, by when
  // it has been switched off.
  Wait(.6);
  EXPECT_EQ(std::ranges::count_if(scene->onions->ChildRefs(), [](auto& ring) { return ring->IsActiveSelf(); }), 1);

  // With rings left, a removed monster is no win yet; with none it is.
  events->Emit(GameEventType::RemovedJumperMonster);
  Chain(3);
  EXPECT_NE(scene->Actor->CurrentAnimationName(), "pipwick_onion_win");
  // A move of its own takes the last ring, 1 - 1 = 0. Only the monster removed in the move after
  // that brings the win.
  Clear(MakePiece(PieceType::JumperMonsterObstacle, PieceColor::Unknown));
  Chain(3);
  events->Emit(GameEventType::RemovedJumperMonster);
  Chain(3);
  EXPECT_EQ(scene->RingsLeft(), 0);
  EXPECT_EQ(scene->Actor->CurrentAnimationName(), "pipwick_onion_win");
}

// The goal is shared out evenly over the layers, 10000 / 8 = 1250 points each, and a layer shows
// for each full share: 2000 points give one layer and 5100 give four, since 4 * 1250 = 5000.
TEST_F(Theater, ThePointsSandwichGrowsByShareOfTheGoal) {
  session->level->goalAmount = 10000;
  const Ref<SceneObject> sceneObject = SceneObject::Create("Scene", stage);
  const Ref<PointsTheaterScene> scene = sceneObject->AddComponent<PointsTheaterScene>();
  scene->sandwich = SceneObject::Create("Sandwich", sceneObject);
  for (int i = 0; i < 8; ++i) SceneObject::Create("Layer", scene->sandwich)->SetLocalPosition({0, 10.f * i, 0});
  // The share comes from the goal and the number of layers, so both are in place before this call.
  scene->Initialize();
  EXPECT_EQ(scene->PointsPerStep(), 1250);
  const auto shown = [&] {
    return std::ranges::count_if(scene->sandwich->ChildRefs(), [](auto& layer) { return layer->IsActiveSelf(); });
  };
  EXPECT_EQ(shown(), 0);

  // New points show nothing by themselves: the chain event that follows makes the scene look at
  // them.
  session->points = 2000;
  Chain(3);
  EXPECT_EQ(shown(), 1);
  session->points = 5100;
  Chain(3);
  EXPECT_EQ(shown(), 4);
  // The next move cuts the drops short: they land at once.
  Chain(3);
  // Layer i was made at a height of 10 * i, so the four that have landed are back at 0, 10, 20 and
  // 30.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(scene->sandwich->Child(i).LocalPosition().y, 10.f * i);

  // A goal smaller than the sandwich gives every layer at the first chain.
  session->level->goalAmount = 5;
  const Ref<PointsTheaterScene> small = SceneObject::Create("Small", stage)->AddComponent<PointsTheaterScene>();
  small->sandwich = SceneObject::Create("Sandwich", small->Owner());
  for (int i = 0; i < 8; ++i) SceneObject::Create("Layer", small->sandwich);
  small->Initialize();
  // Five points over eight layers leave less than one point for each, so even no points at all are
  // enough for the whole sandwich.
  session->points = 0;
  Chain(3);
  EXPECT_EQ(std::ranges::count_if(small->sandwich->ChildRefs(), [](auto& layer) { return layer->IsActiveSelf(); }), 8);
}

// The session's firstTime decides whether there is a basket. With it, the intro ends between 1 and
// 1.2 seconds and the outro between 2.6 and 2.8; each moves the basket and Tobrin together.
TEST_F(Theater, ANewPlayersFirstLevelOpensWithTheBasketAndEndsWithItsTaking) {
  // The basket comes from a real template, so the types are registered ahead of the Require below.
  TypeRegistry& types = TypeRegistry::Global();
  views::RegisterViewsTypes(types);
  types.BeginModule(TypeRegistry::kMainModule);
  puzzle::RegisterPuzzleTypes(types);
  RegisterLevelTypes(types);
  theater->basket = Resources::Require<Template>("Theater/Basket");
  theater->basketPivot = stage;
  // A returning player's level has no basket, and its intro and outro end at once.
  EXPECT_FALSE(theater->BasketInstance());
  // Making the Fiber already runs the routine up to its first wait, so one with nothing to do is
  // over by the next line.
  Fiber none(theater->FirstLevelStartAnimation());
  EXPECT_TRUE(none.IsTerminated());

  session->firstTime = true;
  // The fixture's own Initialize ran before the basket's template and firstTime were set, so a
  // second call is needed to make the basket.
  theater->Initialize(session);
  const Ref<AnimatedRig> basket = theater->BasketInstance();
  ASSERT_TRUE(basket);
  Fiber intro(theater->FirstLevelStartAnimation());
  EXPECT_EQ(basket->AnimationName(), "basket_open");
  EXPECT_EQ(tobrin->CharacterRig->AnimationName(), "FTUE_Punch");
  Wait(1);
  EXPECT_FALSE(intro.IsTerminated());
  Wait(.2);
  EXPECT_TRUE(intro.IsTerminated());

  Fiber outro(theater->FirstLevelEndAnimation());
  EXPECT_EQ(basket->AnimationName(), "pipwick");
  EXPECT_EQ(tobrin->CharacterRig->AnimationName(), "FTUE_Reacts_Pipwick");
  Wait(2.6);
  EXPECT_FALSE(outro.IsTerminated());
  Wait(.2);
  EXPECT_TRUE(outro.IsTerminated());
  // Tobrin does not go back to his idle after the outro.
  EXPECT_NE(tobrin->CharacterRig->AnimationName(), "Idle");
}

}  // namespace
}  // namespace tobrin::level
