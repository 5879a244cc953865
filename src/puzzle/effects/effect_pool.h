#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/event.h"
#include "boot/composition/system_builder.h"
#include "puzzle/effects/spawned_effect.h"

namespace tobrin::engine {
class SpawnPool;
class Template;
}  // namespace tobrin::engine

namespace tobrin::puzzle {

class IEffectPool {
 public:
  virtual ~IEffectPool() = default;

  virtual Ref<SceneObject> PoolObject() const = 0;
  virtual bool AnyEffectsPlaying() const = 0;
  // Empty for an unknown name. The position's z is ignored: each effect lies a little in front of those before it.
  virtual Ref<SpawnedEffect> SpawnEffect(std::string_view name, Vec3 worldPos, int layer,
                                         EffectParameters parameters = {}) = 0;
  virtual void ValidateEffectForDestruction(SpawnedEffect& effect) = 0;
  virtual void DespawnEffect(const Ref<SceneObject>& obj) = 0;
  virtual Routine WaitForNoEffectWithNamePlaying(std::string name) = 0;
  virtual void TerminateAllRunningEffects() = 0;
};

// Plays the templates in Effects/, and reuses their copies.
class EffectPool final : public Object, public IEffectPool {
 public:
  static constexpr std::string_view AddMove = "AddMove", AwesomeMessage = "AwesomeMessage",
                                    BigStarsEffect = "BigStarsEffect", BlastEffect = "BlastEffect",
                                    CoffeeBlast = "CoffeeBlast", CollectedPieceEffect = "CollectedPieceEffect",
                                    Confetti = "Confetti", ConfettiLevelDot = "ConfettiLevelDot",
                                    DriftingPoints = "DriftingPoints", Fireworks = "Fireworks",
                                    FlowerExplode = "FlowerExplode", GameMessage = "GameMessage", IceBlast = "IceBlast",
                                    KetchupBlast = "KetchupBlast", NextPageEffect = "NextPageEffect",
                                    PowerBlastEffect = "PowerBlastEffect", PresentCollected = "PresentCollected",
                                    Puff2 = "Puff2", RockBlast = "RockBlast", ShinyGlitter = "ShinyGlitter",
                                    StarGet = "StarGet", ToppingBlast = "ToppingBlast", WaffleBlast = "WaffleBlast";

  // Without preloading, a template is loaded when it is first asked for. With it, every pool is filled once the first
  // screen has shown, or at the first effect asked for before that.
  static std::shared_ptr<EffectPool> CreateInstance(bool preLoadPools);
  // Where the boot has made none, one that does not preload.
  static EffectPool& Instance();
  static bool HasInstance();

  explicit EffectPool(bool preLoadPools);

  Ref<SceneObject> PoolObject() const override { return poolObject; }
  bool AnyEffectsPlaying() const override { return spawnedEffectsCounter > 0; }
  Ref<SpawnedEffect> SpawnEffect(std::string_view name, Vec3 worldPos, int layer,
                                 EffectParameters parameters = {}) override;
  Ref<SpawnedEffect> SpawnEffect(const std::shared_ptr<Template>& source, Vec3 worldPos, int layer,
                                 EffectParameters parameters = {});
  void ValidateEffectForDestruction(SpawnedEffect& effect) override;
  void DespawnEffect(const Ref<SceneObject>& obj) override;
  Routine WaitForNoEffectWithNamePlaying(std::string name) override;
  void TerminateAllRunningEffects() override;

  void CreatePool(const std::shared_ptr<Template>& effect);
  // Loads every template and plans its copies, which loads what they show, so that the pools are quick to fill. Their
  // pictures wait packed, as those of the pools do, until the map or the story unpacks them.
  static void PlanAllEffects();
  // Destroys the idle copies beyond what each template prewarms (at least one), which the biggest cascades of a
  // level leave behind; called when a level ends, so that a long run keeps what a level starts with.
  void TrimIdleEffects();
  static std::vector<std::shared_ptr<Template>> EnumerateAllEffects();
  std::vector<std::string> EnumerateAllPooledEffectNames();

  Event<std::string_view, Ref<SpawnedEffect>> EffectSpawned;

 private:
  // Fills every pool, once, when they are preloaded.
  void FillPools();

  Ref<SceneObject> poolObject;
  Ref<SpawnPool> pool;
  int spawnedEffectsCounter = 0;
  std::map<std::string, int, std::less<>> spawnCounterPerName;
  std::vector<Ref<SpawnedEffect>> runningEffects;
  bool preLoadPools;
  bool filled = false;
  std::string effectsFolder;  // as the resources know it, "Effects/"
  float placementInWorldZ;
  std::map<std::string, std::shared_ptr<Template>, std::less<>> nameToPrefab;
  std::map<std::string, int, std::less<>> idleToKeep;  // per name: the prewarmed amount, at least one
  std::vector<std::string> missing;                    // names that have no template, so that none is looked for again
};

struct EffectPoolSystem {
  std::shared_ptr<IEffectPool> effectPool;
};

struct EffectPoolSystemBuilder : ISystemBuilder {
  static EffectPoolSystem Build() { return {EffectPool::CreateInstance(true)}; }
};

}  // namespace tobrin::puzzle
