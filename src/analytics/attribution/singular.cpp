/*
 * Connects the attribution SDK to the game. SingularSystemBuilder::Build finds or makes one SDK
 * object, prepares and starts it, then registers a listener and a partner that go on working after
 * the call. From then on tracked events pass through the listener to the SDK, conversion values
 * come back through the handler into analytics, and tracking links are put together from a tracker
 * token, the campaign and the device, without touching the SDK.
 */
#include "analytics/attribution/singular.h"

#include <fmt/format.h>

#include "base/text.h"
#include "base/type_builder.h"
#include "platform/constants/constants.h"
#include "platform/device/activity_android.h"
#include "platform/logging/log.h"

namespace tobrin::analytics::Singular {
namespace {

constexpr std::string_view kLogTag = "SingularMobileMeasurementPartner";

// Takes the registered plugin when there is one and otherwise a fresh object, so the result is
// never null and Build needs no check.
std::shared_ptr<sdk::AttributionSdk> FindSdk() {
  std::shared_ptr<sdk::AttributionSdk> sdk = AndroidPluginManager::GetPlugin<sdk::AttributionSdk>();
  return sdk ? sdk : std::make_shared<sdk::AttributionSdk>();
}

}  // namespace

void SKAdNetworkConversionValueUpdatedEvent::Describe(TypeBuilder<SKAdNetworkConversionValueUpdatedEvent>& type) {
  using Self = SKAdNetworkConversionValueUpdatedEvent;
  type.FullName("QuorvelModules.MobileMeasurementPartner.Analytics.SKAdNetworkConversionValueUpdatedEvent")
      .Base<BasicEvent>()
      .Mark(EventAttribute{"sKAdNetworkConversionValueUpdated"})
      .Field("ConversionValue", &Self::ConversionValue)
      .Field("Provider", &Self::Provider);
}

void Analytics::AnalyticsReporter::ReportSKAdNetworkConversionValueUpdated(int value, std::string provider) {
  SKAdNetworkConversionValueUpdatedEvent event;
  event.ConversionValue = value;
  event.Provider = std::move(provider);
  analytics.LogEvent(event);
}

// Force wins before the configuration is read. Otherwise the configured partner must be exactly
// "singular", and a missing configuration counts as no.
bool ShouldHandle(const SKAdNetwork::IForceSKAdNetworkHandling& force,
                  const ConfigGetter<MobileMeasurementPartner::MobileMeasurementPartnerConfig>& configGetter) {
  if (force.Force()) return true;
  const auto config = configGetter.Get();
  return config && config->PartnerHandlingSKAdNetwork == "singular";
}

void SingularExternalAnalyticsListener::Track(std::string_view eventName, const Any& value) {
  if (eventName == "in_app_purchase") {
    // Handled ahead of the general path because a purchase is a whole record, which the number,
    // flag and text cases below could not carry.
    const auto purchase = value.As<InAppPurchaseDTO>();
    sdk->InAppPurchase("__iap__", {{"receipt_signature", purchase.TransactionSignature},
                                   {"receipt", purchase.TransactionReceipt},
                                   {"is_revenue_event", true},
                                   {"r", purchase.LocalPrice},
                                   {"pcc", purchase.CurrencyCode}});
    return;
  }
  // An event without a name is dropped, while one without a value goes out by its name alone.
  if (eventName.empty()) return;
  if (!value.HasValue()) return sdk->Event(eventName);
  JsonValue attribute;
  // The first type that fits decides the JSON form, so an int64_t 3 goes out as the number 3. A
  // value of none of the four types is still sent, with an empty text.
  if (const auto number = value.TryAs<int64_t>()) {
    attribute = *number;
  } else if (const auto real = value.TryAs<double>()) {
    attribute = *real;
  } else if (const auto flag = value.TryAs<bool>()) {
    attribute = *flag;
  } else {
    attribute = value.TryAs<std::string>().value_or("");
  }
  sdk->Event(eventName, {{"value", attribute}});
}

// For a click, the token "A1/B2" gives the click host, then "/A1/B2?_smtype=3", then the
// parameters. Further parts, as in "A1/B2/C3", are ignored. Callers must be ready to get nothing.
std::optional<std::string> SingularMeasurementUrlBuilder::Build(
    bool click, const std::string& gameId, const std::string& trackerToken,
    const MobileMeasurementPartner::AdvertisingInfo& advertisingInfo, const ISystemInfo& systemInfo) const {
  if (trackerToken.empty()) {
    Log::Debug(kLogTag,
               "Singular track token was not configured for {}. You need to go to Quorvel Dashboard and configure it.",
               gameId);
    return std::nullopt;
  }
  const std::vector<std::string> parts = Split(trackerToken, '/');
  // "A1" has a single part and "/B2" an empty first one, so both end here, with a warning where an
  // empty token gets only a debug message.
  if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) {
    Log::Warning(kLogTag, "The tracker token of {} is not of the form app/link.", gameId);
    return std::nullopt;
  }
  std::string url = fmt::format("{}/{}/{}?_smtype=3", click ? hosts.click : hosts.impression, parts[0], parts[1]);
  // Leaves out a parameter whose value is absent or empty, so the link never carries a bare
  // "&pcid=". Each one starts with "&" because "?_smtype=3" has already opened the query.
  const auto append = [&](std::string_view name, const std::optional<std::string>& value) {
    if (value && !value->empty()) url += fmt::format("&{}={}", name, *value);
  };
  append("pcn", gameId);
  append("pcid", advertisingInfo.CampaignId());
  append("pscn", advertisingInfo.GroupContext);
  append("pcrn", advertisingInfo.CampaignCreativeName());
  append("p", systemInfo.GetDeviceType());
  append("ve", systemInfo.GetOperatingSystemVersion().ToString());
  append("aifa", systemInfo.GetAdvertisingId());
  append("cl", advertisingInfo.CampaignRequestId());
  append("pssid", systemInfo.GetPackageName());
  append("andi", systemInfo.GetDeviceId());
  return url;
}

