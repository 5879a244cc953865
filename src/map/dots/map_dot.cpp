/*
 * Draws the main map's dots from the player's progression and drops level dots in during the
 * first-time experience. UpdateUI compares a dot's level id with the farthest unlocked and
 * completed indices and switches child objects to match, the subclasses building on the base
 * class's open and locked roots. The first-time path runs beside this: a level dot hides its root
 * when enabled, listens to two static events, and is revealed or dropped by them. Disabling the
 * dot removes the listeners and ends a running drop.
 */
#include "map/dots/map_dot.h"

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "level/story/first_play_animation.h"
#include "level/story/first_time_user_experience.h"
#include "platform/configuration/records.h"
#include "platform/database/database.h"
#include "progression/levels/level_database_collection.h"
#include "progression/levels/level_metadata.h"
#include "progression/main/main_level_database.h"
#include "progression/main/main_progression.h"
#include "puzzle/databases/goals_database.h"
#include "puzzle/databases/pieces_database.h"
#include "ui/common/serialize_property.h"
#include "ui/common/shown.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/animation/small_animations.h"

namespace tobrin::map {
namespace {

using platform::LevelDifficulty;
using progression::LevelProxy;
using progression::MainProgressionManager;
namespace Animation = boot::FiberAnimation;

// Without a progression manager the answer is -1, below the first level's index 0, so dots from 0
// up count as locked.
int FarthestUnlockedIndex() {
  return MainProgressionManager::HasInstance() ? MainProgressionManager::Instance().GetFarthestUnlockedLevelIndex()
                                               : -1;
}

int FarthestCompletedIndex() {
  return MainProgressionManager::HasInstance() ? MainProgressionManager::Instance().GetFarthestCompletedLevelIndex()
                                               : -1;
}

bool FirstTimeExperienceRunning() {
  return level::FirstTimeUserExperienceManager::HasInstance() &&
         level::FirstTimeUserExperienceManager::Instance().IsRunning;
}

}  // namespace

void MapDotBase::Describe(TypeBuilder<MapDotBase>& type) {
  type.FullName("TobrinNomwick.MapDotBase").Base<Component>();
}

void MapDot::Describe(TypeBuilder<MapDot>& type) {
  // The level id is the one property that the map's element data sets on a spawned dot.
  type.FullName("TobrinNomwick.MapDot")
      .Base<MapDotBase>()
      .Field("enabledRoot", &MapDot::enabledRoot)
      .Field("disabledRoot", &MapDot::disabledRoot)
      .Property("LevelId", &MapDot::LevelId, &MapDot::SetLevelId, ui::SerializeProperty{});
}

// Levels open in order, so one index decides for all dots: with 4 as the farthest unlocked index,
// dots 0 to 4 are open and dot 5 is locked.
bool MapDot::IsUnlocked() const { return FarthestUnlockedIndex() >= levelId; }

bool MapDot::IsCompleted() const { return FarthestCompletedIndex() >= levelId; }

bool MapDot::IsGate() const {
  if (!MainProgressionManager::HasInstance()) return false;
  return progression::IsGate(MainProgressionManager::Instance().GetDatabase()->GetLevel(levelId));
}

void MapDot::SetLevelId(int value) {
  levelId = value;
  // A template being filled in has no scene to show it in yet; its first enable draws it.
  if (IsActiveAndEnabled()) {
    UpdateUI();
  } else {
    UpdateUIEditor();
  }
}

void MapDot::UpdateUI() {
  const bool unlocked = IsUnlocked();
  SetShown(enabledRoot, unlocked);
  SetShown(disabledRoot, !unlocked);
}

void GateDot::Describe(TypeBuilder<GateDot>& type) {
  type.FullName("TobrinNomwick.GateDot").Base<MapDot>().Field("completedRoot", &GateDot::completedRoot);
}

// The base class first picks the open or the locked root. A passed gate then hides both, so that
// just one root shows in each of the three states.
void GateDot::UpdateUI() {
  MapDot::UpdateUI();
  const bool completed = IsCompleted();
  if (completed) {
    SetShown(enabledRoot, false);
    SetShown(disabledRoot, false);
  }
  SetShown(completedRoot, completed);
}

void Gate::Describe(TypeBuilder<Gate>& type) { type.FullName("TobrinNomwick.Gate").Base<Component>(); }

// Fields marked MayBeEmpty can be null on a dot, so the code tests them before calling their own
// methods. The root is used without a test and has to be set.
void LevelDot::Describe(TypeBuilder<LevelDot>& type) {
  using T = LevelDot;
  type.FullName("TobrinNomwick.LevelDot")
      .Base<MapDot>()
      .Field("nameLabel", &T::nameLabel, MayBeEmpty())
      .Field("stars", &T::stars)
      .Field("starsEmpty", &T::starsEmpty)
      .Field("objectiveIcon", &T::objectiveIcon, MayBeEmpty())
      .Field("objectiveIconHard", &T::objectiveIconHard, MayBeEmpty())
      .Field("objectiveIconHardGoal", &T::objectiveIconHardGoal, MayBeEmpty())
      .Field("hardRibbon", &T::hardRibbon, MayBeEmpty())
      .Field("lockedHive", &T::lockedHive, MayBeEmpty())
      .Field("lockedHiveHard", &T::lockedHiveHard, MayBeEmpty())
      .Field("root", &T::root)
      .Field("scalePulsator", &T::scalePulsator, MayBeEmpty())
      .Field("currentRoot", &T::currentRoot, MayBeEmpty())
      .Field("dropVerticalCurve", &T::dropVerticalCurve);
}

// Gives the invalid proxy when the collection or its main database is absent, so a caller has to
// check IsValid before reading stars, difficulty or metadata, as UpdateUI does.
LevelProxy LevelDot::Level() const {
  auto* collection = ManagerRepository::Find<progression::ILevelDatabaseCollection>();
  const auto database =
      collection ? collection->GetLevelDatabase<progression::MainLevelDatabase>(progression::MapIdentifier::Main)
                 : nullptr;
  return database ? database->GetLevel(levelId) : LevelProxy::Invalid();
}

// Sets one star by hand until the next UpdateUI, which works the stars out again from the level's
// earned count. An n outside either list makes at() throw.
void LevelDot::ShowEmptyStar(int n) {
  SetShown(stars.at(n), false);
  SetShown(starsEmpty.at(n), true);
}

void LevelDot::ActiveStar(int n) {
  SetShown(stars.at(n), true);
  SetShown(starsEmpty.at(n), false);
}

void LevelDot::UpdateUI() {
  // The optional parts start hidden because the icon branches below only handle the look that
  // applies. A difficulty that neither branch takes leaves the icons and hives hidden.
  SetShown(objectiveIcon, false);
  SetShown(objectiveIconHard, false);
  SetShown(lockedHive, false);
  SetShown(lockedHiveHard, false);
  SetShown(nameLabel, false);
  MapDot::UpdateUI();

  const LevelProxy level = Level();
  const bool valid = level.IsValid();
  if (nameLabel) {
    nameLabel->Owner().SetActive(true);
    // Level ids count from 0 and the shown numbers from 1, so without a valid level the dot with
    // id 0 reads 1.
    nameLabel->SetText(valid ? level.DisplayName() : std::to_string(levelId + 1));
  }
  const int earned = valid ? level.Stars() : 0;
  // With 2 stars earned of 3, places 0 and 1 show the filled star and place 2 the empty one. The
  // size test allows a dot fewer empty stars than filled ones.
  for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
    SetShown(stars[i], i < earned);
    if (i < static_cast<int>(starsEmpty.size())) SetShown(starsEmpty[i], i >= earned);
  }

