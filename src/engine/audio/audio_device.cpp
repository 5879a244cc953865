#include "engine/audio/audio_device.h"

#include <cstdlib>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL.h>

#include "base/diagnostics.h"
#include "engine/system/application.h"

namespace tobrin::engine {
namespace {

// A voice's buffers together last a second and a half, which carries the music through the loading of a screen.
constexpr int kBufferFrames = 8192;

std::weak_ptr<AudioDevice> openDevice;

// While it lives, the search for a sound card keeps quiet: the sound library's own log stays off unless the
// environment asks for it, and the ALSA library, which the sound library loads for itself, does not print each place
// that it looked in. Whether a card was found, the game says in its own words.
class QuietDeviceSearch {
 public:
  QuietDeviceSearch() {
    QuietLibraryLog();
    alsa = SDL_LoadObject("libasound.so.2");
    setErrorHandler =
        alsa ? reinterpret_cast<SetErrorHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler")) : nullptr;
    if (setErrorHandler) setErrorHandler(&Ignore);
  }
  QuietDeviceSearch(const QuietDeviceSearch&) = delete;
  QuietDeviceSearch& operator=(const QuietDeviceSearch&) = delete;
  ~QuietDeviceSearch() {
    if (setErrorHandler) setErrorHandler(nullptr);
    if (alsa) SDL_UnloadObject(alsa);
  }

  // Changes nothing once the variable is set, so a search on a worker leaves the environment alone after this.
  static void QuietLibraryLog() { setenv("ALSOFT_LOGLEVEL", "0", false); }

 private:
  // The shape of ALSA's error handler, which takes a printf format.
  using ErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
  using SetErrorHandler = int (*)(ErrorHandler);

  static void Ignore(const char*, int, const char*, int, const char*, ...) {}

  void* alsa = nullptr;
  SetErrorHandler setErrorHandler = nullptr;
};

int SourceValue(ALuint source, ALenum name) {
  ALint value = 0;
  alGetSourcei(source, name, &value);
  return value;
}

}  // namespace

std::shared_ptr<AudioDevice> AudioDevice::Open() {
  if (auto already = openDevice.lock()) return already;
  // Nothing has a place in space, so headphones get the plain mix too.
  constexpr ALCint kAttributes[] = {ALC_STEREO_SOURCES, 128, ALC_HRTF_SOFT, ALC_FALSE, 0};
  ALCdevice* device = nullptr;
  {
    const QuietDeviceSearch quiet;
    device = alcOpenDevice(nullptr);
  }
  ALCcontext* context = device ? alcCreateContext(device, kAttributes) : nullptr;
  if (!context) {
    if (device) alcCloseDevice(device);
    ReportWarning("No sound device was found, so the game plays without sound.");
    return nullptr;
  }
  alcMakeContextCurrent(context);
  const std::shared_ptr<AudioDevice> opened(new AudioDevice);
  Application::OnPause.Add(opened.get(), &AudioDevice::SetPaused);
  openDevice = opened;
  return opened;
}

std::future<std::shared_ptr<AudioDevice>> AudioDevice::OpenAhead() {
  // The search sets the environment too, which is safe only when it is set already: the window's libraries read it.
  PrepareEnvironment();
  return std::async(std::launch::async, Open);
}

void AudioDevice::PrepareEnvironment() { QuietDeviceSearch::QuietLibraryLog(); }

AudioDevice::~AudioDevice() {
  ALCcontext* context = alcGetCurrentContext();
  ALCdevice* device = alcGetContextsDevice(context);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  alcCloseDevice(device);
}

void AudioDevice::SetPaused(bool paused) {
  ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
  paused ? alcDevicePauseSOFT(device) : alcDeviceResumeSOFT(device);
}

std::unique_ptr<AudioVoice> AudioVoice::Create(std::shared_ptr<AudioClip> clip, int firstSample) {
  if (openDevice.expired()) return nullptr;
  std::unique_ptr<AudioVoice> voice(new AudioVoice);
  alGetError();
  alGenSources(1, &voice->source);
  if (alGetError() != AL_NO_ERROR) return nullptr;
  alGenBuffers(kBufferCount, voice->buffers.data());
  alSourcei(voice->source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  voice->device = openDevice;
  voice->clip = std::move(clip);
  voice->nextSample = firstSample;
  return voice;
}

AudioVoice::~AudioVoice() {
  if (device.expired()) return;
  alDeleteSources(1, &source);
  alDeleteBuffers(kBufferCount, buffers.data());
}

void AudioVoice::Feed(const Settings& settings) {
  if (device.expired()) return;
  alSourcef(source, AL_GAIN, settings.volume);
  alSourcef(source, AL_PITCH, settings.pitch);

  // Asked first: a source that runs dry after this is started next time, and not now with buffers it has played.
  const bool playing = SourceValue(source, AL_SOURCE_STATE) == AL_PLAYING;
  std::array<ALuint, kBufferCount> played;
  if (const int count = SourceValue(source, AL_BUFFERS_PROCESSED)) alSourceUnqueueBuffers(source, count, played.data());

  int queued = SourceValue(source, AL_BUFFERS_QUEUED);
  for (; queued < kBufferCount && (settings.loop || nextSample < clip->Samples()); ++queued) {
    Queue(buffers[queuedSoFar++ % kBufferCount], settings.loop);
  }
  if (!playing && queued > 0) alSourcePlay(source);
}

void AudioVoice::Pause() {
  if (!device.expired()) alSourcePause(source);
}

void AudioVoice::Queue(unsigned buffer, bool loop) {
  std::array<AudioFrame, kBufferFrames> frames;
  clip->Read(nextSample, frames, loop);
  nextSample += kBufferFrames;
  if (loop) nextSample %= clip->Samples();
  alBufferData(buffer, AL_FORMAT_STEREO16, frames.data(), sizeof frames, clip->Frequency());
  alSourceQueueBuffers(source, 1, &buffer);
}

}  // namespace tobrin::engine
