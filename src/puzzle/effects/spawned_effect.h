#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "base/any.h"
#include "boot/fibers/fiber.h"
#include "engine/scene/component.h"

namespace tobrin::puzzle {

// Each kind of effect reads its own by position.
using EffectParameters = std::vector<Any>;

// The root of a template in Effects/: a short routine, after which the copy goes back into the effect pool.
class SpawnedEffect : public Component {
 public:
  static void Describe(TypeBuilder<SpawnedEffect>& type);

  // Takes the first step at once.
  void StartEffect(bool despawnOnExit, EffectParameters parameters);
  Routine WaitUntilFinished();
  // Cuts it short, without `onFinished`.
  void Terminate();
  virtual bool SpawnCountingEnabled() const { return true; }

  int PrewarmAmount = 0;
  std::function<void()> onFinished;

 protected:
  void OnDestroy() override;

  virtual void Started(const EffectParameters&) {}
  virtual Routine AnimationLogic(EffectParameters parameters) = 0;
  virtual void Ended() {}

 private:
  Routine AnimateAndDespawn(bool despawnOnExit, EffectParameters parameters);
  void OnDespawned();

  std::optional<Fiber> logic;
};

}  // namespace tobrin::puzzle
