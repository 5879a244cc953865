#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace tobrin::platform {

// A song for up to four singing characters over a backing track.
class MultiTrack final : public Asset {
 public:
  static constexpr int kVersion = 1;
  static constexpr int kVoiceCount = 4;

  static void Describe(TypeBuilder<MultiTrack>& type);

  void OnLoaded() override;

  bool ReferencesClip(const std::shared_ptr<AudioClip>& clip) const;
  // A label for tools.
  std::string AtAGlance() const;

  std::string Id;
  float probability = 1;                                        // its whole part is how often it is in the shuffle bag
  std::vector<std::shared_ptr<AudioClip>> voices{kVoiceCount};  // in the singers' order
  std::shared_ptr<AudioClip> backgroundAudio;

  // Part of a song's format; the game does not read them.
  float backgroundAudioDelay = 0;
  float frequency = 2;
  std::vector<float> delays = std::vector<float>(kVoiceCount);
  float bounceAmount = 0;
  float jukeboxBounceX = -0.05f;
  float jukeboxBounceY = 0.01f;
};

class SoundBundleContainer final : public Asset {
 public:
  static void Describe(TypeBuilder<SoundBundleContainer>& type);

  std::vector<std::shared_ptr<MultiTrack>> songList;
};

}  // namespace tobrin::platform
