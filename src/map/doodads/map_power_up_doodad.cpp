/*
 * Runs the map's doodads, which stand for a booster or a feature and stay under a question-mark
 * slab until the player reaches its level. Each doodad works out that level, compares it with the
 * player's progress and saves its unlocked state in the player's preferences. Loading, game events
 * and taps all lead to CheckUnlockStatus, which either reveals the doodad at once or plays the
 * unlock animation. Separately, DropDoodads moves the map from level to level and broadcasts each
 * level, and the doodads that match it drop their slabs. The two sides meet in a shared flag that
 * tells when a drop is over.
 */
#include "map/doodads/map_power_up_doodad.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "engine/scene/random.h"
#include "level/boosters/boost_manager.h"
#include "level/boosters/booster_database.h"
#include "level/story/first_play_animation.h"
#include "level/story/first_time_user_experience.h"
#include "map/doodads/game_features_manager.h"
#include "platform/database/database.h"
#include "platform/sound/game_music_manager.h"
#include "platform/storage/player_prefs.h"
#include "progression/main/main_progression.h"
#include "puzzle/databases/pieces_database.h"
#include "ui/common/shown.h"
#include "ui/input/ui_camera.h"
#include "ui/widgets/ui_widget.h"
#include "views/localization/l.h"
#include "views/rigs/rig_extensions.h"
#include "views/view/ui_view.h"

