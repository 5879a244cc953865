/*
 * One object registers entries, runs them and holds what they fetched until it is delivered. A
 * builder creates it and hands it out as three interfaces to the same instance, so a discard
 * through one of them reaches the data that another would deliver.
 */
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "boot/composition/system_builder.h"
#include "cloud/sync/cloud_synchronizable.h"

namespace tobrin::cloud {

class CloudSynchronizer final : public Object,
                                public ICloudSynchronizer,
                                public ICloudSynchronizableDataDistributor,
                                public ISynchronizationEvents {
 public:
  explicit CloudSynchronizer(const IAuthenticationProviderRepository& authentication)
      : authentication(authentication) {}

  void RegisterCloudSynchronizable(std::shared_ptr<ICloudSynchronizable> cloudSynchronizable, int priority) override;
  Routine Synchronize(EnumeratorResult<bool> result, bool isNewSession) override;
  void DiscardUserData() override;
  void Deliver() override;

 private:
  struct RegistryKey {
    int Priority = 0;
    std::shared_ptr<ICloudSynchronizable> entry;
  };

  // The entry stays with its data, because it knows their type and whether they belong to the
  // user.
  struct ParkedData {
    std::shared_ptr<ICloudSynchronizable> entry;
    Any RawData;
  };

  bool IsDue(const ICloudSynchronizable& entry, bool isNewSession) const;
  Routine SynchronizeEntry(std::shared_ptr<ICloudSynchronizable> entry);

  // Held by reference, so the repository must outlive this object.
  const IAuthenticationProviderRepository& authentication;
  std::vector<RegistryKey> entries;  // by descending priority
  // Oldest at the front: finished steps add at the back, Deliver takes from the front.
  std::deque<ParkedData> parked;
  // Raised by each DiscardUserData; a step compares its value before and after the wait.
  int userChanges = 0;
  // Set for the length of a run, to refuse a second one.
  bool synchronizationInProgress = false;
};

struct CloudSynchronizableSystem {
  std::shared_ptr<ICloudSynchronizer> cloudSynchronizer;
  std::shared_ptr<ICloudSynchronizableDataDistributor> cloudSynchronizableDataDistributor;
  std::shared_ptr<ISynchronizationEvents> synchronizationEvents;
};

struct CloudSynchronizableSystemBuilder : ISystemBuilder {
  static CloudSynchronizableSystem Build(IAuthenticationProviderRepository& authentication);
};

}  // namespace tobrin::cloud