  // The sprite lookup needs some goal, so Points serves when the level is invalid or its metadata
  // is not of the normal kind.
  platform::GoalType goal = platform::GoalType::Points;
  if (const auto metadata =
          valid ? std::dynamic_pointer_cast<progression::NormalLevelMetaData>(level.LevelMetaData()) : nullptr) {
    goal = metadata->goalType;
  }
  const LevelDifficulty difficulty = valid ? level.GetLevelDifficulty() : LevelDifficulty::Normal;
  const bool showDifficulty = ShowsLevelDifficulty();
  const bool unlocked = IsUnlocked();
  const auto goalSprite = [&](LevelDifficulty of) -> std::string {
    return platform::Database::Get<puzzle::GoalsDatabase>().GetSpriteNameForGoalType(goal, of);
  };
  // The plain icon serves normal levels, and harder ones too while the difficulty display is off,
  // though its sprite is still looked up by the real difficulty. The hard look needs a hard level,
  // the display switched on and its icon present. In both branches an open level shows the icon
  // and a locked one the hive.
  if (objectiveIcon && (difficulty == LevelDifficulty::Normal || !showDifficulty)) {
    SetShown(objectiveIcon, unlocked);
    SetShown(lockedHive, !unlocked);
    objectiveIcon->SetSpriteName(goalSprite(difficulty));
  } else if (difficulty == LevelDifficulty::Hard && showDifficulty && objectiveIconHard) {
    SetShown(objectiveIconHard, unlocked);
    SetShown(lockedHiveHard, !unlocked);
    if (objectiveIconHardGoal) objectiveIconHardGoal->SetSpriteName(goalSprite(LevelDifficulty::Hard));
  }

