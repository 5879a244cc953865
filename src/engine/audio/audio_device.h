#pragma once

#include <array>
#include <future>
#include <memory>

#include "base/object.h"
#include "engine/audio/audio_clip.h"

namespace tobrin::engine {

// The sound card, for as long as this object lives. Without one the game runs just the same, only unheard: nothing that
// a source tells the game comes from here.
class AudioDevice final : public Object {
 public:
  // Null when the machine has none. It falls silent while the game is in the background.
  static std::shared_ptr<AudioDevice> Open();
  // The same on a worker, for the search takes a while: the window opens meanwhile. Main thread.
  static std::future<std::shared_ptr<AudioDevice>> OpenAhead();
  // Sets what the sound library reads from the environment, which is only safe while no other thread runs: a program
  // that starts threads before it opens the device calls this first.
  static void PrepareEnvironment();

  AudioDevice(const AudioDevice&) = delete;
  ~AudioDevice() override;

 private:
  AudioDevice() = default;

  void SetPaused(bool paused);
};

// A clip on its way to the sound card, which is handed a short stretch at a time.
class AudioVoice {
 public:
  struct Settings {
    float volume = 1;
    float pitch = 1;
    bool loop = false;
  };

  // Null when no device is open, or all its voices are busy. It is heard from the first Feed on.
  static std::unique_ptr<AudioVoice> Create(std::shared_ptr<AudioClip> clip, int firstSample);

  AudioVoice(const AudioVoice&) = delete;
  ~AudioVoice();

  // Once a frame, and whenever a setting changes.
  void Feed(const Settings& settings);
  // Until the next Feed.
  void Pause();

 private:
  static constexpr int kBufferCount = 8;

  AudioVoice() = default;

  void Queue(unsigned buffer, bool loop);

  std::weak_ptr<AudioDevice> device;
  std::shared_ptr<AudioClip> clip;
  int nextSample = 0;
  unsigned source = 0;
  std::array<unsigned, kBufferCount> buffers{};  // a ring
  int queuedSoFar = 0;
};

}  // namespace tobrin::engine
