/*
 * Turns the names of keys and chords into semitone numbers. Both parsers take the root off the
 * front of the text and judge what is left; text that does not fit gives no value. Chords keep a
 * root and intervals, which are placed at a real pitch only when a lowest key is given.
 */
#include "bake/sound/harmony.h"

#include <algorithm>
#include <map>

namespace tobrin::bake {
namespace {

constexpr int kOctave = 12;

// Removes a letter and its sharp or flat from the front of `text`.
std::optional<int> TakePitchClass(std::string_view& text) {
  // A letter's position is its distance from C in semitones: D is at 2, F at 5.
  constexpr std::string_view kScale = "C D EF G A B";
  if (text.empty() || text[0] < 'A' || text[0] > 'G') return std::nullopt;
  const int natural = static_cast<int>(kScale.find(text[0]));
  text.remove_prefix(1);
  // Yields 1, -1 or 0. "Cb" thus gives -1, outside the octave, which the callers' sums allow for.
  const int accidental = text.starts_with('#') - text.starts_with('b');
  if (accidental != 0) text.remove_prefix(1);
  return natural + accidental;
}

// The second `% kOctave` is needed because a remainder can be negative: from 60, class 7 gives -5,
// then 7, so 67.
int FirstFrom(int lowest, int pitchClass) { return lowest + ((pitchClass - lowest) % kOctave + kOctave) % kOctave; }

}  // namespace

std::optional<int> ParseKey(std::string_view name) {
  const std::optional<int> pitchClass = TakePitchClass(name);
  if (!pitchClass || name.size() != 1 || name[0] < '0' || name[0] > '9') return std::nullopt;
  return (name[0] - '0' + 1) * kOctave + *pitchClass;
}

std::optional<Chord> Chord::Parse(std::string_view symbol) {
  static const std::map<std::string_view, std::vector<int>> kQualities = {
      {"", {0, 4, 7}},     {"m", {0, 3, 7}},     {"7", {0, 4, 7, 10}}, {"m7", {0, 3, 7, 10}}, {"maj7", {0, 4, 7, 11}},
      {"6", {0, 4, 7, 9}}, {"m6", {0, 3, 7, 9}}, {"sus", {0, 5, 7}},   {"dim", {0, 3, 6, 9}}, {"m7b5", {0, 3, 6, 10}},
  };
  // Must come before the lookup, as it shortens `symbol` to the quality: "F#m" leaves "m".
  const std::optional<int> root = TakePitchClass(symbol);
  const auto quality = kQualities.find(symbol);
  if (!root || quality == kQualities.end()) return std::nullopt;
  return Chord{*root, quality->second};
}

std::optional<int> Chord::Degree(int degree, int lowest) const {
  const int bass = FirstFrom(lowest, root);
  if (degree == 8 || (degree == 7 && intervals.size() < 4)) return bass + kOctave;
  if (degree < 1 || degree > 7 || degree % 2 == 0) return std::nullopt;
  // Halving maps 1, 3, 5 and 7 to the intervals 0 to 3. In a "6" chord, degree 7 is therefore the
  // sixth.
  return bass + intervals[degree / 2];
}

std::vector<int> Chord::Voicing(int lowest) const {
  std::vector<int> keys;
  // Each tone is folded into the octave by itself: G from 60 gives 67, 71 and 62.
  for (const int interval : intervals) keys.push_back(FirstFrom(lowest, root + interval));
  std::ranges::sort(keys);
  return keys;
}

}  // namespace tobrin::bake
