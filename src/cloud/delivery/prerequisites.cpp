/*
 * Finds out which prerequisites are missing, has them fetched, and deletes assets that have gone
 * unused for longer than the expiration time. Providers list the prerequisites, CollectUnique
 * flattens them together with their dependencies, and the checker registered for the exact class
 * of each says whether it is fulfilled. Only a checker that is also a resolver can fetch, load or
 * delete. Resolved and loaded assets are recorded in local storage with a time, which Cleanup
 * compares at the end of each resolving run.
 */
#include "cloud/delivery/prerequisites.h"

#include <algorithm>
#include <ranges>
#include <typeindex>

#include "base/type_name.h"
#include "cloud/delivery/delivery_events.h"
#include "platform/storage/local_storage_object.h"

namespace tobrin::cloud {
namespace {

// Resolver and prerequisite identifier together are the key, since two resolvers may use the same
// identifier for different assets. The Json names belong to the stored format, so a renamed one
// would no longer match records already on a device.
struct CachedPrerequisite {
  static void Describe(TypeBuilder<CachedPrerequisite>& type) {
    type.Json("resolverId", &CachedPrerequisite::ResolverId)
        .Json("prerequisiteId", &CachedPrerequisite::PrerequisiteId)
        .Json("lastLoaded", &CachedPrerequisite::LastLoaded);
  }

  std::string ResolverId;
  std::string PrerequisiteId;
  DateTime LastLoaded;
};

struct CachedPrerequisitePersistableState {
  static void Describe(TypeBuilder<CachedPrerequisitePersistableState>& type) {
    type.Json("cachedPrerequisites", &CachedPrerequisitePersistableState::CachedPrerequisites);
  }

  std::vector<CachedPrerequisite> CachedPrerequisites;
};

// The assets that are on the device, and when each was last used.
class CachedPrerequisites {
 public:
  // Returns a copy, which lets Cleanup remove records while it walks the result.
  std::vector<CachedPrerequisite> GetAll() const { return state.CachedPrerequisites; }

  // A record that already exists keeps its time; only a new one is stamped with the present.
  void AddObject(const std::string& id, const std::string& resolverId) {
    if (!id.empty() && Find(id, resolverId) == records.end()) MarkLoaded(id, resolverId);
  }

  void MarkLoaded(const std::string& id, const std::string& resolverId) {
    if (id.empty()) return;
    auto record = Find(id, resolverId);
    // The braces follow the field order of the struct, resolver first, which is the reverse of the
    // parameters here. The iterator is taken anew from insert, because growing the vector
    // invalidates the old one.
    if (record == records.end()) record = records.insert(record, {resolverId, id});
    record->LastLoaded = DateTime::UtcNow();
    storage.Save(state);
  }

  void RemoveObject(const std::string& id, const std::string& resolverId) {
    if (const auto record = Find(id, resolverId); record != records.end()) records.erase(record);
    storage.Save(state);
  }

 private:
  std::vector<CachedPrerequisite>::iterator Find(const std::string& id, const std::string& resolverId) {
    return std::ranges::find_if(
        records, [&](const auto& record) { return record.PrerequisiteId == id && record.ResolverId == resolverId; });
  }

  // The order of these three members matters: the state is loaded from the storage, and records
  // refers into the state.
  LocalStorageJSONObject<CachedPrerequisitePersistableState> storage{PlayerPrefsSignedString("Prerequisites", "State")};
  CachedPrerequisitePersistableState state = storage.Load();
  std::vector<CachedPrerequisite>& records = state.CachedPrerequisites;
};

// Gives the class of the actual object, so a class derived from a registered kind needs a checker
// of its own.
std::type_index KindOf(const Prerequisite& prerequisite) { return typeid(prerequisite); }

using ByKind = OrderedMap<std::type_index, OrderedMap<std::string, std::shared_ptr<const Prerequisite>>>;

// The recursion ends because AddDependency refuses cycles. Where two prerequisites share kind and
// identifier the first is kept, but the dependencies of both are collected.
void AddWithDependencies(const Prerequisite::List& prerequisites, ByKind& collected) {
  for (const auto& prerequisite : prerequisites) {
    collected.GetOrAdd(KindOf(*prerequisite)).TryAdd(prerequisite->GetIdentifier(), prerequisite);
    AddWithDependencies(prerequisite->GetDependencies(), collected);
  }
}

class PrerequisitesFacade final : public Object, public IAssetPrerequisites {
 public:
  PrerequisitesFacade(IAnalytics& analytics, TimeSpan expirationTime)
      : analytics(analytics), expirationTime(expirationTime) {}

