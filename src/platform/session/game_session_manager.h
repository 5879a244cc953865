#pragma once

#include <memory>
#include <set>

#include "base/event.h"
#include "boot/composition/system_builder.h"

namespace tobrin::platform {

struct GameSessionConfig {
  static void Describe(TypeBuilder<GameSessionConfig>& type);

  int PlayPauseForNewSession = 0;  // the longest pause, in seconds, that starts no new session
};

// A session is what "once per visit" means to popups and features. One begins when the player starts the game, or comes
// back to a map, after a long enough pause or an update.
class IGameSessionManager {
 public:
  virtual ~IGameSessionManager() = default;

  // Whether a session has begun in this process that the recipient has not consumed.
  virtual bool HasPendingSessionForRecipient(const void* recipient) const = 0;
  virtual void ConsumeSessionForRecipient(const void* recipient) = 0;

  Event<> NewSessionStarted;
};

class IGameSessionManagerProvider {
 public:
  virtual ~IGameSessionManagerProvider() = default;

  virtual std::shared_ptr<const GameSessionConfig> Configuration() const = 0;
  virtual bool IsOnAMap() const = 0;
};

class GameSessionManager final : public Object, public IGameSessionManager {
 public:
  // The first check comes in the next frame.
  static std::shared_ptr<GameSessionManager> CreateInstance(std::shared_ptr<IGameSessionManagerProvider> provider);
  // Throws NullError when there is none.
  static GameSessionManager& Instance();

  explicit GameSessionManager(std::shared_ptr<IGameSessionManagerProvider> gameSessionManagerProvider);

  bool HasPendingSessionForRecipient(const void* recipient) const override;
  void ConsumeSessionForRecipient(const void* recipient) override { consumedSessionsByRecipient.insert(recipient); }

  void CheckNewSession();
  void StartNewSession();

 private:
  void OnFocus(bool focused);

  std::shared_ptr<IGameSessionManagerProvider> provider;
  std::set<const void*> consumedSessionsByRecipient;
  bool hasGottenNewSessionAfterBoot = false;
};

struct GameSessionSystem {
  std::shared_ptr<IGameSessionManager> gameSessionManager;
};

struct GameSessionSystemBuilder : ISystemBuilder {
  static GameSessionSystem Build(std::shared_ptr<IGameSessionManagerProvider> provider) {
    return {GameSessionManager::CreateInstance(std::move(provider))};
  }
};

}  // namespace tobrin::platform
