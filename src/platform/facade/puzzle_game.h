#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/any.h"
#include "base/event.h"
#include "base/routine.h"

namespace tobrin::platform {

class IPlayerState {
 public:
  virtual ~IPlayerState() = default;

  virtual int FarthestUnlockedLevelIndex() const = 0;
  virtual int FarthestUnlockedLevelHumanNumber() const = 0;
  virtual bool IsPayingUser() const = 0;
  virtual bool IsVIP() const = 0;
  virtual int Lives() const = 0;
};

// The stock dialogs, behind handles that mean nothing to the caller.
class IDialogViewProvider {
 public:
  virtual ~IDialogViewProvider() = default;

  virtual Any ShowProgressView(std::string message) = 0;
  virtual Any ShowMessageBox(std::string title, std::string message, std::string buttonName0,
                             std::optional<std::string> buttonName1 = std::nullopt) = 0;
  virtual Any GetViewResult(const Any& viewHandle) const = 0;
  virtual void CloseView(const Any& viewHandle) = 0;
  virtual Routine WaitForClosingView(Any viewHandle) = 0;
};

// What feature modules may know about the game without depending on its classes. Everything is read live, and throws
// NullError until the boot has called Initialize.
class PuzzleGame {
 public:
  struct ILevelFlow {
    Event<const Any&> LevelUnlocked;  // with the LevelProxy of the completed level
  };

  struct IUserSettings {
    virtual ~IUserSettings() = default;

    virtual void SaveLocalAndSyncCloud() = 0;
    virtual void SaveLocal() = 0;
  };

  struct ISyncPoints {
    Event<> OnApplicationWillEnterForeground;  // also before the boot has completed
    Event<> OnFadedToBlack;
  };

  struct IPuzzleGame {
    virtual ~IPuzzleGame() = default;

    virtual IPlayerState& PlayerState() = 0;
    virtual IDialogViewProvider& DialogViews() = 0;
    virtual ILevelFlow& LevelFlow() = 0;
    virtual IUserSettings& UserSettings() = 0;
    virtual ISyncPoints& SyncPoints() = 0;
  };

  template <std::derived_from<IPuzzleGame> Implementation>
  static void Initialize() {
    Initialize(std::make_shared<Implementation>());
  }
  static void Initialize(std::shared_ptr<IPuzzleGame> game) { implementor = std::move(game); }

  static IPlayerState& PlayerState() { return Implementor().PlayerState(); }
  static IDialogViewProvider& DialogViews() { return Implementor().DialogViews(); }
  static ILevelFlow& LevelFlow() { return Implementor().LevelFlow(); }
  static IUserSettings& UserSettings() { return Implementor().UserSettings(); }
  static ISyncPoints& SyncPoints() { return Implementor().SyncPoints(); }

 private:
  static IPuzzleGame& Implementor();

  static inline std::shared_ptr<IPuzzleGame> implementor;
};

}  // namespace tobrin::platform