namespace tobrin::map {
namespace {

const progression::IMainProgression* Progression() { return ManagerRepository::Find<progression::IMainProgression>(); }

// Gives 0 while there is no progression manager, so a doodad with a real level counts as not
// reached.
int FarthestUnlockedHumanNumber() {
  const auto* progression = Progression();
  return progression ? progression->GetFarthestUnlockedLevelHumanNumber() : 0;
}

int FarthestCompletedHumanNumber() {
  const auto* progression = Progression();
  return progression ? progression->GetFarthestCompletedLevelHumanNumber() : 0;
}

bool FirstTimeExperienceRunning() {
  return level::FirstTimeUserExperienceManager::HasInstance() &&
         level::FirstTimeUserExperienceManager::Instance().IsRunning;
}

// Gives 0 without a boost manager; OnCreate hides a doodad with that level and DropDoodads leaves
// it out.
int BoosterUnlockLevel(puzzle::StartBoosterType booster) {
  const auto* boosts = ManagerRepository::Find<level::BoostManager>();
  return boosts ? boosts->UnlockLevels().UnlockLevelForBooster(booster) : 0;
}

// Indexed by the value of FeatureType, so the order must follow the enum. The names are also part
// of the saved preference keys: changing one makes players lose that unlocked state.
constexpr std::string_view kFeatureNames[] = {"None", "DailyQuests", "VIB", "Tournament", "SocialChallenge"};

}  // namespace

void Describe(TypeBuilder<FeatureType>& type) {
  using enum FeatureType;
  type.FullName("FeatureType")
      .Values({{"None", None},
               {"DailyQuests", DailyQuests},
               {"VIB", VIB},
               {"Tournament", Tournament},
               {"SocialChallenge", SocialChallenge}});
}

namespace {

// A static inside a function is built on first use, so features can register at boot in whatever
// order they come.
std::map<FeatureType, GameFeaturesManager::UnlockLevel>& UnlockLevels() {
  static std::map<FeatureType, GameFeaturesManager::UnlockLevel> levels;
  return levels;
}

}  // namespace

// A second call for the same feature replaces the first.
void GameFeaturesManager::SetUnlockLevel(FeatureType feature, UnlockLevel unlockLevel) {
  UnlockLevels()[feature] = std::move(unlockLevel);
}

// The reader is called afresh on every query, so a level that changes after boot is picked up. A
// feature with no reader, or with an empty one, gets kNeverUnlocks; None and SocialChallenge give
// 0. Callers have to treat both ends as not available.
int GameFeaturesManager::GetUnlockLevelForGameFeature(FeatureType feature) {
  switch (feature) {
    case FeatureType::DailyQuests:
    case FeatureType::VIB:
    case FeatureType::Tournament: {
      const auto found = UnlockLevels().find(feature);
      return found != UnlockLevels().end() && found->second ? found->second() : kNeverUnlocks;
    }
    case FeatureType::None:
    case FeatureType::SocialChallenge: return 0;
  }
  return 0;
}

std::vector<int> GameFeaturesManager::GetUnlockLevelsForFeatures() {
  return {GetUnlockLevelForGameFeature(FeatureType::DailyQuests), GetUnlockLevelForGameFeature(FeatureType::Tournament),
          GetUnlockLevelForGameFeature(FeatureType::VIB)};
}

void MapPowerUpDoodad::Describe(TypeBuilder<MapPowerUpDoodad>& type) {
  using T = MapPowerUpDoodad;
  type.FullName("MapPowerUpDoodad")
      .Base<Component>()
      .Field("unlockType", &T::unlockType)
      .Field("powerUpType", &T::powerUpType)
      .Field("featureType", &T::featureType)
      .Field("idleAnimation", &T::idleAnimation)
      .Field("playRandomAnimation", &T::playRandomAnimation)
      .Field("questionMarkSlab", &T::questionMarkSlab)
      .Field("infoBubble", &T::infoBubble)
      .Field("titleLable", &T::titleLable)
      .Field("bodyLabel", &T::bodyLabel)
      .Field("levelRequirementLabel", &T::levelRequirementLabel)
      .Field("character", &T::character, MayBeEmpty{})
      .Field("objectsToReveal", &T::objectsToReveal)
      .Field("objectPivot", &T::objectPivot, MayBeEmpty{})
      .Field("poof", &T::poof, MayBeEmpty{})
      .Field("playIdleAnimation", &T::playIdleAnimation)
      .Handler("DropDoodadAnimation", &T::DropDoodadAnimation)
      .Handler("OnClicked", &T::OnClicked);
}

void Describe(TypeBuilder<MapPowerUpDoodad::UnlockType>& type) {
  using enum MapPowerUpDoodad::UnlockType;
  type.FullName("MapPowerUpDoodad.UnlockType").Values({{"Booster", Booster}, {"Feature", Feature}});
}

int MapPowerUpDoodad::LevelToReach() const {
  return unlockType == UnlockType::Feature ? GameFeaturesManager::GetUnlockLevelForGameFeature(featureType)
                                           : BoosterUnlockLevel(powerUpType);
}

bool MapPowerUpDoodad::LevelReached() const { return FarthestUnlockedHumanNumber() >= LevelToReach(); }

// The key of the saved state, for example MapUnlockedFeatureVIB for the VIB feature. Doodads for
// the same feature or booster share one key and so one state.
std::string MapPowerUpDoodad::PreferenceName() const {
  if (unlockType == UnlockType::Feature) {
    return "MapUnlockedFeature" + std::string(kFeatureNames[static_cast<size_t>(featureType)]);
  }
  return "MapUnlockedBooster" + std::string(level::BoosterName(powerUpType));
}

bool MapPowerUpDoodad::IsUnlocked() const { return QuorvelPlayerPrefs::GetBool(PreferenceName()); }

void MapPowerUpDoodad::SetIsUnlocked(bool unlocked) const { QuorvelPlayerPrefs::SetBool(PreferenceName(), unlocked); }

// The order matters: the default state covers everything first, then the saved or newly earned
// unlock may lift the cover, and the last step may hide the slab again. A doodad that leaves early
// has subscribed to nothing.
void MapPowerUpDoodad::OnCreate() {
  // A doodad of a booster or feature that this build does not open stays out of sight.
  if (LevelToReach() <= 0 || LevelToReach() >= GameFeaturesManager::kNeverUnlocks) {
    Owner().SetActive(false);
    return;
  }
  // The streamer places the doodad only after this: the bubble is kept on the screen as it shows.
  if (infoBubble) bubbleRestingPosition = infoBubble->LocalPosition();
  // Falls back to the animation the skeleton is already set to, so later calls do not ask for a
  // name that it lacks.
  if (character && character->HasSkeleton() && !views::RigExtensions::HasAnimation(*character, idleAnimation)) {
    idleAnimation = std::string(character->AnimationName());
  }
  puzzle::GameEventManager::Instance().OnGameEvent.Add(this, &MapPowerUpDoodad::HandleGameEvent);
  level::FirstPlayAnimation::OnCompleted.Add(this, &MapPowerUpDoodad::OnFirstPlayAnimationCompleted);
  SetBubbleText();
  SetDefaultState();
  // With two levels or fewer completed, nothing is revealed at load; that is left to an unlock
  // event, a tap or the end of the first-play animation.
  if (FarthestCompletedHumanNumber() > 2) CheckUnlockStatus(false);
  const IDoodadDropMap* map = Owner().GetComponentInParent<IDoodadDropMap>().Get();
  // Until the doodads have been dropped, or while the first-time experience runs, the slab stays
  // hidden; DropAnimation or OnFirstPlayAnimationCompleted brings it back.
  if ((map && !map->ShowDoodads()) || FirstTimeExperienceRunning()) {
    SetShown(questionMarkSlab, false);
  }
}

void MapPowerUpDoodad::SetBubbleText() {
  if (titleLable) {
    titleLable->SetText(unlockType == UnlockType::Feature ? L::Get("Unlock Feature") : L::Get("Unlock Booster"));
  }
  if (bodyLabel) bodyLabel->SetText(L::Get("Complete Level"));
  // A doodad opens on arriving at its level, so the text names the level before: one that opens at
  // 9 asks the player to complete level 8.
  if (levelRequirementLabel) levelRequirementLabel->SetText(std::to_string(LevelToReach() - 1));
}

void MapPowerUpDoodad::SetDefaultState() {
  SetShown(questionMarkSlab, true);
  for (const Ref<SceneObject>& object : objectsToReveal) {
    SetShown(object, false);
  }
  canInteractWithDoodads = false;
  SetShown(infoBubble, false);
}

// Two ways to unlock, split by how far the player is. For a doodad at level 9, an event or a tap
// unlocks it, with the animation, when the farthest unlocked level is exactly 9. A quiet check, as
// at load, leaves it covered at 9, so the animation is still to come, and unlocks it without one
// from 10 on. One that is already unlocked is just shown.
void MapPowerUpDoodad::CheckUnlockStatus(bool fromUnlockEventOrClicked) {
  if (IsUnlocked()) return ToggleUnlockedStatus(false);
  const int reached = FarthestUnlockedHumanNumber();
  const int level = LevelToReach();
  if (level <= 0 || level >= GameFeaturesManager::kNeverUnlocks) return;
  const bool unlocks = fromUnlockEventOrClicked ? reached == level : reached > level;
  if (!unlocks) return;
  // Saved before the reveal, because ToggleUnlockedStatus does nothing while the state still reads
  // as locked. An animation cut short therefore does not lose the unlock.
  SetIsUnlocked(true);
  ToggleUnlockedStatus(fromUnlockEventOrClicked);
}

void MapPowerUpDoodad::ToggleUnlockedStatus(bool playUnlockAnimation) {
  if (!IsUnlocked()) return;
  if (playUnlockAnimation) {
    infoFiber.Start(UnlockAnimation());
    return;
  }
  // Stops a running info bubble or unlock animation first, so that neither goes on changing the
  // objects set below.
  infoFiber.Terminate();
  SetShown(questionMarkSlab, false);
  for (const Ref<SceneObject>& object : objectsToReveal) {
    SetShown(object, true);
  }
  canInteractWithDoodads = true;
  SetShown(infoBubble, false);
  PlayRandomAnimation();
}

// The event does not say which feature or booster opened, at least not to this check; every doodad
// of the matching kind looks at its own level and all but those exactly at it stay as they are.
void MapPowerUpDoodad::HandleGameEvent(const puzzle::GameEvent& event) {
  const bool mine = (event.type == puzzle::GameEventType::FeatureUnlocked && unlockType == UnlockType::Feature) ||
                    (event.type == puzzle::GameEventType::BoosterUnlocked && unlockType == UnlockType::Booster);
  if (mine) CheckUnlockStatus(true);
}

// Needs at least two completed levels. The slab is shown first because OnCreate may have hidden
// it, and the check then removes it again if the doodad is unlocked.
void MapPowerUpDoodad::OnFirstPlayAnimationCompleted() {
  if (FarthestCompletedHumanNumber() <= 1) return;
  SetShown(questionMarkSlab, true);
  CheckUnlockStatus(false);
}

// A revealed doodad plays an animation, one whose level is reached tries to unlock, and any other
// explains itself. While the bubble is up, further taps do not restart it.
void MapPowerUpDoodad::OnClicked(const UIEvent&) {
  if (canInteractWithDoodads) return PlayRandomAnimation();
  if (LevelReached()) return CheckUnlockStatus(true);
  if (infoFiber.IsTerminated()) infoFiber.Start(ShowInfo());
}

void MapPowerUpDoodad::ClampInfoBubble() {
  if (!infoBubble) return;
  // Starts from the resting place every time, so a shift made for one map position is not carried
  // into the next showing.
  infoBubble->SetLocalPosition(bubbleRestingPosition);
  // Within that far of the middle of the map's view, or of the world without one.
  const Ref<views::UIView> view = Owner().GetComponentInParent<views::UIView>();
  Vec3 at = view ? view->Owner().InverseTransformPoint(infoBubble->Position()) : infoBubble->Position();
  // Only x is limited, and in the view's own space, so the limit holds wherever the view stands
  // and however it is scaled. The result is then turned back into a world position.
  at.x = std::clamp(at.x, -MAX_MAP_X_VALUE, MAX_MAP_X_VALUE);
  infoBubble->SetPosition(view ? view->Owner().TransformPoint(at) : at);
}

Routine MapPowerUpDoodad::ShowInfo() {
  const Ref<SceneObject> bubble = infoBubble;
  if (!bubble) co_return;
  ClampInfoBubble();
  // Registered before the bubble appears, so that a routine stopped halfway does not leave it on
  // the screen.
  co_yield boot::Fiber::OnExit{[bubble] { SetShown(bubble, false); }};
  bubble->SetActive(true);
  const AnimationCurve& scaleIn = Database::Curves().viewScaleIn;
  co_yield boot::FiberAnimation::ScaleTransform(bubble, Vec3{0}, Vec3{1}, scaleIn, scaleIn.Duration());
  co_yield boot::FiberHelper::Wait(2.f);
  co_yield boot::FiberAnimation::ScaleTransform(bubble, Vec3{1}, Vec3{0}, Database::Curves().viewSlideOut, 0.2f);
}

// Runs on the same fiber as the info bubble. Input is off from the first step, and the exit
// handler has to be registered before any step that waits.
Routine MapPowerUpDoodad::UnlockAnimation() {
  UICamera::DisableInput();
  // Destroying the doodad stops this routine: the exit handler still gives the input back.
  co_yield boot::Fiber::OnExit{[] { UICamera::EnableInput(); }};

  if (questionMarkSlab) {
    if (const Ref<UIWidget> quad = questionMarkSlab->GetComponent<UIWidget>()) {
      const float blink = 0.5f;
      // Takes a quarter of a second, from grey to white. The quad is checked in each frame because
      // it may be destroyed while the animation runs.
      co_yield boot::FiberAnimation::Animate(blink * 0.5f, [quad](float t) {
        if (quad) quad->SetColor(Lerp(Color{0.5f, 0.5f, 0.5f, 1}, Color{1, 1, 1, 1}, t));
      });
    }
    questionMarkSlab->SetActive(false);
  }
  SetShown(objectPivot, true);
  for (const Ref<SceneObject>& object : objectsToReveal) {
    SetShown(object, true);
  }
  canInteractWithDoodads = true;
  SetShown(infoBubble, false);

  if (poof && questionMarkSlab) {
    // The slab is already inactive here, but its position and rotation can still be read, so the
    // effect appears where it stood.
    const Ref<SceneObject> effect = poof->Instantiate(&Owner());
    effect->SetPosition(questionMarkSlab->Position());
    effect->SetRotation(questionMarkSlab->Rotation());
    effect->SetLayerRecursively(Owner().Layer());
  }
  if (const auto* music = ManagerRepository::Find<GameMusicManager>(); music && music->SoundEffectsActive()) {
    Database::Sounds().doodadSpawn.Play();
  }
  if (character) {
    character->Owner().SetActive(true);
    if (playIdleAnimation && character->HasSkeleton()) {
      views::RigExtensions::PlayAnimation(*character, 0, idleAnimation, true);
    }
  }
  if (objectPivot) {
    co_yield boot::FiberAnimation::ScaleTransform(objectPivot, Vec3{0}, Vec3{1}, Database::Curves().viewSlideIn, 0.5f);
  }
  co_yield boot::FiberHelper::Wait(1.f);
}

void MapPowerUpDoodad::PlayRandomAnimation() {
  if (!playRandomAnimation || !character || !character->HasSkeleton()) return;
  std::vector<std::string> names;
  for (const AnimationData& animation : character->GetSkeleton().Data().animations) {
    // Leaves out the idle animation and names that begin with an underscore. With idle, wave and
    // _pose in the skeleton and idle as the idle animation, only wave can be chosen.
    if (animation.name != idleAnimation && !animation.name.starts_with('_')) names.push_back(animation.name);
  }
  if (names.empty()) return;
  const std::string& chosen = names[static_cast<size_t>(Random::Range(0, static_cast<int>(names.size())))];
  views::RigExtensions::PlayAnimation(*character, 0, chosen, false);
  // Queued behind the chosen animation, which does not loop, so the character goes back to idling
  // when it ends.
  if (playIdleAnimation) views::RigExtensions::AddAnimationInQueue(*character, 0, idleAnimation, true);
}

// Called by name through the broadcast in DropDoodads, so the name must match the one in Describe.
// Every doodad gets the call, and only those that open at this level respond.
void MapPowerUpDoodad::DropDoodadAnimation(int atLevel) {
  if (LevelToReach() == atLevel) dropFiber.Start(DropAnimation());
}

Routine MapPowerUpDoodad::DropAnimation() {
  const Ref<SceneObject> slab = questionMarkSlab;
  if (!slab) co_return;
  // Tells DropDoodads to wait. It is set only once the slab is known to exist, since a doodad
  // without one leaves above and would never clear it.
  IsDroppingDoodad = true;
  slab->SetActive(true);
  const Vec3 p = slab->LocalPosition();
  const Vec3 s = slab->LocalScale();
  // If the drop is stopped halfway, as OnDisable does, this puts the slab back at rest and clears
  // the flag; otherwise the map's routine would wait for ever. It captures copies and not the
  // doodad itself.
  co_yield boot::Fiber::OnExit{[slab, p, s] {
    if (slab) {
      slab->SetLocalPosition(p);
      slab->SetLocalScale(s);
    }
    IsDroppingDoodad = false;
  }};
  co_yield boot::FiberAnimation::MoveLocalTransform(slab, p + Vec3{0, 1000, 0}, p, Database::Curves().itemDropCurve,
                                                    0.3f);
  Database::Sounds().hitGround.Play(1);
  const AnimationCurve& wobble = Database::Get<puzzle::PiecesDatabase>().dropEndWobble;
  // The slab's shape at a curve value of 1: a scale of (1, 1, 1) becomes (1.4, 0.7, 1), wider and
  // flatter, and the slab sits 10 units lower so that it seems pressed into the ground. At 0 it is
  // at rest.
  const Vec3 squashed{1.4f * s.x, 0.7f * s.y, s.z};
  const Vec3 lowered = p + Vec3{0, -10, 0};
  co_yield boot::FiberAnimation::Animate(wobble.Duration(), [slab, wobble, s, p, squashed, lowered](float t) {
    if (!slab) return;
    // The animation's t runs over the whole length, so it is multiplied by the duration to get the
    // curve's own time. The unclamped blend lets values below 0 or above 1 stretch the slab past
    // either shape.
    const float value = wobble.Evaluate(t * wobble.Duration());
    slab->SetLocalScale(boot::FiberAnimation::LerpNoClamp(s, squashed, value));
    slab->SetLocalPosition(boot::FiberAnimation::LerpNoClamp(p, lowered, value));
  });
  IsDroppingDoodad = false;
}

// Only the drop is stopped here; the info fiber is ended in OnDestroy or by a quiet reveal.
void MapPowerUpDoodad::OnDisable() { dropFiber.Terminate(); }

void MapPowerUpDoodad::OnDestroy() {
  level::FirstPlayAnimation::OnCompleted.Remove(this);
  infoFiber.Terminate();
  dropFiber.Terminate();
}

// Drops the slabs of the earliest doodads one after another, then turns the doodads and the avatar
// on and returns the view to level 2.
Routine DropDoodads(Ref<IDoodadDropMap> map) {
  std::vector<int> levels = GameFeaturesManager::GetUnlockLevelsForFeatures();
  for (const puzzle::StartBoosterType booster :
       {puzzle::StartBoosterType::ColorDestroyer, puzzle::StartBoosterType::ExtraMoves,
        puzzle::StartBoosterType::PiecePainter, puzzle::StartBoosterType::PowerPieces,
        puzzle::StartBoosterType::RadiusDestroyer}) {
    levels.push_back(BoosterUnlockLevel(booster));
  }
  // Features and boosters that this build does not open have no doodad to drop.
  std::erase_if(levels, [](int level) { return level <= 0 || level >= GameFeaturesManager::kNeverUnlocks; });
  // Sorted before the cut, so the four lowest levels remain and the view moves in one direction:
  // 20, 5, 12, 8 and 15 become 5, 8, 12 and 15.
  std::ranges::sort(levels);
  if (levels.size() > 4) levels.resize(4);

  const AnimationCurve& easeIn = Database::Curves().easeIn;
  for (const int level : levels) {
    // Looks at the level before the opening one, the same that the bubble's text names.
    co_yield map->FocusOnLevel(level - 1, 0.5f, easeIn);
    // The flag is shared by all doodads, so the next level waits for the drop in progress. A level
    // that no doodad answers is passed without a wait.
    map->DoodadRoot().BroadcastMessage("DropDoodadAnimation", Any(level));
    while (MapPowerUpDoodad::IsDroppingDoodad) co_yield kNextFrame;
  }
  // From here on, doodads created later keep their slabs visible in OnCreate, unless the
  // first-time experience is running.
  map->SetShowDoodads(true);
  map->ToggleAvatar(true);
  co_yield map->FocusOnLevel(2, 0.8f, easeIn);
}

}  // namespace tobrin::map
