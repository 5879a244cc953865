#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "base/routine.h"
#include "base/type.h"
#include "boot/composition/system_builder.h"
#include "platform/session/game_session_manager.h"
#include "views/popups/map_popup.h"

// The popups that features show when the main map comes into view: which of them appear, in which order and how many.
// Each feature registers one popup object; on every run the object adds what it wants to show now to a fresh flow, and
// "PopupConfig" places that flow in the run and ranks it.
namespace tobrin::map {

// Where in a run a popup object's flow goes. The configuration stores the numbers.
enum class PopupLocation {
  SessionStart = 0,  // first, and only while a new game session is pending
  PreProgress = 1,   // before the avatar walks to the newly unlocked level
  PostProgress = 2,  // after that walk
  Custom = 3,        // never in a plain run
};
void Describe(TypeBuilder<PopupLocation>& type);

// What a flow blocks once one of its popups has been shown.
enum class PopupType {
  Normal = 0,
  BlockStartView = 1,    // the level start view does not open after the run
  BlockOtherPopups = 2,  // the location stops, no later popups; the walk still plays
  BlockFlow = 3,         // the location stops, and nothing after it in the run happens
};
void Describe(TypeBuilder<PopupType>& type);

// One popup class's place in a run.
struct PopupConfigData {
  static void Describe(TypeBuilder<PopupConfigData>& type);

  std::string PopupClassName;  // the class's own name, or its MapPopupIdentifierAttribute
  bool Enabled = true;
  bool IsUrgent = false;  // never cut by the budget, and the only kind asked before a level start view
  int Priority = 0;       // higher runs earlier
  map::PopupLocation PopupLocation = map::PopupLocation::PostProgress;
  map::PopupType PopupType = map::PopupType::Normal;
};

// The remote configuration record "PopupConfig".
struct PopupConfig {
  static void Describe(TypeBuilder<PopupConfig>& type);

  int MaxPopupSequence = 0;          // popups of the session start, counting those that follow in the run
  int TimePriorityIncreaseStep = 0;  // No longer relevant: read, and never used
  std::vector<PopupConfigData> PopupConfigDatas;
};

// Lets a popup class be matched under another configuration name than its own.
struct MapPopupIdentifierAttribute {
  std::string Identifier;
};

// How the last completed run went.
struct PopupResult {
  int numPopupsShowed = 0;  // popup routines that ran to their end
  bool startViewBlocked = false;
  bool popupsBlocked = false;
  bool flowBroken = false;

  bool shouldShowLevelStartView() const { return !startViewBlocked && !popupsBlocked && !flowBroken; }
  bool AnyPopupsShowed() const { return numPopupsShowed > 0; }
};

// What the map hands to a run: the configuration and the avatar's walk to the newly unlocked level.
class IPopupManagerProvider {
 public:
  virtual ~IPopupManagerProvider() = default;
  virtual Routine AnimateProgress() = 0;
  virtual std::shared_ptr<const map::PopupConfig> PopupConfig() const = 0;
};

// Orders the flows of one location; replaces the default order for every location.
using PopupSorter = std::function<std::vector<std::shared_ptr<views::PopupFlow>>(
    PopupLocation location, std::vector<std::shared_ptr<views::PopupFlow>>)>;

class IMapPopupManager {
 public:
  virtual ~IMapPopupManager() = default;
  virtual bool IsPopupFlowRunning() const = 0;
  // The provider of the run in progress; null between runs.
  virtual std::shared_ptr<IPopupManagerProvider> popupManagerProvider() const = 0;
  // The result of the last completed run; null before the first run.
  virtual std::shared_ptr<const PopupResult> popupResult() const = 0;
  virtual void ConsumeNewSession() = 0;
  // Once per class: a second object of a class already registered is an error. Registrations last for the process.
  virtual void RegisterPopupObject(std::shared_ptr<views::IMapPopup> popup) = 0;
  // One run. `levelUnlockedIndex` is the level just unlocked, or -1 when there was no progress.
  virtual Routine Run(std::shared_ptr<IPopupManagerProvider> provider, bool willShowLevelStartView,
                      int levelUnlockedIndex) = 0;
  // One location alone, without refresh, session start or walk; nothing in the game calls it.
  virtual Routine RunCustomLocation(std::shared_ptr<IPopupManagerProvider> provider, bool willShowLevelStartView,
                                    int levelUnlockedIndex, PopupLocation location) = 0;
};

class MapPopupManager final : public Object, public IMapPopupManager {
 public:
  using PopupLocation = map::PopupLocation;
  using PopupType = map::PopupType;
  using PopupConfig = map::PopupConfig;
  using PopupResult = map::PopupResult;
  using IPopupManagerProvider = map::IPopupManagerProvider;

  static void Describe(TypeBuilder<MapPopupManager>& type);

