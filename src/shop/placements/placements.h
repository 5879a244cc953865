/*
 * Declares what is needed to run configured flows at fixed points of the game. Features implement
 * one of the two runnable interfaces and register with the registry; the game's flow passes a
 * placement to the runner, which fetches the matching runnables and hands each the mediator to
 * show views through. Whether a flow may be broken is part of the identifier's type, so the
 * compiler picks the fitting Run. The builder ties the parts together and returns the runner and
 * the registry.
 */
#pragma once

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/routine.h"
#include "boot/composition/system_builder.h"
#include "platform/analytics/analytics.h"
#include "platform/configuration/configuration_manager.h"
#include "views/manager/ui_view_manager.h"

// Fixed points in the game's flow where a configured series of popups and small flows may run.
namespace tobrin::shop::Placements {

// Placements are told apart by object, never by their text.
class PlacementIdentifier {
 public:
  explicit PlacementIdentifier(std::string id) : ID(std::move(id)) {}
  virtual ~PlacementIdentifier() = default;

  // Naming the classes with the class keyword declares them here already; their definitions must
  // follow this one, since they derive from it.
  static const std::shared_ptr<const class NonBreakablePlacementIdentifier> PreAnimateAvatar;
  static const std::shared_ptr<const class BreakablePlacementIdentifier> PostAnimateAvatar;
  static const std::shared_ptr<const class BreakablePlacementIdentifier> SessionStart;

  // Also the name of the configuration section, so it must be one that ConfigPropertyGetter::Get
  // knows.
  const std::string ID;
};

// Selects the Run without a result: the caller has no way to learn of a break, so none is allowed.
class NonBreakablePlacementIdentifier final : public PlacementIdentifier {
 public:
  using PlacementIdentifier::PlacementIdentifier;
};

// Selects the Run that takes a result, through which the caller learns that the flow was broken.
class BreakablePlacementIdentifier final : public PlacementIdentifier {
 public:
  using PlacementIdentifier::PlacementIdentifier;
};

using PlacementPointer = std::shared_ptr<const PlacementIdentifier>;

// Unskippable runnables go first and are not held back by the view limit; skippable ones are.
enum class PlacementBehavior { Skippable = 0, Unskippable = 1 };

struct PlacementConfigData {
  struct PlacementRunnableData {
    static void Describe(TypeBuilder<PlacementRunnableData>& type);
    // Matched against IPlacementRunnable::ID, exactly as written.
    std::string ID;
    bool Enabled = false;
  };

  static void Describe(TypeBuilder<PlacementConfigData>& type);
  // Applies to starting skippable runnables; anything below 1 means no limit.
  int ViewLimit = 0;
  // The order of the entries in each list is the order in which they run.
  std::vector<PlacementRunnableData> UnskippableRunnables;
  std::vector<PlacementRunnableData> SkippableRunnables;
};

// The record "Placements": one section for each placement.
struct PlacementsConfig {
  static void Describe(TypeBuilder<PlacementsConfig>& type);
  // Optional, so that an absent section can be told from an empty one: absent is logged as an
  // error and runs nothing, empty leaves room for defaults.
  std::optional<PlacementConfigData> PreAnimateAvatar;
  std::optional<PlacementConfigData> PostAnimateAvatar;
  std::optional<PlacementConfigData> SessionStart;
};

// Runnables show their views through it, which is how those count against a placement's limit.
class IPlacementViewMediator : public views::IViewPresenter {
 public:
  virtual int GetViewShownCount() const = 0;
  // The runner calls this as each run begins, before asking for any runnable.
  virtual void ResetViewShownCount() = 0;
};

// Passes views on to the real presenter and counts them on the way. A view that a runnable
// presents by another route is not counted.
class PlacementViewMediator final : public IPlacementViewMediator {
 public:
  explicit PlacementViewMediator(std::shared_ptr<views::IViewPresenter> uiViewManager)
      : uiViewManager(std::move(uiViewManager)) {}
  int GetViewShownCount() const override { return viewShownCount; }
  void ResetViewShownCount() override { viewShownCount = 0; }
  void IncrementViewShownCount() { ++viewShownCount; }
  views::UIViewState Present(const Ref<views::UIView>& view, views::ViewParameters initialParameters) override;

 private:
  std::shared_ptr<views::IViewPresenter> uiViewManager;
  int viewShownCount = 0;
};

class IPlacementRunnable {
 public:
  virtual ~IPlacementRunnable() = default;
  // Must be unique within a registry and stay the same, since lookups call it each time.
  virtual std::string ID() const = 0;
};

// The base is virtual so that a class implementing both runnable interfaces has one
// IPlacementRunnable and still converts to it without ambiguity.
class IPlacementRunnableNoBreak : public virtual IPlacementRunnable {
 public:
  virtual Routine Run(std::shared_ptr<IPlacementViewMediator> placementViewMediator) = 0;
};

class IPlacementRunnableCanBreak : public virtual IPlacementRunnable {
 public:
  // Setting breakFlow to true ends the placement's run once this routine has finished; it does not
  // cut the routine itself short.
  virtual Routine Run(std::shared_ptr<IPlacementViewMediator> placementViewMediator,
                      EnumeratorResult<bool> breakFlow) = 0;
};

// Reads one section of the record by its name, anew at each call.
class IConfigPropertyGetter {
 public:
  virtual ~IConfigPropertyGetter() = default;
  virtual std::optional<PlacementConfigData> Get(const std::string& propertyName) const = 0;
};

class ConfigPropertyGetter final : public IConfigPropertyGetter {
 public:
  explicit ConfigPropertyGetter(ConfigGetter<PlacementsConfig> configGetter) : configGetter(configGetter) {}
  std::optional<PlacementConfigData> Get(const std::string& propertyName) const override;

