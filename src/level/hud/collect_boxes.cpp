/*
 * Shows how many snacks of each requested colour are still to collect, in the in-level row and in
 * the goal's intro. Both build their boxes through the same two helpers and read the counts from
 * the session instead of counting themselves. The row listens for cleared pieces while it is
 * enabled, compares the session's count with the last one it showed, and on a difference starts a
 * burst and a flight. Initialize has to run before those events mean anything, since without boxes
 * there is nothing to compare. The intro likewise needs InitAsObjective before
 * PlayObjectiveAnimation.
 */
#include "level/hud/collect_boxes.h"

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/skeleton/animated_rig.h"
#include "level/hud/collected_objective.h"
#include "level/session/level_session.h"
#include "puzzle/effects/effect_manager.h"
#include "puzzle/game_events.h"
#include "puzzle/level/level.h"
#include "puzzle/pieces/piece.h"
#include "ui/common/shown.h"
#include "ui/layouts/flow_layouts.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"

namespace tobrin::level {

using puzzle::PieceColor;

namespace {

// In front of the board and the bar, so that a flight passes over both.
constexpr Vec3 kFlightDepth{0, 0, -10};

LevelSession& Session() { return ManagerRepository::Get<LevelSession>(); }

// The box of the level's i-th colour, under `parent` and on its layer, with its snack standing still.
Ref<CollectBox> MakeBox(const Template& prefab, const Ref<SceneObject>& parent, size_t i, PieceColor color,
                        Vec3 localPosition) {
  const Ref<SceneObject> object = prefab.Instantiate(parent);
  object->SetLayerRecursively(parent->Layer());
  object->SetLocalPosition(localPosition);
  object->SetLocalScale(Vec3(1));
  object->name = "box" + std::to_string(i);
  const Ref<CollectBox> box = object->GetComponent<CollectBox>();
  box->larva->SetPieceColor(color);
  // The rig is optional, so a larva without one skips this step.
  if (const Ref<AnimatedRig> rig = box->larva->Rig()) {
    rig->State().ClearTracks();
    rig->SetAnimationName("");
  }
  return box;
}

// The colours of a collect level that ask for some, by their place in the level's list.
template <class Each>
void ForEachCollectedColour(const puzzle::Level& level, Each each) {
  // The callback gets the place i in enabledColours, while the amount is looked up by the colour's
  // own value. With enabledColours holding values 3 and 1 and amountPerColor {0, 0, 0, 5}, i = 0
  // reads slot 3 and is reported, and i = 1 reads slot 1 and is skipped. A colour beyond the end
  // of amountPerColor counts as not asked for.
  for (size_t i = 0; i < level.enabledColours.size(); ++i) {
    const auto slot = static_cast<size_t>(level.enabledColours[i]);
    if (slot < level.amountPerColor.size() && level.amountPerColor[slot] > 0) each(i);
  }
}

}  // namespace

void CollectBox::Describe(TypeBuilder<CollectBox>& type) {
  using T = CollectBox;
  type.Base<Component>()
      .FullName("CollectBox")
      .Field("larva", &T::larva)
      .Field("counterBadge", &T::counterBadge)
      .Field("counterLabel", &T::counterLabel)
      .Field("badgeCompleted", &T::badgeCompleted);
}

void CollectBox::ShowRemaining(int remaining) {
  // The two badges exclude each other: 1 shows the counter, 0 and negative numbers show the
  // completed badge. The label's text is written in both cases.
  SetShown(badgeCompleted, remaining < 1);
  SetShown(counterBadge, remaining > 0);
  counterLabel->SetText(std::to_string(remaining));
}

void CollectBoxFrozen::Describe(TypeBuilder<CollectBoxFrozen>& type) {
  using T = CollectBoxFrozen;
  type.Base<Component>()
      .FullName("CollectBoxFrozen")
      .Field("larva", &T::larva)
      .Field("counterBadge", &T::counterBadge)
      .Field("counterLabel", &T::counterLabel)
      .Field("checkMark", &T::checkMark)
      .Field("amount", &T::amount);
}

// Reads the amount field, so a change to it shows only after the next call.
void CollectBoxFrozen::UpdateUI() {
  SetShown(checkMark, amount < 1);
  counterLabel->SetText(std::to_string(amount));
  counterLabel->Owner().SetActive(amount > 0);
  SetShown(counterBadge, amount > 0);
}

void CollectBoxRow::Describe(TypeBuilder<CollectBoxRow>& type) {
  using T = CollectBoxRow;
  // The controller may be empty in the scene data because Initialize supplies one; as long as
  // there is none, the counts still update but no snack flies.
  type.Base<Component>()
      .FullName("CollectBoxRow")
      .Field("boxPrefab", &T::boxPrefab)
      .Field("collectedObjectiveController", &T::collectedObjectiveController, MayBeEmpty());
}

void CollectBoxRow::OnEnable() {
  // The handler captures this, so the subscription is kept in a member and dropped in OnDisable.
  // Events that pass while the row is disabled are caught up by the next update, which reads the
  // session's current count.
  gameEvents = puzzle::GameEventManager::Instance().OnGameEvent.Subscribe(
      [this](const puzzle::GameEvent& event) { HandleGameEvent(event); });
}

void CollectBoxRow::OnDisable() { gameEvents = {}; }

void CollectBoxRow::HandleGameEvent(const puzzle::GameEvent& event) {
  // The type has to be checked before the context is read as ClearedPieceArgs.
  if (event.type != puzzle::GameEventType::ClearedPiece) return;
  UpdateUI(event.context.As<puzzle::ClearedPieceArgs>().piece);
}

void CollectBoxRow::Initialize(const std::shared_ptr<puzzle::Level>& level,
                               Ref<CollectedObjectiveController> controller) {
  // A null level or another goal returns before anything is touched, so the row keeps its active
  // state and its old boxes.
  if (!level || level->goalType != GoalType::CollectPieces) return;
  Owner().SetActive(true);
  // Boxes of an earlier level are destroyed before the map forgets them, which lets Initialize run
  // again for a new level. A box that is already gone is skipped.
  for (const Ref<CollectBox>& box : boxes.Values()) {
    if (box) box->Owner().Destroy();
  }
  boxes.Clear();
  lastValues.Clear();
  collectedObjectiveController = std::move(controller);
  const LevelSession& session = Session();
  const Ref<SceneObject> row(&Owner());
  ForEachCollectedColour(*level, [&](size_t i) {
    const PieceColor color = session.GetPieceColor(static_cast<int>(i));
    const Ref<CollectBox> box = MakeBox(*boxPrefab, row, i, color, Vec3(0));
    const int remaining = session.GetRemainingToCollect(color);
    box->counterLabel->SetText(std::to_string(remaining));
    boxes.Set(color, box);
    // Storing the current count here makes the closing UpdateUI find no difference, so that call
    // just sets the badges.
    lastValues.Set(color, remaining);
  });
  UpdateUI(nullptr);
}

void CollectBoxRow::UpdateUI(const Ref<puzzle::Piece>& piece) {
  const LevelSession& session = Session();
  for (const auto& [color, box] : boxes) {
    const int remaining = session.GetRemainingToCollect(color);
    int& last = lastValues.GetOrAdd(color);
    // With 5 shown and 4 left, a piece causes one burst and one flight, and 4 is remembered. A
    // drop from 5 to 3 between two calls also gives a single flight.
    if (remaining != last) {
      if (piece) {
        puzzle::EffectManager::SpawnBlast(box->Owner().Position(), Owner().Layer(), PieceColor::Unknown,
                                          puzzle::PieceType::Unknown);
      }
      // Remembered even without a piece, so a change taken in by a silent refresh is not animated
      // by a later one.
      last = remaining;
      AnimateBuzzlingToScoreBar(color, piece);
    }
    box->ShowRemaining(remaining);
  }
}

void CollectBoxRow::AnimateBuzzlingToScoreBar(PieceColor color, const Ref<puzzle::Piece>& piece) {
  const Ref<CollectBox>* box = boxes.Find(color);
  // A silent refresh passes no piece and ends here, as does a row without a controller.
  if (!box || !*box || !piece || !collectedObjectiveController) return;
  // Both ends are read now, so the flight does not depend on the piece staying on the board.
  const Vec3 from = piece->Owner().Position() + kFlightDepth;
  const Vec3 to = (*box)->Owner().Position() + kFlightDepth;
  // Runs in the shared pool and not in a fiber of the row; the box shows its new number without
  // waiting for the snack to arrive.
  boot::FiberCtrl::Pool().Run(collectedObjectiveController->AnimateLarvaToScoreBar(color, from, to));
}

// The objective

void GoalCollectLarva::Describe(TypeBuilder<GoalCollectLarva>& type) {
  using T = GoalCollectLarva;
  type.Base<LevelGoalBase>()
      .FullName("GoalCollectLarva")
      .Field("shimmer", &T::shimmer, MayBeEmpty())
      .Field("boxPrefab", &T::boxPrefab)
      .Field("layout", &T::layout);
}

void GoalCollectLarva::InitAsObjective() {
  SetShown(shimmer, false);
  const LevelSession& session = Session();
  const auto& level = session.Level();
  const Ref<SceneObject> parent(&layout->Owner());
  if (level) {
    ForEachCollectedColour(*level, [&](size_t i) {
      const PieceColor color = session.GetPieceColor(static_cast<int>(i));
      const Ref<CollectBox> box = MakeBox(*boxPrefab, parent, i, color, {0, 0, -3});
      box->ShowRemaining(session.GetRemainingToCollect(color));
      // Kept in the order of the level's colours, which is the order in which the intro slides
      // them in.
      buzzlings.push_back(Ref<SceneObject>(&box->Owner()));
    });
  }
  // Off the screen to the right until the intro brings the boxes in.
  Vec3 position = Owner().LocalPosition();
  position.x = static_cast<float>(Screen::Width()) + 500;
  Owner().SetLocalPosition(position);
}

void GoalCollectLarva::PlayObjectiveAnimation() { animFiber.Start(Intro()); }

// The slides run one after another, each .2 s long and followed by a .1 s pause. Three boxes take
// about .9 s after the opening wait of .25 s, and then the shimmer appears.
Routine GoalCollectLarva::Intro() {
  co_yield boot::FiberHelper::Wait(.25f);
  // The layout has placed the boxes by now: each slides from the right edge to its place.
  const float outside = static_cast<float>(Screen::Width()) + 200;
  std::vector<Routine> slides;
  for (const Ref<SceneObject>& box : buzzlings) {
    if (!box) continue;
    // The place has to be read before the box is moved out, as nothing else remembers it.
    const Vec3 destination = box->LocalPosition();
    box->SetLocalPosition({outside, destination.y, destination.z});
    box->SetActive(true);
    slides.push_back(
        boot::FiberAnimation::MoveLocalTransform(box, {outside, destination.y, destination.z}, destination, {}, .2f));
    slides.push_back(boot::FiberHelper::Wait(.1f));
  }
  // The goal itself returns from off the screen only now, when the boxes are already outside;
  // earlier, they would show at their final places before sliding in.
  Owner().SetLocalPosition({0, 0, -1});
  for (Routine& slide : slides) co_yield std::move(slide);
  SetShown(shimmer, true);
}

}  // namespace tobrin::level
