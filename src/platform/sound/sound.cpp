/*
 * Starts sound effects, each on a new scene object, and removes that object when its clip has had
 * time to play. Sound::Play draws one entry by weight and hands it to StartEffect, which sets up
 * the source and, unless told otherwise, adds an EffectExpiry that counts down and destroys the
 * object.
 */
#include "platform/sound/sound.h"

#include "boot/managers/manager_repository.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "platform/sound/game_music_manager.h"

namespace tobrin::platform {
namespace {

// Follows the pitch, because callers lower it after the start, and a lower sound lasts longer.
class EffectExpiry final : public Component {
 public:
  // Needs a source whose clip is already set, since the clip's length starts the countdown.
  explicit EffectExpiry(Ref<AudioSource> source) : source(source), secondsLeft(source->Clip()->Length()) {}

 private:
  void OnUpdate() override {
    // The delta of the starting frame covers time before the sound began, so it does not count.
    if (Time::FrameCount() == startFrame) return;
    // At pitch 0.5 a clip of 10 seconds loses half a second per second and gets 20 seconds. If the
    // source is gone, the countdown goes on at normal speed.
    secondsLeft -= Time::UnscaledDeltaTime() * (source ? source->Pitch() : 1);
    if (secondsLeft <= 0) Owner().Destroy();
  }

  Ref<AudioSource> source;
  float secondsLeft;
  int64_t startFrame = Time::FrameCount();
};

}  // namespace

void Sound::SoundData::Describe(TypeBuilder<SoundData>& type) {
  type.Field("Clip", &SoundData::Clip)
      .Field("Volume", &SoundData::Volume)
      .Field("Probability", &SoundData::Probability)
      .Field("Loop", &SoundData::Loop);
}

void Sound::Describe(TypeBuilder<Sound>& type) { type.Base<Component>().Field("Sounds", &Sound::Sounds); }

void Sound::Play(float pitch) const {
  if (Sounds.empty()) return;
  std::vector<const SoundData*> candidates;
  for (const SoundData& data : Sounds) candidates.push_back(&data);
  const SoundData* drawn = DrawByWeight(candidates);
  // With all weights at 0 nothing is drawn, and the last entry plays.
  const SoundData& pick = drawn ? *drawn : Sounds.back();
  if (pick.Clip) StartEffect(pick, {.pitch = pitch, .loop = pick.Loop, .expires = !pick.Loop});
}

const Sound::SoundData* DrawByWeight(std::span<const Sound::SoundData* const> candidates) {
  float sum = 0;
  for (const auto* candidate : candidates) sum += candidate->Probability;
  const float draw = sum * Random::Value();
  // Each candidate owns a stretch as long as its weight. With weights 1 and 3, a random value of
  // 0.5 gives a draw of 2, which misses 0 to 1 and lands in 1 to 4, so the second is returned. A
  // weight of 0 has an empty stretch and is not drawn.
  for (float total = 0; const auto* candidate : candidates) {
    if (total <= draw && draw < total + candidate->Probability) return candidate;
    total += candidate->Probability;
  }
  return nullptr;
}

Ref<AudioSource> StartEffect(const Sound::SoundData& data, const EffectOptions& options) {
  const Ref<SceneObject> object = SceneObject::Create(options.objectName);
  const Ref<AudioSource> source = object->AddComponent<AudioSource>();
  source->SetClip(data.Clip);
  source->SetVolume(data.Volume);
  source->SetPitch(options.pitch);
  source->SetLoop(options.loop);
  const auto* switches = ManagerRepository::Find<GameMusicManager>();
  if (switches && switches->SoundEffectsActive()) source->Play();
  // Added to a silent source too, so its object does not stay behind.
  if (options.expires) object->AddComponent<EffectExpiry>(source);
  return source;
}

}  // namespace tobrin::platform
