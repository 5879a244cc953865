#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/type.h"
#include "engine/assets/asset.h"

namespace tobrin::engine {

// One instant of sound, as the sound card takes it.
struct AudioFrame {
  int16_t left = 0;
  int16_t right = 0;
};

// A recorded sound. It stays compressed until it is heard; an effect is then decoded once, and music as it plays.
class AudioClip final : public Asset {
 public:
  static void Describe(TypeBuilder<AudioClip>& type);

  AudioClip(std::vector<AudioFrame> frames, int frequency);
  // From the bytes of an Ogg Vorbis file. Throws FormatError.
  explicit AudioClip(std::string vorbis);
  ~AudioClip() override;

  int Frequency() const { return frequency; }
  int Samples() const { return samples; }
  float Length() const { return static_cast<float>(samples) / frequency; }

  // Fills `out` from sample `first` on. Before and after the clip lies silence or, with `loop`, the clip again.
  void Read(int64_t first, std::span<AudioFrame> out, bool loop) const;

 private:
  class Decoder;

  void ReadWithin(int first, std::span<AudioFrame> out) const;

  std::string encoded;
  int frequency = 0;
  int samples = 0;
  mutable std::vector<AudioFrame> decoded;
  mutable std::unique_ptr<Decoder> stream;
};

}  // namespace tobrin::engine
