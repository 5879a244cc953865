/*
 * Lends out effect objects made from templates and takes them back for reuse. A spawn finds the
 * template by name, places the object, enters it in the books and starts it; a despawn takes it
 * out again. The books are a depth counter, a count per name and the list of running effects, so
 * each spawn must be matched by one despawn. A preloading pool knows just the templates found when
 * it was filled, while any other loads each one when it is first asked for.
 */
#include "puzzle/effects/effect_pool.h"

#include <algorithm>

#include "engine/app/first_screen.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/effects/spawn_pool.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "platform/assets/settings_assets.h"
#include "puzzle/effects/board_art.h"

namespace tobrin::puzzle {
namespace {

std::shared_ptr<EffectPool> instance;

// Where the effect templates are and how far in front of the board they show: the shipped settings, or their defaults
// in content that has none.
const platform::EffectPoolSettings& Settings() {
  // Static because a reference to it is returned.
  static const platform::EffectPoolSettings defaults;
  try {
    return platform::EffectPoolSettings::Instance();
  } catch (const KeyError&) {
    return defaults;
  }
}

}  // namespace

std::shared_ptr<EffectPool> EffectPool::CreateInstance(bool preLoadPools) {
  instance = std::make_shared<EffectPool>(preLoadPools);
  if (preLoadPools) {
    // The weak pointer keeps the waiting callback from holding on to a pool that has been
    // replaced; if it is gone, nothing is filled.
    FirstScreen::WhenShown([weak = std::weak_ptr(instance)] {
      if (const auto pool = weak.lock()) pool->FillPools();
    });
  }
  return instance;
}

// A pool whose objects went with the scene that held them (a test's) is no pool any more: the next asks for a new one.
EffectPool& EffectPool::Instance() {
  if (!HasInstance()) CreateInstance(false);
  return *instance;
}

bool EffectPool::HasInstance() { return instance && instance->pool; }

EffectPool::EffectPool(bool preLoadPools)
    : preLoadPools(preLoadPools),
      effectsFolder(Settings().EffectPrefabFolderResourcePath()),
      placementInWorldZ(Settings().placementInWorldZ) {
  poolObject = SceneObject::Create("[EffectPool]");
  pool = SpawnPool::Create("Effects", poolObject);
}

// The pools are filled ahead so that play never waits for a template, but not before the first screen: the start needs
// none of them. The pictures they show are not needed before a level, and stay packed until the map unpacks them.
void EffectPool::FillPools() {
  // Also called by each spawn by name, so an effect wanted before the first screen fills the pools
  // early, and the later callback finds nothing to do.
  if (!preLoadPools || filled) return;
  filled = true;
  const Texture::DeferUnpacking packed;
  for (const std::shared_ptr<Template>& effect : EnumerateAllEffects()) CreatePool(effect);
  LetBoardArtRest();
}

std::vector<std::shared_ptr<Template>> EffectPool::EnumerateAllEffects() {
  return Resources::LoadAll<Template>(Settings().EffectPrefabFolderResourcePath());
}

void EffectPool::PlanAllEffects() {
  const Texture::DeferUnpacking packed;
  // The answer is dropped; the call is made for the work it causes on the template.
  for (const std::shared_ptr<Template>& effect : EnumerateAllEffects()) effect->Has(TypeOf<SpawnedEffect>());
}

std::vector<std::string> EffectPool::EnumerateAllPooledEffectNames() {
  // Without this a preloading pool not yet filled would list nothing. A pool that loads on demand
  // lists only what it has loaded so far.
  FillPools();
  std::vector<std::string> names;
  for (const auto& [name, effect] : nameToPrefab) names.push_back(name);
  return names;
}

void EffectPool::CreatePool(const std::shared_ptr<Template>& effect) {
  // The amount to prewarm is stored on the effect component, so one object is spawned to read it
  // and goes straight back.
  const Ref<SceneObject> probe = pool->Spawn(effect);
  const Ref<SpawnedEffect> spawned = probe->GetComponent<SpawnedEffect>();
  const int prewarm = spawned ? spawned->PrewarmAmount : 0;
  pool->Despawn(probe);
  if (prewarm > 1) pool->Preload(effect, prewarm);
  nameToPrefab[effect->name] = effect;
  // At least one idle object survives trimming: an amount of 0 keeps 1, an amount of 5 keeps 5.
  idleToKeep[effect->name] = std::max(prewarm, 1);
}

void EffectPool::TrimIdleEffects() {
  FillPools();
  // `at` finds its entry because `CreatePool` writes both maps together.
  for (const auto& [name, effect] : nameToPrefab) pool->TrimIdle(effect, idleToKeep.at(name));
}

Ref<SpawnedEffect> EffectPool::SpawnEffect(std::string_view name, Vec3 worldPos, int layer,
                                           EffectParameters parameters) {
  FillPools();
  auto found = nameToPrefab.find(name);
  // Names that failed to load are remembered, so that the resources are searched only once for
  // each.
  if (found == nameToPrefab.end() && !preLoadPools && std::ranges::find(missing, name) == missing.end()) {
    if (const auto effect = Resources::Load<Template>(effectsFolder + std::string(name))) {
      CreatePool(effect);
      found = nameToPrefab.find(name);
    } else {
      missing.emplace_back(name);
    }
  }
  if (found == nameToPrefab.end()) return nullptr;
  const Ref<SpawnedEffect> effect = SpawnEffect(found->second, worldPos, layer, std::move(parameters));
  // Raised only for spawns by name, after the effect has started; the overload that takes a
  // template raises nothing itself.
  if (effect) EffectSpawned.Raise(name, effect);
  return effect;
}

Ref<SpawnedEffect> EffectPool::SpawnEffect(const std::shared_ptr<Template>& source, Vec3 worldPos, int layer,
                                           EffectParameters parameters) {
  // Each counted effect that is out shifts the next by 0.1: with a base of -5 and 3 of them out,
  // this one is placed at -5.3.
  const float z = placementInWorldZ - 0.1f * static_cast<float>(spawnedEffectsCounter);
  const Ref<SceneObject> object = pool->Spawn(source);
  object->SetPosition({worldPos.x, worldPos.y, z});
  // Rotation, name and layer may be left from an earlier use. The scale is not reset here, so an
  // effect that changes its own has to see to it.
  object->SetLocalEulerAngles({0, 0, 0});
  object->name = source->name;
  object->SetLayerRecursively(layer);
  const Ref<SpawnedEffect> effect = object->GetComponent<SpawnedEffect>();
  // Sent back before any count is touched, so there is nothing to undo.
  if (!effect) {
    pool->Despawn(object);
    return nullptr;
  }
  if (effect->SpawnCountingEnabled()) ++spawnedEffectsCounter;
  ++spawnCounterPerName[source->name];
  // One entry per effect, as a despawn erases only one.
  if (std::ranges::find(runningEffects, effect) == runningEffects.end()) runningEffects.push_back(effect);
  // Comes after the bookkeeping because an effect can be over at once, as an `AddedMoveEffect`
  // without a counter is.
  effect->StartEffect(true, std::move(parameters));
  return effect;
}

void EffectPool::ValidateEffectForDestruction(SpawnedEffect&) {}

void EffectPool::DespawnEffect(const Ref<SceneObject>& obj) {
  if (!obj) return;
  // Looked up before the object goes back to the pool. The template's name is the key under which
  // the spawn was counted.
  const std::shared_ptr<Template> source = pool->TemplateOf(obj);
  const std::string name = source ? source->name : obj->name;
  const Ref<SpawnedEffect> effect = obj->GetComponent<SpawnedEffect>();
  pool->Despawn(obj);
  if (effect && effect->SpawnCountingEnabled()) --spawnedEffectsCounter;
  if (const auto count = spawnCounterPerName.find(name); count != spawnCounterPerName.end()) --count->second;
  if (const auto running = std::ranges::find(runningEffects, effect); effect && running != runningEffects.end()) {
    obj->SetParent(poolObject);
    runningEffects.erase(running);
  }
}

Routine EffectPool::WaitForNoEffectWithNamePlaying(std::string name) {
  for (;;) {
    const auto count = spawnCounterPerName.find(name);
    // A name that was never spawned counts as not playing.
    if (count == spawnCounterPerName.end() || count->second < 1) co_return;
    co_yield kNextFrame;
  }
}

void EffectPool::TerminateAllRunningEffects() {
  // A copy, since `DespawnEffect` erases from the list during the loop.
  const std::vector<Ref<SpawnedEffect>> running = runningEffects;
  for (const Ref<SpawnedEffect>& effect : running) {
    if (!effect) continue;
    // Stopped first, so that no routine goes on driving an object that is back in the pool.
    effect->Terminate();
    DespawnEffect(Ref<SceneObject>(&effect->Owner()));
  }
}

}  // namespace tobrin::puzzle
