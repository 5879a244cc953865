/*
 * Carries a question to the ad server and brings back a typed record. The two cloud classes call
 * IAdServerCloudInterface with a fresh Response, and once that is filled, ICloudResponseParser
 * turns it into an ad or the general data. The asking methods are routines, so an answer comes
 * back through a shared object passed in by the caller and may be read only after the routine has
 * ended. The time of the last success is kept by IRequestStateHandler, which the ad updater
 * consults before it asks again.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/crosspromotion/cross_promotion_data.h"
#include "base/json.h"
#include "base/routine.h"
#include "cloud/web/quorvel_request.h"
#include "core/json/json_serializer.h"
#include "core/time/clock.h"
#include "platform/analytics/analytics.h"
#include "platform/performance/tier.h"
#include "platform/storage/local_storage_object.h"

// The client of the cross-promotion ad server: three signed JSON posts, their answers, and when an ad request of each
// type last succeeded.
namespace tobrin::ads::CrossPromotion {

// One answer of the ad server, or the failure that stood in for it. Filled once.
class Response {
 public:
  // Negative, so Success() is false for it, and different from the -1 of an unreadable code and
  // the -10 of PasswordInvalid().
  static constexpr int kNetworkError = -10000;

  // From the queue's result; null when the queue's time limit struck.
  void Fill(const std::shared_ptr<cloud::IWebRequest>& request, DateTime now);

  // A reference into this object, so it must not outlive the Response. Test the optional before
  // reading it, since a failure may have left no table.
  const std::optional<Hashtable>& Data() const { return data; }
  const std::string& Body() const { return body; }
  DateTime UtcReceived() const { return utcReceived; }

  // A "returnCode" that is missing, no whole number or beyond 32 bits reads as -1.
  int ReturnCode() const;
  // Zero counts as success: 0 and 7 pass, while -1, -10 and -10000 do not. An answer without a
  // readable code therefore fails too.
  bool Success() const { return ReturnCode() >= 0; }
  // The server's text; JSON text for what is not one.
  std::string ErrorInfo() const;
  bool PasswordInvalid() const { return ReturnCode() == -10; }
  bool IsNetworkError() const { return ReturnCode() == kNetworkError; }
  bool IsRecoverableError() const;

 private:
  std::optional<Hashtable> data;
  DateTime utcReceived;
  std::string body;
};

struct AdServerSettings {
  // The path constants of AdServerCloudInterface begin with a slash, so none belongs at the end
  // here.
  std::string serverUrl;  // "https://" and the host
  std::string secret;     // 64 letters and digits, which the server knows too
};

class IAdServerCloudInterface {
 public:
  virtual ~IAdServerCloudInterface() = default;
  virtual Routine CrossPromotionAdConfig(std::shared_ptr<Response> result) = 0;
  // The list and the Response come by value because a coroutine keeps its parameters in its own
  // frame; a reference could dangle once the routine is suspended.
  virtual Routine CrossPromotionAdInterstitial(std::vector<std::string> installedGames, int userProgress,
                                               std::shared_ptr<Response> result) = 0;
  virtual Routine CrossPromotionAdRewardedVideo(std::vector<std::string> installedGames, int userProgress,
                                                std::shared_ptr<Response> result) = 0;
};

// Keeps references to the request queue, the device tier and the clock, so these must outlive it.
// The settings are its own copy.
class AdServerCloudInterface final : public IAdServerCloudInterface {
 public:
  // The path is part of what Sign covers, so the text that is signed and the text that is posted
  // must be the same, character for character.
  static constexpr std::string_view kConfigPath = "/api/ad/config-v3";
  static constexpr std::string_view kInterstitialPath = "/api/ad/interstitial/request-v3";
  static constexpr std::string_view kRewardedPath = "/api/ad/rewarded/request-v3";
  static constexpr std::string_view SECRET_ID = "quorvel";

  AdServerCloudInterface(cloud::IQuorvelRequest& quorvelRequest, platform::IDeviceTier& deviceTier,
                         const core::IQuorvelDateTime& dateTime, AdServerSettings settings);

  Routine CrossPromotionAdConfig(std::shared_ptr<Response> result) override;
  Routine CrossPromotionAdInterstitial(std::vector<std::string> installedGames, int userProgress,
                                       std::shared_ptr<Response> result) override;
  Routine CrossPromotionAdRewardedVideo(std::vector<std::string> installedGames, int userProgress,
                                        std::shared_ptr<Response> result) override;

  // Lower-case hexadecimal HMAC-SHA256 of the path and the body, as they are sent.
  static std::string Sign(std::string_view secret, std::string_view path, std::string_view body);

 private:
  // Is not told the type of ad: an interstitial and a rewarded request are told apart by their
  // paths.
  Hashtable AdRequestBody(const std::vector<std::string>& installedGames, int userProgress);
  Routine StartRequest(std::string path, Hashtable table, std::shared_ptr<Response> response);

  cloud::IQuorvelRequest& quorvelRequest;
  platform::IDeviceTier& deviceTier;
  const core::IQuorvelDateTime& dateTime;
  AdServerSettings settings;
};

class ICloudResponseParser {
 public:
  virtual ~ICloudResponseParser() = default;

  // Nothing for a failure or an answer without a record. Never throws.
  template <class T>
  std::shared_ptr<T> ParseDataFromResponse(const Response& response) {
    // A virtual method cannot be a template, so the type travels to Parse as a runtime value and
    // the result is cast back to T here.
    return Parse(response, TypeOf<T>()).template As<T>();
  }

 protected:
  // An override must give an instance of `type` or an empty one, and must not let an exception
  // out, since the template above adds no handling of its own.
  virtual Instance Parse(const Response& response, const Type& type) = 0;
};

class CloudResponseParser final : public ICloudResponseParser {
 public:
  explicit CloudResponseParser(platform::IAnalytics& analytics) : analytics(analytics) {}

 private:
  Instance Parse(const Response& response, const Type& type) override;
  // Takes the error as an exception_ptr, which can carry an exception of whatever type was caught.
  void Report(const Response& response, const std::exception_ptr& error);

  platform::IAnalytics& analytics;
};

class IRequestStateHandler {
 public:
  virtual ~IRequestStateHandler() = default;
  virtual void SetLastSuccessfulRequestTimestamp(DateTime time) = 0;
  virtual DateTime GetLastSuccessfulRequestTimestamp() const = 0;
};

// Loads its record once, and saves each change at once.
class RequestStateHandler final : public IRequestStateHandler {
 public:
  explicit RequestStateHandler(std::shared_ptr<platform::ILocalStorageObject<RequestState>> storage);

  void SetLastSuccessfulRequestTimestamp(DateTime time) override;
  // Answers from the copy in memory and does not read the storage again. Code that notes a success
  // and code that asks for it therefore have to share one handler; a second handler over the same
  // storage would keep showing the old time.
  DateTime GetLastSuccessfulRequestTimestamp() const override { return requestState.Timestamp; }

 private:
  std::shared_ptr<platform::ILocalStorageObject<RequestState>> localStorageObject;
  RequestState requestState;
};

class ICrossPromotionAdCloud {
 public:
  virtual ~ICrossPromotionAdCloud() = default;
  // Ends with the ad, or with null.
  virtual Routine GetCrossPromotionAd(std::vector<std::string> installedApps, int userProgress,
                                      EnumeratorResult<std::shared_ptr<CrossPromotionAdMetaData>> result) = 0;
};

// Fetches one ad of a type, and notes when such a request last succeeded, whether or not it brought an ad.
class CrossPromotionAdCloud : public ICrossPromotionAdCloud {
 public:
  CrossPromotionAdCloud(IAdServerCloudInterface& cloudInterface, ICloudResponseParser& cloudResponseParser,
                        std::shared_ptr<IRequestStateHandler> requestStateHandler,
                        const core::IQuorvelDateTime& quorvelDateTime)
      : cloudInterface(cloudInterface),
        cloudResponseParser(cloudResponseParser),
        requestStateHandler(std::move(requestStateHandler)),
        quorvelDateTime(quorvelDateTime) {}

  Routine GetCrossPromotionAd(std::vector<std::string> installedApps, int userProgress,
                              EnumeratorResult<std::shared_ptr<CrossPromotionAdMetaData>> result) override;

 protected:
  // The one step that depends on the type of ad. An override passes its arguments to the matching
  // call of cloudInterface and returns that routine.
  virtual Routine InvokeCloudInterface(std::vector<std::string> installedApps, int userProgress,
                                       std::shared_ptr<Response> response) = 0;

  // Protected, unlike the other members, because the overrides of InvokeCloudInterface need it.
  IAdServerCloudInterface& cloudInterface;

 private:
  ICloudResponseParser& cloudResponseParser;
  // Shared, because CrossPromotionAdUpdater reads the same time to decide whether a new request is
  // due. Each type of ad needs a handler of its own, or a success of one type would hold back the
  // other.
  std::shared_ptr<IRequestStateHandler> requestStateHandler;
  const core::IQuorvelDateTime& quorvelDateTime;
};

class InterstitialAdCloud final : public CrossPromotionAdCloud {
 public:
  using CrossPromotionAdCloud::CrossPromotionAdCloud;

 private:
  Routine InvokeCloudInterface(std::vector<std::string> installedApps, int userProgress,
                               std::shared_ptr<Response> response) override {
    // Not a coroutine itself: the arguments are moved straight into the inner routine, so nothing
    // here has to stay alive while that runs.
    return cloudInterface.CrossPromotionAdInterstitial(std::move(installedApps), userProgress, std::move(response));
  }
};

class RewardedVideoCloud final : public CrossPromotionAdCloud {
 public:
  using CrossPromotionAdCloud::CrossPromotionAdCloud;

 private:
  Routine InvokeCloudInterface(std::vector<std::string> installedApps, int userProgress,
                               std::shared_ptr<Response> response) override {
    return cloudInterface.CrossPromotionAdRewardedVideo(std::move(installedApps), userProgress, std::move(response));
  }
};

class ICrossPromotionGeneralDataCloud {
 public:
  virtual ~ICrossPromotionGeneralDataCloud() = default;
  virtual Routine GetCrossPromotionGeneralData(EnumeratorResult<std::shared_ptr<CrossPromotionGeneralData>> result) = 0;
};

// Has no request state handler, so fetching the general data leaves the success times of the ads
// untouched.
class GeneralDataCloud final : public ICrossPromotionGeneralDataCloud {
 public:
  GeneralDataCloud(IAdServerCloudInterface& cloudInterface, ICloudResponseParser& cloudResponseParser)
      : cloudInterface(cloudInterface), cloudResponseParser(cloudResponseParser) {}

  Routine GetCrossPromotionGeneralData(EnumeratorResult<std::shared_ptr<CrossPromotionGeneralData>> result) override;

 private:
  IAdServerCloudInterface& cloudInterface;
  ICloudResponseParser& cloudResponseParser;
};

}  // namespace tobrin::ads::CrossPromotion
