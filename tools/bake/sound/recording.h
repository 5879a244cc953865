#pragma once

#include <cmath>
#include <string>
#include <vector>

namespace tobrin::bake {

// Stereo sound on its way from the synthesiser to the file.
struct Recording {
  static constexpr int kRate = 44100;

  static size_t FrameAt(double seconds) { return static_cast<size_t>(std::llround(seconds * kRate)); }
  size_t Frames() const { return samples.size() / 2; }

  // Cuts it to `frames` and lays what rings on after them over the start, as it would sound the second time round.
  void CloseLoop(size_t frames);
  // Fades out over the last `seconds`, and drops the end that is too faint to hear.
  void FadeOut(double seconds);

  enum class Measure { Whole, LoudestMoment };
  // In decibels of full scale, with deep tones counting for less, as they do for the ear.
  float Loudness(Measure measure) const;
  float Peak() const;
  // Brings it to that loudness, or as near as its peak allows.
  void Level(float loudness, Measure measure);

  std::string EncodeVorbis() const;

  std::vector<float> samples;  // left, right, left, ...
};

}  // namespace tobrin::bake
