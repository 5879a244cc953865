/*
 * Declares the parts that SingularSystemBuilder::Build joins. Conversion values run from the SDK
 * to the handler, on to the reporter and into IAnalytics; external events run from the listener to
 * the SDK; links come from the partner, which leaves their making to the URL builder. The SDK and
 * the system information are held by shared pointers, whereas analytics is held by plain reference
 * and must live longer than the parts that use it.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "analytics/attribution/external_analytics.h"
#include "analytics/attribution/mobile_measurement_partner.h"
#include "boot/composition/system_builder.h"
#include "platform/analytics/analytics.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/device/system_info.h"
#include "sdk/attribution/attribution_sdk.h"

// The attribution service's SDK: started with the player's analytics id, told the marketing milestones, and a partner
// that builds tracking links.
namespace tobrin::analytics::Singular {

namespace SKAdNetwork {

// Lets the game overrule the configuration: when Force() is true, ShouldHandle says yes whichever
// partner the configuration names.
class IForceSKAdNetworkHandling {
 public:
  virtual ~IForceSKAdNetworkHandling() = default;
  virtual bool Force() const = 0;
};

}  // namespace SKAdNetwork

// Both fields are required, so the analytics client logs a RequiredParamMissing event for one that
// has no value.
struct SKAdNetworkConversionValueUpdatedEvent : BasicEvent {
  static void Describe(TypeBuilder<SKAdNetworkConversionValueUpdatedEvent>& type);
  RequiredParam<int> ConversionValue;  // 0 to 63
  RequiredParam<std::string> Provider;
};

namespace Analytics {

class AnalyticsReporter {
 public:
  explicit AnalyticsReporter(IAnalytics& analytics) : analytics(analytics) {}
  void ReportSKAdNetworkConversionValueUpdated(int value, std::string provider);

 private:
  // Not owned. Copies of the reporter, such as the one in the handler, refer to the same analytics
  // object.
  IAnalytics& analytics;
};

// Turns the SDK's bare number into an analytics event by adding the fixed provider name.
class QuorvelSingularConversionValueUpdatedHandler {
 public:
  explicit QuorvelSingularConversionValueUpdatedHandler(AnalyticsReporter reporter) : reporter(reporter) {}
  void OnConversionValueUpdated(int value) { reporter.ReportSKAdNetworkConversionValueUpdated(value, "Singular"); }

 private:
  AnalyticsReporter reporter;
};

}  // namespace Analytics

// Whether this partner, and not the other, handles SKAdNetwork.
bool ShouldHandle(const SKAdNetwork::IForceSKAdNetworkHandling& force,
                  const ConfigGetter<MobileMeasurementPartner::MobileMeasurementPartnerConfig>& configGetter);

class SingularExternalAnalyticsListener final : public IExternalAnalyticsListener {
 public:
  explicit SingularExternalAnalyticsListener(std::shared_ptr<sdk::AttributionSdk> sdk) : sdk(std::move(sdk)) {}
  void Track(std::string_view eventName, const Any& value) override;

 private:
  // Shared with the system that Build returns, so the listener can forward events for as long as
  // it is registered.
  std::shared_ptr<sdk::AttributionSdk> sdk;
};

// Scheme and host without a closing slash, since the URL builder puts one before the app part.
struct TrackingHosts {
  std::string click;  // "https://host"
  std::string impression;
};

// Keeps nothing but the hosts, so one builder serves different games and campaigns; the rest comes
// in with each call.
class SingularMeasurementUrlBuilder {
 public:
  explicit SingularMeasurementUrlBuilder(TrackingHosts hosts) : hosts(std::move(hosts)) {}
  // "host/APP_ID/LINK_ID?_smtype=3&pcn=..." for a token "APP_ID/LINK_ID"; nothing for an empty one.
  std::optional<std::string> Build(bool click, const std::string& gameId, const std::string& trackerToken,
                                   const MobileMeasurementPartner::AdvertisingInfo& advertisingInfo,
                                   const ISystemInfo& systemInfo) const;

 private:
  TrackingHosts hosts;
};

class SingularMobileMeasurementPartner final : public MobileMeasurementPartner::IMobileMeasurementPartner {
 public:
  SingularMobileMeasurementPartner(std::shared_ptr<ISystemInfo> systemInfo, SingularMeasurementUrlBuilder urlBuilder)
      : systemInfo(std::move(systemInfo)), urlBuilder(std::move(urlBuilder)) {}
  // The same text that ShouldHandle compares with PartnerHandlingSKAdNetwork, so the two must
  // change together.
  std::string Name() const override { return "singular"; }
  std::optional<std::string> GetClickTrackingUrl(
      const std::string& gameId, const std::string& trackerToken,
      const MobileMeasurementPartner::AdvertisingInfo& advertisingInfo) const override;
  std::optional<std::string> GetImpressionTrackingUrl(
      const std::string& gameId, const std::string& trackerToken,
      const MobileMeasurementPartner::AdvertisingInfo& advertisingInfo) const override;

 private:
  // Must not be null, since both link methods dereference it.
  std::shared_ptr<ISystemInfo> systemInfo;
  SingularMeasurementUrlBuilder urlBuilder;
};

struct SingularSystem {
  // Shares ownership of the conversion value handler and the SDK, which keeps them alive with the
  // system.
  Owned started;
};

struct SingularSystemBuilder : ISystemBuilder {
  static SingularSystem Build(IExternalAnalytics& externalAnalytics, IAnalytics& analytics,
                              std::shared_ptr<ISystemInfo> systemInfo, IConfigurationManager& configurationManager,
                              MobileMeasurementPartner::IMobileMeasurementPartnerRegistry& registry,
                              SKAdNetwork::IForceSKAdNetworkHandling& forceSKAdNetworkHandling);
};

}  // namespace tobrin::analytics::Singular

// The game's answer: SKAdNetwork is never forced on this partner.
struct SingularForceSKAdNetworkHandling final : tobrin::analytics::Singular::SKAdNetwork::IForceSKAdNetworkHandling {
  static void Describe(tobrin::TypeBuilder<SingularForceSKAdNetworkHandling>& type);
  bool Force() const override { return false; }
};
