#pragma once

#include <vector>

#include "bake/sound/voices.h"
#include "base/content_node.h"

namespace tobrin::bake {

// Times are in seconds.
struct Note {
  double start = 0;
  double length = 0;
  int key = 60;
  int glide = 0;  // semitones by its end
  float strength = 1;
};

struct Track {
  const Voice* voice = nullptr;
  float volume = 1;
  float pan = 0;
  std::vector<Note> notes;
};

// A sound or a piece of music, with its phrases, chords and repeats written out. docs/content.md has the notation.
struct Score {
  static constexpr int kMostTracks = 16;
  // A preset can be bent this far; an oscillator has no limit.
  static constexpr int kWidestGlide = 24;

  // Throws a ContentError.
  static Score Parse(const ContentNode& node);

  std::vector<Track> tracks;
  double length = 0;
  double ring = 0;  // how long it may go on sounding after that
  bool loops = false;
  float reverb = 0;
  float loudness = 0;  // in decibels below full scale
};

}  // namespace tobrin::bake
