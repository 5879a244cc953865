#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"

namespace tobrin::platform {

// Plays one of its clips, chosen by weight. For an object that brings its own sounds; the rest are SoundDefinitions.
class Sound final : public Component {
 public:
  struct SoundData {
    static void Describe(TypeBuilder<SoundData>& type);

    std::shared_ptr<AudioClip> Clip;
    float Volume = 1;
    float Probability = 1;
    bool Loop = false;
  };

  static void Describe(TypeBuilder<Sound>& type);

  void Play(float pitch = 1) const;

  std::vector<SoundData> Sounds;
};

// Null when the draw falls on none of them, as it does when all weights are 0.
const Sound::SoundData* DrawByWeight(std::span<const Sound::SoundData* const> candidates);

struct EffectOptions {
  std::string objectName;
  float pitch = 1;
  bool loop = false;
  bool expires = true;  // its object goes once the clip has had the time to play
};

// A source on a new object of its own, which stays silent while sound effects are switched off.
Ref<AudioSource> StartEffect(const Sound::SoundData& data, const EffectOptions& options);

}  // namespace tobrin::platform
