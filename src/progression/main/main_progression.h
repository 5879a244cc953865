#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/ordered_map.h"
#include "boot/composition/system_builder.h"
#include "platform/analytics/analytics.h"
#include "playerdata/settings/settings_provider.h"
#include "playerdata/settings/user_settings.h"
#include "progression/gates/gate_manager.h"
#include "progression/levels/level_database_collection.h"
#include "progression/main/main_level_database.h"

namespace tobrin::progression {

// The live release cap of the main map, in human numbers.
class ILevelAmountProvider {
 public:
  virtual ~ILevelAmountProvider() = default;
  virtual int GetMaxAvailableHumanNumber() const = 0;
};

class DefaultLevelAmountProvider final : public ILevelAmountProvider {
 public:
  int GetMaxAvailableHumanNumber() const override { return 0; }
};

// The live cap, held between what the first week offers and what the game supports.
struct SafeMaxAvailableHumanNumber {
  int Get(int weekOneAvailableLevels, int maxSupportedLevels, int liveFeatureAvailableLevels) const;
};

class IMainProgression {
 public:
  virtual ~IMainProgression() = default;

  Event<> DeveloperCheated;

  // The dot index of the last level that the player may play.
  virtual int MaxAvailableLevel() const = 0;
  virtual int MaxAvailableLevelHumanNumber() const = 0;
  virtual LevelProxy GetFarthestCompletedLevelProxy() const = 0;
  virtual int GetFarthestCompletedLevelIndex() const = 0;
  virtual int GetFarthestUnlockedLevelIndex() const = 0;
  virtual int GetFarthestCompletedLevelHumanNumber() const = 0;
  virtual int GetFarthestUnlockedLevelHumanNumber() const = 0;
  virtual LevelProxy GetFarthestUnlockedLevelProxy() const = 0;
  virtual std::shared_ptr<MainLevelDatabase> GetDatabase() const = 0;
  virtual void Developer_CompleteLevels(int upToLevelId, int wantedStars, bool notifyProvider) = 0;
  virtual int GetNumberOfStarsInLevel(int levelIndex) const = 0;
  // A hard level keeps as hard stars those that the player was shown, which its raised thresholds gave.
  virtual void SaveLevelAccomplishments(const LevelProxy& levelToPlay, int score,
                                        std::optional<int> shownStars = std::nullopt) = 0;
  virtual void Save() = 0;
  virtual std::shared_ptr<ILevelAccomplishment> GetLevelData(bool createIfNotExisting,
                                                             const LevelProxy& levelProxy) = 0;
};

class MainProgressionManager final : public IMainProgression {
 public:
  static void Describe(TypeBuilder<MainProgressionManager>& type);

  struct PersistedLevelContextData final : ILevelAccomplishment {
    static void Describe(TypeBuilder<PersistedLevelContextData>& type);
    int Stars() const override { return stars; }
    void SetStars(int value) override { stars = value; }
    int Points() const override { return points; }
    void SetPoints(int value) override { points = value; }

    int stars = 0;
    int points = 0;
  };

  // The player's results on the main map ("le").
  struct PersistableState final : playerdata::IPersistableStateOf<PersistableState> {
    static void Describe(TypeBuilder<PersistableState>& type);
    // Each record keeps the better points and the better stars of the two copies.
    void MergeFromOther(const PersistableState& newest, const PersistableState* last) override;

    // The farthest completed level, never beyond the release cap.
    int FarthestCompletedLevelId() const;
    int CalculateFarthestCompletedLevelId() const;
    void RefreshFarthestCompletedLevelId() { _farthestCompletedLevelId = CalculateFarthestCompletedLevelId(); }
    void SetFarthestLevelId(int id) { _farthestCompletedLevelId = id; }
    // Saves when the next level is open and played already.
    void EnsureValid() const;

    OrderedMap<std::string, std::shared_ptr<PersistedLevelContextData>> Levels;
    std::optional<OrderedMap<std::string, int>> HardStars;
    int _farthestCompletedLevelId = -1;
  };

  // What friends see of the progress ("lePublic").
  struct PublicState final : playerdata::IPersistableStateOf<PublicState> {
    static void Describe(TypeBuilder<PublicState>& type);
    void MergeFromOther(const PublicState& newest, const PublicState* last) override;

    int LatestUnlockedIndex = 0;
  };

  class IDataProvider {
   public:
    virtual ~IDataProvider() = default;
    virtual std::shared_ptr<PersistableState> GetPersistableState() const = 0;
    virtual void HandleDeveloperCheated() = 0;
    virtual void SetPublicFarthestLevelId(int farthestLevelId) = 0;
    virtual void SaveUserSettings() = 0;
    virtual std::string GetPersistedKeyForLevelProxy(const LevelProxy& levelProxy) const = 0;
  };

  // The game's provider: the records of the save game, keyed by the dot index.
  class UserSettingsDataProvider final : public IDataProvider {
   public:
    explicit UserSettingsDataProvider(playerdata::IUserSettings& userSettings) : userSettings(userSettings) {}
    std::shared_ptr<PersistableState> GetPersistableState() const override;
    void HandleDeveloperCheated() override {}
    void SetPublicFarthestLevelId(int farthestLevelId) override;
    void SaveUserSettings() override { userSettings.SaveLocalSettings(); }
    std::string GetPersistedKeyForLevelProxy(const LevelProxy& levelProxy) const override {
      return std::to_string(levelProxy.Index());
    }

   private:
    playerdata::IUserSettings& userSettings;
  };

  static constexpr int kNoGapLimit = 2147483647;

