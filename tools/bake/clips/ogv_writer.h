#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/render/image.h"

namespace tobrin::bake {

// A film to encode: its pictures, drawn one at a time, and its sound, if it has any.
struct Film {
  engine::PixelSize size;
  int framesPerSecond = 24;
  int frameCount = 0;
  // Each picture is `size`; its alpha is ignored.
  std::function<engine::Image(int frame)> drawFrame;
  std::vector<engine::AudioFrame> sound;  // none without frames
  int soundFrequency = 44100;
  int quality = 40;  // of Theora's 0 to 63
};

// An Ogg file of one Theora stream and, when the film has sound, one Vorbis stream, their pages in the order of their
// times. Throws Error when an encoder refuses its settings.
std::string EncodeOgv(const Film& film);

}  // namespace tobrin::bake
