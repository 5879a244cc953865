#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/event.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/video/video_decoder.h"

namespace tobrin::engine {

class AudioSource;

// Plays an Ogg film (".ogv") over the whole viewport of its target camera, after everything that camera draws. A
// worker reads the file and decodes a few frames ahead; the main thread only shows the one that the frame clock has
// reached, and the sound, if the film has any, plays from an `AudioSource` on the same object.
class VideoPlayer final : public Component {
 public:
  static constexpr int kFramesAhead = 4;

  static void Describe(TypeBuilder<VideoPlayer>& type);

  ~VideoPlayer() override;

  // On a stepped clock a frame that is due waits for the worker, so that a run shows the same pictures every time.
  // Otherwise the last picture stays until the worker catches up.
  static void SetWaitsForFrames(bool wait) { waitsForFrames = wait; }
  // On a stepped clock that runs ahead of real time, a preparation waits for the worker to have read the film, so that
  // the clock cannot outrun it; the frames then follow as the worker gives them.
  static void SetWaitsForPreparation(bool wait) { waitsForPreparation = wait; }

  // Starts reading `url`, a file path, on the worker. A failure comes as `ErrorReceived`.
  void Prepare();
  bool IsPrepared() const { return facts.has_value(); }
  // Prepares first when it has not. Plays from the start, or from where `Pause` left it.
  void Play();
  void Pause();
  // Back to the start, with nothing shown and the worker ended.
  void Stop();
  bool IsPlaying() const { return playing; }

  // The frame shown, or -1 before the first.
  int64_t Frame() const { return shownFrame; }
  // 0 until prepared.
  int64_t FrameCount() const { return facts ? facts->frameCount : 0; }
  float FrameRate() const { return facts ? static_cast<float>(facts->framesPerSecond) : 0; }
  // Seconds into the film.
  double Time() const { return seconds; }
  void SetMuted(bool mute);

  std::string url;
  Ref<Camera> targetCamera;
  bool isLooping = false;

  Event<const std::string&> ErrorReceived;
  // The last frame has had its time; a looping film then starts again.
  Event<> LoopPointReached;

 private:
  // What the worker shares with the main thread, under its lock.
  struct Shared {
    std::mutex lock;
    std::condition_variable changed;
    std::optional<VideoFacts> facts;
    std::vector<AudioFrame> sound;
    std::deque<std::pair<int64_t, Image>> frames;
    std::optional<std::string> error;
    bool ended = false;  // the worker decoded the last frame
    bool stopping = false;
  };

  static inline bool waitsForFrames = false;
  static inline bool waitsForPreparation = false;

  static void Decode(std::shared_ptr<Shared> shared, std::string path);

  void OnUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

  void EndWorker();
  void Fail(const std::string& message);
  // The frame that is due, once the worker has it; false when it has not yet.
  bool Show(int64_t due);
  void StartSound();
  void Draw(CameraCanvas& canvas);
  void Follow(const Ref<Camera>& camera);

  std::shared_ptr<Shared> shared;
  std::thread worker;
  std::optional<VideoFacts> facts;
  bool playWhenPrepared = false;
  bool playing = false;
  bool muted = false;
  double seconds = 0;
  int64_t shownFrame = -1;

  std::shared_ptr<Texture> picture;
  std::shared_ptr<Material> material;
  Mesh quad;
  Ref<Camera> drawnBy;
  Subscription drawing;
  Ref<AudioSource> sound;
};

}  // namespace tobrin::engine
