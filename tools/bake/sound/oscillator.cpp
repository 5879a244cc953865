/*
 * Synthesises the notes of a track one sample at a time and mixes them into a stereo recording.
 * For each sample the glide and flutter set the pitch, the oscillator gives a mono value, and the
 * envelope and pan scale it for both sides.
 */
#include "bake/sound/oscillator.h"

#include <numbers>

#include "base/random.h"

namespace tobrin::bake {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;
constexpr double kRate = Recording::kRate;
// About as loud as a preset of the sound font.
constexpr double kGain = 0.16;

// A resonant filter whose pitch can move while it runs.
struct Filter {
  void Feed(double input, double hertz, double damping) {
    // The tangent grows without bound towards half the sample rate, so the pitch is capped well
    // below that.
    const double tune = std::tan(kTurn / 2 * std::min(hertz, 16000.0) / kRate);
    band = (bandMemory + tune * (input - lowMemory)) / (1 + tune * (tune + damping));
    low = lowMemory + tune * band;
    // The memories carry the filter's state to the next sample, so `Feed` must run once for each.
    bandMemory = 2 * band - bandMemory;
    lowMemory = 2 * low - lowMemory;
  }

  double low = 0, band = 0;
  double lowMemory = 0, bandMemory = 0;
};

class Oscillator {
 public:
  explicit Oscillator(Voice::Source source) : source(source) {}

  double Next(double hertz) {
    // Counted in turns from 0 to 1. Adding up steps keeps the wave unbroken while the pitch moves.
    phase = std::fmod(phase + hertz / kRate, 1);
    if (source == Voice::Source::Sine) return std::sin(kTurn * phase) + 0.12 * std::sin(2 * kTurn * phase);
    if (source == Voice::Source::Reed) {
      // A buzz through something like an open mouth.
      filter.Feed(2 * phase - 1, 550 + 1.3 * hertz, 0.35);
      return 0.8 * filter.low;
    }
    // A low band holds less of the noise, which this makes up for.
    filter.Feed(noise.Range(-1.f, 1.f) * std::sqrt(9000 / hertz), hertz, 0.6);
    return source == Voice::Source::Hiss ? filter.band : filter.low;
  }

 private:
  Voice::Source source;
  double phase = 0;
  Filter filter;
  RandomGenerator noise{1};
};

double Envelope(const Voice& voice, double seconds, double length) {
  constexpr double kWithoutClick = 0.002;
  // At least 2 ms, against a click, but never the whole note, so that `length - rise` stays above
  // zero below.
  const double rise = std::min(std::max(voice.attack * length, kWithoutClick), length / 1.1);
  if (seconds < rise) return std::pow(std::sin(kTurn / 4 * seconds / rise), 2);
  // The last factor closes the note within 2 ms even when a small `decay` leaves it loud.
  return std::pow(1 - (seconds - rise) / (length - rise), voice.decay) *
         std::min(1.0, (length - seconds) / kWithoutClick);
}

}  // namespace

void PlayOscillator(const Track& track, Recording& recording) {
  const Voice& voice = *track.voice;
  // Runs from 0 to a quarter turn. In the centre both sides get about 0.71, so the power stays the
  // same wherever the track is.
  const double side = (track.pan + 1) * kTurn / 8;
  const double left = kGain * track.volume * std::cos(side), right = kGain * track.volume * std::sin(side);
  // Shared by all the notes, so phase and filter run on from one to the next.
  Oscillator oscillator(voice.source);
  for (const Note& note : track.notes) {
    const size_t first = Recording::FrameAt(note.start);
    for (size_t i = 0; i / kRate < note.length && first + i < recording.Frames(); ++i) {
      const double seconds = i / kRate;
      const double flutter = std::sin(kTurn * voice.flutterHz * seconds);
      // The flutter sways the pitch by 1.5 semitones either way, and the loudness below between
      // half and one and a half times.
      const double key = note.key + note.glide * seconds / note.length + 1.5 * flutter;
      const double loudness = note.strength * note.strength * Envelope(voice, seconds, note.length) * (1 + flutter / 2);
      // Key 69 is 440 Hz, and 12 keys more double it.
      const double sample = loudness * oscillator.Next(440 * std::exp2((key - 69) / 12));
      recording.samples[2 * (first + i)] += static_cast<float>(left * sample);
      recording.samples[2 * (first + i) + 1] += static_cast<float>(right * sample);
    }
  }
}

}  // namespace tobrin::bake