  // Makes the one instance.
  static std::shared_ptr<MainProgressionManager> CreateInstance(
      std::shared_ptr<IGateManager> gateManager, std::shared_ptr<IDataProvider> dataProvider,
      std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection,
      std::shared_ptr<ILevelAmountProvider> levelAmountProvider, int progressionGapThreshold = kNoGapLimit);
  // Throws when there is none.
  static MainProgressionManager& Instance();
  static bool HasInstance();
  // Lets go of it, as the end of a game does.
  static void ResetInstance();

  MainProgressionManager(std::shared_ptr<IGateManager> gateManager, std::shared_ptr<IDataProvider> dataProvider,
                         std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection,
                         std::shared_ptr<ILevelAmountProvider> levelAmountProvider, int progressionGapThreshold);

  int MaxAvailableLevel() const override;
  int MaxAvailableLevelHumanNumber() const override;
  LevelProxy GetFarthestCompletedLevelProxy() const override;
  int GetFarthestCompletedLevelIndex() const override { return GetFarthestCompletedLevelProxy().Index(); }
  int GetFarthestUnlockedLevelIndex() const override;
  int GetFarthestCompletedLevelHumanNumber() const override;
  int GetFarthestUnlockedLevelHumanNumber() const override;
  LevelProxy GetFarthestUnlockedLevelProxy() const override;
  std::shared_ptr<MainLevelDatabase> GetDatabase() const override;
  void Developer_CompleteLevels(int upToLevelId, int wantedStars, bool notifyProvider) override;
  int GetNumberOfStarsInLevel(int levelIndex) const override;
  void SaveLevelAccomplishments(const LevelProxy& levelToPlay, int score,
                                std::optional<int> shownStars = std::nullopt) override;
  void Save() override;
  std::shared_ptr<ILevelAccomplishment> GetLevelData(bool createIfNotExisting, const LevelProxy& levelProxy) override;

  bool IsLevelAvailable(const LevelProxy& levelProxy) const;
  void RemoveLevelData(const LevelProxy& levelProxy);
  std::string GetPersistedKey(const LevelProxy& levelProxy) const;
  int GetNumberOfStarsInLevels(int minLevelNr, int maxLevelNr) const;
  int GetTotalEarnedStars() const;
  int GetHardStars(const LevelProxy& levelProxy) const;
  void SetHardStars(const LevelProxy& levelProxy, int stars);
  double GetGateProgress(const LevelProxy& playableLevel) const;
  void GetUserProgressValues(int& highestLevel, int& gateLevel) const;
  void SetIntroAnimationFinished() { IntroAnimationFinished = true; }
  bool FinishedIntroAnimation() const { return IntroAnimationFinished; }
  int ProgressionGapThreshold() const { return progressionGapThreshold; }
  const IGateManager& Gates() const { return *gateManager; }

 private:
  bool InternalSetHardStars(const LevelProxy& levelProxy, int stars);
  void AssignHardStarsRetroactively();
  int ClampedGateProgress() const;
  std::shared_ptr<PersistableState> State() const { return dataProvider->GetPersistableState(); }

  int progressionGapThreshold;
  std::shared_ptr<IGateManager> gateManager;
  std::shared_ptr<IDataProvider> dataProvider;
  SafeMaxAvailableHumanNumber safeMaxAvailableHumanNumber;
  std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection;
  std::shared_ptr<ILevelAmountProvider> levelAmountProvider;
  bool IntroAnimationFinished = false;
};

// Stamps the player's progress on every basic event; -1 and -1 when the progression cannot tell.
class MainProgressionBasicEventDecorator final : public EventDecorator<BasicEvent> {
 public:
  explicit MainProgressionBasicEventDecorator(std::weak_ptr<const MainProgressionManager> manager)
      : manager(std::move(manager)) {}
  void Decorate(BasicEvent& basicEvent) override;

 private:
  std::weak_ptr<const MainProgressionManager> manager;
};

// Questions about the main map that come in human numbers.
struct MainLevelDatabaseUtility {
  static bool IsLevelIdValid(int levelId);
  // "12.0", or "11.2" for a player who has collected one key of the gate after level 11.
  static std::string GetUserProgressAsDecimalString();
  static double GetUserProgressAsDouble();
  static int GetIndexFromHumanNumber(int humanNumber, const Type* metaDataType = nullptr);
  static int GetHumanNumberFromLevelProxy(const LevelProxy& levelProxy);
  // The number of the gate that the player stands on, counted from 1 along the map; -1 on no gate.
  static int GetCurrentGateHumanNumber();
};

// The stars that a level earned while it was hard.
int GetHardStars(const LevelProxy& levelProxy);

// Booster unlock levels, in human numbers, by start booster kind.
struct ProgressDatabase {
  static void Describe(TypeBuilder<ProgressDatabase>& type);
  int GetUnlockLevelForBooster(int booster) const { return boosterUnlocksAtLevel.at(booster); }
  // The booster kind that unlocks at that level; 0 for none.
  int GetBoosterUnlockingAt(int levelNum) const;

  std::vector<int> boosterUnlocksAtLevel;
};

struct MainLevelsSystem {
  std::shared_ptr<IMainProgression> mainProgression;
};

struct MainLevelsSystemBuilder : ISystemBuilder {
  // The progression keeps its records where the data provider says: the game's are in the save game.
  static MainLevelsSystem Build(std::shared_ptr<IGateManager> gateManager,
                                std::shared_ptr<MainProgressionManager::IDataProvider> dataProvider,
                                IAnalytics& analytics,
                                std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection,
                                std::shared_ptr<ILevelAmountProvider> levelAmountProvider);
};

}  // namespace tobrin::progression
