#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/type.h"
#include "engine/scene/asset.h"

namespace tobrin::engine {

// One instant of sound, as the sound card takes it.
struct AudioFrame {
  int16_t left = 0;
  int16_t right = 0;
};

// A recorded sound. It stays compressed until it is heard, in memory or in a file of the game's own folder; an effect
// is then decoded once, and music as it plays.
class AudioClip final : public Asset {
 public:
  static void Describe(TypeBuilder<AudioClip>& type);

  AudioClip(std::vector<AudioFrame> frames, int frequency);
  // From the bytes of an Ogg Vorbis file. Throws FormatError.
  explicit AudioClip(std::string vorbis);
  // From an Ogg Vorbis file, which stays as it is while the game runs: only its header is read until the clip is
  // heard, and a streamed clip reads no more than its first and last page. Null when the file cannot be read; throws
  // FormatError.
  static std::shared_ptr<AudioClip> Open(const std::filesystem::path& file);
  ~AudioClip() override;

  int Frequency() const { return frequency; }
  int Samples() const { return samples; }
  float Length() const { return static_cast<float>(samples) / frequency; }

  // Fills `out` from sample `first` on. Before and after the clip lies silence or, with `loop`, the clip again.
  void Read(int64_t first, std::span<AudioFrame> out, bool loop) const;

  // Whether it is decoded a piece at a time as it plays.
  bool IsStreamed() const { return Length() > kLongestKeptDecoded; }
  // Whether it holds its file.
  bool IsInMemory() const { return !encoded.empty(); }

 private:
  class Decoder;

  static constexpr float kLongestKeptDecoded = 12;  // seconds

  AudioClip(std::filesystem::path file, std::string_view head, std::string_view tail);
  // The frequency and length, from the file's start and from an end of it that holds its whole last page.
  void ReadHeader(std::string_view head, std::string_view tail);
  void ReadWithin(int first, std::span<AudioFrame> out) const;
  // Its file, or nothing with a warning when that is gone.
  std::string ReadFileAgain() const;

  mutable std::string encoded;
  std::filesystem::path file;  // where it is read again
  int frequency = 0;
  int samples = 0;
  mutable std::vector<AudioFrame> decoded;
  mutable std::unique_ptr<Decoder> stream;
};

}  // namespace tobrin::engine
