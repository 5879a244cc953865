#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/event.h"
#include "base/type.h"
#include "boot/composition/system_builder.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/facade/puzzle_game.h"
#include "playerdata/settings/settings_provider.h"
#include "playerdata/settings/user_settings.h"
#include "progression/levels/level_database.h"
#include "progression/levels/level_database_collection.h"
#include "progression/levels/level_proxy.h"

namespace tobrin::progression {

// A gate's entry in the main database: a group whose children are the gate's quest levels, played in turn, one for
// each key.
class GateAsset final : public LevelGroupAsset {
 public:
  static void Describe(TypeBuilder<GateAsset>& type);
  std::string GetAnalyticsDescriptor() const override { return "gate"; }
};

// How long a player waits after a won quest before the next quest can be played.
struct GateConfig {
  static void Describe(TypeBuilder<GateConfig>& type);
  int QuestRegenerationTime = 0;  // seconds
};

// The gate that the player stands on: three keys open it, from quests, from friends or all at once from a purchase.
class IGateManager {
 public:
  virtual ~IGateManager() = default;

  // Each carries the gate's proxy.
  Event<const LevelProxy&> GateReached;
  Event<const LevelProxy&> GateUnlocked;

  virtual int CurrentFriendsGateKeys() const = 0;
  // Three keys or more.
  virtual bool CurrentGateComplete() const = 0;
  virtual int CurrentGateKeys() const = 0;
  // The quest that earns the next key. Throws when the player is on no gate.
  virtual LevelProxy CurrentGateLevel() const = 0;
  virtual bool HasPendingKey() const = 0;
  virtual void SetHasPendingKey(bool value) = 0;
  virtual bool NextPlayReady() const = 0;
  // Whether the farthest unlocked entry is a gate.
  virtual bool PlayerOnGate() const = 0;
  virtual int SecondsUntilNextPlay() const = 0;

  // One key; a friend's id counts once for each gate, and an empty id (a quest's key) always. False when refused.
  virtual bool AddKey(const std::string& fromUserID) = 0;
  virtual void Developer_SetTimerNow() = 0;
  // Invalid when the player is on no gate.
  virtual LevelProxy GetCurrentGate() const = 0;
  // The gate's number among the database's gates; -1 on no gate.
  virtual int GetCurrentGateIndex() const = 0;
  // "01:00:00", days left out.
  virtual std::string GetFormattedTimeUntilNextPlay() const = 0;
  virtual bool IsUserAlreadyAGateKeyGiver(const std::string& user) const = 0;
  virtual void ResetGateState() = 0;
  // The next quest waits the configured time from now.
  virtual void ResetTimer() = 0;
  virtual void UnlockGate() = 0;
  virtual void UnlockGateWithoutNotification() = 0;
  // Brings the record in line with the gate that the player stands on.
  virtual void UpdateGate() = 0;
};

class GateManager final : public IGateManager {
 public:
  static void Describe(TypeBuilder<GateManager>& type);

  static constexpr int GATE_COMPLETE_POINTS = 1337;
  static constexpr int GATE_COMPLETE_STARS = 1;

  // The keys of the current gate ("gm"). It follows the player between devices.
  struct PersistableState final : playerdata::IPersistableStateOf<PersistableState> {
    static void Describe(TypeBuilder<PersistableState>& type);
    PersistableState() { Reset(); }
    // A later gate, or more keys for the same one, wins whole.
    void MergeFromOther(const PersistableState& other, const PersistableState* lastCloudState) override;
    void Reset();

    std::vector<std::string> FacebookIDs;
    int NumberOfKeys = 0;
    DateTime NextPlay;
    int GateIdentifier = -1;
  };

  class IGateDataProvider {
   public:
    virtual ~IGateDataProvider() = default;
    virtual std::shared_ptr<LevelDatabase> GetMainLevelDatabase() const = 0;
    virtual std::shared_ptr<PersistableState> GetPersistableState() const = 0;
    virtual std::shared_ptr<const GateConfig> GetConfig() const = 0;
    virtual void SaveUsersettings() = 0;
  };

  GateManager(IPlayerState& playerState, std::shared_ptr<IGateDataProvider> helper)
      : playerState(playerState), helper(std::move(helper)) {}

  int CurrentFriendsGateKeys() const override;
  bool CurrentGateComplete() const override { return CurrentGateKeys() > 2; }
  int CurrentGateKeys() const override;
  LevelProxy CurrentGateLevel() const override;
  bool HasPendingKey() const override { return hasPendingKey; }
  void SetHasPendingKey(bool value) override { hasPendingKey = value; }
  bool NextPlayReady() const override { return SecondsUntilNextPlay() < 0; }
  bool PlayerOnGate() const override { return GetCurrentGate().IsValid(); }
  int SecondsUntilNextPlay() const override;

  bool AddKey(const std::string& fromUserID) override;
  void Developer_SetTimerNow() override;
  LevelProxy GetCurrentGate() const override;
  int GetCurrentGateIndex() const override;
  std::string GetFormattedTimeUntilNextPlay() const override;
  bool IsUserAlreadyAGateKeyGiver(const std::string& user) const override;
  void ResetGateState() override;
  void ResetTimer() override;
  void UnlockGate() override;
  void UnlockGateWithoutNotification() override { UnlockGate(); }
  void UpdateGate() override;

 private:
  std::shared_ptr<PersistableState> State() const { return helper->GetPersistableState(); }
  void StoreGateScore();

  IPlayerState& playerState;
  std::shared_ptr<IGateDataProvider> helper;
  bool hasPendingKey = false;
};

// The game's source of the gate's data. It asks the collection for the main database at each use, so that a gate
// which only a downloaded database has is recorded too.
class GateDataProvider final : public GateManager::IGateDataProvider {
 public:
  static void Describe(TypeBuilder<GateDataProvider>& type);
  GateDataProvider(playerdata::IUserSettings& userSettings, IConfigurationManager& configuration,
                   std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection)
      : userSettings(userSettings),
        configuration(configuration),
        levelDatabaseCollection(std::move(levelDatabaseCollection)) {}

  std::shared_ptr<LevelDatabase> GetMainLevelDatabase() const override;
  std::shared_ptr<GateManager::PersistableState> GetPersistableState() const override;
  std::shared_ptr<const GateConfig> GetConfig() const override;
  void SaveUsersettings() override { userSettings.SaveLocalSettings(); }

 private:
  playerdata::IUserSettings& userSettings;
  IConfigurationManager& configuration;
  std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection;
};

struct GateProviderSystem {
  std::shared_ptr<GateManager::IGateDataProvider> providerImplementation;
};

struct GateProviderSystemBuilder : ISystemBuilder {
  static GateProviderSystem Build(playerdata::IUserSettings& userSettings, IConfigurationManager& configuration,
                                  std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection);
};

struct GateSystem {
  std::shared_ptr<IGateManager> GateManager;
};

struct GateSystemBuilder : ISystemBuilder {
  static GateSystem Build(IPlayerState& playerState, std::shared_ptr<GateManager::IGateDataProvider> provider);
};

}  // namespace tobrin::progression
