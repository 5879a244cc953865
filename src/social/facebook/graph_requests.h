/*
 * Declares the requests to the Graph API, the responses they fill and the handlers that classify
 * errors. The web request factory makes a request, whose Execute fetches, checks and parses;
 * callers then read the response, whose error text stays empty as long as nothing failed. The
 * handler factory gives the requests their handlers, which report to one event broadcaster. Queue,
 * SDK and broadcaster are held by reference and not owned, so they must outlive the objects that
 * use them.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/routine.h"
#include "cloud/web/quorvel_request.h"
#include "core/json/json_marks.h"
#include "engine/render/texture.h"
#include "platform/constants/constants.h"
#include "social/facebook/facebook_sdk.h"

// The Graph API, reached through the game's queue of plain web requests, and the classification of its errors: an
// invalid token and a missing permission each raise an event of the module.
namespace tobrin::social {

// The relative addresses start without a slash, since OPENGRAPH_BASEURL ends with one.
struct FacebookConstants {
  static constexpr std::string_view OPENGRAPH_VERSION = "2.8";
  // FACEBOOK_GRAPH_HOST, then "/v2.8/".
  static std::string OPENGRAPH_BASEURL();
  static constexpr int LOGOUT_CODE_1 = 102;
  static constexpr int LOGOUT_CODE_2 = 190;
  static constexpr int UPDATE_CACHE_CODE_1 = 10;
  // Both limits lie outside the range: 200 and 299 mean a missing permission, 199 and 300 do not.
  static constexpr int UPDATE_CACHE_CODE_RANGE_LOWER = 199;
  static constexpr int UPDATE_CACHE_CODE_RANGE_UPPER = 300;
  static constexpr std::string_view GET_PERMISSIONS_URL = "me/permissions";
  static constexpr std::string_view GET_USER_URL = "me?fields=id,name,first_name,last_name,gender,email";
  static constexpr std::string_view GET_USER_FRIENDS_URL =
      "me/friends?fields=id,name,first_name,last_name,gender,installed,email";
  // Carries its method in the query, so a request that is given nothing but a url can still ask
  // for a deletion.
  static constexpr std::string_view DELETE_PERMISSIONS_URL = "me/permissions?method=DELETE";
};

class IFacebookWebResponse {
 public:
  virtual ~IFacebookWebResponse() = default;
  virtual void SetErrorData(std::string error) = 0;
  virtual bool HasError() const = 0;
  virtual const std::string& ErrorData() const = 0;
};

// Inherits the interface virtually, as the JSON and image interfaces do. The final classes then
// hold a single IFacebookWebResponse, which the methods here implement for them; without virtual
// they would stay abstract.
class FacebookWebResponse : public virtual IFacebookWebResponse {
 public:
  void SetErrorData(std::string value) override { error = std::move(value); }
  // An empty text means no error, so code that marks a response as failed must give it some text,
  // and setting an empty one clears the failure.
  bool HasError() const override { return !error.empty(); }
  const std::string& ErrorData() const override { return error; }

 private:
  std::string error;
};

class IFacebookJsonResponse : public virtual IFacebookWebResponse {
 public:
  // Absent until SetText has read a JSON object or SetBody has been given one.
  virtual const std::optional<Hashtable>& Body() const = 0;
  // A text that is no JSON object leaves no body.
  virtual void SetText(std::string_view text) = 0;
};

class FacebookJsonResponse final : public FacebookWebResponse, public IFacebookJsonResponse {
 public:
  const std::optional<Hashtable>& Body() const override { return body; }
  // Its texts are cut as they are read to the longest that the game keeps of any, so that a body with a name of
  // megabytes holds none.
  void SetText(std::string_view text) override { body = ParseJson(text, kOutsideMessage.maxCharacters).TryMap(); }
  // Takes a body that is already decoded, without the cutting that SetText applies.
  void SetBody(std::optional<Hashtable> value) { body = std::move(value); }

 private:
  std::optional<Hashtable> body;
};

class IFacebookImageResponse : public virtual IFacebookWebResponse {
 public:
  virtual void SetBytes(std::string bytes) = 0;
  // None for no bytes, and for bytes that are no picture.
  virtual std::shared_ptr<Texture> LoadAsTexture() const = 0;
};

// Keeps the raw bytes and decodes them on demand, so bytes that are no picture come to light in
// LoadAsTexture and not in HasError.
class FacebookImageResponse final : public FacebookWebResponse, public IFacebookImageResponse {
 public:
  void SetBytes(std::string value) override { bytes = std::move(value); }
  std::shared_ptr<Texture> LoadAsTexture() const override;
  const std::string& Bytes() const { return bytes; }

 private:
  std::string bytes;
};

// The precedence between the two comes from ResolveErrorHandlerEvents, not from these values.
enum class FacebookErrorHandlerEventType { LOGOUT = 0, UPDATE_CACHED_PERMISSIONS = 1 };

class IErrorHandlerEvents {
 public:
  virtual ~IErrorHandlerEvents() = default;
  virtual void AddErrorHandlerEvent(FacebookErrorHandlerEventType eventType) = 0;
  // Raises one event at most, a logout before a permission update.
  virtual void ResolveErrorHandlerEvents() = 0;
};

// Gathers events while a handler walks its responses, so ten parts with an invalid token raise a
// single logout. The handlers make a new one for each call.
class ErrorHandlerEvents final : public IErrorHandlerEvents {
 public:
  explicit ErrorHandlerEvents(IFacebookEventBroadcaster& eventBroadcaster) : eventBroadcaster(eventBroadcaster) {}
  void AddErrorHandlerEvent(FacebookErrorHandlerEventType eventType) override { eventsInvoked.push_back(eventType); }
  void ResolveErrorHandlerEvents() override;

 private:
  IFacebookEventBroadcaster& eventBroadcaster;
  // May hold the same type many times; resolving empties it, so a second resolve raises nothing.
  std::vector<FacebookErrorHandlerEventType> eventsInvoked;
};

struct FacebookResponseError {
  static void Describe(TypeBuilder<FacebookResponseError>& type);
  static constexpr std::string_view GENERIC_ERROR_MESSAGE = "No error message specified by facebook";
  // Never empty, which matters because HasError would take an empty text for success.
  std::string GetErrorMessage() const { return Message.empty() ? std::string(GENERIC_ERROR_MESSAGE) : Message; }

  std::string Message;
  // The default 0 is in neither group of codes and so raises no event.
  int Code = 0;
};

struct FacebookResponseBody {
  static void Describe(TypeBuilder<FacebookResponseBody>& type);
  // Stays unset when the body brings no error object, and the response is then left unmarked.
  std::optional<FacebookResponseError> Error;
};

// The first of two checks. It judges the transfer and does not look at what the body says.
class IFacebookWebRequestErrorHandler {
 public:
  virtual ~IFacebookWebRequestErrorHandler() = default;
  // True when the transfer failed; each response then holds the reason. `webRequest` is null after a time-out.
  virtual bool HandleError(const cloud::IWebRequest* webRequest, IFacebookWebResponse& webResponse) = 0;
  virtual bool HandleErrors(const cloud::IWebRequest* webRequest,
                            const std::vector<std::shared_ptr<IFacebookWebResponse>>& webResponses) = 0;
};

class FacebookWebRequestErrorHandler final : public IFacebookWebRequestErrorHandler {
 public:
  explicit FacebookWebRequestErrorHandler(IFacebookEventBroadcaster& eventBroadcaster)
      : eventBroadcaster(eventBroadcaster) {}
  bool HandleError(const cloud::IWebRequest* webRequest, IFacebookWebResponse& webResponse) override;
  bool HandleErrors(const cloud::IWebRequest* webRequest,
                    const std::vector<std::shared_ptr<IFacebookWebResponse>>& webResponses) override;

 private:
  IFacebookEventBroadcaster& eventBroadcaster;
};

// The second check, for a transfer that went through but may carry an error object in its body.
// The texts must have been parsed before, as a response without a body is passed over.
class IFacebookBodyErrorHandler {
 public:
  virtual ~IFacebookBodyErrorHandler() = default;
  // True when a body holds the Graph API's error, whose message the response then holds.
  virtual bool HandleError(FacebookJsonResponse& webResponse) = 0;
  // Marks just the responses whose own body holds an error, unlike the transfer check, which marks
  // them all alike.
  virtual bool HandleErrors(const std::vector<std::shared_ptr<FacebookJsonResponse>>& webResponses) = 0;
};

class FacebookBodyErrorHandler final : public IFacebookBodyErrorHandler {
 public:
  explicit FacebookBodyErrorHandler(IFacebookEventBroadcaster& eventBroadcaster) : eventBroadcaster(eventBroadcaster) {}
  bool HandleError(FacebookJsonResponse& webResponse) override;
  bool HandleErrors(const std::vector<std::shared_ptr<FacebookJsonResponse>>& webResponses) override;

 private:
  IFacebookEventBroadcaster& eventBroadcaster;
};

class IFacebookErrorHandlerFactory {
 public:
  virtual ~IFacebookErrorHandlerFactory() = default;
  virtual std::shared_ptr<IFacebookWebRequestErrorHandler> CreateWebRequestErrorHandler() = 0;
  virtual std::shared_ptr<IFacebookBodyErrorHandler> CreateBodyErrorHandler() = 0;
};

// Makes a new handler on each call, all on the same broadcaster, so a handler carries nothing over
// from one request to the next.
class FacebookErrorHandlerFactory final : public IFacebookErrorHandlerFactory {
 public:
  explicit FacebookErrorHandlerFactory(IFacebookEventBroadcaster& eventBroadcaster)
      : eventBroadcaster(eventBroadcaster) {}
  std::shared_ptr<IFacebookWebRequestErrorHandler> CreateWebRequestErrorHandler() override {
    return std::make_shared<FacebookWebRequestErrorHandler>(eventBroadcaster);
  }
  std::shared_ptr<IFacebookBodyErrorHandler> CreateBodyErrorHandler() override {
    return std::make_shared<FacebookBodyErrorHandler>(eventBroadcaster);
  }

 private:
  IFacebookEventBroadcaster& eventBroadcaster;
};

// Run `Execute()` once, then read `Response()` and `DidError()`.
template <class T>
class IFacebookWebRequest {
 public:
  virtual ~IFacebookWebRequest() = default;
  virtual Routine Execute() = 0;
  // For JSON and images this is a null pointer until Execute has ended; for a batch it is an empty
  // list until Execute starts.
  virtual const T& Response() const = 0;
  // Also false before Execute has run, so it tells nothing until then.
  virtual bool DidError() const = 0;
};

// The common frame of the JSON and image requests. A derived class writes RunRequest, which hands
// over the response through the holder and sets didError itself.
template <class T>
class FacebookWebRequest : public Object, public IFacebookWebRequest<T> {
 public:
  explicit FacebookWebRequest(cloud::IQuorvelRequest& quorvelRequest) : quorvelRequest(quorvelRequest) {}

  Routine Execute() override {
    // RunRequest takes the holder by value, and what it sets in its copy is read here once it has
    // ended. The member changes only at that point, so Response() does not show a reply that is
    // still being filled.
    const EnumeratorResult<T> holder;
    co_yield RunRequest(holder);
    response = holder.Value();
  }
  const T& Response() const override { return response; }
  bool DidError() const override { return didError; }

 protected:
  // Must set the result on every path, early failures included, or callers are left with a null
  // response.
  virtual Routine RunRequest(EnumeratorResult<T> result) = 0;

  bool didError = false;
  T response{};
  cloud::IQuorvelRequest& quorvelRequest;
};

using IFacebookJSONWebRequest = IFacebookWebRequest<std::shared_ptr<FacebookJsonResponse>>;
using IFacebookImageRequest = IFacebookWebRequest<std::shared_ptr<FacebookImageResponse>>;
using BatchResponses = std::vector<std::shared_ptr<FacebookJsonResponse>>;

// Fetches one address and reads the answer as a JSON object. A Graph API error inside the body
// counts as a failed request, just as a broken transfer does.
class FacebookJSONWebRequest final : public FacebookWebRequest<std::shared_ptr<FacebookJsonResponse>> {
 public:
  // The url is used exactly as given, so the caller puts in the base address and whatever else the
  // call needs.
  FacebookJSONWebRequest(cloud::IQuorvelRequest& quorvelRequest, std::string url,
                         IFacebookErrorHandlerFactory& errorHandlerFactory)
      : FacebookWebRequest(quorvelRequest), url(std::move(url)), errorHandlerFactory(errorHandlerFactory) {}

 protected:
  Routine RunRequest(EnumeratorResult<std::shared_ptr<FacebookJsonResponse>> result) override;

 private:
  std::string url;
  IFacebookErrorHandlerFactory& errorHandlerFactory;
};

// Relies on the transfer check alone; the body is kept as bytes and never parsed as JSON.
class FacebookImageRequest final : public FacebookWebRequest<std::shared_ptr<FacebookImageResponse>> {
 public:
  FacebookImageRequest(cloud::IQuorvelRequest& quorvelRequest, std::string url,
                       IFacebookErrorHandlerFactory& errorHandlerFactory)
      : FacebookWebRequest(quorvelRequest), url(std::move(url)), errorHandlerFactory(errorHandlerFactory) {}

 protected:
  Routine RunRequest(EnumeratorResult<std::shared_ptr<FacebookImageResponse>> result) override;

 private:
  std::string url;
  IFacebookErrorHandlerFactory& errorHandlerFactory;
};

// One part of a batch. The url is relative to the API version, which Execute puts in front:
// "me/permissions" goes out as "v2.8/me/permissions".
struct BatchRequestData {
  enum class MethodType { GET = 0, POST = 1 };
  std::string GetMethodType() const { return methodType == MethodType::POST ? "POST" : "GET"; }

  // AddRequest sets the url only, so parts added through it stay GET.
  MethodType methodType = MethodType::GET;
  std::string RelativeUrl;
};

// Hands each part of a batch its body from the reply; a part left without one, or every part of a reply that is no
// array of as many, gets an error.
struct BatchRequestFiller {
  static void Fill(std::string_view replyText, const BatchResponses& responses);
};

class IFacebookBatchRequest : public IFacebookWebRequest<BatchResponses> {
 public:
  // Parts have to be added before Execute, which builds its form from those present when it
  // starts.
  virtual void AddRequest(std::string relativeUrl) = 0;
};

// Sends many small requests as one POST. It stands beside FacebookWebRequest and not on it: its
// responses are in place before the transfer, and each part can fail by itself.
class FacebookBatchRequest final : public Object, public IFacebookBatchRequest {
 public:
  FacebookBatchRequest(cloud::IQuorvelRequest& quorvelRequest, std::string url, std::string accessToken,
                       IFacebookErrorHandlerFactory& errorHandlerFactory)
      : quorvelRequest(quorvelRequest),
        url(std::move(url)),
        accessToken(std::move(accessToken)),
        errorHandlerFactory(errorHandlerFactory) {}

  void AddRequest(std::string relativeUrl) override {
    batchRequests.push_back({.RelativeUrl = std::move(relativeUrl)});
  }
  Routine Execute() override;
  const BatchResponses& Response() const override { return response; }
  bool DidError() const override { return didError; }

 private:
  cloud::IQuorvelRequest& quorvelRequest;
  std::vector<BatchRequestData> batchRequests;
  std::string url;
  // Sent once as a form field of its own, for all parts together. It is fixed when the batch is
  // made, so a token that changes later does not reach it.
  std::string accessToken;
  IFacebookErrorHandlerFactory& errorHandlerFactory;
  BatchResponses response;
  // True after a failed transfer and also when a single part failed; the parts' own HasError tells
  // which.
  bool didError = false;
};

class IFacebookWebRequestFactory {
 public:
  virtual ~IFacebookWebRequestFactory() = default;
  virtual std::shared_ptr<IFacebookJSONWebRequest> CreateJSONRequest(std::string url) = 0;
  // Reads the access token now.
  virtual std::shared_ptr<IFacebookBatchRequest> CreateBatchRequest(std::string baseUrl,
                                                                    std::vector<std::string> requests) = 0;
  virtual std::shared_ptr<IFacebookImageRequest> CreateImageRequest(std::string url) = 0;
};

class FacebookWebRequestFactory final : public IFacebookWebRequestFactory {
 public:
  FacebookWebRequestFactory(cloud::IQuorvelRequest& quorvelRequest, IFacebookSDK& facebookSdk,
                            IFacebookErrorHandlerFactory& errorHandlerFactory)
      : facebookSdk(facebookSdk), quorvelRequest(quorvelRequest), errorHandlerFactory(errorHandlerFactory) {}

  std::shared_ptr<IFacebookJSONWebRequest> CreateJSONRequest(std::string url) override;
  std::shared_ptr<IFacebookBatchRequest> CreateBatchRequest(std::string baseUrl,
                                                            std::vector<std::string> requests) override;
  std::shared_ptr<IFacebookImageRequest> CreateImageRequest(std::string url) override;

 private:
  IFacebookSDK& facebookSdk;
  // The requests made here keep the same reference, so they may outlive this factory but not the
  // queue.
  cloud::IQuorvelRequest& quorvelRequest;
  IFacebookErrorHandlerFactory& errorHandlerFactory;
};

// Hands the request to the queue with the default priority, and waits until the queue hands it back finished, or null
// after its time-out.
using FinishedWebRequest = std::shared_ptr<std::shared_ptr<cloud::IWebRequest>>;
Routine FetchThroughQueue(cloud::IQuorvelRequest* queue, OutgoingRequest request, FinishedWebRequest finished);

// The error of a module request over a web request: none, the response's own, or a general one.
std::optional<std::string> GetError(bool requestError, const IFacebookWebResponse& response);

}  // namespace tobrin::social
