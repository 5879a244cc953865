#pragma once

#include "engine/audio/audio_source.h"
#include "engine/effects/particle_system.h"
#include "engine/render/camera.h"

namespace tobrin {

// Tobrin idling over a panel, which answers a click with a sound and confetti.
class Showcase : public Component {
 public:
  static constexpr Rect kButton{90, 140, 460, 240};

  // For a camera whose units are the screen's pixels.
  static Ref<Showcase> Create(const Ref<Camera>& camera);

  bool HasAnswered() const { return sound->IsPlaying() && confetti->IsAlive(); }

 private:
  void OnUpdate() override;

  Ref<AudioSource> sound;
  Ref<ParticleSystem> confetti;
};

}  // namespace tobrin
