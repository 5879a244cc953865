/*
 * Turns a sound's definition into a playing source: picks a variant, applies the cool-down, varies
 * the pitch and passes the result to StartEffect. Definitions marked sharedPool also compete for
 * one small pool that spans all of them, where a new sound pushes out an old one. The cool-down
 * and the log of recent picks belong to the single definition.
 */
#include "platform/sound/sound_definition.h"

#include "engine/scene/random.h"
#include "engine/scene/time.h"

namespace tobrin::platform {
namespace {

// Holds references to sources whose objects can be destroyed elsewhere, so entries are tested
// before use.
std::vector<Ref<AudioSource>> pool;

// The sound that is nearest its end makes way.
void MakeRoomInPool() {
  // Clears out finished sounds first, which also makes sure that the division below has a clip to
  // ask for its length.
  std::erase_if(pool, [](const Ref<AudioSource>& source) { return !source || !source->Clip(); });
  if (pool.size() < SoundDefinition::kMaxPool) return;
  // Compares shares, not seconds: 1 second into a clip of 1.25 is 0.8 and goes before 2 seconds
  // into a clip of 4, which is 0.5.
  const auto furthest = std::ranges::max_element(
      pool, {}, [](const Ref<AudioSource>& source) { return source->Seconds() / source->Clip()->Length(); });
  (*furthest)->Owner().Destroy();
  pool.erase(furthest);
}

}  // namespace

void SoundDefinition::Describe(TypeBuilder<SoundDefinition>& type) {
  type.Field("sound", &SoundDefinition::sound)
      .Field("Additional", &SoundDefinition::Additional)
      .Field("cooldownTime", &SoundDefinition::cooldownTime)
      .Field("pitchVariance", &SoundDefinition::pitchVariance)
      .Field("sharedPool", &SoundDefinition::sharedPool)
      .Field("randomLogSize", &SoundDefinition::randomLogSize);
}

Ref<AudioSource> SoundDefinition::Play(float pitch, bool forceLoop) {
  SetUpFirstPlay();
  const Sound::SoundData& pick = GetRandom();
  // Leaves before the cool-down is touched, so an empty variant does not hold back the next call.
  if (!pick.Clip) return nullptr;

  const double now = Time::RealtimeSinceStartup();
  if (cooldownTime > 0 && now < nextCooldown) return nullptr;
  // With a cooldownTime of 0.5, a play at second 5 refuses calls until 5.5.
  nextCooldown = now + cooldownTime;

  // A variance of 0.1 turns pitch 2 into something from 1.8 to 2.2.
  if (pitchVariance > 0) pitch *= Random::Range(1 - pitchVariance, 1 + pitchVariance);
  const bool loop = forceLoop || pick.Loop;
  if (!sharedPool)
    return StartEffect(pick, {.objectName = pick.Clip->name, .pitch = pitch, .loop = loop, .expires = !loop});
  MakeRoomInPool();
  return pool.emplace_back(StartEffect(pick, {.pitch = pitch, .loop = loop}));
}

const Sound::SoundData& SoundDefinition::GetRandom() {
  if (Additional.empty()) return sound;
  // The list can have changed since the first play, and a log size that no longer fits switches
  // the log off.
  if (randomLogSize < 0 || randomLogSize > std::ssize(Additional)) randomLogSize = 0;

  // The log is shorter than the list of variants, so one is always left.
  std::vector<const Sound::SoundData*> candidates = {&sound};
  for (const Sound::SoundData& variant : Additional) candidates.push_back(&variant);
  if (randomLogSize > 0) {
    for (const auto* recent : randomLog) std::erase(candidates, recent);
  }

  const Sound::SoundData* pick = DrawByWeight(candidates);
  // Reached when the remaining weights are all 0, for instance; this pick is not logged.
  if (!pick) return *candidates.back();
  if (randomLogSize > 0) {
    if (std::ssize(randomLog) >= randomLogSize) randomLog.erase(randomLog.begin());
    randomLog.push_back(pick);
  }
  return *pick;
}

// A null clip asks whether some variant has none.
bool SoundDefinition::ReferencesAudioClip(const std::shared_ptr<AudioClip>& clip) const {
  return sound.Clip == clip || std::ranges::count(Additional, clip, &Sound::SoundData::Clip) > 0;
}

void SoundDefinition::SetUpFirstPlay() {
  // Later calls stop here, so the log survives between plays.
  if (std::exchange(hasPlayed, true)) return;
  randomLogSize = std::clamp(randomLogSize, 0, static_cast<int>(Additional.size()));
  randomLog.clear();
}

}  // namespace tobrin::platform
