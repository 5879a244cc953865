/*
 * Asks the ad server for cross-promotion ads and settings and turns its replies into typed
 * records. StartRequest adds the device fields, signs the body and queues the request; when it
 * ends, Response::Fill stores the outcome, which the caller may read only after the routine has
 * finished. CloudResponseParser then builds the record or logs the problem. Failures on the way
 * are stored as a table with the server's own keys, so the later steps read one shape. A
 * successful ad request also saves its time.
 */
#include "ads/crosspromotion/ad_server_cloud.h"

#include <cmath>
#include <limits>

#include "base/hash.h"
#include "engine/render/screen.h"
#include "platform/device/activity_android.h"
#include "platform/device/system_info_helper.h"
#include "platform/logging/log.h"

namespace tobrin::ads::CrossPromotion {
namespace {

constexpr std::string_view kLogCategory = "CrossPromotion";
constexpr int64_t kMegabyte = 1024 * 1024;
// No answer of the ad server comes near this; a longer one is cut off as a network error.
constexpr size_t kMaxReplyBytes = 64 * 1024;

// Uses the keys that ReturnCode and ErrorInfo look up, so a failure made here reads like one sent
// by the server.
Hashtable Failure(int code, std::string_view errorInfo) { return {{"returnCode", code}, {"errorInfo", errorInfo}}; }

}  // namespace

// A null request means that it timed out. The receive time is set first and therefore exists for
// failures too.
void Response::Fill(const std::shared_ptr<cloud::IWebRequest>& request, DateTime now) {
  utcReceived = now;
  if (!request) {
    body = "Request timed out...";
    data = Failure(kNetworkError, body);
    return;
  }
  if (const auto error = request->Error()) {
    body = *error;
    data = Failure(kNetworkError, body);
    return;
  }
  // The raw text is kept even when it cannot be parsed. Broken JSON throws and is caught; valid
  // JSON that is not an object, such as a list, leaves answer empty. Both end as code -1.
  body = request->Text();
  std::optional<Hashtable> answer;
  try {
    answer = ParseJson(body).TryMap();
  } catch (const Error&) {
  }
  data = answer ? *answer : Failure(-1, "Unexpected error...");
}

// A missing, non-numeric, fractional or oversized code gives -1: 3.0 becomes 3, while 3.5 and
// 3000000000 become -1. The range is tested before the cast because converting a double that does
// not fit into an int is undefined.
int Response::ReturnCode() const {
  const JsonValue* code = data ? data->Find("returnCode") : nullptr;
  if (!code || !code->IsNumber()) return -1;
  const double number = code->AsDouble();
  const bool fits = number == std::floor(number) && number >= std::numeric_limits<int32_t>::min() &&
                    number <= std::numeric_limits<int32_t>::max();
  return fits ? static_cast<int>(number) : -1;
}

// Returns some text in each case, so it can go straight into a log; a value that is not a string
// is written out as JSON.
std::string Response::ErrorInfo() const {
  if (!data) return "No response data available - errorInfo not available";
  const JsonValue* info = data->Find("errorInfo");
  if (!info) return "errorInfo was not available in response data";
  return info->IsString() ? info->AsString() : WriteJson(*info);
}

// Timeouts and transport errors count as recoverable, since Fill gives both of them kNetworkError.
bool Response::IsRecoverableError() const {
  const int code = ReturnCode();
  return code == -15 || code == -14 || code == -13 || code == -9 || code == -8 || code == kNetworkError;
}

AdServerCloudInterface::AdServerCloudInterface(cloud::IQuorvelRequest& quorvelRequest,
                                               platform::IDeviceTier& deviceTier,
                                               const core::IQuorvelDateTime& dateTime, AdServerSettings settings)
    : quorvelRequest(quorvelRequest), deviceTier(deviceTier), dateTime(dateTime), settings(std::move(settings)) {}

std::string AdServerCloudInterface::Sign(std::string_view secret, std::string_view path, std::string_view body) {
  // The path comes first, so the same body sent to another path gets another signature. The server
  // address is not part of the signed text.
  return ToHex(HmacSha256(secret, std::string(path) + std::string(body)));
}

// Starts from an empty table: this request carries only the fields that StartRequest adds.
Routine AdServerCloudInterface::CrossPromotionAdConfig(std::shared_ptr<Response> result) {
  return StartRequest(std::string(kConfigPath), Hashtable(), std::move(result));
}

// This is a plain function that returns the routine of StartRequest, so the device values in the
// body are read when it is called and not when the request is sent.
Routine AdServerCloudInterface::CrossPromotionAdInterstitial(std::vector<std::string> installedGames, int userProgress,
                                                             std::shared_ptr<Response> result) {
  return StartRequest(std::string(kInterstitialPath), AdRequestBody(installedGames, userProgress), std::move(result));
}

Routine AdServerCloudInterface::CrossPromotionAdRewardedVideo(std::vector<std::string> installedGames, int userProgress,
                                                              std::shared_ptr<Response> result) {
  return StartRequest(std::string(kRewardedPath), AdRequestBody(installedGames, userProgress), std::move(result));
}

Hashtable AdServerCloudInterface::AdRequestBody(const std::vector<std::string>& installedGames, int userProgress) {
  const platform::Tier& tier = deviceTier.GetTier();
  // Remains "None" when the current tier is not among the listed ones.
  std::string tierName = "None";
  for (const auto& [name, type] :
       {std::pair("None", platform::TierType::None), std::pair("Low", platform::TierType::Low),
        std::pair("Normal", platform::TierType::Normal), std::pair("High", platform::TierType::High)}) {
    if (type == tier.CurrentTier) tierName = name;
  }
  return {{"installedApps", ArrayList::From(installedGames)},
          {"userProgress", userProgress},
          {"screenDpi", static_cast<float>(platform::DeviceUtilsAndroid::GetDensityDpi())},
          {"screenWidth", engine::Screen::Width()},
          {"screenHeight", engine::Screen::Height()},
          {"passmark", tier.Passmark},
          {"performanceTier", tierName},
          {"systemMemorySize", platform::DeviceUtilsAndroid::GetMemoryInfo().totalMem / kMegabyte},
          {"graphicsMemorySize", 0}};
}

// Path and table are taken by value because a routine can run on after the call that made it has
// returned; references to the callers' temporaries would dangle.
Routine AdServerCloudInterface::StartRequest(std::string path, Hashtable table, std::shared_ptr<Response> response) {
  using Helper = platform::SystemInfoHelper;
  table.Set("deviceId", Helper::DeviceID());
  table.Set("packageName", Helper::BundleIdentifier());
  table.Set("versionCode", Helper::BundleVersion());
  table.Set("versionName", Helper::BundleShortVersion());
  table.Set("platform", Helper::DeviceType());
  // The queue posts the text as it is, so the signature covers the bytes that are sent.
  const std::string body = WriteJson(table);
  Log::Info(kLogCategory, "AdServerCloudInterface: requesting: {}", body);
  engine::WebHeaders headers{{"Content-Type", "application/json"},
                             {"x-quorvel-secret-id", std::string(SECRET_ID)},
                             {"x-client", "true"},
                             {"x-quorvel-signature", Sign(settings.secret, path, body)}};
  engine::OutgoingRequest request = cloud::PostOf(settings.serverUrl + path, body, std::move(headers));
  request.maxBytes = kMaxReplyBytes;
  // The callback shares ownership of the response, so a late reply still has a place to go if the
  // caller has dropped it. The clock is held by bare pointer and must live until the callback has
  // run.
  co_yield quorvelRequest.Enqueue(
      std::move(request),
      [response, clock = &dateTime](const std::shared_ptr<cloud::IWebRequest>& request) {
        response->Fill(request, clock->UtcNow());
      },
      cloud::RequestPriority::Default);
}

// An empty Instance stands for each outcome without a record: a failed request, a reply with
// nothing in it, or a conversion that threw. Standard exceptions do not leave this method.
Instance CloudResponseParser::Parse(const Response& response, const Type& type) {
  try {
    if (!response.Success()) {
      Log::Info(kLogCategory, "CrossPromotionCloudResponseParser: response has some issues : \n{}",
                response.ErrorInfo());
      // Network errors are only logged; an error that came with a reply is also sent to analytics.
      if (!response.IsNetworkError()) Report(response, nullptr);
      return {};
    }
    // A successful reply that holds just its returnCode has size 1 and no fields to build a record
    // from.
    if (!response.Data() || response.Data()->size() < 2) return {};
    // The conversion gets a clone, so the response keeps its own table for Report if the
    // conversion throws.
    Instance record = core::JsonSerializer::HashtableToObject(type, response.Data()->Clone());
    Log::Info(kLogCategory, "CrossPromotionCloudResponseParser: Received cross promotion ads: \n{}", response.Body());
    return record;
  } catch (const std::exception& error) {
    Log::Info(kLogCategory, "CrossPromotionCloudResponseParser: response has some issues : \n{}", error.what());
    Report(response, std::current_exception());
    return {};
  }
}

// Without an exception the event carries only its name and the reply; a response without data is
// sent as the text "null".
void CloudResponseParser::Report(const Response& response, const std::exception_ptr& error) {
  platform::ClientErrorEvent event =
      error ? platform::ClientErrorEvent::Of("CrossPromotionRequestError", error)
            : platform::ClientErrorEvent{.errorName = std::string("CrossPromotionRequestError")};
  event.data0 = response.Data() ? WriteJson(*response.Data()) : std::string("null");
  analytics.LogEvent(std::move(event));
}

// The state is loaded through the member, since the parameter has been moved from. This needs
// localStorageObject to be declared before requestState in the class.
RequestStateHandler::RequestStateHandler(std::shared_ptr<platform::ILocalStorageObject<RequestState>> storage)
    : localStorageObject(std::move(storage)), requestState(localStorageObject->Load()) {}

// Changes the state in memory and saves it at once, so both hold the same time.
void RequestStateHandler::SetLastSuccessfulRequestTimestamp(DateTime time) {
  requestState.Timestamp = time;
  localStorageObject->Save(requestState);
}

Routine CrossPromotionAdCloud::GetCrossPromotionAd(std::vector<std::string> installedApps, int userProgress,
                                                   EnumeratorResult<std::shared_ptr<CrossPromotionAdMetaData>> result) {
  const auto response = std::make_shared<Response>();
  co_yield InvokeCloudInterface(std::move(installedApps), userProgress, response);
  // Comes after the co_yield, when the response is filled, and before the branch, so the caller's
  // result is set on failure too.
  result.Set(cloudResponseParser.ParseDataFromResponse<CrossPromotionAdMetaData>(*response));
  // An answer without an ad counts too: it starts the wait before the next request.
  if (response->Success()) {
    // A failed request leaves the old timestamp in place, so it does not start a new wait.
    requestStateHandler->SetLastSuccessfulRequestTimestamp(quorvelDateTime.UtcNow());
    Log::Info(kLogCategory, "CrossPromotionAdCloud: SUCCESS: ! \n{}", response->Body());
  } else {
    Log::Info(kLogCategory, "CrossPromotionAdCloud: Failed to get ads! {}", response->ErrorInfo());
  }
}

// Follows the same path as an ad request but saves no timestamp, so fetching the general data does
// not delay the next ad request.
Routine GeneralDataCloud::GetCrossPromotionGeneralData(
    EnumeratorResult<std::shared_ptr<CrossPromotionGeneralData>> result) {
  const auto response = std::make_shared<Response>();
  co_yield cloudInterface.CrossPromotionAdConfig(response);
  result.Set(cloudResponseParser.ParseDataFromResponse<CrossPromotionGeneralData>(*response));
}

}  // namespace tobrin::ads::CrossPromotion
