/*
 * Runs the registered entries side by side and keeps what they fetch in a queue until Deliver
 * hands it over. Each due entry gets one step, which parks its own result when it is done, so the
 * queue follows the order of completion and not the priority. DiscardUserData empties the queue of
 * user data and raises a counter, by which a step that is still waiting learns that its result is
 * outdated.
 */
#include "cloud/sync/cloud_synchronizer.h"

#include <algorithm>

#include "base/diagnostics.h"
#include "base/type_name.h"
#include "boot/fibers/fiber_helper.h"
#include "platform/logging/log.h"

namespace tobrin::cloud {
namespace {

constexpr std::string_view kLogCategory = "CloudSynchronization";

std::string ClassName(const ICloudSynchronizable& entry) { return UnqualifiedName(typeid(entry)); }

// Exceptions derived from std::exception end here as a warning, so the loop in Deliver goes on to
// the next piece.
void DeliverTo(ICloudSynchronizable& entry, const Any& data) {
  Log::Info(kLogCategory, "Delivering data to: {}", QualifiedName(typeid(entry)));
  try {
    entry.OnNewData(data);
  } catch (const std::exception& error) {
    ReportWarning(fmt::format("{} could not use its data from the cloud: {}", ClassName(entry), error.what()));
  }
}

}  // namespace

void CloudSynchronizer::RegisterCloudSynchronizable(std::shared_ptr<ICloudSynchronizable> cloudSynchronizable,
                                                    int priority) {
  // Finds the first entry with a lower priority. With 10, 10 and 5 registered, a new 10 goes in
  // third place, so equal priorities keep their order of registration.
  const auto place = std::ranges::upper_bound(entries, priority, std::greater(), &RegistryKey::Priority);
  entries.insert(place, {priority, std::move(cloudSynchronizable)});
}

Routine CloudSynchronizer::Synchronize(EnumeratorResult<bool> result, bool isNewSession) {
  // Set before the check, so that a refused run already has its answer.
  result.Set(false);
  if (std::exchange(synchronizationInProgress, true)) co_return;
  // Without this the flag would stay set and each later run would be refused.
  co_yield Fiber::OnExit{[this] { synchronizationInProgress = false; }};

  SynchronizationStarted.Raise();
  std::vector<Routine> steps;
  for (const RegistryKey& key : entries) {
    if (IsDue(*key.entry, isNewSession)) steps.push_back(SynchronizeEntry(key.entry));
  }
  co_yield FiberHelper::RunParallel(std::move(steps));
  SynchronizationCompleted.Raise();
  result.Set(true);
}

// A Resume entry is due in each run, a NewSession entry only in a new session. Either is passed
// over while its authentication is not possible.
bool CloudSynchronizer::IsDue(const ICloudSynchronizable& entry, bool isNewSession) const {
  return (isNewSession || entry.GetSynchronizationFrequency() == SynchronizationFrequency::Resume) &&
         authentication.CanAuthenticate(entry.GetAuthenticationMode());
}

Routine CloudSynchronizer::SynchronizeEntry(std::shared_ptr<ICloudSynchronizable> entry) {
  const std::string name = ClassName(*entry);
  Log::Info(kLogCategory, "Synchronizing {}", name);
  const int userChangesBefore = userChanges;
  const EnumeratorResult<Any> result;
  co_yield entry->Synchronize(result);

  // If the counter was 2 before the wait and is 3 now, a result that belongs to the user is
  // dropped, while one that does not is still parked.
  const bool isOutdated = entry->DataBelongsToUser() && userChanges != userChangesBefore;
  if (isOutdated || !result.Value().HasValue()) {
    Log::Info(kLogCategory, "{} had no result.", name);
    co_return;
  }
  Log::Info(kLogCategory, "{} had result.", name);
  parked.push_back({entry, result.Value()});
}

void CloudSynchronizer::DiscardUserData() {
  // Erasing reaches only what is parked already; the counter takes care of the steps that are
  // still waiting.
  ++userChanges;
  std::erase_if(parked, [](const ParkedData& data) { return data.entry->DataBelongsToUser(); });
}

// One piece at a time, because a piece may change the user and so discard those behind it.
void CloudSynchronizer::Deliver() {
  while (!parked.empty()) {
    // Taken out of the queue before the delivery, because OnNewData may lead to DiscardUserData,
    // which erases from this same queue.
    const ParkedData data = std::move(parked.front());
    parked.pop_front();
    DeliverTo(*data.entry, data.RawData);
  }
}

CloudSynchronizableSystem CloudSynchronizableSystemBuilder::Build(IAuthenticationProviderRepository& authentication) {
  const auto synchronizer = std::make_shared<CloudSynchronizer>(authentication);
  // The three pointers share one object, and so one queue and one pair of events.
  return {synchronizer, synchronizer, synchronizer};
}

}  // namespace tobrin::cloud
