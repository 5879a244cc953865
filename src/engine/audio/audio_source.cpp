/*
 * Plays a clip by a clock of its own: OnUpdate advances the position by frame time, and the voice,
 * if there is one, is merely fed the same settings. AudioVoice::Create may return null, so each
 * use of the voice is guarded and playback still advances, loops and ends without it. Play, the
 * setters and OnUpdate all pass through FeedVoice.
 */
#include "engine/audio/audio_source.h"

#include "engine/scene/time.h"

namespace tobrin::engine {

void AudioSource::Describe(TypeBuilder<AudioSource>& type) {
  type.Base<Component>()
      .Property("clip", &AudioSource::Clip, &AudioSource::SetClip, MayBeEmpty())
      .Property("volume", &AudioSource::Volume, &AudioSource::SetVolume)
      .Property("pitch", &AudioSource::Pitch, &AudioSource::SetPitch)
      .Property("loop", &AudioSource::Loops, &AudioSource::SetLoop)
      .Field("playOnEnable", &AudioSource::playOnEnable);
}

void AudioSource::Play() {
  if (!clip || !IsActiveAndEnabled()) return;
  if (state == State::Playing) Stop();
  // Only a stopped source needs a new voice; a paused one keeps its voice, and the feed below
  // resumes it.
  if (state == State::Stopped) voice = AudioVoice::Create(clip, TimeSamples());
  state = State::Playing;
  startFrame = Time::FrameCount();
  FeedVoice();
}

void AudioSource::Pause() {
  if (state != State::Playing) return;
  state = State::Paused;
  if (voice) voice->Pause();
}

void AudioSource::Stop() {
  state = State::Stopped;
  position = 0;
  hasLooped = false;
  voice.reset();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> newClip) {
  Stop();
  clip = std::move(newClip);
}

void AudioSource::SetVolume(float volume) {
  settings.volume = Clamp01(volume);
  FeedVoice();
}

void AudioSource::SetPitch(float pitch) {
  settings.pitch = std::max(kLowestPitch, pitch);
  FeedVoice();
}

void AudioSource::SetLoop(bool loop) { settings.loop = loop; }

void AudioSource::SetMuted(bool mute) {
  muted = mute;
  FeedVoice();
}

float AudioSource::Seconds() const { return clip ? static_cast<float>(position / clip->Frequency()) : 0; }

void AudioSource::SetTimeSamples(int sample) {
  if (!clip || sample == TimeSamples()) return;
  position = std::clamp(sample, 0, clip->Samples() - 1);
  // The old voice has sound from the former position queued, so it is replaced. While paused, the
  // new one stays unfed until Play.
  if (state != State::Stopped) voice = AudioVoice::Create(clip, TimeSamples());
  FeedVoice();
}

void AudioSource::GetOutputData(std::span<float> samples, int channel) const {
  if (!IsPlaying() || muted) return void(std::ranges::fill(samples, 0.f));
  static std::vector<AudioFrame> frames;
  frames.resize(samples.size());
  // The stretch ends at the current position: at sample 100, a request for 256 starts at -156.
  clip->Read(TimeSamples() - std::ssize(frames), frames, hasLooped);
  const auto side = channel == 0 ? &AudioFrame::left : &AudioFrame::right;
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = frames[i].*side / 32768.f * settings.volume;
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnUpdate() {
  // The time of the frame in which it started had passed by then.
  if (!IsPlaying() || Time::FrameCount() == startFrame) return;
  // At pitch 1.5 and 44100 Hz, a frame of 0.02 s advances 1323 samples.
  position += static_cast<double>(Time::UnscaledDeltaTime()) * settings.pitch * clip->Frequency();
  if (position >= clip->Samples()) {
    if (!settings.loop) return Stop();
    position = std::fmod(position, clip->Samples());
    hasLooped = true;
  }
  FeedVoice();
}

void AudioSource::FeedVoice() {
  if (voice && IsPlaying()) voice->Feed({muted ? 0 : settings.volume, settings.pitch, settings.loop});
}

}  // namespace tobrin::engine