  // Once for the process. Every new game session that `gameSessionManager` starts makes the next run a session start.
  static std::shared_ptr<MapPopupManager> CreateInstance(IGameSessionManager& gameSessionManager,
                                                         PopupSorter popupSorter = nullptr);
  static MapPopupManager& Instance();
  static bool HasInstance();
  // Lets the one made go, so that a test's next start makes a new one.
  static void ResetInstance();

  bool IsPopupFlowRunning() const override { return isPopupFlowRunning; }
  std::shared_ptr<IPopupManagerProvider> popupManagerProvider() const override { return provider; }
  std::shared_ptr<const PopupResult> popupResult() const override { return result; }
  void ConsumeNewSession() override { isNewSession = false; }
  bool IsNewSession() const { return isNewSession; }
  void RegisterPopupObject(std::shared_ptr<views::IMapPopup> popup) override;
  Routine Run(std::shared_ptr<IPopupManagerProvider> provider, bool willShowLevelStartView,
              int levelUnlockedIndex) override;
  Routine RunCustomLocation(std::shared_ptr<IPopupManagerProvider> provider, bool willShowLevelStartView,
                            int levelUnlockedIndex, PopupLocation location) override;

  // The configuration entry of a popup object's class (see GetConfigData).
  const PopupConfigData& ConfigData(const views::IMapPopup& mapPopup);

  // The registered objects, in the order they are asked.
  const std::vector<std::shared_ptr<views::IMapPopup>>& PopupObjects() const { return popupObjects; }

  // The default order of two flows: BlockFlow last, then BlockOtherPopups, then urgent first, then higher priority.
  // Flows equal on all four keep the order in which they were asked.
  static bool DefaultSorter(const views::PopupFlow& first, const views::PopupFlow& second);

 private:
  explicit MapPopupManager(PopupSorter popupSorter) : popupSorter(std::move(popupSorter)) {}

  void ResetRunStatistics();
  // Starts the statistics of a run, and gives the exit handler that leaves its result and clears the running mark.
  markers::OnExit BeginRun(std::shared_ptr<IPopupManagerProvider> runProvider);
  void RefreshPopupFlows(int unlockedLevelIndex, bool newSession);
  std::vector<std::shared_ptr<views::PopupFlow>> GetPopupFlowsForLocation(PopupLocation location,
                                                                          bool willShowLevelStartView) const;
  std::vector<std::shared_ptr<views::PopupFlow>> GetUrgentPopupDatasForLocation(PopupLocation location,
                                                                                bool willShowLevelStartView) const;
  static int GetAmountOfPopupsFromIMapPopups(const std::vector<std::shared_ptr<views::PopupFlow>>& flows);
  std::vector<std::shared_ptr<views::PopupFlow>> GetClampedPopupDataListForLocation(
      PopupLocation location, const std::vector<std::shared_ptr<views::PopupFlow>>& sortedFlows,
      const IPopupManagerProvider& runProvider, bool willShowLevelStartView) const;
  Routine RunLocation(PopupLocation location, bool willShowLevelStartView);
  Routine ShowPopup(std::shared_ptr<views::PopupFlow> flow, EnumeratorResult<bool> shown);

  std::shared_ptr<PopupResult> result;
  std::vector<std::shared_ptr<views::IMapPopup>> popupObjects;
  std::vector<const std::type_info*> registeredTypes;
  // By the class, which alone picks the entry; an address could be a later popup's. Kept for the manager's life, so a
  // later configuration changes no entry once read.
  std::unordered_map<std::type_index, PopupConfigData> configEntries;
  PopupSorter popupSorter;
  std::vector<std::shared_ptr<views::PopupFlow>> allCurrentPopupFlows;
  std::shared_ptr<IPopupManagerProvider> provider;
  bool isPopupFlowRunning = false;
  bool flowBroken = false;
  bool popupsBlocked = false;
  bool startViewBlocked = false;
  bool isNewSession = false;
  int numberOfPopupsShown = 0;
};

// The configuration entry of a popup object: the first entry named after its class, else after its class's
// MapPopupIdentifierAttribute. The manager keeps it for the class from then on. A missing entry is an error.
const PopupConfigData& GetConfigData(const views::IMapPopup& mapPopup);
// Drops the first `number` popups of a flow, keeping the later ones; an urgent flow keeps them all.
void RemovePopups(views::PopupFlow& flow, int number);
// The name that "popupClassName" matches: the object's own class, without namespaces or outer classes.
std::string PopupClassName(const views::IMapPopup& mapPopup);

struct MapPopupsSystem {
  std::shared_ptr<IMapPopupManager> mapPopupManager;
};

struct MapPopupsSystemBuilder : ISystemBuilder {
  static MapPopupsSystem Build(IGameSessionManager& gameSessionManager);
};

}  // namespace tobrin::map
