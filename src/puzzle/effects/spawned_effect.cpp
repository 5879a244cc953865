/*
 * Runs an effect's routine in a fiber that the component owns. StartEffect ends any earlier run,
 * calls Started, then hands the parameters to AnimateAndDespawn, which plays the subclass's
 * AnimationLogic and finishes up.
 */
#include "puzzle/effects/spawned_effect.h"

#include "base/type_builder.h"
#include "engine/scene/scene_object.h"
#include "puzzle/effects/effect_pool.h"

namespace tobrin::puzzle {

void SpawnedEffect::Describe(TypeBuilder<SpawnedEffect>& type) {
  type.Base<Component>()
      .Field("PrewarmAmount", &SpawnedEffect::PrewarmAmount)
      .Handler("OnDespawned", &SpawnedEffect::OnDespawned);
}

void SpawnedEffect::StartEffect(bool despawnOnExit, EffectParameters parameters) {
  // A reused copy may still hold a fiber, and only one may drive it.
  Terminate();
  Started(parameters);
  logic.emplace(FiberBucket::Update);
  logic->Start(AnimateAndDespawn(despawnOnExit, std::move(parameters)));
}

Routine SpawnedEffect::AnimateAndDespawn(bool despawnOnExit, EffectParameters parameters) {
  co_yield AnimationLogic(std::move(parameters));
  // Reached only when the animation runs out: Terminate drops the fiber before Ended, onFinished
  // and the despawn.
  Ended();
  if (onFinished) onFinished();
  if (despawnOnExit) EffectPool::Instance().DespawnEffect(Ref<SceneObject>(&Owner()));
}

Routine SpawnedEffect::WaitUntilFinished() {
  while (logic && !logic->IsTerminated()) co_yield kNextFrame;
}

void SpawnedEffect::Terminate() {
  if (logic) logic->Terminate();
  logic.reset();
}

void SpawnedEffect::OnDespawned() { Terminate(); }

void SpawnedEffect::OnDestroy() { Terminate(); }

}  // namespace tobrin::puzzle
