/*
 * Keeps the install attribution in storage and feeds it from the registered partners. When a
 * partner raises AttributionReceived, the handler set up in Register passes the record to the
 * cache, which normalizes it, saves it and raises AttributionChanged. Build gives one cache to
 * both the registry and the caller, so whoever reads the returned cache sees what the partners
 * delivered.
 */
#include "analytics/attribution/mobile_measurement_partner.h"

#include <algorithm>

#include "base/type_builder.h"
#include "platform/configuration/configuration_manager.h"

namespace tobrin::analytics::MobileMeasurementPartner {
namespace {

// Absent and empty both give nullopt. The presence test comes first because it guards the
// dereference.
std::optional<std::string> NonEmpty(const std::optional<std::string>& text) {
  return text && !text->empty() ? text : std::nullopt;
}

}  // namespace

void PersistableAttribution::Describe(TypeBuilder<PersistableAttribution>& type) {
  using Self = PersistableAttribution;
  type.FullName("QuorvelModules.MobileMeasurementPartner.Attribution.PersistableAttribution")
      .Json("network", &Self::Network)
      .Json("adgroup", &Self::Adgroup)
      .Json("campaign", &Self::Campaign)
      .Json("creative", &Self::Creative)
      .Json("clickLabel", &Self::ClickLabel);
}

PersistableAttribution PersistableAttribution::Normalized() const {
  return {NonEmpty(Network), NonEmpty(Adgroup), NonEmpty(Campaign), NonEmpty(Creative), NonEmpty(ClickLabel)};
}

// Stored records are normalized on load too. Load goes through the member, because the storage
// parameter has been moved from by then.
PersistableAttributionCache::PersistableAttributionCache(
    std::shared_ptr<platform::ILocalStorageObject<PersistableAttribution>> storage)
    : localStorageJsonObject(std::move(storage)), persistableAttribution(localStorageJsonObject->Load().Normalized()) {}

void PersistableAttributionCache::SetAttribution(const PersistableAttribution& attribution) {
  // The field is set before the event is raised, so a subscriber that calls GetAttribution sees
  // the new record. A record equal to the old one is saved and announced all the same.
  persistableAttribution = attribution.Normalized();
  localStorageJsonObject->Save(persistableAttribution);
  AttributionChanged.Raise();
}

std::optional<std::string> AdvertisingInfo::CampaignId() const {
  return CampaignInfo ? std::optional(CampaignInfo->ID) : std::nullopt;
}
std::optional<std::string> AdvertisingInfo::CampaignRequestId() const {
  return CampaignInfo ? std::optional(CampaignInfo->RequestId) : std::nullopt;
}
std::optional<std::string> AdvertisingInfo::CampaignCreativeName() const {
  return CampaignInfo ? std::optional(CampaignInfo->CreativeName) : std::nullopt;
}

void MobileMeasurementPartnerRegistry::Register(std::shared_ptr<IMobileMeasurementPartner> partner) {
  // Returning before the subscription keeps a repeated partner from being hooked up twice.
  if (std::ranges::count(mobileMeasurementPartners, partner) > 0) return;
  // The handler captures the cache pointer and not the registry, so it keeps the cache alive by
  // itself.
  partner->AttributionReceived.Add(this, [cache = persistableAttributionCache](const PersistableAttribution& received) {
    cache->SetAttribution(received);
  });
  // Moved last, as the subscription above still needs the pointer.
  mobileMeasurementPartners.push_back(std::move(partner));
}

void MobileMeasurementPartnerConfig::Describe(TypeBuilder<MobileMeasurementPartnerConfig>& type) {
  type.Mark(platform::ConfigProvider{"mobileMeasurementPartnerConfig"})
      .Json("PartnerHandlingSKAdNetwork", &MobileMeasurementPartnerConfig::PartnerHandlingSKAdNetwork);
}

MobileMeasurementPartnerSystem MobileMeasurementPartnerSystemBuilder::Build() {
  const auto cache = std::make_shared<PersistableAttributionCache>(
      std::make_shared<platform::LocalStorageJSONObject<PersistableAttribution>>(
          platform::PlayerPrefsSignedString("MobileMeasurementPartner", "Attribution")));
  return {std::make_shared<MobileMeasurementPartnerRegistry>(cache), cache};
}

}  // namespace tobrin::analytics::MobileMeasurementPartner
