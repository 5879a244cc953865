#pragma once

#include <memory>

#include "platform/sound/sound_definition.h"

namespace tobrin::platform {

// The one background music, and the player's two switches, which outlast the run.
class GameMusicManager final : public Object {
 public:
  static void Describe(TypeBuilder<GameMusicManager>& type);

  // The boot registers it as a manager; no effect is heard before that.
  static std::shared_ptr<GameMusicManager> CreateInstance(const Ref<SceneObject>& bootTransform);
  // Throws NullError before there is one.
  static GameMusicManager& Instance();

  bool MusicActive() const { return musicActive; }
  void SetMusicActive(bool active);
  bool SoundEffectsActive() const { return soundEffectsActive; }
  void SetSoundEffectsActive(bool active);

  // From its beginning. Null is silence.
  void SetBackgroundMusic(SoundDefinition* music);
  void SetBackgroundMusic(SoundDefinition& music) { SetBackgroundMusic(&music); }
  // The music to go back to after the shop.
  SoundDefinition* CurrentBackgroundMusic() const { return currentBackgroundMusic; }
  void PauseBackgroundMusic(bool pause);

 private:
  explicit GameMusicManager(const Ref<SceneObject>& bootTransform);

  void UpdateBackgroundMusic();
  void ApplyAndSaveSwitches();

  Ref<AudioSource> backgroundMusic;
  bool musicActive;
  bool soundEffectsActive;
  SoundDefinition* currentBackgroundMusic = nullptr;
};

}  // namespace tobrin::platform