  bool IsPrerequisitesFulfilledForContext(const std::optional<std::string>& context) const override {
    // Dependencies count as well, since CollectUnique includes them. A context without
    // prerequisites is fulfilled.
    return std::ranges::all_of(CollectUnique(context), [&](const auto& each) { return IsFulfilled(*each); });
  }

  Routine ResolvePrerequisites() override {
    for (const auto& prerequisite : CollectUnique(std::nullopt)) {
      // Tested when its turn comes, so whatever was fetched earlier in this run counts. If A
      // depends on B, both are missing and A comes first, this run skips A and fetches B, and the
      // next one fetches A. Kinds that have only a checker are passed over.
      if (ResolverOf(*prerequisite) && !IsFulfilled(*prerequisite) && HasItsDependencies(*prerequisite)) {
        co_yield Resolve(prerequisite);
      }
    }
    Cleanup();
  }

  void Register(std::shared_ptr<IPrerequisitesProvider> provider) override { providers.push_back(std::move(provider)); }

  void Register(std::shared_ptr<IPrerequisiteChecker> checker) override {
    checkers.Add(checker->PrerequisiteType(), checker);
  }

 private:
  std::shared_ptr<Asset> LoadAnyAsset(const Prerequisite& prerequisite) override {
    IPrerequisiteResolver* resolver = ResolverOf(prerequisite);
    // An asset that is not there returns before MarkLoaded, so a vain attempt to load leaves its
    // record unchanged.
    if (!resolver || !resolver->IsFulfilled(prerequisite)) return nullptr;
    cached.MarkLoaded(prerequisite.GetIdentifier(), resolver->GetId());
    return resolver->LoadAsset(prerequisite);
  }

  // Grouped by kind, in the order of first appearance.
  Prerequisite::List CollectUnique(const std::optional<std::string>& context) const {
    // Something that two providers both ask for ends up in the list once, and so is resolved once.
    ByKind collected;
    for (const auto& provider : providers) {
      AddWithDependencies(context ? provider->GetPrerequisitesForContext(*context) : provider->GetAllPrerequisites(),
                          collected);
    }
    Prerequisite::List unique;
    for (const auto& group : collected.Values()) std::ranges::copy(group.Values(), std::back_inserter(unique));
    return unique;
  }

  IPrerequisiteChecker& CheckerOf(const Prerequisite& prerequisite) const {
    if (const auto* checker = checkers.Find(KindOf(prerequisite))) return **checker;
    throw KeyError("No prerequisite resolver has been registered for prerequisite type " +
                   UnqualifiedName(typeid(prerequisite)));
  }

  IPrerequisiteResolver* ResolverOf(const Prerequisite& prerequisite) const {
    // The pointer form of the cast gives null for a checker that cannot resolve, where the
    // reference form would throw. A kind with no checker at all still throws, from CheckerOf.
    return dynamic_cast<IPrerequisiteResolver*>(&CheckerOf(prerequisite));
  }

  // Searches by the stored id, because a record does not know the class of its prerequisite.
  IPrerequisiteResolver* ResolverNamed(const std::string& resolverId) const {
    for (const auto& checker : checkers.Values()) {
      if (checker->GetId() == resolverId) return dynamic_cast<IPrerequisiteResolver*>(checker.get());
    }
    return nullptr;
  }

