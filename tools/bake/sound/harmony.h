#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace tobrin::bake {

// "C4" is 60, and a semitone is 1: "F#3", "Bb5".
std::optional<int> ParseKey(std::string_view name);

struct Chord {
  // "C", "F#m", "Bb7", "Dm7", "Fmaj7", "G6", "Am6", "Gsus", "Bdim", "Bm7b5"
  static std::optional<Chord> Parse(std::string_view symbol);

  // Degree 1, 3, 5, 7 or 8, over the first root from `lowest` up. The seventh of a plain triad is its octave.
  std::optional<int> Degree(int degree, int lowest) const;
  // All its tones, within the octave from `lowest` up, so that one chord leads smoothly to the next.
  std::vector<int> Voicing(int lowest) const;

  int root = 0;
  std::vector<int> intervals;
};

}  // namespace tobrin::bake
