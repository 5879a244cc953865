/*
 * Hands out the five parts of the facade as references to what this object owns, so a caller must
 * not keep one past the object's lifetime.
 */
#pragma once

#include "base/type.h"
#include "platform/facade/puzzle_game.h"

namespace tobrin::app {

class PuzzleGameImplementation final : public PuzzleGame::IPuzzleGame {
 public:
  struct PlayerProgressionProvider final : IPlayerState {
    static void Describe(TypeBuilder<PlayerProgressionProvider>& type);

    int FarthestUnlockedLevelIndex() const override;
    int FarthestUnlockedLevelHumanNumber() const override;
    bool IsPayingUser() const override;
    bool IsVIP() const override;
    int Lives() const override;
  };

  PuzzleGameImplementation();

  IPlayerState& PlayerState() override { return playerState; }
  IDialogViewProvider& DialogViews() override { return *dialogViews; }
  PuzzleGame::ILevelFlow& LevelFlow() override { return *levelFlow; }
  PuzzleGame::IUserSettings& UserSettings() override { return *userSettings; }
  PuzzleGame::ISyncPoints& SyncPoints() override { return *syncPoints; }

 private:
  PlayerProgressionProvider playerState;
  // Held by interface, so the concrete helpers stay local to the source file. The constructor
  // fills all four pointers and nothing resets them, which is why the accessors dereference them
  // unchecked.
  std::shared_ptr<IDialogViewProvider> dialogViews;
  std::shared_ptr<PuzzleGame::ILevelFlow> levelFlow;
  std::shared_ptr<PuzzleGame::IUserSettings> userSettings;
  std::shared_ptr<PuzzleGame::ISyncPoints> syncPoints;
};

}  // namespace tobrin::app
