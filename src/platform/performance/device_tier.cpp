/*
 * Decides the device's performance tier, from a stored choice if there is one and otherwise from
 * the tables, and reports it to analytics. The result is cached. A new choice is saved and
 * reported before the game is told to quit, and leaves the cached tier as it was.
 */
#include "platform/performance/device_tier.h"

#include <utility>

#include <fmt/format.h>

#include "base/enum_name.h"

namespace tobrin::platform {

void DeviceTierSelectedEvent::Describe(TypeBuilder<DeviceTierSelectedEvent>& type) {
  using Self = DeviceTierSelectedEvent;
  type.Mark(EventAttribute{"deviceTierSelected"})
      .Field("Tier", &Self::Tier)
      .Field("RawModel", &Self::RawModel)
      .Field("Passmark", &Self::Passmark)
      .Field("MappingInfo", &Self::MappingInfo)
      .Field("DatabaseName", &Self::DatabaseName)
      .Field("Threshold", &Self::Threshold);
}

void PersistableTier::Describe(TypeBuilder<PersistableTier>& type) { type.Json("Tier", &PersistableTier::Tier); }

DeviceTier::DeviceTier(TierTables tables, const ISystemInfo& systemInfo, IAnalytics& analytics,
                       std::shared_ptr<IEngineApplication> application)
    : tables(std::move(tables)), systemInfo(systemInfo), analytics(analytics), application(std::move(application)) {}

const Tier& DeviceTier::ResolveTier() {
  currentTier = choice.Tier == TierType::None ? tables.SelectTier(systemInfo.GetModel()) : ChosenTier();
  Report(*currentTier);
  // Raised after currentTier is set, so a handler that calls GetTier gets the new tier and does
  // not start another evaluation. It is raised even when the tier is the same as before.
  TierChanged.Raise(*currentTier);
  return *currentTier;
}

void DeviceTier::SetTierAndQuit(TierType tier) {
  // GetTier evaluates the tier if nothing has yet, which also reports it and raises TierChanged.
  // The tables never yield None, so a request to clear the choice gets past this line.
  if (tier == GetTier().CurrentTier) return;
  // Storage is written only when the choice differs from the one held; the report and the quit
  // follow either way.
  if (std::exchange(choice.Tier, tier) != tier) storage.Save(choice);
  Report(ChosenTier());
  application->Quit();
}

Tier DeviceTier::ChosenTier() const { return {choice.Tier, DeviceToTierMappingInfo::UserMapping, 0, "UserSelected"}; }

void DeviceTier::Report(const Tier& tier) {
  analytics.LogEvent(
      DeviceTierSelectedEvent{.Tier = EnumName(tier.CurrentTier),
                              .RawModel = systemInfo.GetModel(),
                              .Passmark = tier.Passmark,
                              .MappingInfo = EnumName(tier.MappingInfo),
                              .DatabaseName = tier.DatabaseName,
                              .Threshold = fmt::format("{}, {}", tier.LowerThreshold, tier.UpperThreshold)});
}

TieredPerformanceSystem TieredPerformanceSystemBuilder::Build(IConfigurationManager& configuration,
                                                              IAnalytics& analytics, ISystemInfo& systemInfo) {
  return {std::make_shared<DeviceTier>(TierTables(*configuration.GetConfig<TieredPerformanceConfig>()), systemInfo,
                                       analytics, std::make_shared<EngineApplication>())};
}

}  // namespace tobrin::platform
