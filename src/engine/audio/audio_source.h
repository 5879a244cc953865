#pragma once

#include <memory>
#include <span>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/scene/component.h"

namespace tobrin::engine {

// Plays a clip, the same in both ears wherever its object is. Its position moves with the frames, whatever the time
// scale, so it behaves alike with a sound card, without one and on a stepped clock. Disabling it stops it.
class AudioSource final : public Component {
 public:
  static constexpr float kLowestPitch = 0.01f;

  static void Describe(TypeBuilder<AudioSource>& type);

  // From the start, unless it is paused or was given a position. Without a clip, or while disabled, nothing plays.
  void Play();
  void Pause();
  void Stop();
  bool IsPlaying() const { return state == State::Playing; }

  const std::shared_ptr<AudioClip>& Clip() const { return clip; }
  // Stops what is playing.
  void SetClip(std::shared_ptr<AudioClip> newClip);

  float Volume() const { return settings.volume; }
  float Pitch() const { return settings.pitch; }
  bool Loops() const { return settings.loop; }
  void SetVolume(float volume);
  void SetPitch(float pitch);
  void SetLoop(bool loop);
  void SetMuted(bool mute);

  // How far into the clip it is.
  float Seconds() const;
  int TimeSamples() const { return static_cast<int>(position); }
  void SetTimeSamples(int sample);

  // What it has played last on that channel (0 is left), at its volume, from -1 to 1; zeros when it is not playing.
  void GetOutputData(std::span<float> samples, int channel) const;

  bool playOnEnable = false;

 private:
  enum class State { Stopped, Playing, Paused };

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

  void FeedVoice();

  std::shared_ptr<AudioClip> clip;
  AudioVoice::Settings settings;
  bool muted = false;

  State state = State::Stopped;
  double position = 0;  // in samples
  bool hasLooped = false;
  int64_t startFrame = 0;
  std::unique_ptr<AudioVoice> voice;
};

// Marks where the scene is heard from. Every sound is flat, so it has nothing to work out.
class AudioListener final : public Component {};

}  // namespace tobrin::engine
