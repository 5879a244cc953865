/*
 * Drives three independent components with timed routines: rockets that repeat while shown, a flip
 * book that plays through once per call, and beams copied from a template at random moments. The
 * fireworks hold their fiber themselves and tie it to being enabled, while the beams start on the
 * first frame and loop without an end of their own. Random choices come from CosmeticRandom.
 */
#include "puzzle/effects/standalone_effects.h"

#include "base/type_builder.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/assets/template.h"
#include "engine/effects/particle_system.h"
#include "engine/scene/scene_object.h"
#include "puzzle/cosmetic_random.h"
#include "puzzle/effects/board_sounds.h"
#include "ui/common/shown.h"

namespace tobrin::puzzle {

using namespace FiberHelper;

void FireworksEffect::Describe(TypeBuilder<FireworksEffect>& type) {
  type.Base<Component>()
      .Field("particles", &FireworksEffect::particles)
      .Field("trail", &FireworksEffect::trail, MayBeEmpty())
      .Field("burst", &FireworksEffect::burst, MayBeEmpty())
      .Field("burstTrail", &FireworksEffect::burstTrail, MayBeEmpty())
      .Field("randomColors", &FireworksEffect::randomColors);
}

// A copy in the effect pool is shown again and again, so the rockets go up while it is shown and stop while it waits.
void FireworksEffect::OnEnable() {
  // Releasing first keeps two loops from running side by side if a fiber is still held.
  FiberCtrl::Pool().ReleaseFiber(logic);
  logic = FiberCtrl::Pool().AllocateFiber(AnimationLogic());
}

void FireworksEffect::OnDisable() { FiberCtrl::Pool().ReleaseFiber(logic); }

void FireworksEffect::OnDestroy() { FiberCtrl::Pool().ReleaseFiber(logic); }

// A new rocket goes up once the last one and all its sparks have gone.
Routine FireworksEffect::AnimationLogic() {
  for (;;) {
    // The children count as well, so a spark still in the air holds back the next rocket. The
    // colour check keeps the draw below from indexing an empty list.
    if (particles && !particles->IsAlive(WithChildren::Yes) && !randomColors.empty()) {
      const Color color =
          randomColors[static_cast<size_t>(CosmeticRandom().Next(static_cast<int>(randomColors.size())))];
      // All four systems get the colour before the emit, so that a rocket and its sparks match;
      // the three optional ones may be empty.
      for (const Ref<ParticleSystem>& system : {particles, trail, burst, burstTrail}) {
        if (system) system->startColor = color;
      }
      particles->Emit(1);
    }
    co_yield Wait(0.1f);
  }
}

void NextPageEffect::Describe(TypeBuilder<NextPageEffect>& type) {
  type.Base<Component>().Field("steps", &NextPageEffect::steps).Field("overallSpeed", &NextPageEffect::overallSpeed);
}

void NextPageEffect::Clean() {
  for (const Ref<SceneObject>& step : steps) {
    SetShown(step, false);
  }
}

Routine NextPageEffect::AnimationLogic() {
  PlaySound(&SoundDatabase::bookPageTurn);
  Clean();
  // Five steps at 0.5 seconds show for 0.1 seconds each; no steps would mean dividing by zero.
  const float stepTime = steps.empty() ? 0 : overallSpeed / static_cast<float>(steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    // The new frame is shown before the old one is hidden, so there is no moment without a page.
    SetShown(steps[i], true);
    if (i > 0) SetShown(steps[i - 1], false);
    co_yield Wait(stepTime);
  }
  Clean();
  OnComplete.Raise();
  // Clearing after the raise means a listener hears one run and must be added again for the next.
  OnComplete.Clear();
}

void BeamSpammer::Describe(TypeBuilder<BeamSpammer>& type) { type.Base<Component>().Field("beam", &BeamSpammer::beam); }

void BeamSpammer::OnFirstFrame() { StartRoutine(SpawnBeams()); }

void BeamSpammer::OnLateUpdate() {
  if (!m_System) m_System = GetComponent<ParticleSystem>();
}

// A beam leaves from a particle in the middle of the screen that has four seconds or more to live. While no particle
// lives, a try finds none.
Routine BeamSpammer::SpawnBeams() {
  for (;;) {
    co_yield Wait(CosmeticRandom().Range(4.f, 6.f));
    // This start lies outside the window tested below, so the first pass can only draw. A draw is
    // tested on the following pass, which leaves nine that can count out of ten.
    Vec2 candidate{-600, 0};
    float lifetime = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
      if (candidate.x >= -100 && candidate.x <= 200 && candidate.y >= -300 && candidate.y <= 400 && lifetime >= 4) {
        if (beam) {
          const Ref<SceneObject> copy = beam->Instantiate(Ref<SceneObject>(&Owner()));
          copy->SetPosition({candidate.x + static_cast<float>(CosmeticRandom().Range(-40, 10)),
                             candidate.y - static_cast<float>(CosmeticRandom().Range(114, 118)), -10});
        }
        break;
      }
      // Covers both a system not found yet and one without particles; the pass is used up either
      // way.
      if (!m_System || m_System->Particles().empty()) continue;
      const auto live = m_System->Particles();
      const Particle& drawn = live[static_cast<size_t>(CosmeticRandom().Next(static_cast<int>(live.size())))];
      // Positions are local to the system unless it simulates in world space, so they are
      // converted before being compared with the window.
      const Vec3 at =
          m_System->worldSpace ? Vec3(drawn.position, 0) : m_System->Owner().TransformPoint(Vec3(drawn.position, 0));
      candidate = {at.x, at.y};
      lifetime = drawn.remainingLifetime;
    }
  }
}

}  // namespace tobrin::puzzle
