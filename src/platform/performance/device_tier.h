/*
 * Holds the tier service, its analytics event, the stored choice and the builder that wires them
 * up. The service evaluates lazily: building it loads the tables and the stored choice, and the
 * first GetTier settles the tier, which later calls return without another lookup.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "boot/composition/system_builder.h"
#include "core/tools/engine_wrappers.h"
#include "platform/analytics/analytics.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/device/system_info.h"
#include "platform/performance/tier_tables.h"
#include "platform/storage/local_storage_object.h"

namespace tobrin::platform {

struct DeviceTierSelectedEvent {
  static void Describe(TypeBuilder<DeviceTierSelectedEvent>& type);

  RequiredParam<std::string> Tier;
  RequiredParam<std::string> RawModel;
  RequiredParam<int> Passmark;
  RequiredParam<std::string> MappingInfo;
  RequiredParam<std::string> DatabaseName;
  // Both limits in one string, such as "5500, 9000".
  RequiredParam<std::string> Threshold;
};

// The developer's choice; None when there is none.
struct PersistableTier {
  static void Describe(TypeBuilder<PersistableTier>& type);

  TierType Tier = TierType::None;
};

class DeviceTier final : public IDeviceTier {
 public:
  DeviceTier(TierTables tables, const ISystemInfo& systemInfo, IAnalytics& analytics,
             std::shared_ptr<IEngineApplication> application);

  const Tier& GetTier() override { return currentTier ? *currentTier : ResolveTier(); }
  void SetTierAndQuit(TierType tier) override;
  // Evaluates it again.
  const Tier& ResolveTier();

 private:
  Tier ChosenTier() const;
  void Report(const Tier& tier);

  TierTables tables;
  // Held by reference, as analytics is, so both must outlive this object.
  const ISystemInfo& systemInfo;
  IAnalytics& analytics;
  std::shared_ptr<IEngineApplication> application;
  LocalStorageJSONObject<PersistableTier> storage{PlayerPrefsSignedString("TieredPerformance", "PersistedTier")};
  // Must stay below storage: members are initialised in the order they are declared, and this one
  // loads from it.
  PersistableTier choice = storage.Load();
  // Empty until the first evaluation. GetTier hands out a reference into it, so a later
  // ResolveTier changes what earlier callers see.
  std::optional<Tier> currentTier;
};

struct TieredPerformanceSystem {
  std::shared_ptr<IDeviceTier> deviceTier;
};

struct TieredPerformanceSystemBuilder : ISystemBuilder {
  static TieredPerformanceSystem Build(IConfigurationManager& configuration, IAnalytics& analytics,
                                       ISystemInfo& systemInfo);
};

}  // namespace tobrin::platform
