/*
 * Plays a film by pairing a decoding worker with OnUpdate on the main thread. Prepare starts the
 * worker, which publishes the facts and the whole sound first and then a short queue of numbered
 * pictures; each side wakes the other through `changed`. OnUpdate turns the time played into the
 * number of the picture due and has it moved from the queue into a texture, which the camera's
 * post-render event draws. Stop ends the worker before it resets the rest, and a loop is a Stop
 * followed by a Play.
 */
#include "engine/video/video_player.h"

#include <cmath>

#include "base/diagnostics.h"
#include "base/files.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/time.h"

namespace tobrin::engine {

void VideoPlayer::Describe(TypeBuilder<VideoPlayer>& type) {
  type.Base<Component>()
      .Field("url", &VideoPlayer::url)
      .Field("isLooping", &VideoPlayer::isLooping)
      .Field("targetCamera", &VideoPlayer::targetCamera);
}

// Destroying a std::thread that is still joinable would end the program.
VideoPlayer::~VideoPlayer() { EndWorker(); }

// Reads the file, then the sound at once, then the pictures as the player takes them.
void VideoPlayer::Decode(std::shared_ptr<Shared> shared, std::string path) {
  const auto stopping = [&] { return shared->stopping; };
  try {
    auto bytes = TryReadFile(path);
    if (!bytes) throw IoError("The film \"" + path + "\" cannot be read.");
    VideoDecoder decoder(*std::move(bytes));
    std::vector<AudioFrame> sound = decoder.DecodeSound();
    {
      // Facts and sound are published together, so once OnUpdate sees the facts, StartSound finds
      // the samples.
      const std::scoped_lock lock(shared->lock);
      shared->facts = decoder.Facts();
      shared->sound = std::move(sound);
    }
    shared->changed.notify_all();
    for (int64_t index = 0;; ++index) {
      std::optional<Image> frame = decoder.NextFrame();
      std::unique_lock lock(shared->lock);
      if (!frame) {
        shared->ended = true;
        break;
      }
      // Bounds the decoded pictures held in memory; Show makes room and wakes this wait.
      shared->changed.wait(lock, [&] { return stopping() || shared->frames.size() < kFramesAhead; });
      if (stopping()) return;
      shared->frames.emplace_back(index, *std::move(frame));
      lock.unlock();
      shared->changed.notify_all();
    }
  } catch (const std::exception& error) {
    const std::scoped_lock lock(shared->lock);
    shared->error = error.what();
  }
  shared->changed.notify_all();
}

void VideoPlayer::Prepare() {
  if (shared) return;
  if (url.empty()) {
    Fail("The video player has no film to play.");
    return;
  }
  shared = std::make_shared<Shared>();
  worker = std::thread(&VideoPlayer::Decode, shared, url);
}

void VideoPlayer::Play() {
  if (playing) return;
  Prepare();
  if (!shared) return;
  playWhenPrepared = true;
  OnUpdate();  // a film that is ready starts in this frame
}

void VideoPlayer::Pause() {
  playWhenPrepared = false;
  playing = false;
  if (sound) sound->Pause();
}

void VideoPlayer::Stop() {
  EndWorker();
  playWhenPrepared = playing = false;
  facts.reset();
  seconds = 0;
  // Without a shown frame Draw does nothing, though the texture and material are kept for the next
  // run.
  shownFrame = -1;
  drawing = {};
  drawnBy = nullptr;
  if (sound) sound->Stop();
}

void VideoPlayer::SetMuted(bool mute) {
  muted = mute;
  if (sound) sound->SetMuted(mute);
}

void VideoPlayer::EndWorker() {
  if (shared) {
    {
      const std::scoped_lock lock(shared->lock);
      // Set under the lock, or the worker could test its condition, miss the notice and sleep on
      // while join waits for it.
      shared->stopping = true;
    }
    shared->changed.notify_all();
  }
  if (worker.joinable()) worker.join();
  shared.reset();
}

void VideoPlayer::Fail(const std::string& message) {
  // Stopped before the event, so that a handler finds the player reset and may call Play again.
  Stop();
  ErrorReceived.RaiseGuarded(message);
}

void VideoPlayer::OnDisable() { Stop(); }
void VideoPlayer::OnDestroy() { Stop(); }

void VideoPlayer::OnUpdate() {
  if (!shared) return;
  // A copy, because Fail drops `shared` before it passes the text on.
  std::optional<std::string> error;
  {
    std::unique_lock lock(shared->lock);
    if ((waitsForFrames || waitsForPreparation) && !facts)
      shared->changed.wait(lock, [&] { return shared->facts || shared->error; });
    error = shared->error;
    if (!facts && shared->facts) facts = shared->facts;
  }
  if (error) return Fail(*error);
  if (!facts || !playWhenPrepared) return;

  // The update that starts or resumes the film adds no time.
  if (!playing) {
    playing = true;
    StartSound();
  } else {
    seconds += Time::UnscaledDeltaTime();
  }
  // The small addend makes up for rounding in the summed time: at 30 frames a second, 0.0999999999
  // s gives 2.999999997, which would still be frame 2 but becomes 3.
  const int64_t due = static_cast<int64_t>(std::floor(seconds * facts->framesPerSecond + 1e-6));
  if (due >= facts->frameCount) {
    if (!isLooping) {
      playing = playWhenPrepared = false;
      LoopPointReached.RaiseGuarded();
      return;
    }
    // Again from the start, with a new worker.
    const bool wasMuted = muted;
    Stop();
    SetMuted(wasMuted);
    LoopPointReached.RaiseGuarded();
    Play();
    return;
  }
  if (!Show(due) && waitsForFrames) {
    std::unique_lock lock(shared->lock);
    shared->changed.wait(lock, [&] {
      return shared->error || shared->ended || (!shared->frames.empty() && shared->frames.back().first >= due);
    });
    lock.unlock();
    if (!Show(due)) {
      std::optional<std::string> late;
      {
        const std::scoped_lock relock(shared->lock);
        late = shared->error;
      }
      if (late) return Fail(*late);
    }
  }
  Follow(targetCamera);
}

bool VideoPlayer::Show(int64_t due) {
  if (shownFrame >= due) return true;
  std::optional<std::pair<int64_t, Image>> taken;
  {
    const std::scoped_lock lock(shared->lock);
    // Late pictures are skipped: with 5 to 8 queued and 7 due, 7 is shown and 8 stays. With only 5
    // and 6 queued, 6 is shown and the result is false.
    while (!shared->frames.empty() && shared->frames.front().first <= due) {
      taken = std::move(shared->frames.front());
      shared->frames.pop_front();
    }
  }
  if (!taken) return false;
  shared->changed.notify_all();
  if (!picture) {
    picture = std::make_shared<Texture>(std::move(taken->second));
    material = std::make_shared<Material>(Shader::Opaque, picture);
  } else {
    picture->SetImage(std::move(taken->second));
  }
  shownFrame = taken->first;
  return shownFrame >= due;
}

void VideoPlayer::StartSound() {
  std::vector<AudioFrame> frames;
  {
    const std::scoped_lock lock(shared->lock);
    frames = std::move(shared->sound);
  }
  // After a pause the samples have already been moved into the clip, so an empty list means
  // silence only where no clip is set.
  if (frames.empty() && (!sound || !sound->Clip())) return;
  if (!sound) sound = Owner().GetOrAddComponent<AudioSource>();
  if (!frames.empty()) sound->SetClip(std::make_shared<AudioClip>(std::move(frames), facts->soundFrequency));
  sound->SetMuted(muted);
  sound->SetLoop(false);
  sound->Play();
}

void VideoPlayer::Follow(const Ref<Camera>& camera) {
  if (camera == drawnBy) return;
  drawnBy = camera;
  drawing = camera ? camera->OnPostRender.Subscribe([this](CameraCanvas& canvas) { Draw(canvas); }) : Subscription();
}

// Over the camera's whole view, in front of all that it drew.
void VideoPlayer::Draw(CameraCanvas& canvas) {
  if (!material || shownFrame < 0 || !drawnBy) return;
  const Vec2 half = drawnBy->HalfExtent();
  quad.Clear();
  quad.AddQuad(Rect{-half.x, -half.y, 2 * half.x, 2 * half.y});
  // Places the quad at the nearest depth the camera draws: a camera at z -10 with a near plane of
  // 0.3 puts it at -9.7.
  const Vec3 position = drawnBy->Owner().Position() + Vec3(0, 0, drawnBy->nearClipPlane);
  canvas.DrawMesh(quad, *material, position);
}

}  // namespace tobrin::engine
