/*
 * Runs the map's popups one after another: registered objects fill fresh flows, and the flows of a
 * location are sorted, clamped and shown before the next location begins. Run goes through session
 * start, pre-progress, the avatar's walk and post-progress, and flags set by shown popups decide
 * where it stops. The provider handed to a run supplies the configuration, whose entries are
 * cached by popup class. BeginRun must come before the flows are refreshed, since it clears the
 * old statistics and sets the provider that a first configuration lookup needs. Its exit handler
 * copies the statistics into the result.
 */
#include "map/popups/map_popup_manager.h"

#include <algorithm>
#include <tuple>

#include "base/error.h"
#include "base/type_builder.h"
#include "base/type_name.h"
#include "base/type_registry.h"
#include "boot/fibers/fiber.h"
#include "platform/configuration/configuration_manager.h"

namespace tobrin::map {
namespace {

// The local static is built on first use, and the returned reference lets CreateInstance fill it
// and ResetInstance empty it. Whoever still holds the shared pointer keeps the old manager alive
// after a reset.
std::shared_ptr<MapPopupManager>& TheInstance() {
  static std::shared_ptr<MapPopupManager> instance;
  return instance;
}

const PopupConfigData& ConfigOf(const views::PopupFlow& flow) { return GetConfigData(flow.MapPopup()); }

// BlockStartView is left out, since it lets the later popups of the run go on.
bool IsBlocking(PopupType type) { return type == PopupType::BlockOtherPopups || type == PopupType::BlockFlow; }

}  // namespace

void Describe(TypeBuilder<PopupLocation>& type) {
  using enum PopupLocation;
  type.FullName("QuorvelModules.PuzzleGame.MapPopups.MapPopupManager.PopupLocation")
      .Values({{"SessionStart", SessionStart},
               {"PreProgress", PreProgress},
               {"PostProgress", PostProgress},
               {"Custom", Custom}});
}

void Describe(TypeBuilder<PopupType>& type) {
  using enum PopupType;
  type.FullName("QuorvelModules.PuzzleGame.MapPopups.MapPopupManager.PopupType")
      .Values({{"Normal", Normal},
               {"BlockStartView", BlockStartView},
               {"BlockOtherPopups", BlockOtherPopups},
               {"BlockFlow", BlockFlow}});
}

void PopupConfigData::Describe(TypeBuilder<PopupConfigData>& type) {
  using T = PopupConfigData;
  type.FullName("QuorvelModules.PuzzleGame.MapPopups.MapPopupManager.PopupConfig.PopupConfigData")
      .Json("popupClassName", &T::PopupClassName)
      .Json("enabled", &T::Enabled)
      .Json("isUrgent", &T::IsUrgent)
      .Json("priority", &T::Priority)
      .Json("location", &T::PopupLocation)
      .Json("type", &T::PopupType);
}

void PopupConfig::Describe(TypeBuilder<PopupConfig>& type) {
  using T = PopupConfig;
  type.FullName("QuorvelModules.PuzzleGame.MapPopups.MapPopupManager.PopupConfig")
      .Mark(ConfigProvider{"PopupConfig"})
      .Json("maxPopupSequence", &T::MaxPopupSequence)
      .Json("timePriorityIncreaseStep", &T::TimePriorityIncreaseStep)
      .Json("popupConfigDatas", &T::PopupConfigDatas);
}

void RemovePopups(views::PopupFlow& flow, int number) {
  if (!ConfigOf(flow).IsUrgent) flow.DropPopups(number);
}

std::string PopupClassName(const views::IMapPopup& mapPopup) { return UnqualifiedName(typeid(mapPopup)); }

const PopupConfigData& GetConfigData(const views::IMapPopup& mapPopup) {
  return MapPopupManager::Instance().ConfigData(mapPopup);
}

const PopupConfigData& MapPopupManager::ConfigData(const views::IMapPopup& mapPopup) {
  const std::type_index key(typeid(mapPopup));
  // The cache is asked before the provider, so a class looked up once can still be read between
  // runs, while a first lookup then throws.
  if (const auto cached = configEntries.find(key); cached != configEntries.end()) return cached->second;

  if (!provider) throw InvalidOperationError("A popup's configuration is read only while a popup run goes on.");
  const std::shared_ptr<const PopupConfig> config = provider->PopupConfig();
  if (!config) throw NullError("The popup run has no \"PopupConfig\".");

  const std::string className = PopupClassName(mapPopup);
  const auto named = [&](std::string_view name) {
    return std::ranges::find(config->PopupConfigDatas, name, &PopupConfigData::PopupClassName);
  };
  auto entry = named(className);
  if (entry == config->PopupConfigDatas.end()) {
    // The identifier mark is the second chance, and it needs a class known to the type registry.
    // Without type or mark, entry stays at the end and the KeyError follows.
    const Type* type = FindRegisteredType(typeid(mapPopup));
    if (const auto* identifier = type ? type->FindMark<MapPopupIdentifierAttribute>() : nullptr) {
      entry = named(identifier->Identifier);
    }
  }
  if (entry == config->PopupConfigDatas.end()) {
    throw KeyError("No popup config object found for popup data with object type name: " + className);
  }
  // The entry is copied into the map, so the returned reference does not depend on the
  // configuration record's lifetime. An unordered_map also keeps references valid when it grows.
  return configEntries.emplace(key, *entry).first->second;
}

void MapPopupManager::Describe(TypeBuilder<MapPopupManager>& type) {
  type.FullName("QuorvelModules.PuzzleGame.MapPopups.MapPopupManager");
}

std::shared_ptr<MapPopupManager> MapPopupManager::CreateInstance(IGameSessionManager& gameSessionManager,
                                                                 PopupSorter popupSorter) {
  auto& instance = TheInstance();
  if (instance) throw InvalidOperationError("Instance of PopupManager already created!");
  // The constructor is private, which rules out make_shared.
  instance.reset(new MapPopupManager(std::move(popupSorter)));
  // The flag starts as false and is set nowhere else, so a run counts as a session start only
  // after this event has fired.
  gameSessionManager.NewSessionStarted.Add(instance.get(),
                                           [manager = instance.get()] { manager->isNewSession = true; });
  return instance;
}

MapPopupManager& MapPopupManager::Instance() {
  if (!TheInstance()) {
    throw InvalidOperationError("PopupManager not intialized yet! Please call CreateInstance before accessing");
  }
  return *TheInstance();
}

bool MapPopupManager::HasInstance() { return TheInstance() != nullptr; }

void MapPopupManager::ResetInstance() { TheInstance().reset(); }

void MapPopupManager::RegisterPopupObject(std::shared_ptr<views::IMapPopup> popup) {
  if (!popup) throw ArgumentError("A popup object to register is missing.");
  const views::IMapPopup& object = *popup;
  const std::type_info& type = typeid(object);
  // The type_info objects are compared by value, because one class may have several at different
  // addresses. One object per class also fits the configuration cache, which is keyed by class.
  if (std::ranges::any_of(registeredTypes, [&](const std::type_info* known) { return *known == type; })) {
    throw InvalidOperationError("Popup is already registered: " + QualifiedName(type));
  }
  popupObjects.push_back(std::move(popup));
  registeredTypes.push_back(&type);
}

bool MapPopupManager::DefaultSorter(const views::PopupFlow& first, const views::PopupFlow& second) {
  // Tuples compare from left to right and false sorts before true, so the smaller key runs first.
  // Of two Normal flows, an urgent one with priority 1 gives (false, false, false, -1) and a plain
  // one with priority 50 gives (false, false, true, -50): the urgent one wins at the third place,
  // before priority counts. An urgent BlockFlow still comes after both.
  const auto key = [](const views::PopupFlow& flow) {
    const PopupConfigData& config = ConfigOf(flow);
    return std::tuple(config.PopupType == PopupType::BlockFlow, config.PopupType == PopupType::BlockOtherPopups,
                      !config.IsUrgent, -config.Priority);
  };
  return key(first) < key(second);
}

// Used at both ends of a run: the start must not inherit old flags, and the end must let go of the
// provider and the flows.
void MapPopupManager::ResetRunStatistics() {
  flowBroken = popupsBlocked = startViewBlocked = false;
  numberOfPopupsShown = 0;
  provider = nullptr;
  allCurrentPopupFlows.clear();
}

void MapPopupManager::RefreshPopupFlows(int unlockedLevelIndex, bool newSession) {
  allCurrentPopupFlows.clear();
  for (const std::shared_ptr<views::IMapPopup>& popup : popupObjects) {
    // Outside a new session these objects are not even asked, so they have no flow that a later
    // step could find.
    if (!newSession && GetConfigData(*popup).PopupLocation == PopupLocation::SessionStart) continue;
    auto flow = std::make_shared<views::PopupFlow>(*popup);
    popup->TryShowPopup(unlockedLevelIndex, *flow);
    allCurrentPopupFlows.push_back(std::move(flow));
  }
}

std::vector<std::shared_ptr<views::PopupFlow>> MapPopupManager::GetPopupFlowsForLocation(
    PopupLocation location, bool willShowLevelStartView) const {
  std::vector<std::shared_ptr<views::PopupFlow>> flows;
  for (const auto& flow : allCurrentPopupFlows) {
    const PopupConfigData& config = ConfigOf(*flow);
    // With a level start view to come, plain flows drop out here, and so out of the counts that
    // the clamp builds on this list.
    if (config.PopupLocation == location && (!willShowLevelStartView || config.IsUrgent)) flows.push_back(flow);
  }
  return flows;
}

std::vector<std::shared_ptr<views::PopupFlow>> MapPopupManager::GetUrgentPopupDatasForLocation(
    PopupLocation location, bool willShowLevelStartView) const {
  std::vector<std::shared_ptr<views::PopupFlow>> flows = GetPopupFlowsForLocation(location, willShowLevelStartView);
  std::erase_if(flows, [](const auto& flow) { return !ConfigOf(*flow).IsUrgent || !flow->NeedsToRun(); });
  return flows;
}

int MapPopupManager::GetAmountOfPopupsFromIMapPopups(const std::vector<std::shared_ptr<views::PopupFlow>>& flows) {
  int popups = 0;
  for (const auto& flow : flows) popups += flow->NumberOfPopups();
  return popups;
}

std::vector<std::shared_ptr<views::PopupFlow>> MapPopupManager::GetClampedPopupDataListForLocation(
    PopupLocation location, const std::vector<std::shared_ptr<views::PopupFlow>>& sortedFlows,
    const IPopupManagerProvider& runProvider, bool willShowLevelStartView) const {
  // Only the session start has a budget; the other locations get their list back unfiltered.
  if (location != PopupLocation::SessionStart) return sortedFlows;

  const std::shared_ptr<const PopupConfig> config = runProvider.PopupConfig();
  // A missing configuration counts as a budget of 0, which admits urgent flows only.
  const int max = config ? config->MaxPopupSequence : 0;
  // Popups due later in the run take their share of the budget in advance.
  const int reserved =
      GetAmountOfPopupsFromIMapPopups(GetPopupFlowsForLocation(PopupLocation::PreProgress, willShowLevelStartView)) +
      GetAmountOfPopupsFromIMapPopups(GetPopupFlowsForLocation(PopupLocation::PostProgress, willShowLevelStartView));
  int count = 0;

  std::vector<std::shared_ptr<views::PopupFlow>> admitted;
  // Urgent flows go in whatever the budget and ahead of the rest, even if a custom sorter placed
  // them later. Their popups still count, so they can use up the room of the others.
  for (const auto& flow : sortedFlows) {
    if (!ConfigOf(*flow).IsUrgent || !flow->NeedsToRun()) continue;
    admitted.push_back(flow);
    count += flow->NumberOfPopups();
  }

  const bool urgentLater =
      !GetUrgentPopupDatasForLocation(PopupLocation::PreProgress, willShowLevelStartView).empty() ||
      !GetUrgentPopupDatasForLocation(PopupLocation::PostProgress, willShowLevelStartView).empty();
  for (const auto& flow : sortedFlows) {
    const PopupConfigData& entry = ConfigOf(*flow);
    if (entry.IsUrgent) continue;
    // Example with max 4, reserved 1 and 2 urgent popups admitted: 2 + 1 is below 4, so a plain
    // flow of 3 goes in and count becomes 5. The trim then asks to drop 5 - 4 = 1 popup, and the
    // next plain flow meets 5 + 1 >= 4 and ends the loop.
    if (count + reserved >= max) break;
    if (!flow->NeedsToRun()) continue;
    // A plain blocking flow gives way when an urgent one waits in a later location, which it would
    // otherwise cut off. For other flows the test keeps one that the sorter returned twice from
    // going in twice.
    if (IsBlocking(entry.PopupType) ? urgentLater : std::ranges::find(admitted, flow) != admitted.end()) continue;
    admitted.push_back(flow);
    count += flow->NumberOfPopups();
    // The trim weighs this location alone.
    if (count > max) RemovePopups(*flow, count - max);
  }
  return admitted;
}

Routine MapPopupManager::ShowPopup(std::shared_ptr<views::PopupFlow> flow, EnumeratorResult<bool> shown) {
  shown.Set(false);
  // A disabled flow skips its silent actions too, and since shown stays false it blocks nothing.
  // The switch is read only here, so a disabled object has still been asked.
  if (!GetConfigData(flow->MapPopup()).Enabled) co_return;
  for (const auto& action : flow->GetSilentActions()) {
    if (action) action();
  }
  for (const Routine& popup : flow->GetPopups()) {
    // The count and the mark follow the yield, so a popup that is broken off counts as not shown.
    co_yield popup;
    ++numberOfPopupsShown;
    shown.Set(true);
  }
}

Routine MapPopupManager::RunLocation(PopupLocation location, bool willShowLevelStartView) {
  std::vector<std::shared_ptr<views::PopupFlow>> flows = GetPopupFlowsForLocation(location, willShowLevelStartView);
  if (popupSorter) {
    // The sorter's return value replaces the list, so a flow it leaves out does not run.
    flows = popupSorter(location, std::move(flows));
  } else {
    std::ranges::stable_sort(flows, [](const auto& a, const auto& b) { return DefaultSorter(*a, *b); });
  }
  // The local copy keeps the provider alive through the clamp, and a run whose statistics have
  // been reset stops here.
  const std::shared_ptr<IPopupManagerProvider> runProvider = provider;
  if (!runProvider) co_return;
  flows = GetClampedPopupDataListForLocation(location, flows, *runProvider, willShowLevelStartView);

  for (const std::shared_ptr<views::PopupFlow>& flow : flows) {
    // Needed for the locations that the clamp returns unfiltered.
    if (!flow->NeedsToRun()) continue;
    const EnumeratorResult<bool> shown;
    co_yield ShowPopup(flow, shown);
    // The type takes effect only after a popup was really shown; a flow with silent actions alone
    // sets no flag.
    if (!shown.Value()) continue;
    switch (ConfigOf(*flow).PopupType) {
      case PopupType::BlockStartView: startViewBlocked = true; break;
      case PopupType::BlockFlow: flowBroken = true; break;
      case PopupType::BlockOtherPopups: popupsBlocked = true; break;
      case PopupType::Normal: break;
    }
    if (popupsBlocked || flowBroken) co_return;
  }
}

// Replaces the result at once, so popupResult gives zero and false flags until the exit handler
// fills them in.
markers::OnExit MapPopupManager::BeginRun(std::shared_ptr<IPopupManagerProvider> runProvider) {
  isPopupFlowRunning = true;
  ResetRunStatistics();
  provider = std::move(runProvider);
  const auto runResult = std::make_shared<PopupResult>();
  result = runResult;
  // However the run ends, stopped or broken off by an error included, it leaves its result and no running mark.
  return {[this, runResult] {
    runResult->numPopupsShowed = numberOfPopupsShown;
    runResult->startViewBlocked = startViewBlocked;
    runResult->popupsBlocked = popupsBlocked;
    runResult->flowBroken = flowBroken;
    if (result != runResult) return;  // a newer run has begun meanwhile and owns the statistics
    ResetRunStatistics();
    isPopupFlowRunning = false;
  }};
}

Routine MapPopupManager::Run(std::shared_ptr<IPopupManagerProvider> runProvider, bool willShowLevelStartView,
                             int levelUnlockedIndex) {
  co_yield BeginRun(runProvider);
  RefreshPopupFlows(levelUnlockedIndex, isNewSession);
  if (isNewSession) {
    co_yield RunLocation(PopupLocation::SessionStart, willShowLevelStartView);
    // Comes after the location has run: a run broken off during its session start leaves the flag
    // set, and the next run begins with a session start again.
    ConsumeNewSession();
  }
  if (flowBroken) co_return;
  // BlockOtherPopups at the session start skips this location but not the walk below, while
  // BlockFlow has already ended the run.
  if (!popupsBlocked) co_yield RunLocation(PopupLocation::PreProgress, willShowLevelStartView);
  // Tested again because the location just run may have set it.
  if (flowBroken) co_return;
  // The value -1 stands for no progress and plays no walk, while level 0 does.
  if (levelUnlockedIndex >= 0) co_yield runProvider->AnimateProgress();
  if (popupsBlocked) co_return;
  co_yield RunLocation(PopupLocation::PostProgress, willShowLevelStartView);
  isPopupFlowRunning = false;
}

// Leaves the new session flag alone. Because the refresh passes false, asking for SessionStart
// here finds no flows.
Routine MapPopupManager::RunCustomLocation(std::shared_ptr<IPopupManagerProvider> runProvider,
                                           bool willShowLevelStartView, int levelUnlockedIndex,
                                           PopupLocation location) {
  co_yield BeginRun(runProvider);
  // Asks the objects afresh, as a run outside a session start would.
  RefreshPopupFlows(levelUnlockedIndex, false);
  co_yield RunLocation(location, willShowLevelStartView);
  isPopupFlowRunning = false;
}

// Passes no sorter, so DefaultSorter orders the flows. A second call throws while an instance
// exists.
MapPopupsSystem MapPopupsSystemBuilder::Build(IGameSessionManager& gameSessionManager) {
  return {MapPopupManager::CreateInstance(gameSessionManager)};
}

}  // namespace tobrin::map
