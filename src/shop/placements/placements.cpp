/*
 * Runs the popups and small flows configured for a point in the game, unskippable ones first.
 * PlacementRunner asks the registry for the runnables of a placement and behavior, the registry
 * combines the configured lists with the defaults given at registration, and the mediator counts
 * the views they present. A breakable placement ends early when a runnable reports a break. Adding
 * a placement touches the identifier, the config field and its JSON name, the getter's name check
 * and GetPlacements, which must all agree.
 */
#include "shop/placements/placements.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "base/error.h"
#include "base/type_builder.h"

namespace tobrin::shop::Placements {
namespace {

// The second value is left unset unless given, so events with one detail carry no empty extra.
ClientErrorEvent ErrorOf(std::string name, std::string data0, std::optional<std::string> data1 = {}) {
  ClientErrorEvent event{.errorName = std::move(name)};
  event.data0 = std::move(data0);
  if (data1) event.data1 = *data1;
  return event;
}

}  // namespace

// These are the shared objects that defaults are compared with; another identifier with the same
// text would not match. They are built during static initialization, so static initializers in
// other source files cannot count on them being ready.
const std::shared_ptr<const NonBreakablePlacementIdentifier> PlacementIdentifier::PreAnimateAvatar =
    std::make_shared<const NonBreakablePlacementIdentifier>("PreAnimateAvatar");
const std::shared_ptr<const BreakablePlacementIdentifier> PlacementIdentifier::PostAnimateAvatar =
    std::make_shared<const BreakablePlacementIdentifier>("PostAnimateAvatar");
const std::shared_ptr<const BreakablePlacementIdentifier> PlacementIdentifier::SessionStart =
    std::make_shared<const BreakablePlacementIdentifier>("SessionStart");

void PlacementConfigData::PlacementRunnableData::Describe(TypeBuilder<PlacementRunnableData>& type) {
  type.Json("ID", &PlacementRunnableData::ID).Json("Enabled", &PlacementRunnableData::Enabled);
}

void PlacementConfigData::Describe(TypeBuilder<PlacementConfigData>& type) {
  using T = PlacementConfigData;
  type.Json("ViewLimit", &T::ViewLimit)
      .Json("Unskippable", &T::UnskippableRunnables)
      .Json("Skippable", &T::SkippableRunnables);
}

void PlacementsConfig::Describe(TypeBuilder<PlacementsConfig>& type) {
  using T = PlacementsConfig;
  type.FullName("QuorvelModules.Placements.PlacementsConfig")
      .Mark(ConfigProvider{"Placements"})
      .Json("PreAnimateAvatar", &T::PreAnimateAvatar)
      .Json("PostAnimateAvatar", &T::PostAnimateAvatar)
      .Json("SessionStart", &T::SessionStart);
}

views::UIViewState PlacementViewMediator::Present(const Ref<views::UIView>& view,
                                                  views::ViewParameters initialParameters) {
  // Counted before presenting, so the view uses up part of the limit whatever state Present
  // returns.
  IncrementViewShownCount();
  return uiViewManager->Present(view, std::move(initialParameters));
}

// The caller gets its own copy of the section. Nothing comes back in three cases alike: no record,
// a section absent from the record, and an unknown name.
std::optional<PlacementConfigData> ConfigPropertyGetter::Get(const std::string& propertyName) const {
  const std::shared_ptr<const PlacementsConfig> config = configGetter.Get();
  if (!config) return std::nullopt;
  if (propertyName == "PreAnimateAvatar") return config->PreAnimateAvatar;
  if (propertyName == "PostAnimateAvatar") return config->PostAnimateAvatar;
  if (propertyName == "SessionStart") return config->SessionStart;
  return std::nullopt;  // the record has no section of that name
}

// The registry searches these placements to learn which runnables the configuration names. One
// left out here would let a default run although that placement's section names the runnable.
std::vector<PlacementPointer> PlacementEnumerator::GetPlacements() {
  return {PlacementIdentifier::PreAnimateAvatar, PlacementIdentifier::PostAnimateAvatar,
          PlacementIdentifier::SessionStart};
}

std::shared_ptr<IPlacementRunnable> PlacementRunnableRegistry::Find(const std::string& id) const {
  // Compares by calling ID() on each runnable, so an ID that changed after registration would no
  // longer be found under its old text.
  const auto found = std::ranges::find(registeredPlacementRunnables, id, &IPlacementRunnable::ID);
  return found == registeredPlacementRunnables.end() ? nullptr : *found;
}

void PlacementRunnableRegistry::RegisterRunnable(std::shared_ptr<IPlacementRunnable> runnable) {
  // Must come before the duplicate check, which already calls a method on the runnable.
  if (!runnable) throw NullError("A placement runnable is missing.");
  if (Find(runnable->ID())) {
    throw InvalidOperationError(fmt::format("An IPlacementRunnable with ID {} is already registered", runnable->ID()));
  }
  registeredPlacementRunnables.push_back(std::move(runnable));
}

void PlacementRunnableRegistry::RegisterRunnable(std::shared_ptr<IPlacementRunnable> runnable,
                                                 PlacementPointer defaultPlacement, PlacementBehavior defaultBehavior) {
  // The key is taken before the pointer is moved away. The default is stored after registering, so
  // a refused runnable leaves no default behind.
  const IPlacementRunnable* key = runnable.get();
  RegisterRunnable(std::move(runnable));
  defaultRunnablePlacements[key] = {std::move(defaultPlacement), defaultBehavior};
}

// Gives the configured runnables in the order of their list, followed by matching defaults in
// registration order.
std::vector<std::shared_ptr<IPlacementRunnable>> PlacementRunnableRegistry::GetRunnables(
    const PlacementPointer& placement, PlacementBehavior behavior) {
  const std::optional<PlacementConfigData> section = configPropertyGetter->Get(placement->ID);
  if (!section) {
    // A missing section is reported and yields nothing, not even defaults. A section that is
    // present with empty lists does let them through.
    analytics.LogEvent(ErrorOf("PlacementsError", "Could not locate config for placement " + placement->ID));
    return {};
  }
  std::vector<std::shared_ptr<IPlacementRunnable>> runnables;
  const auto& listed =
      behavior == PlacementBehavior::Skippable ? section->SkippableRunnables : section->UnskippableRunnables;
  for (const auto& entry : listed) {
    if (!entry.Enabled) continue;
    // An ID nobody has registered is passed over silently.
    if (auto runnable = Find(entry.ID)) runnables.push_back(std::move(runnable));
  }

  // Collects the runnables named in any placement's section, in either list and whether enabled or
  // not. So an entry with Enabled false switches a runnable off altogether instead of handing it
  // back to its default, and naming it under SessionStart stops a default for PostAnimateAvatar.
  std::set<const IPlacementRunnable*> named;
  for (const PlacementPointer& each : PlacementEnumerator::GetPlacements()) {
    const std::optional<PlacementConfigData> other = configPropertyGetter->Get(each->ID);
    if (!other) continue;
    for (const auto* list : {&other->UnskippableRunnables, &other->SkippableRunnables}) {
      for (const auto& entry : *list) {
        if (const auto runnable = Find(entry.ID)) named.insert(runnable.get());
      }
    }
  }
  for (const auto& runnable : registeredPlacementRunnables) {
    if (named.contains(runnable.get())) continue;
    const auto found = defaultRunnablePlacements.find(runnable.get());
    if (found == defaultRunnablePlacements.end()) continue;
    // Compares the identifier pointers, not their texts.
    if (found->second.placement == placement && found->second.behavior == behavior) runnables.push_back(runnable);
  }
  return runnables;
}

int PlacementRunner::ViewLimit(const PlacementIdentifier& placement) const {
  const std::optional<PlacementConfigData> section = configPropertyGetter->Get(placement.ID);
  // A missing section, zero or a negative number all mean no limit.
  if (!section || section->ViewLimit < 1) return kNoLimit;
  return section->ViewLimit;
}

void PlacementRunner::ReportMismatch(const IPlacementRunnable& runnable, const PlacementIdentifier& placement) {
  analytics.LogEvent(ErrorOf("PlacementRunnableTypeMismatch", runnable.ID(), placement.ID));
}

Routine PlacementRunner::Run(std::shared_ptr<const NonBreakablePlacementIdentifier> placement) {
  // Passing no result marks the flow as one that cannot be broken; runnables that need to break it
  // are then reported and skipped.
  co_yield RunAll(std::move(placement), std::nullopt);
}

Routine PlacementRunner::Run(std::shared_ptr<const BreakablePlacementIdentifier> placement,
                             EnumeratorResult<bool> wasFlowBroken) {
  co_yield RunAll(std::move(placement), wasFlowBroken);
}

Routine PlacementRunner::RunAll(PlacementPointer placement, std::optional<EnumeratorResult<bool>> wasFlowBroken) {
  // The limit holds for one run, so views from the previous run must not count.
  viewMediator->ResetViewShownCount();
  for (const auto behavior : {PlacementBehavior::Unskippable, PlacementBehavior::Skippable}) {
    const auto runnables = registry->GetRunnables(placement, behavior);
    // Unskippable runnables ignore the limit, but their views still count towards it: with a limit
    // of 2 and two views already shown by them, no skippable one starts.
    const int limit = behavior == PlacementBehavior::Skippable ? ViewLimit(*placement) : kNoLimit;
    for (const auto& runnable : runnables) {
      // Checked between runnables, so one that presents several views can go past the limit before
      // the run stops.
      if (viewMediator->GetViewShownCount() >= limit) co_return;
      // This kind is tried first, so a runnable that implements both interfaces runs without the
      // chance to break.
      if (const auto noBreak = std::dynamic_pointer_cast<IPlacementRunnableNoBreak>(runnable)) {
        co_yield noBreak->Run(viewMediator);
        continue;
      }
      const auto canBreak = std::dynamic_pointer_cast<IPlacementRunnableCanBreak>(runnable);
      // Covers a breaking runnable in an unbreakable placement, and one that implements neither
      // interface. The run goes on with the next.
      if (!wasFlowBroken || !canBreak) {
        ReportMismatch(*runnable, *placement);
        continue;
      }
      // A fresh result for each runnable. It is passed by value and read afterwards, so copies
      // share one value; that is also how the caller sees wasFlowBroken.
      EnumeratorResult<bool> broke;
      co_yield canBreak->Run(viewMediator, broke);
      if (broke.Value()) {
        wasFlowBroken->Set(true);
        // Ends the whole run: after a break among the unskippable ones, the skippable ones do not
        // start either.
        co_return;
      }
    }
  }
}

PlacementSystem PlacementSystemBuilder::Build(IConfigurationManager& configurationManager,
                                              std::shared_ptr<views::IUIViewManager> uiViewManager,
                                              IAnalytics& analytics) {
  // The registry and the runner share this getter, so the lists and the view limit come from the
  // same configuration.
  const auto properties = std::make_shared<ConfigPropertyGetter>(ConfigGetter<PlacementsConfig>(configurationManager));
  const auto registry = std::make_shared<PlacementRunnableRegistry>(properties, analytics);
  const auto mediator = std::make_shared<PlacementViewMediator>(std::move(uiViewManager));
  return {std::make_shared<PlacementRunner>(registry, mediator, properties, analytics), registry};
}

}  // namespace tobrin::shop::Placements
