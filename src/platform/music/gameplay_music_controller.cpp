/*
 * Looks up the sounds for a level's goal and plays them through the shared music manager: a
 * fanfare on its own, the level music, and a tune for afterwards. The caller sets the order;
 * nothing here moves on from one to the next.
 */
#include "platform/music/gameplay_music_controller.h"

#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "platform/database/database.h"

namespace tobrin::platform {
namespace {

struct GoalMusic {
  SoundDefinition* level = nullptr;
  SoundDefinition* fanfare = nullptr;
  SoundDefinition* afterMath = nullptr;
};

GoalMusic MusicFor(GoalType goalType) {
  using enum GoalType;
  SoundDatabase& all = Database::Sounds();
  switch (goalType) {
    case Points: return {&all.GameplayMusicPoints, &all.SlideInPoints, &all.NomwickMusicPoints};
    case CollectDropPieces: return {&all.GameplayMusicCasserole, &all.SlideInCasserole, &all.NomwickMusicCasserole};
    case RemoveWaffles: return {&all.GameplayMusicWaffles, &all.SlideInWaffles, &all.NomwickMusicWaffles};
    case FreePieces: return {&all.GameplayMusicIce, &all.SlideInIce, &all.NomwickMusicIce};
    case CollectPieces: return {&all.GameplayMusicPieces, &all.SlideInPieces, &all.NomwickMusicPieces};
    case RemoveJumperMonsters: return {&all.GameplayMusicOnion, &all.SlideInOnion, &all.NomwickMusicOnion};
    // A goal without music of its own borrows the points music; its fanfare and aftermath stay
    // null, which the callers below allow for.
    default: return {.level = &all.GameplayMusicPoints};
  }
}

// Takes the manager by value, so the coroutine holds its own reference and does not need the
// controller to outlive it.
Routine PlayAlone(std::shared_ptr<GameMusicManager> manager, SoundDefinition* fanfare) {
  manager->SetBackgroundMusic(nullptr);
  if (!fanfare) co_return;
  // Polled every 0.1 seconds, so the routine can end slightly after the sound does.
  const Ref<AudioSource> source = fanfare->Play();
  while (source && source->IsPlaying()) co_yield FiberHelper::Wait(0.1f);
}

}  // namespace

GameplayMusicController::GameplayMusicController()
    : gameMusicManager(ManagerRepository::GetShared<GameMusicManager>()) {}

Routine GameplayMusicController::PlayObjectiveMusicAndWait(GoalType goalType) const {
  return PlayAlone(gameMusicManager, MusicFor(goalType).fanfare);
}

void GameplayMusicController::PlayGameplayMusic(GoalType goalType) const {
  gameMusicManager->SetBackgroundMusic(MusicFor(goalType).level);
}

void GameplayMusicController::PlayAfterMathMusic(GoalType goalType) const {
  // Without such a tune the current music plays on, since passing null would silence it.
  if (SoundDefinition* music = MusicFor(goalType).afterMath) gameMusicManager->SetBackgroundMusic(music);
}

}  // namespace tobrin::platform