std::optional<std::string> SingularMobileMeasurementPartner::GetClickTrackingUrl(
    const std::string& gameId, const std::string& trackerToken,
    const MobileMeasurementPartner::AdvertisingInfo& advertisingInfo) const {
  return urlBuilder.Build(true, gameId, trackerToken, advertisingInfo, *systemInfo);
}

// Differs from the click link only in the host that the flag picks.
std::optional<std::string> SingularMobileMeasurementPartner::GetImpressionTrackingUrl(
    const std::string& gameId, const std::string& trackerToken,
    const MobileMeasurementPartner::AdvertisingInfo& advertisingInfo) const {
  return urlBuilder.Build(false, gameId, trackerToken, advertisingInfo, *systemInfo);
}

// The handler keeps a reference to analytics, so that object must outlive the SDK's callback.
SingularSystem SingularSystemBuilder::Build(IExternalAnalytics& externalAnalytics, IAnalytics& analytics,
                                            std::shared_ptr<ISystemInfo> systemInfo,
                                            IConfigurationManager& configurationManager,
                                            MobileMeasurementPartner::IMobileMeasurementPartnerRegistry& registry,
                                            SKAdNetwork::IForceSKAdNetworkHandling& forceSKAdNetworkHandling) {
  const auto handler = std::make_shared<Analytics::QuorvelSingularConversionValueUpdatedHandler>(
      Analytics::AnalyticsReporter(analytics));
  const ConfigGetter<MobileMeasurementPartner::MobileMeasurementPartnerConfig> config(configurationManager);
  ShouldHandle(forceSKAdNetworkHandling, config);  // the start on Android takes no SKAdNetwork setting

  const std::shared_ptr<sdk::AttributionSdk> sdk = FindSdk();
  // The lambda shares the handler and so keeps it alive for as long as the SDK holds the callback.
  // Callback and property are set before Initialize, so that both are in place when the SDK
  // starts.
  sdk->SetConversionValueUpdatedHandler([handler](int value) { handler->OnConversionValueUpdated(value); });
  // QuorvelAnalyticsSystemBuilder takes this same device id as its user id, so the two sets of
  // data can be matched.
  sdk->SetGlobalProperty("analytics_user_id", systemInfo->GetDeviceId(), true);
  sdk->Initialize(Constants::Get("SINGULAR_SDK_KEY"), Constants::Get("SINGULAR_SDK_SECRET"));

  externalAnalytics.RegisterListener(std::make_shared<SingularExternalAnalyticsListener>(sdk));
  registry.Register(std::make_shared<SingularMobileMeasurementPartner>(
      systemInfo, SingularMeasurementUrlBuilder(
                      {Constants::Get("SINGULAR_CLICK_HOST"), Constants::Get("SINGULAR_IMPRESSION_HOST")})));
  return {.started = {handler, sdk}};
}

}  // namespace tobrin::analytics::Singular

void SingularForceSKAdNetworkHandling::Describe(tobrin::TypeBuilder<SingularForceSKAdNetworkHandling>& type) {
  type.Base<tobrin::analytics::Singular::SKAdNetwork::IForceSKAdNetworkHandling>();
}
