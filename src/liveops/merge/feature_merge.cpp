/*
 * Reconciles the feature state of this device with the copy from the cloud and leaves the result
 * in the device's state. Initialize has to run first, since the state and the merge helper reach
 * the manager through one shared set of collaborators. MergeFromOther notes what is running,
 * unites the lists of ended features and passes the type records to MergeFeatureData, which has
 * FeatureMergeUtil match the instances and the handlers combine their custom data. Instances are
 * cleaned against the ended features and the schedule before they are compared. Last, whatever
 * stopped running loses its reminders and may be settled by its handler.
 */
#include "liveops/merge/feature_merge.h"

#include <algorithm>
#include <set>

#include "liveops/manager/feature_manager.h"

namespace tobrin::liveops {
namespace {

struct Collaborators {
  std::shared_ptr<IFeatureMergeUtil> mergeUtil;
  std::shared_ptr<IFeatureManagerAnalytics> analytics;
  // A shared owner: the manager stays alive until another Initialize call replaces this pointer,
  // even if its other owners let go.
  std::shared_ptr<FeatureManager> manager;
};

Collaborators& Shared() {
  static Collaborators collaborators;
  return collaborators;
}

// Guards against a state that is cleaned or merged before Initialize. The other two collaborators
// are used without such a check, so Initialize has to be given all three.
FeatureManager& Manager() {
  if (!Shared().manager) throw NullError("The feature state has no manager yet");
  return *Shared().manager;
}

// A default argument is evaluated where the call is written, so the text names the caller's place
// in the code and not this function.
std::string StackTrace(std::source_location where = std::source_location::current()) { return ToString(where); }

// Both lists side by side, the device's entry first at each position, each id once.
std::vector<std::string> InterleavedUnion(const std::vector<std::string>& device,
                                          const std::vector<std::string>& cloud) {
  // With {A, B} on the device and {C, A, D} in the cloud the result is {A, C, B, D}: the second A
  // is refused by the set, and the longer list simply runs on alone.
  std::vector<std::string> united;
  std::set<std::string> seen;
  for (size_t i = 0; i < std::max(device.size(), cloud.size()); ++i) {
    for (const auto* list : {&device, &cloud}) {
      if (i < list->size() && seen.insert((*list)[i]).second) united.push_back((*list)[i]);
    }
  }
  return united;
}

// Clamped so that being over counts the same however long ago it happened: -40 and -500 both
// become 0, and MergeSingleUnguarded then decides by start time.
int TimeLeft(const ActivatedFeatureInstanceData& instance) {
  return std::max(0, Manager().GetTimeLeftToFeatureDurationEnd(instance));
}

}  // namespace

void FeatureManagerPersistableState::Initialize(std::shared_ptr<IFeatureMergeUtil> featureMergeUtil,
                                                std::shared_ptr<IFeatureManagerAnalytics> featureManagerAnalytics,
                                                std::shared_ptr<FeatureManager> featureManager) {
  Shared() = {std::move(featureMergeUtil), std::move(featureManagerAnalytics), std::move(featureManager)};
}

// Repairs the stored data of registered types. If the type's custom data is of another class, its
// instances are discarded and new type data is created; if the class fits, just the instances of a
// wrong class go. After that, a single-instance type with several instances is reduced to one or
// none.
void FeatureManagerPersistableState::CleanStateIfInvalid() {
  FeatureManager& manager = Manager();
  for (const auto& [key, typeData] : FeatureTypeDatas) {
    const HandlerPtr handler = manager.FindHandler(key);
    if (!handler || !typeData) continue;  // data of types that no handler registers stays untouched
    const base::Type& expected = handler->TypeCustomDataType();
    // Types are compared by address here and below, which relies on there being one type object
    // per class.
    const base::Type* stored = typeData->CurrentType();
    InstanceList& instances = typeData->ActivatedFeatureInstanceDatas;
    if (stored != &expected && typeData->HasCustomData()) {
      Shared().analytics->LogFixedIncompatibleFeatureDataTypes(*typeData, typeData->CustomDataTypeName(),
                                                               StoredTypeName(expected));
      instances.clear();
      typeData->SetCustomDataTypeName(StoredTypeName(expected));
      typeData->SetLive(FeatureHandlerInvokers::NewFeatureTypeCustomData(*handler));
    } else if (stored == &expected) {
      const base::Type* expectedInstance = &handler->InstanceCustomDataType();
      std::erase_if(instances, [&](const InstancePtr& instance) {
        return !instance || instance->CurrentType() != expectedInstance;
      });
    }
    // Checked after the removals above, so instances that were just dropped do not trigger a
    // merge.
    if (instances.size() < 2) continue;
    const HandlerPtr owner = manager.FeatureHandler(*instances.front()->FeatureData());
    if (owner->AllowMultipleFeatureInstances()) continue;
    // The first takes the device's role and the second the cloud's, so the second wins where
    // MergeSingle finds a tie. A null result means that neither was worth keeping, and the list
    // becomes empty.
    const InstancePtr first = instances[0];
    const InstancePtr second = instances[1];
    const InstancePtr merged = Shared().mergeUtil->MergeSingle(*owner, first, second);
    Shared().analytics->LogCleanedInvalidFeatureState(StackTrace(), *owner, first, second, merged);
    instances = merged ? InstanceList{merged} : InstanceList();
  }
}

void FeatureManagerPersistableState::MergeFromOther(const FeatureManagerPersistableState& newest,
                                                    const FeatureManagerPersistableState*) {
  FeatureManager& manager = Manager();
  // What runs here now, so that whatever the merge ends loses its reminders.
  std::vector<std::pair<HandlerPtr, InstancePtr>> runningBefore;
  for (const HandlerPtr& handler : manager.GetAllFeatureHandlers()) {
    if (const TypeDataPtr typeData = Find(handler->FeatureType())) {
      for (const InstancePtr& instance : typeData->ActivatedFeatureInstanceDatas)
        runningBefore.emplace_back(handler, instance);
    }
  }

  // What this device had ended itself, so that an instance that the other device ended is told apart below.
  const std::set<std::string> endedHere = [this] {
    std::set<std::string> ids(DeactivatedFeatures.begin(), DeactivatedFeatures.end());
    ids.insert(DeactivatedFeaturesPermanent.begin(), DeactivatedFeaturesPermanent.end());
    return ids;
  }();
  // The lists are united before the type records are merged, because the cleaning in that merge
  // drops instances the manager reports as deactivated.
  DeactivatedFeatures = InterleavedUnion(DeactivatedFeatures, newest.DeactivatedFeatures);
  DeactivatedFeaturesPermanent = InterleavedUnion(DeactivatedFeaturesPermanent, newest.DeactivatedFeaturesPermanent);
  ServerTimestamp = std::max(ServerTimestamp, newest.ServerTimestamp);

  // The cloud copy is read and cleaned, but never used afterwards: its type records are copied so that the object the
  // store passed stays as it was.
  FeatureManagerPersistableState cloud;
  for (const auto& [key, typeData] : newest.FeatureTypeDatas) {
    cloud.FeatureTypeDatas.Set(key, typeData ? std::make_shared<FeatureTypeData>(*typeData) : nullptr);
  }
  MergeFeatureData(cloud);

  for (const auto& [handler, instance] : runningBefore) {
    const TypeDataPtr typeData = Find(handler->FeatureType());
    // Matched by id, because a merged instance is a new object and a comparison of pointers would
    // miss it.
    const bool stillRuns =
        typeData && std::ranges::any_of(typeData->ActivatedFeatureInstanceDatas,
                                        [&](const InstancePtr& kept) { return kept->Id() == instance->Id(); });
    if (stillRuns) continue;
    manager.CancelNotifications(*handler, *instance->FeatureData());
    // The other device ended an instance that still ran here, maybe without a place of its own in it: what the
    // service still owes this device for it is settled as for an instance that another one replaced, so that the
    // end on one device never takes away the other's prize.
    auto* end = dynamic_cast<IEndPreviousFeature*>(handler.get());
    // Say X ran here and just the cloud lists it as ended: X is settled now. Had this device ended
    // X itself, endedHere would contain it and nothing would happen. EndOld requires the opposite
    // answer from IsFeatureDeactivated, which keeps a replaced instance from being settled here as
    // well while that answer stands.
    if (end && !handler->AllowMultipleFeatureInstances() && !endedHere.contains(instance->Id()) &&
        manager.IsFeatureDeactivated(instance->Id())) {
      end->EndPreviousInstanceOfFeature(instance);
    }
  }
}

// Types on both sides are merged, types on one side are kept from that side. A type that both have
// but no handler knows cannot be merged, so it is left out of `done` and the cloud's record
// overwrites the device's.
void FeatureManagerPersistableState::MergeFeatureData(FeatureManagerPersistableState& cloud) {
  FeatureManager& manager = Manager();
  cloud.CleanStateIfInvalid();
  std::set<std::string> done;
  for (const auto& [type, typeData] : FeatureTypeDatas) {
    if (const TypeDataPtr cloudData = cloud.Find(type)) {
      const HandlerPtr handler = manager.FindHandler(type);
      if (!handler) continue;  // the cloud's record replaces it below
      typeData->ActivatedFeatureInstanceDatas = Shared().mergeUtil->MergeMultiple(*handler, typeData, cloudData);
      auto fresh = FeatureHandlerInvokers::NewFeatureTypeCustomData(*handler);
      if (fresh) {
        // The handler merges into a fresh object, so neither source changes while it is being
        // read. If the object could not be created, the device's type data stays.
        FeatureHandlerInvokers::MergeFeatureTypeState(*handler, *fresh, typeData->GetFeatureTypeCustomData().get(),
                                                      cloudData->GetFeatureTypeCustomData().get());
        typeData->SetLive(fresh);
      }
    }
    done.insert(type);
  }
  for (const auto& [type, cloudData] : cloud.FeatureTypeDatas) {
    if (!done.contains(type)) FeatureTypeDatas.Set(type, cloudData);
  }
  // Loops over a copy of the registry, so the loop stays valid even if an upgrade were to change
  // the registered handlers.
  for (const HandlerPtr& handler : std::vector(manager.GetAllFeatureHandlers()))
    manager.UpgradeOutdatedMetaData(handler);
}

// Missing type data counts as an empty list. Errors are logged and passed on, so the caller gets
// no half-merged list; an error from MergeSingle is logged there first and then here again.
InstanceList FeatureMergeUtil::MergeMultiple(IFeatureTypeHandler& handler, const TypeDataPtr& current,
                                             const TypeDataPtr& cloud) {
  try {
    const InstanceList device = current ? current->ActivatedFeatureInstanceDatas : InstanceList();
    const InstanceList other = cloud ? cloud->ActivatedFeatureInstanceDatas : InstanceList();
    return handler.AllowMultipleFeatureInstances() ? MergeMultipleInstances(handler, device, other)
                                                   : MergeSingleInstance(handler, device, other);
  } catch (...) {
    analytics.LogMergeMultipleFailed(&handler, current, cloud, std::current_exception());
    throw;
  }
}

InstanceList FeatureMergeUtil::MergeMultipleInstances(IFeatureTypeHandler& handler, const InstanceList& current,
                                                      const InstanceList& cloud) {
  InstanceList device = current;
  InstanceList other = cloud;
  std::vector<std::pair<InstancePtr, InstancePtr>> pairs;
  // Both loops run backwards, so erasing an entry does not shift those still to be visited. A pair
  // leaves both lists, and what remains afterwards exists on one side alone.
  for (size_t i = device.size(); i-- > 0;) {
    if (!device[i]) continue;
    bool paired = false;
    for (size_t j = other.size(); j-- > 0;) {
      if (!other[j] || other[j]->Id() != device[i]->Id()) continue;
      // The inner loop goes on after a match just to find this case: a second cloud entry with the
      // same id would leave it open which one to merge.
      if (paired) throw InvalidOperationError("The cloud holds feature instance " + device[i]->Id() + " twice");
      pairs.emplace_back(device[i], other[j]);
      other.erase(other.begin() + static_cast<std::ptrdiff_t>(j));
      paired = true;
    }
    if (paired) device.erase(device.begin() + static_cast<std::ptrdiff_t>(i));
  }
  InstanceList result = device;
  for (const InstancePtr& instance : other) {
    if (instance && instance->FeatureInstanceActivationData) {
      analytics.LogFeatureActivatedFromMergeEvent(*instance->FeatureData());
    }
    result.push_back(instance);
  }
  for (const auto& [mine, theirs] : pairs) result.push_back(MergeSingle(handler, mine, theirs));
  // Also removes the null entries that were carried along from either list and the pairs whose
  // merge came to nothing.
  CleanFeatureList(handler, result);
  return result;
}

InstanceList FeatureMergeUtil::MergeSingleInstance(IFeatureTypeHandler& handler, const InstanceList& current,
                                                   const InstanceList& cloud) {
  // A precondition of the single-instance path: CleanStateIfInvalid is what reduces a surplus to
  // one.
  if (current.size() > 1 || cloud.size() > 1) {
    throw InvalidOperationError("Single instance feature handler has more than one instance!");
  }
  const InstancePtr mine = current.empty() ? nullptr : current.front();
  const InstancePtr theirs = cloud.empty() ? nullptr : cloud.front();
  InstanceList result;
  if (mine && theirs) {
    result.push_back(MergeSingle(handler, mine, theirs));
  } else if (mine) {
    result.push_back(mine);
  } else if (theirs) {
    if (theirs->FeatureInstanceActivationData) analytics.LogFeatureActivatedFromMergeEvent(*theirs->FeatureData());
    result.push_back(theirs);
  }
  CleanFeatureList(handler, result);
  return result;
}

InstancePtr FeatureMergeUtil::MergeSingle(IFeatureTypeHandler& handler, const InstancePtr& current,
                                          const InstancePtr& cloud) {
  try {
    return MergeSingleUnguarded(handler, current, cloud);
  } catch (...) {
    analytics.LogMergeSingleFailed(&handler, current, cloud, std::current_exception());
    throw;
  }
}

InstancePtr FeatureMergeUtil::MergeSingleUnguarded(IFeatureTypeHandler& handler, const InstancePtr& current,
                                                   const InstancePtr& cloud) {
  // Instances that are over on this device are dropped before the two are compared, so that a stale copy can neither
  // merge into the running one nor push it out.
  const InstancePtr mine = CleanFeature(handler, current);
  // Cleaning also puts the schedule's current record into each instance, so the times below are
  // taken from instances that are already up to date.
  const InstancePtr theirs = CleanFeature(handler, cloud);
  if (!mine) {
    if (theirs) analytics.LogFeatureActivatedFromMergeEvent(*theirs->FeatureData());
    return theirs;
  }
  if (!theirs) return mine;

  const int a = TimeLeft(*mine);
  const int b = TimeLeft(*theirs);
  // A tie goes to the cloud: 300 against 120 seconds picks the device's, 0 against 0 the cloud's.
  const InstancePtr& longer = a > b ? mine : theirs;
  if (mine->Id() == theirs->Id()) return CleanFeature(handler, Combine(handler, mine, theirs, longer));

  auto* end = dynamic_cast<IEndPreviousFeature*>(&handler);
  // Two different instances are both still running, so neither is ended. Their custom data is
  // combined, and the result carries the id and activation of the one with more time left.
  if (a > 0 && b > 0) {
    analytics.LogMergingMultipleActiveInstancesOfSingleFeature(StackTrace(), handler, mine->Id(), theirs->Id());
    return CleanFeature(handler, Combine(handler, mine, theirs, longer));
  }
  if (a > 0) {
    EndOld(end, theirs);
    return mine;
  }
  if (b > 0) {
    EndOld(end, mine);
    return theirs;
  }
  // Both are over, so the one that started later stays, and on equal starts the cloud's. The other
  // is handed to its handler to be settled.
  if (theirs->FeatureData()->StartUnixTime < mine->FeatureData()->StartUnixTime) {
    EndOld(end, theirs);
    return mine;
  }
  EndOld(end, mine);
  return theirs;
}

InstancePtr FeatureMergeUtil::Combine(IFeatureTypeHandler& handler, const InstancePtr& current,
                                      const InstancePtr& cloud, const InstancePtr& longer) {
  // An empty record is passed because the new object serves just as the target of the merge; the
  // real record comes with the activation data below.
  auto fresh = FeatureHandlerInvokers::NewFeatureInstanceCustomData(handler, FeatureData());
  if (fresh) {
    FeatureHandlerInvokers::MergeFeatureInstanceStates(handler, *fresh, current->GetCustomInstanceData().get(),
                                                       cloud->GetCustomInstanceData().get());
  }
  // The activation data is copied, so when CleanFeature later swaps the record of the merged
  // instance, the instance it came from keeps its own.
  return std::make_shared<ActivatedFeatureInstanceData>(
      fresh, std::make_shared<FeatureInstanceActivationData>(*longer->FeatureInstanceActivationData));
}

void FeatureMergeUtil::CleanFeatureList(const IFeatureTypeHandler& handler, InstanceList& list) {
  for (size_t i = list.size(); i-- > 0;) {
    if (!CleanFeature(handler, list[i])) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Returns null for an instance that is incomplete or already deactivated. Otherwise it returns the
// same object, changed in place: its record is replaced by the schedule's if one with that id and
// type is found, and left alone if not. Cleaning an instance again is therefore harmless.
InstancePtr FeatureMergeUtil::CleanFeature(const IFeatureTypeHandler& handler, const InstancePtr& instance) {
  if (!instance || !instance->FeatureInstanceActivationData ||
      !instance->FeatureInstanceActivationData->ActivatedFeatureData) {
    return nullptr;
  }
  if (Manager().IsFeatureDeactivated(instance->Id())) {
    analytics.LogFeatureDeactivatedFromMergeEvent(*instance->FeatureData());
    return nullptr;
  }
  if (FeaturePtr scheduled = GetFeature(handler, instance->Id())) {
    instance->FeatureInstanceActivationData->ActivatedFeatureData = std::move(scheduled);
  }
  return instance;
}

void FeatureMergeUtil::EndOld(IEndPreviousFeature* end, const InstancePtr& instance) {
  // A deactivated instance is skipped because it has already been ended, and a handler without
  // IEndPreviousFeature has nothing to settle.
  if (end && !Manager().IsFeatureDeactivated(instance->Id())) end->EndPreviousInstanceOfFeature(instance);
}

FeaturePtr FeatureMergeUtil::GetFeature(const IFeatureTypeHandler& handler, const std::string& id) const {
  const std::string type = handler.FeatureType();
  // The available list comes first and wins if an id is in both. Upcoming records are not
  // searched, so an instance whose feature is listed just there keeps its saved record.
  for (const FeatureList& list :
       {Manager().GetAllCloudAvailableFeatures(), Manager().GetAllCloudUnavailableFeatures()}) {
    for (const FeaturePtr& data : list) {
      if (data->Id == id && data->Type == type) return data;
    }
  }
  return nullptr;
}

}  // namespace tobrin::liveops