  if (nameLabel) {
    nameLabel->Owner().SetActive(unlocked);
    nameLabel->Owner().SetLocalPosition(difficulty == LevelDifficulty::Normal ? Vec3(0, -41, -3) : Vec3(0, -45, -3));
  }
  SetShown(hardRibbon, difficulty != LevelDifficulty::Normal);
  // The farthest open level pulses.
  const bool nextUnlocked = FarthestUnlockedIndex() >= levelId + 1;
  // With 4 as the farthest open index, dot 3 finds the next level open and rests, dot 4 pulses
  // because 5 is still closed, and dot 5 is not open itself.
  SetPulsating(unlocked && !nextUnlocked);
}

// Asks nothing of the progression: the number comes from the id alone, and the normal and hard
// icons show together with the hives hidden. A later UpdateUI replaces this look.
void LevelDot::UpdateUIEditor() {
  if (nameLabel) nameLabel->SetText(std::to_string(levelId + 1));
  SetShown(enabledRoot, true);
  SetShown(objectiveIcon, true);
  SetShown(objectiveIconHard, true);
  SetShown(lockedHive, false);
  SetShown(lockedHiveHard, false);
  for (const Ref<SceneObject>& star : stars) SetShown(star, true);
}

void LevelDot::SetPulsating(bool pulsate) {
  SetShown(currentRoot, pulsate);
  if (!scalePulsator) return;
  scalePulsator->pulsate = pulsate;
  // A dot that stops pulsing would otherwise keep whatever scale it last had.
  if (!pulsate) scalePulsator->Owner().SetLocalScale(Vec3(1));
}

void LevelDot::OnEnable() {
  // A dot that hid for a first look that has since ended shows again when it comes back.
  if (!FirstTimeExperienceRunning()) {
    root->SetActive(true);
    if (scalePulsator) scalePulsator->SetEnabled(true);
    return;
  }
  root->SetActive(false);
  if (scalePulsator) scalePulsator->SetEnabled(false);
  // The listeners are added on this path alone, while OnDisable removes them without asking which
  // path was taken.
  level::FirstPlayAnimation::OnLevelDotReached.Add(this, &LevelDot::OnLevelDotReached);
  level::FirstPlayAnimation::OnCompleted.Add(this, &LevelDot::OnFirstPlayCompleted);
}

