/*
 * Turns life-cycle events into synchronization runs, each started in a Fiber of its own. The first
 * run registers the device and waits for that before it calls the synchronizer; later runs call
 * the synchronizer directly. The synchronizer, not this code, decides whether a run may take place
 * while another is going on.
 */
#include "cloud/sync/cloud_synchronization_handler.h"

#include "base/text.h"
#include "boot/fibers/fiber.h"
#include "platform/logging/log.h"

namespace tobrin::cloud {
namespace {

constexpr std::string_view kLogCategory = "CloudSynchronizationHandler";

}  // namespace

CloudSynchronizationHandler::CloudSynchronizationHandler(ICloudSynchronizer& cloudSynchronizer,
                                                         IApplicationLifeCycleEvents& lifeCycleEvents,
                                                         IDeviceRegistrator& deviceRegistrator)
    : cloudSynchronizer(cloudSynchronizer), deviceRegistrator(deviceRegistrator) {
  lifeCycleEvents.ApplicationWillEnterForeground.Add(this, &CloudSynchronizationHandler::ApplicationEnterForeground);
  lifeCycleEvents.BootCompleted.Add(this, &CloudSynchronizationHandler::SynchronizeCloud);
}

void CloudSynchronizationHandler::Synchronize(bool isNewSession) { Fiber().Start(RunSynchronization(isNewSession)); }

Routine CloudSynchronizationHandler::RunSynchronization(bool isNewSession) {
  // The flag is set before the registration is awaited, so a request that comes in meanwhile does
  // not register a second time.
  if (!std::exchange(HasSynced, true)) {
    // BootCompleted asks with false, which would leave out the entries that are due in a new
    // session only.
    isNewSession = true;
    co_yield deviceRegistrator.CreateOrUpdateDevice();
  }

  Log::Info(kLogCategory, "Running cloud synchronization, isNewSession ={}", ToText(isNewSession));
  const EnumeratorResult<bool> tookPlace;
  co_yield cloudSynchronizer.Synchronize(tookPlace, isNewSession);
  Log::Info(kLogCategory, "{}",
            tookPlace.Value() ? "Cloud synchronization completed"
                              : "Cloud synchronization was already in progress, and was aborted.");
}

}  // namespace tobrin::cloud
