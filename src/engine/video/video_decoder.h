#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/render/image.h"

namespace tobrin::engine {

// What an Ogg film is, read from its headers and the last page of each stream.
struct VideoFacts {
  PixelSize size;
  double framesPerSecond = 0;
  int64_t frameCount = 0;
  bool hasSound = false;
  int soundFrequency = 0;

  double Seconds() const { return framesPerSecond > 0 ? frameCount / framesPerSecond : 0; }
};

// An Ogg file of one Theora stream and at most one Vorbis stream. It owns its bytes and is used from one thread at a
// time. Every method throws FormatError for a file of any other kind, or one that is damaged.
class VideoDecoder {
 public:
  explicit VideoDecoder(std::string bytes);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  const VideoFacts& Facts() const { return facts; }

  // The next picture, opaque, or nothing after the last. A frame that the film repeats comes again.
  std::optional<Image> NextFrame();
  // All of the sound, in stereo at `Facts().soundFrequency`; empty for a film without.
  std::vector<AudioFrame> DecodeSound() const;

 private:
  struct Pictures;

  std::string bytes;
  VideoFacts facts;
  std::unique_ptr<Pictures> pictures;
};

}  // namespace tobrin::engine