  bool IsFulfilled(const Prerequisite& prerequisite) const { return CheckerOf(prerequisite).IsFulfilled(prerequisite); }

  // Looks through the whole chain: if A needs B and B needs C, A passes only when both B and C are
  // fulfilled. Without dependencies it passes at once.
  bool HasItsDependencies(const Prerequisite& prerequisite) const {
    return std::ranges::all_of(prerequisite.GetDependencies(),
                               [&](const auto& each) { return IsFulfilled(*each) && HasItsDependencies(*each); });
  }

  template <class Event>
  void Report(const std::string& id, const std::string& resolverId) {
    Event event;
    event.PrerequisiteId = id;
    event.PrerequisiteResolverId = resolverId;
    analytics.LogEvent(std::move(event));
  }

  // The caller must have made sure that there is a resolver, as the pointer is dereferenced
  // unchecked. Taking the shared pointer by value keeps the prerequisite, and the reference to its
  // identifier, alive across the yield.
  Routine Resolve(std::shared_ptr<const Prerequisite> prerequisite) {
    IPrerequisiteResolver& resolver = *ResolverOf(*prerequisite);
    const std::string& id = prerequisite->GetIdentifier();
    Report<PrerequisiteResolvingStartedEvent>(id, resolver.GetId());
    const EnumeratorResult<bool> resolved;
    co_yield resolver.Resolve(prerequisite, resolved);
    // A failure returns before anything is recorded, and the next run tries again if the
    // prerequisite is still missing.
    if (!resolved.Value()) co_return Report<PrerequisiteResolvingFailedEvent>(id, resolver.GetId());
    Report<PrerequisiteResolvingCompletedEvent>(id, resolver.GetId());
    cached.AddObject(id, resolver.GetId());
  }

  // A record whose resolver is not registered is kept for the day that it is.
  void Cleanup() {
    for (const auto records = cached.GetAll(); const CachedPrerequisite& record : records | std::views::reverse) {
      IPrerequisiteResolver* resolver = ResolverNamed(record.ResolverId);
      // With an expiration time of 30 days, a record last loaded 31 days ago is deleted and one at
      // exactly 30 days is kept. The record belongs to the copy, so its strings remain valid for
      // the event after RemoveObject.
      if (!resolver || DateTime::UtcNow() - record.LastLoaded <= expirationTime) continue;
      resolver->DeleteAsset(record.PrerequisiteId);
      cached.RemoveObject(record.PrerequisiteId, record.ResolverId);
      Report<PrerequisiteAssetDeletedEvent>(record.PrerequisiteId, record.ResolverId);
    }
  }

  IAnalytics& analytics;
  TimeSpan expirationTime;
  std::vector<std::shared_ptr<IPrerequisitesProvider>> providers;
  OrderedMap<std::type_index, std::shared_ptr<IPrerequisiteChecker>> checkers;
  CachedPrerequisites cached;
};

}  // namespace

void Prerequisite::AddDependency(std::shared_ptr<const Prerequisite> dependency) {
  // If A already depends on B, adding A to B finds B among what A reaches and throws, as does
  // adding a prerequisite to itself. The check comes before the push, so a refused dependency
  // leaves the list as it was.
  if (dependency->Reaches(*this)) throw ArgumentError("The prerequisite " + identifier + " would depend on itself.");
  dependencies.push_back(std::move(dependency));
}

bool Prerequisite::Reaches(const Prerequisite& other) const {
  // Compares addresses, not identifiers: two objects with the same identifier are different ones
  // here.
  return this == &other || std::ranges::any_of(dependencies, [&](const auto& each) { return each->Reaches(other); });
}

PrerequisitesSystem PrerequisitesSystemBuilder::Build(IAnalytics& analytics, ExpirationConfiguration& expiration) {
  const auto facade = std::make_shared<PrerequisitesFacade>(analytics, expiration.AssetExpirationTime);
  // Both members point to one facade, so registrations made through either are seen by the other.
  return {facade, facade};
}

}  // namespace tobrin::cloud
