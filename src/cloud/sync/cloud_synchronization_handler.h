#pragma once

#include "cloud/sync/cloud_synchronizable.h"
#include "cloud/sync/device_registration.h"
#include "platform/lifecycle/life_cycle_events.h"

namespace tobrin::cloud {

// Starts the synchronisation runs: when the boot is complete, on each return to the game, and when the level flow asks.
class CloudSynchronizationHandler final : public Object {
 public:
  CloudSynchronizationHandler(ICloudSynchronizer& cloudSynchronizer, IApplicationLifeCycleEvents& lifeCycleEvents,
                              IDeviceRegistrator& deviceRegistrator);

  void SynchronizeCloud() { Synchronize(false); }
  void ApplicationEnterForeground() { Synchronize(true); }

  // The first run counts as a new session whoever asks for it, and registers the device before anything else.
  bool HasSynced = false;

 private:
  void Synchronize(bool isNewSession);
  Routine RunSynchronization(bool isNewSession);

  ICloudSynchronizer& cloudSynchronizer;
  IDeviceRegistrator& deviceRegistrator;
};

}  // namespace tobrin::cloud
