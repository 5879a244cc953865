/*
 * Runs Graph API requests as routines over the game's request queue and sorts their failures. A
 * request waits in FetchThroughQueue, lets the web request handler look for a failed transfer, has
 * its JSON parsed on a worker, and then lets the body handler look for an error inside the reply.
 * An image request stops after the first check, while a batch follows the whole path with one
 * response for each part. Both handlers write the reason into the responses and gather events, of
 * which one at most is raised at the end.
 */
#include "social/facebook/graph_requests.h"

#include "base/text.h"
#include "core/json/json_serializer.h"
#include "core/tools/thread_enumerator.h"

namespace tobrin::social {
namespace {

constexpr std::string_view kTimedOut = "Request Timed Out";
constexpr std::string_view kInvalidBytes = "Invalid Bytes Array";
constexpr std::string_view kBatchError = "Request Error";
constexpr std::string_view kWrongCount = "Incorrect number of responses";

bool MeansLogout(int code) {
  return code == FacebookConstants::LOGOUT_CODE_1 || code == FacebookConstants::LOGOUT_CODE_2;
}

bool MeansMissingPermission(int code) {
  return code == FacebookConstants::UPDATE_CACHE_CODE_1 || (code > FacebookConstants::UPDATE_CACHE_CODE_RANGE_LOWER &&
                                                            code < FacebookConstants::UPDATE_CACHE_CODE_RANGE_UPPER);
}

// A vector of derived pointers does not convert to one of base pointers, so this makes a new
// vector. Its pointers still share the same responses, so an error set through them shows in the
// batch.
template <class Response>
std::vector<std::shared_ptr<IFacebookWebResponse>> AsWebResponses(const std::vector<std::shared_ptr<Response>>& all) {
  return {all.begin(), all.end()};
}

}  // namespace

// The host is looked up on each call and must come without a trailing slash, as one is added here.
std::string FacebookConstants::OPENGRAPH_BASEURL() {
  return Constants::Get("FACEBOOK_GRAPH_HOST") + "/v" + std::string(OPENGRAPH_VERSION) + "/";
}

std::shared_ptr<Texture> FacebookImageResponse::LoadAsTexture() const {
  if (bytes.empty()) return nullptr;
  auto texture = std::make_shared<Texture>();
  return texture->LoadImage(bytes) ? texture : nullptr;
}

// Looks for a logout first: a batch whose parts failed with the codes 10 and 190 raises the logout
// alone.
void ErrorHandlerEvents::ResolveErrorHandlerEvents() {
  if ((std::ranges::find(eventsInvoked, FacebookErrorHandlerEventType::LOGOUT) != std::ranges::end(eventsInvoked))) {
    eventBroadcaster.InvokeLogout();
  } else if ((std::ranges::find(eventsInvoked, FacebookErrorHandlerEventType::UPDATE_CACHED_PERMISSIONS) !=
              std::ranges::end(eventsInvoked))) {
    eventBroadcaster.InvokeUpdateCachedPermissions();
  }
  eventsInvoked.clear();
}

void FacebookResponseError::Describe(TypeBuilder<FacebookResponseError>& type) {
  type.Json("message", &FacebookResponseError::Message).Json("code", &FacebookResponseError::Code);
}

void FacebookResponseBody::Describe(TypeBuilder<FacebookResponseBody>& type) {
  type.Json("error", &FacebookResponseBody::Error);
}

bool FacebookWebRequestErrorHandler::HandleError(const cloud::IWebRequest* webRequest,
                                                 IFacebookWebResponse& webResponse) {
  // The handler only marks responses, so one that is not owned by a list can stand in one for a moment.
  const std::shared_ptr<IFacebookWebResponse> alias(std::shared_ptr<void>(), &webResponse);
  return HandleErrors(webRequest, {alias});
}

// Tries the causes in order: no request at all, an error text, then an empty body. The null check
// has to come first, as the later ones read the request. One cause marks all the responses, since
// they share a single transfer.
bool FacebookWebRequestErrorHandler::HandleErrors(const cloud::IWebRequest* webRequest,
                                                  const std::vector<std::shared_ptr<IFacebookWebResponse>>& responses) {
  ErrorHandlerEvents events(eventBroadcaster);
  const auto markAll = [&](const std::string& error) {
    for (const auto& response : responses) response->SetErrorData(error);
  };
  bool failed = true;
  if (!webRequest) {
    markAll(std::string(kTimedOut));
  } else if (const std::optional<std::string> error = webRequest->Error(); error && !error->empty()) {
    // A transfer error keeps the body from ever reaching the body handler, so an invalid token has
    // to be spotted in the header. The value is lower-cased first, so Invalid_Token matches too.
    const WebHeaders headers = webRequest->ResponseHeaders();
    const auto found = headers.find("WWW-AUTHENTICATE");
    if (found != headers.end() && ToLower(found->second).find("invalid_token") != std::string::npos) {
      events.AddErrorHandlerEvent(FacebookErrorHandlerEventType::LOGOUT);
    }
    markAll(*error);
  } else if (webRequest->Bytes().empty()) {
    markAll(std::string(kInvalidBytes));
  } else {
    failed = false;
  }
  events.ResolveErrorHandlerEvents();
  return failed;
}

bool FacebookBodyErrorHandler::HandleError(FacebookJsonResponse& webResponse) {
  // With an empty owner this pointer never deletes the response, which has to outlive the call.
  const std::shared_ptr<FacebookJsonResponse> alias(std::shared_ptr<void>(), &webResponse);
  return HandleErrors({alias});
}

// Judges each response by its own body, so one bad part of a batch leaves the others without an
// error. The result is true when at least one was marked.
bool FacebookBodyErrorHandler::HandleErrors(const std::vector<std::shared_ptr<FacebookJsonResponse>>& responses) {
  ErrorHandlerEvents events(eventBroadcaster);
  bool found = false;
  for (const auto& response : responses) {
    const std::optional<Hashtable>& body = response->Body();
    if (!body || !body->Find("error")) continue;
    std::shared_ptr<FacebookResponseBody> decoded;
    try {
      decoded = JsonSerializer::HashtableToObject<FacebookResponseBody>(*body);
    } catch (const InvalidCastError&) {
      // An "error" of another shape is no error of the Graph API's.
    } catch (const OverflowError&) {
      // A code beyond any that the game knows: an error of another code, which raises nothing.
      decoded = std::make_shared<FacebookResponseBody>();
      // Code stays 0, which belongs to neither group of codes. A message that is no string becomes
      // the generic text in GetErrorMessage, so the response still counts as failed.
      decoded->Error = FacebookResponseError{.Message = (*body)["error"]["message"].TryString().value_or("")};
    }
    if (!decoded || !decoded->Error) continue;
    response->SetErrorData(decoded->Error->GetErrorMessage());
    if (MeansLogout(decoded->Error->Code)) {
      events.AddErrorHandlerEvent(FacebookErrorHandlerEventType::LOGOUT);
    } else if (MeansMissingPermission(decoded->Error->Code)) {
      events.AddErrorHandlerEvent(FacebookErrorHandlerEventType::UPDATE_CACHED_PERMISSIONS);
    }
    found = true;
  }
  events.ResolveErrorHandlerEvents();
  return found;
}

Routine FetchThroughQueue(cloud::IQuorvelRequest* queue, OutgoingRequest request, FinishedWebRequest finished) {
  // A flag of its own, because null is a valid answer after a time-out and cannot also mean "still
  // waiting". The callback holds both pointers by value, so they stay valid even if the routine is
  // dropped before the queue answers.
  const auto delivered = std::make_shared<bool>(false);
  co_yield queue->Enqueue(
      std::move(request),
      [finished, delivered](const std::shared_ptr<cloud::IWebRequest>& webRequest) {
        *finished = webRequest;
        *delivered = true;
      },
      cloud::RequestPriority::Default);
  while (!*delivered) co_yield kNextFrame;
}

Routine FacebookJSONWebRequest::RunRequest(EnumeratorResult<std::shared_ptr<FacebookJsonResponse>> result) {
  const auto finished = std::make_shared<std::shared_ptr<cloud::IWebRequest>>();
  co_yield FetchThroughQueue(&quorvelRequest, {.url = url}, finished);
  const auto response = std::make_shared<FacebookJsonResponse>();
  // Set before any check, so that an early exit still leaves Execute a response to hand out. Later
  // changes show through the shared pointer.
  result.Set(response);
  if (errorHandlerFactory.CreateWebRequestErrorHandler()->HandleError(finished->get(), *response)) {
    didError = true;
    co_return;
  }
  // As the cloud's answers are: a long one, with a friend's name of megabytes say, costs the frames nothing. The worker
  // reads the finished request's own text, which nothing changes any more.
  co_yield core::ThreadEnumeratorFactory().CreateThreadEnumerator()->Run(
      [request = *finished, response] { response->SetText(request->Text()); });
  // Has to follow the worker, which writes the body that is read here.
  errorHandlerFactory.CreateBodyErrorHandler()->HandleError(*response);
  if (response->HasError()) didError = true;
}

Routine FacebookImageRequest::RunRequest(EnumeratorResult<std::shared_ptr<FacebookImageResponse>> result) {
  const auto finished = std::make_shared<std::shared_ptr<cloud::IWebRequest>>();
  co_yield FetchThroughQueue(&quorvelRequest, {.url = url}, finished);
  const auto response = std::make_shared<FacebookImageResponse>();
  result.Set(response);
  if (errorHandlerFactory.CreateWebRequestErrorHandler()->HandleError(finished->get(), *response)) {
    didError = true;
    co_return;
  }
  // The handler has already turned away an empty transfer, so there are bytes here. Whether they
  // form a picture shows only in LoadAsTexture.
  response->SetBytes((*finished)->Bytes());
  if (response->HasError()) didError = true;
}

// A reply that is no array, or an element without a body, leaves its parts without one; the batch then fails them.
void BatchRequestFiller::Fill(std::string_view replyText, const BatchResponses& responses) {
  const std::optional<ArrayList> reply = ParseJson(replyText).TryList();
  // Answers are matched to parts by position alone, so another count leaves no way to tell whose
  // they are: two answers for three parts fail all three. The equal size also keeps the index
  // below within the reply.
  if (reply && reply->size() != responses.size()) {
    for (const auto& response : responses) response->SetErrorData(std::string(kWrongCount));
    return;
  }
  for (size_t index = 0; reply && index < responses.size(); ++index) {
    // A body is JSON inside a string, so SetText parses it a second time. Given three parts and
    // the answers {"body": "{\"id\": \"7\"}"}, null and {"body": "oops"}, the first part gets its
    // object and the other two end with "Request Error".
    const JsonValue& element = (*reply)[index];
    if (!element.IsMap()) continue;
    if (const std::optional<std::string> body = element["body"].TryString()) responses[index]->SetText(*body);
  }
  // A part that nothing answered would otherwise pass for an empty success.
  for (const auto& response : responses) {
    if (!response->HasError() && !response->Body()) response->SetErrorData(std::string(kBatchError));
  }
}

Routine FacebookBatchRequest::Execute() {
  // Makes one new response for each part, in the order of AddRequest, so callers can read them by
  // position even after a failed transfer.
  response.clear();
  for (size_t index = 0; index < batchRequests.size(); ++index) {
    response.push_back(std::make_shared<FacebookJsonResponse>());
  }
  ArrayList parts;
  for (const BatchRequestData& part : batchRequests) {
    parts.Add(
        Hashtable{{"method", part.GetMethodType()},
                  {"relative_url", "v" + std::string(FacebookConstants::OPENGRAPH_VERSION) + "/" + part.RelativeUrl}});
  }
  const cloud::WebForm form{{.name = "batch", .content = WriteJson(parts)},
                            {.name = "access_token", .content = accessToken}};
  const auto finished = std::make_shared<std::shared_ptr<cloud::IWebRequest>>();
  co_yield FetchThroughQueue(&quorvelRequest, cloud::PostOf(url, form), finished);
  const BatchResponses& parts_ = response;
  if (errorHandlerFactory.CreateWebRequestErrorHandler()->HandleErrors(finished->get(), AsWebResponses(parts_))) {
    didError = true;
    // Replaces the transfer's own text: after a time-out the parts read "Request Error", not
    // "Request Timed Out".
    for (const auto& part : parts_) part->SetErrorData(std::string(kBatchError));
    co_return;
  }
  // The lambda holds its own pointers to the request and the responses, so both stay alive for as
  // long as the worker uses them.
  co_yield core::ThreadEnumeratorFactory().CreateThreadEnumerator()->Run(
      [request = *finished, parts = parts_] { BatchRequestFiller::Fill(request->Text(), parts); });
  errorHandlerFactory.CreateBodyErrorHandler()->HandleErrors(parts_);
  // One failed part marks the whole batch as failed, while the other parts keep their bodies.
  didError = std::ranges::any_of(parts_, [](const auto& part) { return part->HasError(); });
}

std::shared_ptr<IFacebookJSONWebRequest> FacebookWebRequestFactory::CreateJSONRequest(std::string url) {
  return std::make_shared<FacebookJSONWebRequest>(quorvelRequest, std::move(url), errorHandlerFactory);
}

std::shared_ptr<IFacebookBatchRequest> FacebookWebRequestFactory::CreateBatchRequest(
    std::string baseUrl, std::vector<std::string> requests) {
  auto batch = std::make_shared<FacebookBatchRequest>(quorvelRequest, std::move(baseUrl), facebookSdk.GetAccessToken(),
                                                      errorHandlerFactory);
  for (std::string& request : requests) batch->AddRequest(std::move(request));
  return batch;
}

std::shared_ptr<IFacebookImageRequest> FacebookWebRequestFactory::CreateImageRequest(std::string url) {
  return std::make_shared<FacebookImageRequest>(quorvelRequest, std::move(url), errorHandlerFactory);
}

// The response's own text wins over the general one, which covers a request that failed without
// leaving a reason.
std::optional<std::string> GetError(bool requestError, const IFacebookWebResponse& response) {
  if (response.HasError()) return response.ErrorData();
  if (requestError) return std::string("Request error");
  return std::nullopt;
}

}  // namespace tobrin::social