void LevelDot::OnDisable() {
  level::FirstPlayAnimation::OnLevelDotReached.Remove(this);
  level::FirstPlayAnimation::OnCompleted.Remove(this);
  // Ending the fiber also brings the drop's exit step, so a dot disabled in mid-fall is not left
  // shrunken or out of place.
  dropFiber.Terminate();
}

void LevelDot::OnDestroy() {
  dropFiber.Terminate();
  MapDot::OnDestroy();
}

void LevelDot::OnLevelDotReached(int levelIndex, Ref<SceneObject> source) {
  // When the character reaches level index 3, dots 0 to 2 appear at once, dot 3 drops in, and dots
  // from 4 on stay hidden.
  if (levelId < levelIndex) root->SetActive(true);
  if (levelId == levelIndex) dropFiber.Start(DropAnimation(std::move(source)));
}

// Dots that the character passed without a drop pulse again too, should they be the level to play.
void LevelDot::OnFirstPlayCompleted() {
  root->SetActive(true);
  if (scalePulsator) scalePulsator->SetEnabled(true);
}

Routine LevelDot::DropAnimation(Ref<SceneObject> source) {
  const Vec3 rest(0);
  // This has to be read before the root is shrunk to zero below, or the exit step would restore a
  // scale of zero.
  const Vec3 restScale = root->LocalScale();
  // However the drop ends, the dot is left standing in its place.
  co_yield Fiber::OnExit{[dot = Ref<LevelDot>(this), rest, restScale] {
    // The dot may be gone by the time the fiber ends, hence a Ref that is tested instead of a bare
    // this.
    if (!dot) return;
    dot->root->SetLocalPosition(rest);
    dot->root->SetLocalScale(restScale);
    dot->root->SetActive(true);
    if (dot->scalePulsator) dot->scalePulsator->SetEnabled(true);
  }};
  if (source) {
    const Vec3 from = source->Position();
    root->SetPosition({from.x, from.y, from.z - 20});
  }
  root->SetLocalScale(Vec3(0));
  root->SetActive(true);
  // The source gives a world position but the fall is reckoned in local space, so the start is
  // read back after the root has been moved. Without a source the dot starts from where it already
  // stands.
  const Vec3 start = root->LocalPosition();
  const AnimationCurve& linear = platform::Database::Curves().linear;
  const AnimationCurve vertical = dropVerticalCurve;
  co_yield boot::FiberHelper::RunParallel(
      Animation::Animate(.3f,
                         [this, start, rest, linear, vertical](float t) {
                           // Each axis covers its curve's share of the way: from a start x of 100,
                           // a curve value of 0.5 gives 50. Height has its own curve so that the
                           // path can bend, and z keeps its starting value until the wobble.
                           const float x = start.x + (rest.x - start.x) * Animation::EvaluateNormalized(linear, t);
                           const float y = start.y + (rest.y - start.y) * Animation::EvaluateNormalized(vertical, t);
                           root->SetLocalPosition({x, y, start.z});
                         }),
      Animation::ScaleTransform(root, Vec3(0), restScale, {}, .3f));
  const AnimationCurve& wobble = platform::Database::Get<puzzle::PiecesDatabase>().dropEndWobble;
  co_yield Animation::Animate(wobble.Duration(), [this, rest, wobble](float t) {
    // The animation's t runs from 0 to 1 and is stretched to the curve's own time. A curve value
    // of 0.5 squashes the dot to 1.2 wide and 0.85 high and lowers it by 5; a value of 0 is the
    // resting pose.
    const float value = wobble.Evaluate(wobble.Duration() * t);
    root->SetLocalScale(Animation::LerpNoClamp(Vec3(1), Vec3(1.4f, .7f, 1), value));
    root->SetLocalPosition(Animation::LerpNoClamp(rest, rest + Vec3(0, -10, 0), value));
  });
  if (scalePulsator) scalePulsator->SetEnabled(true);
}

void RegisterDotTypes(TypeRegistry& types) { types.Add<MapDotBase, MapDot, LevelDot, GateDot, Gate>(); }

}  // namespace tobrin::map
