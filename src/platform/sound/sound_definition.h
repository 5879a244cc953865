#pragma once

#include <concepts>
#include <vector>

#include "platform/sound/sound.h"

namespace tobrin::platform {

// A sound effect or a piece of music: its variants, and how it may repeat. `Database::Sounds().foodPop.Play()`.
class SoundDefinition {
 public:
  // How many of the definitions marked `sharedPool` sound at once.
  static constexpr size_t kMaxPool = 2;

  static void Describe(TypeBuilder<SoundDefinition>& type);

  // Empty without a clip and during the cool-down. A looping source lives until its caller destroys its object.
  Ref<AudioSource> Play(float pitch = 1, bool forceLoop = false);
  Ref<AudioSource> Play(std::same_as<bool> auto forceLoop) { return Play(1, forceLoop); }

  // A variant by weight, other than the latest `randomLogSize` picks.
  const Sound::SoundData& GetRandom();
  bool ReferencesAudioClip(const std::shared_ptr<AudioClip>& clip) const;

  Sound::SoundData sound;
  std::vector<Sound::SoundData> Additional;
  float cooldownTime = 0;   // in real seconds
  float pitchVariance = 0;  // as a share of the pitch
  bool sharedPool = false;
  int randomLogSize = 0;

 private:
  void SetUpFirstPlay();

  bool hasPlayed = false;
  double nextCooldown = 0;
  std::vector<const Sound::SoundData*> randomLog;  // oldest first; only ever compared
};

}  // namespace tobrin::platform
