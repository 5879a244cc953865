/*
 * Holds the attribution record, its cache, the partner interface and the registry that connects
 * them. Code that wants the install's origin reads it from the cache and can subscribe to changes.
 * Partners are handed to the registry, which routes the attributions they receive into the cache
 * and lists the partners for callers that need tracking links. AdvertisingInfo describes the ad
 * such a link is for, with or without a campaign.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/type.h"
#include "boot/composition/system_builder.h"
#include "platform/storage/local_storage_object.h"

// Where the install came from, and the attribution services that can build tracking links.
namespace tobrin::analytics::MobileMeasurementPartner {

// An empty text counts as absent, so a record with nothing in it is no attribution.
struct PersistableAttribution {
  static void Describe(TypeBuilder<PersistableAttribution>& type);
  // Tests presence, not text: a record whose Network is "" is not empty until Normalized has
  // turned that field into nullopt.
  bool IsEmpty() const { return !Network && !Adgroup && !Campaign && !Creative && !ClickLabel; }
  // Returns a new record and leaves this one unchanged.
  PersistableAttribution Normalized() const;
  // Compares field by field; an absent field differs from an empty text, so two records should be
  // normalized before they are compared.
  bool operator==(const PersistableAttribution&) const = default;

  std::optional<std::string> Network;
  std::optional<std::string> Adgroup;
  std::optional<std::string> Campaign;
  std::optional<std::string> Creative;
  std::optional<std::string> ClickLabel;
};

class IPersistableAttributionCache {
 public:
  virtual ~IPersistableAttributionCache() = default;
  // Never missing: a fresh install has a record with every field absent.
  virtual const PersistableAttribution& GetAttribution() const = 0;
  // Replaces the whole record: a field absent in the argument is not carried over from the old
  // one.
  virtual void SetAttribution(const PersistableAttribution& attribution) = 0;

  // Carries no record, so a subscriber fetches the current one with GetAttribution.
  Event<> AttributionChanged;
};

class PersistableAttributionCache final : public IPersistableAttributionCache {
 public:
  explicit PersistableAttributionCache(std::shared_ptr<platform::ILocalStorageObject<PersistableAttribution>> storage);
  // The reference shows the live field, so a caller that needs the old value after a later
  // SetAttribution must copy it.
  const PersistableAttribution& GetAttribution() const override { return persistableAttribution; }
  // Saves, then tells.
  void SetAttribution(const PersistableAttribution& attribution) override;

 private:
  // Must stay declared before persistableAttribution, whose initializer loads through it; members
  // are initialized in order of declaration.
  std::shared_ptr<platform::ILocalStorageObject<PersistableAttribution>> localStorageJsonObject;
  PersistableAttribution persistableAttribution;
};

struct CampaignInfo {
  std::string ID;
  std::string RequestId;
  std::string CreativeName;
};

struct AdvertisingInfo {
  bool HasCampaign() const { return CampaignInfo.has_value(); }
  // This and the next two give nullopt without a campaign. With one they return its text even when
  // that is empty.
  std::optional<std::string> CampaignId() const;
  std::optional<std::string> CampaignRequestId() const;
  std::optional<std::string> CampaignCreativeName() const;

  std::string GroupContext;
  // The type is written with its namespace because the member bears the same name.
  std::optional<MobileMeasurementPartner::CampaignInfo> CampaignInfo;
};

class IMobileMeasurementPartner {
 public:
  virtual ~IMobileMeasurementPartner() = default;
  virtual std::string Name() const = 0;
  // Nothing when the tracker token is not set up.
  virtual std::optional<std::string> GetClickTrackingUrl(const std::string& gameId, const std::string& trackerToken,
                                                         const AdvertisingInfo& advertisingInfo) const = 0;
  virtual std::optional<std::string> GetImpressionTrackingUrl(const std::string& gameId,
                                                              const std::string& trackerToken,
                                                              const AdvertisingInfo& advertisingInfo) const = 0;

  // Register subscribes to this event, so raising it on a registered partner updates the cache.
  Event<const PersistableAttribution&> AttributionReceived;
};

class IMobileMeasurementPartnerRegistry {
 public:
  virtual ~IMobileMeasurementPartnerRegistry() = default;
  // A partner that is registered already is not added again.
  virtual void Register(std::shared_ptr<IMobileMeasurementPartner> partner) = 0;
  virtual const std::vector<std::shared_ptr<IMobileMeasurementPartner>>& GetMeasurementPartners() const = 0;
};

class MobileMeasurementPartnerRegistry final : public IMobileMeasurementPartnerRegistry, public Object {
 public:
  explicit MobileMeasurementPartnerRegistry(std::shared_ptr<IPersistableAttributionCache> persistableAttributionCache)
      : persistableAttributionCache(std::move(persistableAttributionCache)) {}
  void Register(std::shared_ptr<IMobileMeasurementPartner> partner) override;
  // Refers to the registry's own list, in order of registration. A Register call during iteration
  // may invalidate the iterators.
  const std::vector<std::shared_ptr<IMobileMeasurementPartner>>& GetMeasurementPartners() const override {
    return mobileMeasurementPartners;
  }

 private:
  // Register copies this pointer into the handler of each partner it adds.
  std::shared_ptr<IPersistableAttributionCache> persistableAttributionCache;
  std::vector<std::shared_ptr<IMobileMeasurementPartner>> mobileMeasurementPartners;
};

struct MobileMeasurementPartnerConfig {
  static void Describe(TypeBuilder<MobileMeasurementPartnerConfig>& type);
  // "adjust" or "singular".
  std::string PartnerHandlingSKAdNetwork = "adjust";
};

struct MobileMeasurementPartnerSystem {
  std::shared_ptr<IMobileMeasurementPartnerRegistry> mobileMeasurementPartnerRegistry;
  // The same object that the registry's partner handlers write to.
  std::shared_ptr<IPersistableAttributionCache> persistableAttributionCache;
};

struct MobileMeasurementPartnerSystemBuilder : ISystemBuilder {
  static MobileMeasurementPartnerSystem Build();
};

}  // namespace tobrin::analytics::MobileMeasurementPartner