 private:
  // Asked again at each Get, so a section is not cached here.
  ConfigGetter<PlacementsConfig> configGetter;
};

struct PlacementEnumerator {
  // Builds a new list at each call; its pointers are the same shared identifiers as the static
  // members.
  static std::vector<PlacementPointer> GetPlacements();
};

class IPlacementRunnableRegistry {
 public:
  virtual ~IPlacementRunnableRegistry() = default;
  // Throws when the ID is registered already.
  virtual void RegisterRunnable(std::shared_ptr<IPlacementRunnable> runnable) = 0;
  // The default applies only while no section of the configuration names the runnable.
  virtual void RegisterRunnable(std::shared_ptr<IPlacementRunnable> runnable, PlacementPointer defaultPlacement,
                                PlacementBehavior defaultBehavior) = 0;
  // Puts the configured runnables first, then the defaults that apply.
  virtual std::vector<std::shared_ptr<IPlacementRunnable>> GetRunnables(const PlacementPointer& placement,
                                                                        PlacementBehavior behavior) = 0;
};

class PlacementRunnableRegistry final : public IPlacementRunnableRegistry {
 public:
  // Where a runnable goes by default; both the placement and the behavior must match for it to be
  // used.
  struct PlacementData {
    PlacementPointer placement;
    PlacementBehavior behavior;
  };

  PlacementRunnableRegistry(std::shared_ptr<IConfigPropertyGetter> configPropertyGetter, IAnalytics& analytics)
      : configPropertyGetter(std::move(configPropertyGetter)), analytics(analytics) {}
  void RegisterRunnable(std::shared_ptr<IPlacementRunnable> runnable) override;
  void RegisterRunnable(std::shared_ptr<IPlacementRunnable> runnable, PlacementPointer defaultPlacement,
                        PlacementBehavior defaultBehavior) override;
  std::vector<std::shared_ptr<IPlacementRunnable>> GetRunnables(const PlacementPointer& placement,
                                                                PlacementBehavior behavior) override;

 private:
  std::shared_ptr<IPlacementRunnable> Find(const std::string& id) const;

  std::shared_ptr<IConfigPropertyGetter> configPropertyGetter;
  // Held by reference, so the analytics object must outlive the registry.
  IAnalytics& analytics;
  std::vector<std::shared_ptr<IPlacementRunnable>> registeredPlacementRunnables;  // in registration order
  // The raw keys stay valid because the list above shares ownership of the same runnables and
  // nothing is taken out of it. Runnables registered without a default have no entry.
  std::map<const IPlacementRunnable*, PlacementData> defaultRunnablePlacements;
};

class IPlacementRunner {
 public:
  virtual ~IPlacementRunner() = default;
  virtual Routine Run(std::shared_ptr<const NonBreakablePlacementIdentifier> placement) = 0;
  // Sets wasFlowBroken when a runnable broke the flow; never clears it.
  virtual Routine Run(std::shared_ptr<const BreakablePlacementIdentifier> placement,
                      EnumeratorResult<bool> wasFlowBroken) = 0;
};

class PlacementRunner final : public IPlacementRunner, public Object {
 public:
  // The largest int, so the runner can compare the count with the limit without a special case for
  // unlimited runs.
  static constexpr int kNoLimit = std::numeric_limits<int>::max();

  PlacementRunner(std::shared_ptr<IPlacementRunnableRegistry> registry,
                  std::shared_ptr<IPlacementViewMediator> viewMediator,
                  std::shared_ptr<IConfigPropertyGetter> configPropertyGetter, IAnalytics& analytics)
      : registry(std::move(registry)),
        viewMediator(std::move(viewMediator)),
        configPropertyGetter(std::move(configPropertyGetter)),
        analytics(analytics) {}
  Routine Run(std::shared_ptr<const NonBreakablePlacementIdentifier> placement) override;
  Routine Run(std::shared_ptr<const BreakablePlacementIdentifier> placement,
              EnumeratorResult<bool> wasFlowBroken) override;

  int ViewLimit(const PlacementIdentifier& placement) const;

 private:
  // Both public overloads end here; an empty wasFlowBroken stands for a placement that cannot be
  // broken.
  Routine RunAll(PlacementPointer placement, std::optional<EnumeratorResult<bool>> wasFlowBroken);
  // Logs the runnable's ID with the placement's, and leaves it to the caller to move on.
  void ReportMismatch(const IPlacementRunnable& runnable, const PlacementIdentifier& placement);

  std::shared_ptr<IPlacementRunnableRegistry> registry;
  // Holds a single count that each run resets, so it describes one run at a time.
  std::shared_ptr<IPlacementViewMediator> viewMediator;
  std::shared_ptr<IConfigPropertyGetter> configPropertyGetter;
  IAnalytics& analytics;
};

// The registry is handed out beside the runner so that features can add runnables after the system
// is built; the runner uses this same registry and asks it during each run.
struct PlacementSystem {
  std::shared_ptr<IPlacementRunner> placementRunner;
  std::shared_ptr<IPlacementRunnableRegistry> placementRunnableRegistry;
};

struct PlacementSystemBuilder : ISystemBuilder {
  // Keeps a reference to analytics in both the registry and the runner, so it must outlive the
  // returned system.
  static PlacementSystem Build(IConfigurationManager& configurationManager,
                               std::shared_ptr<views::IUIViewManager> uiViewManager, IAnalytics& analytics);
};

}  // namespace tobrin::shop::Placements
