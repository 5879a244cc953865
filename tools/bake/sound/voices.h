#pragma once

#include <optional>
#include <string_view>

namespace tobrin::bake {

// What a track is played on: a preset of the sound font, or an oscillator for the pops and swooshes that it lacks.
struct Voice {
  enum class Source { Preset, DrumKit, Sine, Reed, Hiss, Rumble };

  bool IsOscillator() const { return source != Source::Preset && source != Source::DrumKit; }

  std::string_view name;
  Source source = Source::Preset;
  int program = 0;
  float trim = 0;  // in decibels, for the presets that are recorded louder than the rest
  // An oscillator rises over this share of a note, and then dies away: the higher `decay`, the sooner.
  float attack = 0;
  float decay = 1;
  float flutterHz = 0;
};

const Voice* FindVoice(std::string_view name);
// The drum kit's key for "kick", "shaker" and so on.
std::optional<int> FindDrum(std::string_view name);

}  // namespace tobrin::bake
