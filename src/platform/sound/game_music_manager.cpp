/*
 * Keeps one looping source for background music, and the player's switches for music and sound
 * effects. Changes to the tune or a switch go through one update that starts or stops the source
 * to match, so a tune set while music is off is loaded but stays silent until music is switched
 * on. The switches are saved inverted, as disabled flags.
 */
#include "platform/sound/game_music_manager.h"

#include "platform/sound/sound_database.h"
#include "platform/storage/player_prefs.h"

namespace tobrin::platform {
namespace {

constexpr std::string_view kPrefsDisableMusic = "disable_music";
constexpr std::string_view kPrefsDisableSound = "disable_sound";

std::shared_ptr<GameMusicManager> instance;

}  // namespace

void GameMusicManager::Describe(TypeBuilder<GameMusicManager>& type) {
  type.FullName("TobrinNomwick.Audio.GameMusicManager");
}

std::shared_ptr<GameMusicManager> GameMusicManager::CreateInstance(const Ref<SceneObject>& bootTransform) {
  // Replaces any earlier manager; whoever still holds the old one keeps it alive.
  instance.reset(new GameMusicManager(bootTransform));
  return instance;
}

GameMusicManager& GameMusicManager::Instance() {
  if (!instance) throw NullError("There is no music manager yet.");
  return *instance;
}

GameMusicManager::GameMusicManager(const Ref<SceneObject>& bootTransform)
    : musicActive(!QuorvelPlayerPrefs::GetBool(kPrefsDisableMusic)),
      soundEffectsActive(!QuorvelPlayerPrefs::GetBool(kPrefsDisableSound)) {
  SceneObject::Create("AudioListener", bootTransform)->AddComponent<AudioListener>();
  backgroundMusic = SceneObject::Create("_backgroundMusic", bootTransform)->AddComponent<AudioSource>();
  backgroundMusic->SetLoop(true);
}

void GameMusicManager::SetMusicActive(bool active) {
  musicActive = active;
  ApplyAndSaveSwitches();
}

void GameMusicManager::SetSoundEffectsActive(bool active) {
  soundEffectsActive = active;
  ApplyAndSaveSwitches();
}

void GameMusicManager::SetBackgroundMusic(SoundDefinition* music) {
  // Shop music and silence are not remembered, so currentBackgroundMusic still holds the last
  // other tune while they apply.
  if (music && music != &SoundDatabase::Instance().ShopBackgroundMusic) currentBackgroundMusic = music;
  if (!backgroundMusic) return;
  backgroundMusic->SetClip(music ? music->GetRandom().Clip : nullptr);
  backgroundMusic->SetVolume(music ? music->sound.Volume : 0);
  UpdateBackgroundMusic();
}

void GameMusicManager::PauseBackgroundMusic(bool pause) {
  // With music off the source is kept stopped, so there is nothing to pause or resume.
  if (!musicActive || !backgroundMusic) return;
  pause ? backgroundMusic->Pause() : UpdateBackgroundMusic();
}

void GameMusicManager::UpdateBackgroundMusic() {
  if (!backgroundMusic) return;
  if (!musicActive) return backgroundMusic->Stop();
  // A source that is already playing is left alone, so changing the sound effects switch does not
  // restart the music.
  if (!backgroundMusic->IsPlaying()) backgroundMusic->Play();
}

void GameMusicManager::ApplyAndSaveSwitches() {
  UpdateBackgroundMusic();
  QuorvelPlayerPrefs::SetBool(kPrefsDisableMusic, !musicActive);
  QuorvelPlayerPrefs::SetBool(kPrefsDisableSound, !soundEffectsActive);
}

}  // namespace tobrin::platform
