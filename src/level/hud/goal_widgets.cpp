/*
 * Drives the goal display in its two roles, the objective presented at level start and the goal
 * kept current in the top bar. OnCreate hides both roots, and the Init call for the wanted role
 * shows its own. Amounts and progress are read from the LevelSession whenever they are needed, so
 * a widget holds no copy that could go stale. Intro and progress pulse share animFiber, and a
 * pulse starts only when that fiber is idle.
 */
#include "level/hud/goal_widgets.h"

#include <algorithm>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "engine/assets/resources.h"
#include "engine/effects/particle_system.h"
#include "engine/scene/scene_object.h"
#include "level/session/level_session.h"
#include "platform/database/curves_database.h"
#include "platform/database/database.h"
#include "puzzle/databases/goals_database.h"
#include "puzzle/level/level.h"
#include "ui/common/shown.h"
#include "ui/controls/indicators.h"
#include "ui/elements/ui_element.h"
#include "ui/sprites/sprite_variants.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"

namespace tobrin::level {

namespace FA = boot::FiberAnimation;
namespace FH = boot::FiberHelper;

namespace {

// With a target of 1,500 points, 750 points put the bar at 0.45, and 1,500 or more at 0.9.
constexpr float kReachedBarProgress = 0.9f;

// Hides through alpha alone: red, green and blue stay, and the objects remain active, so
// GrowAndBrighten can fade the same entries in again. Empty references are skipped.
void HideAndClear(auto& entries) {
  for (const auto& entry : entries) {
    if (entry) entry->SetColor(entry->GetColor().WithAlpha(0));
  }
}

// Every entry grows from twice its size into place while its colour warms up to white.
template <class Entry>
Routine GrowAndBrighten(std::vector<Ref<Entry>> entries, float growFor, float brightenFor, AnimationCurve curve) {
  std::vector<Routine> parts;
  for (const Ref<Entry>& entry : entries) {
    if (!entry) continue;
    const Ref<SceneObject> object(entry->Owner());
    // Read before the scaling begins, so an entry returns to its own scale and not to 1: one
    // resting at 0.5 starts from 1.0.
    const Vec3 resting = object->LocalScale();
    parts.push_back(FA::ScaleTransform(object, resting * 2.0f, resting, curve, growFor));
  }
  // One part colours the whole list. Each step blends from the current colour, not from a stored
  // start, so the change runs ahead of a straight fade and reaches white at t = 1. The lambda
  // keeps its own copy of the list and checks each entry again, because an entry may be destroyed
  // while the animation runs.
  parts.push_back(FA::Animate(brightenFor, [entries](float t) {
    for (const Ref<Entry>& entry : entries) {
      if (entry) entry->SetColor(Lerp(entry->GetColor(), Color::White(), t));
    }
  }));
  co_yield FH::RunParallel(std::move(parts));
}

void PlaySparkles(const Ref<SceneObject>& sparkles, bool play) {
  if (!sparkles) return;
  // Sparkles are optional twice over: a missing object or one without a particle system is passed
  // over silently.
  if (auto particles = sparkles->GetComponent<engine::ParticleSystem>()) play ? particles->Play() : particles->Stop();
}

}  // namespace

void Describe(TypeBuilder<ScoreBarOrientation>& type) {
  using enum ScoreBarOrientation;
  type.FullName("ScoreBar.ScoreBarOrientation").Values({{"Portrait", Portrait}, {"Landcape", Landcape}});
}

GoalIcon InGameGoalIcon(GoalType goalType) {
  // The key icon is fixed here and does not come from the goals database; every other goal type is
  // looked up there.
  if (goalType == GoalType::Gate) return {"UI", "IconKey"};
  return {"Board", platform::Database::Get<puzzle::GoalsDatabase>().GetInGameSpriteNameForGoalType(goalType)};
}

void LevelGoalBase::Describe(TypeBuilder<LevelGoalBase>& type) {
  using T = LevelGoalBase;
  // A template may leave out any of these references, which is why objectiveAmount is tested
  // before its text is set.
  type.Base<Component>()
      .Field("objectiveRoot", &T::objectiveRoot, MayBeEmpty{})
      .Field("objectiveAmount", &T::objectiveAmount, MayBeEmpty{})
      .Field("goalRoot", &T::goalRoot, MayBeEmpty{})
      .Field("animationPivot", &T::animationPivot, MayBeEmpty{});
}

LevelSession& LevelGoalBase::Session() { return ManagerRepository::Get<LevelSession>(); }

void LevelGoalBase::OnCreate() {
  // Both roles start hidden, so a widget shows neither root until one of the Init methods has run.
  SetShown(objectiveRoot, false);
  SetShown(goalRoot, false);
}

void LevelGoalBase::InitAsObjective() {
  SetShown(objectiveRoot, true);
  if (objectiveAmount) objectiveAmount->SetText(L::FormatNumber(Session().GoalAmount()));
}

void LevelGoalBase::InitAsGameGoal(ScoreBarOrientation) { SetShown(goalRoot, true); }

// Lasts about 0.4 seconds: 0.1 up, 0.2 held, 0.1 back. Both references are taken by value because
// the coroutine outlives the call that creates it.
Routine LevelGoalBase::ProgressPulse(Ref<ui::UIFilledSprite> fill, Ref<ui::UIProgressBar> bar) {
  const Vec3 rest(1), swollen(1.1f);
  const Color32 orig = ToColor32(fill->GetColor());
  // Adds 32 of 255 to each colour channel and leaves alpha alone. A channel at 0.5 goes to about
  // 0.63, while one at 0.95 is capped at 1 below.
  const Color brighter = fill->GetColor() + Color(32 / 255.0f, 32 / 255.0f, 32 / 255.0f, 0);
  const Color32 target = ToColor32(Color(std::min(brighter.r, 1.0f), std::min(brighter.g, 1.0f),
                                         std::min(brighter.b, 1.0f), std::min(brighter.a, 1.0f)));
  // Registered before the first change, so a pulse that is cut short still gives back the colour
  // and scale it found. Otherwise the next pulse would take a half-brightened colour as its
  // original, and the bar would grow lighter each time. The scale is put back to 1, so the bar
  // must rest at 1.
  co_yield Fiber::OnExit{[fill, bar, orig] {
    if (fill) fill->SetColor(ToColor(orig));
    if (bar) bar->Owner().SetLocalScale(Vec3(1));
  }};
  // Capturing by reference works here because the locals live in the coroutine's frame, which
  // stays alive while this step is awaited.
  co_yield FA::Animate(0.1f, [&](float t) {
    if (fill) fill->SetColor(Lerp(fill->GetColor(), ToColor(target), t));
    if (bar) bar->Owner().SetLocalScale(rest + (swollen - rest) * Clamp01(t));
  });
  co_yield FH::Wait(0.2f);
  co_yield FA::Animate(0.1f, [&](float t) {
    if (fill) fill->SetColor(Lerp(fill->GetColor(), ToColor(orig), t));
    if (bar) bar->Owner().SetLocalScale(swollen + (rest - swollen) * Clamp01(t));
  });
}

void GoalReachScore::Describe(TypeBuilder<GoalReachScore>& type) {
  using T = GoalReachScore;
  type.Base<LevelGoalBase>()
      .Field("shimmer", &T::shimmer, MayBeEmpty{})
      .Field("sparkles", &T::sparkles, MayBeEmpty{})
      .Field("objectsToHideAndShow", &T::objectsToHideAndShow)
      .Field("progressBar", &T::progressBar)
      .Field("progressFill", &T::progressFill)
      .Field("goalAmount", &T::goalAmount);
}

// Sets the state that Intro starts from, so it has to run before PlayObjectiveAnimation; without
// it the entries would already be visible when they should fade in.
void GoalReachScore::InitAsObjective() {
  LevelGoalBase::InitAsObjective();
  SetShown(shimmer, false);
  PlaySparkles(sparkles, false);
  HideAndClear(objectsToHideAndShow);
}

void GoalReachScore::PlayObjectiveAnimation() { animFiber.Start(Intro()); }

Routine GoalReachScore::Intro() {
  co_yield FH::Wait(0.15f);
  SetShown(shimmer, true);
  PlaySparkles(sparkles, true);
  // The scale settles after 0.6 seconds while the colour goes on warming until 2.0.
  co_yield GrowAndBrighten(objectsToHideAndShow, 0.6f, 2.0f, Database::Curves().viewScaleIn);
}

void GoalReachScore::InitAsGameGoal(ScoreBarOrientation orientation) {
  LevelGoalBase::InitAsGameGoal(orientation);
  goalAmount->SetText(L::FormatNumber(Session().GoalAmount()));
  // Half grey under an overbright blend reads as the fill's own colour and leaves room to brighten it.
  progressFill->SetColor(Color(0.5f, 0.5f, 0.5f, 0.5f));
}

void GoalReachScore::UpdateUI() {
  const LevelSession& session = Session();
  goalAmount->SetText(L::FormatNumber(session.GoalAmount()));
  // The casts prevent integer division, which would give 0 for every score below the target.
  // Clamping holds the bar at its reached mark when points exceed the goal.
  const float fraction = Clamp01(static_cast<float>(session.GoalProgress()) / static_cast<float>(session.GoalAmount()));
  progressBar->SetProgress(Lerp(0.0f, kReachedBarProgress, fraction));
}

void GoalReachScore::AnimateProgress(const Any&) {
  // A request during a running pulse or intro is dropped, not queued, so a burst of cleared pieces
  // gives one smooth pulse and not a string of restarts.
  if (animFiber.IsTerminated()) animFiber.Start(ProgressPulse(progressFill, progressBar));
}

void GoalRemoveItem::Describe(TypeBuilder<GoalRemoveItem>& type) {
  using T = GoalRemoveItem;
  type.Base<LevelGoalBase>()
      .Field("shimmer", &T::shimmer, MayBeEmpty{})
      .Field("sparkles", &T::sparkles, MayBeEmpty{})
      .Field("objectsToHideAndShow", &T::objectsToHideAndShow)
      .Field("playHighlightAnimation", &T::playHighlightAnimation)
      .Field("highlightInterval", &T::highlightInterval)
      .Field("itemIcon", &T::itemIcon)
      .Field("itemObjectiveIcon", &T::itemObjectiveIcon, MayBeEmpty{})
      .Field("progressBar", &T::progressBar)
      .Field("progressFill", &T::progressFill)
      .Field("goalAmount", &T::goalAmount);
}

std::string GoalRemoveItem::AmountText(GoalType goalType, int progress, int amount) {
  // Points show the target alone, since the bar carries the progress. Counts are written without
  // separators, as in "3/1000".
  if (goalType == GoalType::Points) return L::FormatNumber(amount);
  return std::to_string(progress) + "/" + std::to_string(amount);
}

float GoalRemoveItem::AmountTextHeight(int progress, int amount) {
  // 3 of 10 gives 23, which is raised to 25; 8 of 10 gives 28.
  return std::max(25.0f, 20.0f + 10.0f * static_cast<float>(progress) / static_cast<float>(amount));
}

void GoalRemoveItem::OnDestroy() {
  // The base class ends animFiber alone, so the glow's own fiber has to be ended here. Its steps
  // use this widget and its icon directly and must not run after destruction.
  honeyHighlightFiber.Terminate();
  LevelGoalBase::OnDestroy();
}

static void SetIcon(const Ref<ui::UISprite>& sprite, GoalType goalType) {
  if (!sprite) return;
  const GoalIcon icon = InGameGoalIcon(goalType);
  sprite->SetAtlas(Resources::Require<ui::UIAtlas>(icon.atlas));
  sprite->SetSpriteName(icon.sprite);
}

void GoalRemoveItem::InitAsObjective() {
  LevelGoalBase::InitAsObjective();
  SetIcon(itemObjectiveIcon, Session().Level()->goalType);
  SetShown(shimmer, false);
  PlaySparkles(sparkles, false);
  HideAndClear(objectsToHideAndShow);
}

void GoalRemoveItem::PlayObjectiveAnimation() { animFiber.Start(Intro()); }

Routine GoalRemoveItem::Intro() {
  // Here the shimmer starts at once and the sparkles and amount follow after 0.15 seconds, whereas
  // the points intro delays everything.
  SetShown(shimmer, true);
  co_yield FH::Wait(0.15f);
  PlaySparkles(sparkles, true);
  SetShown(objectiveAmount, true);
  co_yield GrowAndBrighten(objectsToHideAndShow, 0.3f, 1.0f, Database::Curves().viewScaleIn);
}

void GoalRemoveItem::InitAsGameGoal(ScoreBarOrientation orientation) {
  LevelGoalBase::InitAsGameGoal(orientation);
  const LevelSession& session = Session();
  const GoalType goalType = session.Level()->goalType;
  goalAmount->SetText(AmountText(goalType, session.GoalProgress(), session.GoalAmount()));
  SetIcon(itemIcon, goalType);
  // Started for waffles alone. OnDisable ends the glow, and this call is what starts it again.
  if (goalType == GoalType::RemoveWaffles) honeyHighlightFiber.Start(HoneyHighlight());
}

void GoalRemoveItem::UpdateUI() {
  const LevelSession& session = Session();
  const int progress = session.GoalProgress(), amount = session.GoalAmount();
  goalAmount->SetText(AmountText(session.Level()->goalType, progress, amount));
  // Counted goals use the full length of the bar: 3 of 10 stands at 0.3 and a reached goal at 1.
  progressBar->SetProgress(Clamp01(static_cast<float>(progress) / static_cast<float>(amount)));
  goalAmount->SetTextHeight(AmountTextHeight(progress, amount));
  goalAmount->MarkAsChanged();
}

void GoalRemoveItem::AnimateProgress(const Any&) {
  if (animFiber.IsTerminated()) animFiber.Start(ProgressPulse(progressFill, progressBar));
}

Routine GoalRemoveItem::HoneyHighlight() {
  // The flag is read once per round, so clearing it lets a glow in progress finish first. With the
  // default interval a round takes about 3.8 seconds.
  while (playHighlightAnimation) {
    co_yield FH::Wait(highlightInterval);
    // Sampled after the wait, so a colour given to the icon between two glows is kept as the one
    // to return to.
    const Color32 orig = ToColor32(itemIcon->GetColor());
    const Color lit = itemIcon->GetColor() + Color(12 / 255.0f, 12 / 255.0f, 12 / 255.0f, 0);
    const Color32 target = ToColor32(Color(std::min(lit.r, 1.0f), std::min(lit.g, 1.0f), std::min(lit.b, 1.0f), lit.a));
    co_yield FA::Animate(
        0.4f, [this, target](float t) { itemIcon->SetColor(Lerp(itemIcon->GetColor(), ToColor(target), t)); });
    co_yield FA::Animate(0.4f,
                         [this, orig](float t) { itemIcon->SetColor(Lerp(itemIcon->GetColor(), ToColor(orig), t)); });
  }
}

}  // namespace tobrin::level
