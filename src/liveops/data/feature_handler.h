#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/json.h"
#include "base/type_builder.h"
#include "liveops/data/feature_data.h"

// How the feature manager and the handlers of feature types talk. Every kind of feature registers exactly one handler.
namespace tobrin::liveops {

// The untyped side of a handler, which the manager knows.
class IFeatureTypeHandler {
 public:
  virtual ~IFeatureTypeHandler() = default;

  // An instance that the game reported as running is in no list of the schedule any more.
  virtual void FeatureRemovedFromDashboard(const InstancePtr& activatedFeatureInstanceData) = 0;
  // The screen is hidden: a handler may change its features now without the player seeing it.
  virtual void FadeToBlack() = 0;
  virtual std::string FeatureType() const = 0;
  virtual bool AllowMultipleFeatureInstances() const = 0;
  // The newest meta-data version that the handler understands.
  virtual int MetaDataVersion() const = 0;
  // One version up; null when the instance cannot be upgraded and must end.
  virtual std::optional<Hashtable> UpgradeMetaData(const Hashtable& metaData, int fromVersion, int toVersion) = 0;

  // The type-erased half of IFeatureTypeHandlerOf, which FeatureHandlerInvokers call.
  virtual const base::Type& InstanceCustomDataType() const = 0;
  virtual const base::Type& TypeCustomDataType() const = 0;
  virtual std::shared_ptr<FeatureInstanceCustomData> NewInstanceCustomDataUntyped(const FeatureData& featureData) = 0;
  virtual std::shared_ptr<FeatureTypeCustomData> NewTypeCustomDataUntyped() = 0;
  virtual void MergeInstanceStatesUntyped(FeatureInstanceCustomData& toMerge, const FeatureInstanceCustomData* current,
                                          const FeatureInstanceCustomData* cloud) = 0;
  virtual void MergeTypeStateUntyped(FeatureTypeCustomData& toMerge, const FeatureTypeCustomData* current,
                                     const FeatureTypeCustomData* cloud) = 0;
};

// What every handler implements: T its instance custom data, U its meta data, V its type custom data. The merges fill
// `toMerge`, a fresh object that the caller keeps; `current` and `cloud` are null where a side has no live object of
// the class. Handlers keep no pointer into custom data: the save game may replace it after any yield.
template <std::derived_from<FeatureInstanceCustomData> T, std::derived_from<FeatureMetaData> U,
          std::derived_from<FeatureTypeCustomData> V>
class IFeatureTypeHandlerOf : public IFeatureTypeHandler {
 public:
  using InstanceData = T;
  using MetaData = U;
  using TypeData = V;

  virtual std::shared_ptr<T> NewFeatureInstanceCustomData(const FeatureData& featureData) = 0;
  virtual std::shared_ptr<V> NewFeatureTypeCustomData() = 0;
  virtual void MergeFeatureInstanceStates(T& toMerge, const T* current, const T* cloud) = 0;
  virtual void MergeFeatureTypeState(V& toMerge, const V* current, const V* cloud) = 0;

 private:
  const base::Type& InstanceCustomDataType() const final { return TypeOf<T>(); }
  const base::Type& TypeCustomDataType() const final { return TypeOf<V>(); }
  std::shared_ptr<FeatureInstanceCustomData> NewInstanceCustomDataUntyped(const FeatureData& featureData) final {
    return NewFeatureInstanceCustomData(featureData);
  }
  std::shared_ptr<FeatureTypeCustomData> NewTypeCustomDataUntyped() final { return NewFeatureTypeCustomData(); }
  void MergeInstanceStatesUntyped(FeatureInstanceCustomData& toMerge, const FeatureInstanceCustomData* current,
                                  const FeatureInstanceCustomData* cloud) final {
    if (auto* typed = dynamic_cast<T*>(&toMerge)) {
      MergeFeatureInstanceStates(*typed, dynamic_cast<const T*>(current), dynamic_cast<const T*>(cloud));
    }
  }
  void MergeTypeStateUntyped(FeatureTypeCustomData& toMerge, const FeatureTypeCustomData* current,
                             const FeatureTypeCustomData* cloud) final {
    if (auto* typed = dynamic_cast<V*>(&toMerge)) {
      MergeFeatureTypeState(*typed, dynamic_cast<const V*>(current), dynamic_cast<const V*>(cloud));
    }
  }
};

using HandlerPtr = std::shared_ptr<IFeatureTypeHandler>;

// Optional sides of a handler.
class IFeatureNotifications {
 public:
  virtual ~IFeatureNotifications() = default;
  // Null: no reminders.
  virtual std::shared_ptr<const FeatureNotificationSettings> GetFeatureNotificationSettings() const = 0;
  virtual std::string GetNotificationText(std::chrono::seconds timeSpan,
                                          const ActivatedFeatureInstanceData& instance) = 0;
};

class IEndPreviousFeature {
 public:
  virtual ~IEndPreviousFeature() = default;
  // A merge kept another instance of this single-instance type: settle this one.
  virtual void EndPreviousInstanceOfFeature(const InstancePtr& activatedFeatureInstanceData) = 0;
};

class IFeatureAssetBundleHandler {
 public:
  virtual ~IFeatureAssetBundleHandler() = default;
  virtual std::vector<std::string> GetAssetBundles(const FeatureData& featureData) = 0;
  virtual void FeatureInstanceWasHidden(const InstancePtr& instanceData) = 0;
};

class IFeatureUrlFileHandler {
 public:
  virtual ~IFeatureUrlFileHandler() = default;
  virtual std::vector<std::string> GetUrlsToCache(const FeatureData& featureData) = 0;
  virtual void FeatureInstanceWasHidden(const InstancePtr& instanceData) = 0;
};

// The mark of handler classes whose features take part in levels of the main map.
struct MainMapFeatureAttribute {};
// Shown to the people who write the schedule; the game never reads them.
struct DisplayNameAttribute {
  std::string_view displayName;
};
struct VersionDescriptionAttribute {
  std::string_view description;
};

// True when the handler object's registered class carries the main-map mark.
bool IsMainMapFeature(const IFeatureTypeHandler& handler);

}  // namespace tobrin::liveops
