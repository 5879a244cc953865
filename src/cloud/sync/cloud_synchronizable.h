#pragma once

#include <memory>
#include <optional>

#include "base/any.h"
#include "base/event.h"
#include "base/routine.h"
#include "cloud/request/authentication.h"

namespace tobrin::cloud {

enum class SynchronizationFrequency {
  NewSession,  // at the start of the game and on each return to it
  Resume,      // after each level as well
};

// Something that a module keeps in step with the web service. What it fetches is parked and handed back when the map or
// a level next loads, so that nothing changes under the player's finger.
class ICloudSynchronizable {
 public:
  virtual ~ICloudSynchronizable() = default;
  // It sits a run out while this is not available.
  virtual AuthenticationMode GetAuthenticationMode() const = 0;
  virtual SynchronizationFrequency GetSynchronizationFrequency() const { return SynchronizationFrequency::NewSession; }
  // Leaves the result empty when there is nothing to deliver.
  virtual Routine Synchronize(EnumeratorResult<Any> result) = 0;
  virtual void OnNewData(const Any& data) = 0;

  // Such data is dropped when the user changes before it has been delivered.
  virtual bool DataBelongsToUser() const { return GetAuthenticationMode() == AuthenticationMode::User; }
};

template <class T>
class CloudSynchronizable : public ICloudSynchronizable {
 public:
  virtual Routine Synchronize(EnumeratorResult<std::optional<T>> result) = 0;
  virtual void OnNewData(const T& data) = 0;

 private:
  Routine Synchronize(EnumeratorResult<Any> result) final {
    const EnumeratorResult<std::optional<T>> typed;
    co_yield Synchronize(typed);
    if (typed.Value()) result.Set(*std::move(typed.Value()));
  }
  void OnNewData(const Any& data) final { OnNewData(data.As<T>()); }
};

class ICloudSynchronizer {
 public:
  virtual ~ICloudSynchronizer() = default;
  // For good. Higher priorities start first.
  virtual void RegisterCloudSynchronizable(std::shared_ptr<ICloudSynchronizable> cloudSynchronizable, int priority) = 0;
  // One run of all that are due, side by side. False when it was refused because another is going on.
  virtual Routine Synchronize(EnumeratorResult<bool> result, bool isNewSession) = 0;
  // Drops what has been fetched for the user so far, and what is still on its way.
  virtual void DiscardUserData() = 0;
};

class ICloudSynchronizableDataDistributor {
 public:
  virtual ~ICloudSynchronizableDataDistributor() = default;
  // Hands over all parked data, oldest first. An entry that throws loses that piece and harms no other.
  virtual void Deliver() = 0;
};

class ISynchronizationEvents {
 public:
  virtual ~ISynchronizationEvents() = 0;

  Event<> SynchronizationStarted;
  Event<> SynchronizationCompleted;
};

inline ISynchronizationEvents::~ISynchronizationEvents() = default;

}  // namespace tobrin::cloud
