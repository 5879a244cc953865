/*
 * Plays the tracks of a score that use the sound font through FluidSynth, into a recording whose
 * length is already set. Each track gets the channel of its index and turns its notes into
 * messages with a frame. The messages of all tracks are sorted together; then rendering and
 * sending alternate, so each message takes effect at its exact frame. The sampler keeps count of
 * the frames rendered, so time only moves forward.
 */
#include "bake/sound/sampler.h"

#include <mutex>

#include <fluidsynth.h>
#include <fmt/format.h>

namespace tobrin::bake {
namespace {

constexpr int kVolumeControl = 7, kPanControl = 10, kReverbControl = 91;
constexpr int kDrumBank = 128;
// The middle of the pitch wheel's range, 0 to 16383.
constexpr int kUnbent = 8192;

struct Message {
  // A release must come before a strike, or a repeated key would be silenced as it starts. A bend
  // comes before the strike so that the note begins in tune.
  enum Kind { kRelease, kBend, kStrike };  // in the order in which those of one moment apply

  size_t frame = 0;
  Kind kind = kRelease;
  int channel = 0;
  int value = 0;
  int velocity = 0;
};

void AddMessages(const Track& track, int channel, std::vector<Message>& messages) {
  constexpr size_t kBendFrames = 128;
  for (const Note& note : track.notes) {
    // Letting go a little early leaves a gap before a next note on the same key.
    const size_t start = Recording::FrameAt(note.start), end = Recording::FrameAt(note.start + note.length * 0.96);
    // Clears what a glide of an earlier note left on the channel.
    messages.push_back({start, Message::kBend, channel, kUnbent});
    messages.push_back({start, Message::kStrike, channel, note.key, static_cast<int>(note.strength * 127)});
    messages.push_back({end, Message::kRelease, channel, note.key});
    // Bends in steps of about 3 ms. The loop runs only if `end` is after `start`, so the division
    // below never has a zero.
    for (size_t frame = start; note.glide != 0 && frame < end; frame += kBendFrames) {
      const double semitones = note.glide * static_cast<double>(frame - start) / (end - start);
      // A glide of half the widest ends near 8192 + 4095. This relies on the wheel range that
      // `SetUp` gives the channel.
      const int bend = kUnbent + static_cast<int>(semitones / Score::kWidestGlide * (kUnbent - 1));
      messages.push_back({frame, Message::kBend, channel, bend});
    }
  }
}

class Sampler {
 public:
  Sampler() {
    // The library sets up its shared tables along with its first synthesiser.
    static std::mutex creation;
    const std::scoped_lock lock(creation);
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    // The settings are filled in before the synthesiser is made, as it takes values such as the
    // sample rate at its creation.
    settings.reset(new_fluid_settings());
    fluid_settings_setnum(settings.get(), "synth.sample-rate", Recording::kRate);
    fluid_settings_setnum(settings.get(), "synth.gain", 0.5);
    fluid_settings_setint(settings.get(), "synth.lock-memory", 0);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    fluid_settings_setnum(settings.get(), "synth.reverb.room-size", 0.55);
    fluid_settings_setnum(settings.get(), "synth.reverb.damp", 0.4);
    fluid_settings_setnum(settings.get(), "synth.reverb.width", 0.9);
    synth.reset(new_fluid_synth(settings.get()));
    font = fluid_synth_sfload(synth.get(), kSoundFont, false);
    if (font == FLUID_FAILED) throw IoError(fmt::format("Cannot load the sound font {}.", kSoundFont));
  }

  void SetUp(int channel, const Track& track, float reverb) {
    const int bank = track.voice->source == Voice::Source::DrumKit ? kDrumBank : 0;
    fluid_synth_program_select(synth.get(), channel, font, bank, track.voice->program);
    // Makes a full turn of the wheel equal to the widest glide, which the bends in `AddMessages`
    // are scaled by.
    fluid_synth_pitch_wheel_sens(synth.get(), channel, Score::kWidestGlide);
    // The trim is in decibels: -6 about halves the amplitude.
    const double amplitude = track.volume * std::pow(10, track.voice->trim / 20);
    // The amplitude follows the square of this control.
    fluid_synth_cc(synth.get(), channel, kVolumeControl, static_cast<int>(std::sqrt(amplitude) * 127));
    // Maps -1, 0 and 1 to 1, 64 and 127.
    fluid_synth_cc(synth.get(), channel, kPanControl, static_cast<int>(64 + track.pan * 63));
    fluid_synth_cc(synth.get(), channel, kReverbControl, static_cast<int>(reverb * 127));
  }

  void Send(const Message& message) {
    switch (message.kind) {
      case Message::kRelease: fluid_synth_noteoff(synth.get(), message.channel, message.value); break;
      case Message::kBend: fluid_synth_pitch_bend(synth.get(), message.channel, message.value); break;
      case Message::kStrike: fluid_synth_noteon(synth.get(), message.channel, message.value, message.velocity); break;
    }
  }

  // Renders from where the last call stopped up to `frame`, which must lie within the recording.
  // Messages of the same frame render nothing between them.
  void RecordUntil(size_t frame, Recording& recording) {
    if (frame <= recorded) return;
    float* out = &recording.samples[2 * recorded];
    // Left starts at offset 0 and right at 1, both in steps of 2, which interleaves them. The
    // library overwrites these samples, so other tracks can be mixed in only afterwards.
    fluid_synth_write_float(synth.get(), static_cast<int>(frame - recorded), out, 0, 2, out, 1, 2);
    recorded = frame;
  }

 private:
  std::unique_ptr<fluid_settings_t, void (*)(fluid_settings_t*)> settings{nullptr, delete_fluid_settings};
  // Declared after the settings so that it is deleted before them, as it still uses them.
  std::unique_ptr<fluid_synth_t, void (*)(fluid_synth_t*)> synth{nullptr, delete_fluid_synth};
  int font = 0;
  size_t recorded = 0;
};

}  // namespace

void PlaySoundFont(const Score& score, Recording& recording) {
  Sampler sampler;
  std::vector<Message> messages;
  for (int channel = 0; channel < std::ssize(score.tracks); ++channel) {
    const Track& track = score.tracks[channel];
    // The track's channel stays unused, and the numbers of the others do not shift.
    if (track.voice->IsOscillator()) continue;
    sampler.SetUp(channel, track, score.reverb);
    AddMessages(track, channel, messages);
  }
  // Sorts by frame, then by kind. Messages equal in both keep the order of their tracks.
  std::ranges::stable_sort(messages, {}, [](const Message& message) { return std::pair(message.frame, message.kind); });
  for (const Message& message : messages) {
    // The sound up to this frame has to be rendered first, or the message would act too early.
    sampler.RecordUntil(message.frame, recording);
    sampler.Send(message);
  }
  // Renders the rest, where the last notes and the reverb die away.
  sampler.RecordUntil(recording.Frames(), recording);
}

}  // namespace tobrin::bake
