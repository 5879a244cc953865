#include "social/facebook/facebook_requests.h"

#include <fmt/format.h>

#include "boot/fibers/fiber.h"
#include "core/json/json_marks.h"
#include "core/json/json_serializer.h"

namespace tobrin::social {
namespace {

std::string Address(std::string_view relative, std::string_view separator, const std::string& token) {
  return fmt::format("{}{}{}access_token={}", FacebookConstants::OPENGRAPH_BASEURL(), relative, separator, token);
}

// Runs a JSON GET and hands it back, run.
Routine RunJson(std::shared_ptr<IFacebookJSONWebRequest> request) { co_yield request->Execute(); }

// One JSON GET whose body the parser reads: the user, the friends or the permissions.
template <class Result, class Parse>
class FacebookGetRequest final : public FacebookRequestBase<Result> {
 public:
  FacebookGetRequest(IFacebookSDK& facebookSdk, IFacebookWebRequestFactory& webRequestFactory, std::string relative,
                     std::string separator, Parse parse)
      : facebookSdk(facebookSdk),
        webRequestFactory(webRequestFactory),
        relative(std::move(relative)),
        separator(std::move(separator)),
        parse(std::move(parse)) {}

  Routine Execute() override {
    const auto request =
        webRequestFactory.CreateJSONRequest(Address(relative, separator, facebookSdk.GetAccessToken()));
    co_yield RunJson(request);
    const FacebookResponseParser parser;
    this->Respond(std::make_shared<Result>(GetError(request->DidError(), *request->Response()),
                                           parse(parser, request->Response()->Body())));
  }

 private:
  IFacebookSDK& facebookSdk;
  IFacebookWebRequestFactory& webRequestFactory;
  std::string relative;
  std::string separator;
  Parse parse;
};

template <class Result, class Parse>
FacebookRequest<Result> MakeGet(IFacebookSDK& sdk, IFacebookWebRequestFactory& factory, std::string_view relative,
                                std::string separator, Parse parse) {
  return std::make_shared<FacebookGetRequest<Result, Parse>>(sdk, factory, std::string(relative), std::move(separator),
                                                             std::move(parse));
}

class FacebookGetAllRequest final : public FacebookRequestBase<FacebookGetAllResult> {
 public:
  explicit FacebookGetAllRequest(IFacebookWebRequestFactory& webRequestFactory)
      : webRequestFactory(webRequestFactory) {}

  Routine Execute() override {
    const auto batch = webRequestFactory.CreateBatchRequest(
        FacebookConstants::OPENGRAPH_BASEURL(),
        {std::string(FacebookConstants::GET_PERMISSIONS_URL), std::string(FacebookConstants::GET_USER_URL),
         std::string(FacebookConstants::GET_USER_FRIENDS_URL)});
    co_yield batch->Execute();
    const BatchResponses& parts = batch->Response();
    const FacebookResponseParser parser;
    std::optional<std::string> error;
    for (const auto& part : parts) {
      if (!error) error = GetError(batch->DidError(), *part);
    }
    const auto body = [&](size_t index) { return index < parts.size() ? parts[index]->Body() : std::nullopt; };
    std::optional<FacebookUser> user = parser.ParseUser(body(1));
    // Else the player would stand signed in as nobody, and the cached user would be emptied.
    if (!error && !user) error = "Facebook user was not available";
    Respond(std::make_shared<FacebookGetAllResult>(error, parser.ParsePermissions(body(0)), std::move(user),
                                                   parser.ParseUserList(body(2))));
  }

 private:
  IFacebookWebRequestFactory& webRequestFactory;
};

class FacebookGetUserIdRequest final : public FacebookRequestBase<FacebookGetUserIdResult> {
 public:
  explicit FacebookGetUserIdRequest(IFacebookSDK& facebookSdk) : facebookSdk(facebookSdk) {}

  Routine Execute() override {
    const auto done = std::make_shared<std::optional<FacebookGetUserIdResult>>();
    facebookSdk.RunAPIRequest(
        "me?fields=id", sdk::SocialHttpMethod::Get,
        [done](const sdk::SocialGraphResult& graph) {
          if (!graph.error.empty()) {
            done->emplace(graph.error, std::nullopt);
          } else if (const JsonValue* id = graph.result.Find("id")) {
            done->emplace(std::nullopt, id->TryString());
          } else {
            done->emplace("Facebook user ID was not available", std::nullopt);
          }
        },
        std::nullopt);
    while (!*done) co_yield kNextFrame;
    Respond(std::make_shared<FacebookGetUserIdResult>(**done));
  }

 private:
  IFacebookSDK& facebookSdk;
};

class FacebookLoadPortraitDataRequest final : public FacebookRequestBase<FacebookLoadPortraitDataResult> {
 public:
  FacebookLoadPortraitDataRequest(IFacebookSDK& facebookSdk, IFacebookWebRequestFactory& webRequestFactory,
                                  std::string facebookID)
      : accessToken(facebookSdk.GetAccessToken()),
        facebookID(std::move(facebookID)),
        facebookSdk(facebookSdk),
        webRequestFactory(webRequestFactory) {}

  Routine Execute() override {
    const auto fail = [this](std::string error) {
      Respond(std::make_shared<FacebookLoadPortraitDataResult>(std::move(error), std::nullopt));
    };
    if (!facebookSdk.IsSessionValid()) {
      fail("Not logged in");
      co_return;
    }
    // An id that could change the address is never sent.
    if (!IsSafeFacebookId(facebookID)) {
      fail("Error loading portrait");
      co_return;
    }
    const auto request = webRequestFactory.CreateJSONRequest(
        fmt::format("{}{}/picture?redirect=false&width=128&height=128&access_token={}",
                    FacebookConstants::OPENGRAPH_BASEURL(), facebookID, accessToken));
    co_yield RunJson(request);
    if (const auto error = GetError(request->DidError(), *request->Response()); error && !error->empty()) {
      fail(*error);
      co_return;
    }
    const std::optional<PortraitResponseBody> decoded = ParsePortraitData(request->Response()->Body());
    if (!decoded) {
      fail("Could not parse portrait data response");
      co_return;
    }
    Respond(std::make_shared<FacebookLoadPortraitDataResult>(std::nullopt, *decoded));
  }

 private:
  std::string accessToken;
  std::string facebookID;
  IFacebookSDK& facebookSdk;
  IFacebookWebRequestFactory& webRequestFactory;
};

class FacebookDeletePermissionsRequest final : public FacebookRequestBase<DeletePermissionResult> {
 public:
  FacebookDeletePermissionsRequest(IFacebookSDK& facebookSdk, IFacebookWebRequestFactory& requestFactory)
      : facebookSdk(facebookSdk), requestFactory(requestFactory) {}

  Routine Execute() override {
    if (!facebookSdk.IsSessionValid()) {
      Respond(std::make_shared<DeletePermissionResult>("Session is not valid"));
      co_return;
    }
    const auto request = requestFactory.CreateJSONRequest(
        Address(FacebookConstants::DELETE_PERMISSIONS_URL, "&", facebookSdk.GetAccessToken()));
    co_yield RunJson(request);
    Respond(std::make_shared<DeletePermissionResult>(GetError(request->DidError(), *request->Response())));
  }

 private:
  IFacebookSDK& facebookSdk;
  IFacebookWebRequestFactory& requestFactory;
};

class FacebookSendAppRequest final : public FacebookRequestBase<ISendAppRequestResult> {
 public:
  FacebookSendAppRequest(IActivityResumeHandler& activityResumeHandler, IFacebookSDK& facebookSdk,
                         AppRequestPayload payload, std::shared_ptr<IAppRequestPayloadSender> payloadSender)
      : activityResumeHandler(activityResumeHandler),
        facebookSdk(facebookSdk),
        payload(std::move(payload)),
        payloadSender(std::move(payloadSender)) {}

  Routine Execute() override {
    if (!facebookSdk.IsSessionValid()) {
      Respond(std::make_shared<SendAppRequestResult>(std::nullopt, false, "User not logged in to Facebook."));
      co_return;
    }
    activityResumeHandler.PushIgnoreNextOnResumeEvent();
    co_yield Fiber::OnExit{[handler = &activityResumeHandler] { handler->PopIgnoreNextOnResumeEvent(); }};
    const EnumeratorResult<std::optional<sdk::SocialAppRequestResult>> holder;
    co_yield payloadSender->ExecuteAppRequestByPayload(payload, holder);
    const std::optional<sdk::SocialAppRequestResult>& answer = holder.Value();
    if (!answer) {
      Respond(
          std::make_shared<SendAppRequestResult>(std::nullopt, false, "No App Request Result received from Facebook."));
      co_return;
    }
    Respond(std::make_shared<SendAppRequestResult>(answer, answer->cancelled, NoneIfEmpty(answer->error)));
  }

 private:
  IActivityResumeHandler& activityResumeHandler;
  IFacebookSDK& facebookSdk;
  AppRequestPayload payload;
  std::shared_ptr<IAppRequestPayloadSender> payloadSender;
};

class FacebookFetchAppRequest final : public FacebookRequestBase<IFetchRequestsResult> {
 public:
  FacebookFetchAppRequest(IFacebookSDK& facebookSdk, IFacebookWebRequestFactory& requestFactory)
      : facebookSdk(facebookSdk), requestFactory(requestFactory) {}

  Routine Execute() override {
    if (!facebookSdk.IsLoggedIn()) {
      Respond(std::make_shared<FetchRequestsResult>(std::nullopt, "Not logged in"));
      co_return;
    }
    const auto request = requestFactory.CreateJSONRequest(Address("me/apprequests", "?", facebookSdk.GetAccessToken()));
    co_yield RunJson(request);
    Respond(std::make_shared<FetchRequestsResult>(request->Response()->Body(),
                                                  GetError(request->DidError(), *request->Response())));
  }

 private:
  IFacebookSDK& facebookSdk;
  IFacebookWebRequestFactory& requestFactory;
};

class FacebookConsumeAppRequest final : public FacebookRequestBase<IConsumeRequestResult> {
 public:
  FacebookConsumeAppRequest(IFacebookWebRequestFactory& requestFactory, IFacebookSDK& facebookSdk,
                            std::string requestId)
      : requestFactory(requestFactory), facebookSdk(facebookSdk), requestId(std::move(requestId)) {}

  Routine Execute() override {
    if (!IsSafeFacebookId(requestId)) {
      Respond(std::make_shared<ConsumeRequestResult>(false, "The request id is malformed."));
      co_return;
    }
    const auto request = requestFactory.CreateJSONRequest(fmt::format("{}{}?method=DELETE&access_token={}",
                                                                      FacebookConstants::OPENGRAPH_BASEURL(), requestId,
                                                                      facebookSdk.GetAccessToken()));
    co_yield RunJson(request);
    const std::optional<std::string> error = GetError(request->DidError(), *request->Response());
    Respond(std::make_shared<ConsumeRequestResult>(!error, error));
  }

 private:
  IFacebookWebRequestFactory& requestFactory;
  IFacebookSDK& facebookSdk;
  std::string requestId;
};

}  // namespace

void FacebookUser::Describe(TypeBuilder<FacebookUser>& type) {
  using T = FacebookUser;
  type.Json("name", &T::Name, NullOmissionOption::DefaultBehavior, core::kOutsideName)
      .Json("first_name", &T::FirstName, NullOmissionOption::DefaultBehavior, core::kOutsideName)
      .Json("last_name", &T::LastName, NullOmissionOption::DefaultBehavior, core::kOutsideName)
      .Json("username", &T::Username, NullOmissionOption::DefaultBehavior, core::kOutsideName)
      .Json("gender", &T::Gender)
      .Json("id", &T::Id, NullOmissionOption::DefaultBehavior, core::kOutsideId)
      .Json("installed", &T::Installed)
      .Json("email", &T::Email);
}

std::string FacebookUser::ToString() const {
  return fmt::format(
      "[FacebookUser: name={}, first_name={}, last_name={}, username={}, gender={}, id={}, installed={}]", Name,
      FirstName, LastName, Username, Gender, Id, Installed ? "True" : "False");
}

void PortraitResponseBody::Describe(TypeBuilder<PortraitResponseBody>& type) {
  type.Json("is_silhouette", &PortraitResponseBody::IsSilouette).Json("url", &PortraitResponseBody::Url);
}

std::optional<PortraitResponseBody> ParsePortraitData(const std::optional<Hashtable>& body) {
  const JsonValue data = body ? (*body)["data"] : JsonValue();
  if (!data.IsMap()) return std::nullopt;
  try {
    const auto decoded = JsonSerializer::Decode<PortraitResponseBody>(WriteJson(data));
    if (decoded && !decoded->Url.empty()) return *decoded;
  } catch (const InvalidCastError&) {
    // A member of another kind: no picture.
  } catch (const OverflowError&) {
    // A number too large for its member: no picture.
  }
  return std::nullopt;
}

std::vector<std::string> FacebookResponseParser::ParsePermissions(const std::optional<Hashtable>& ht) const {
  std::vector<std::string> permissions;
  if (!ht) return permissions;
  for (const JsonValue& element : (*ht)["data"].TryList().value_or(ArrayList())) {
    if (!element.IsMap() || element["status"].TryString() != "granted") continue;
    if (const std::optional<std::string> name = element["permission"].TryString()) permissions.push_back(*name);
  }
  return permissions;
}

std::optional<FacebookUser> FacebookResponseParser::ParseUser(const std::optional<Hashtable>& ht) const {
  if (!ht) return std::nullopt;
  try {
    // A record without an id is nobody whom the game could tell apart.
    const auto user = JsonSerializer::HashtableToObject<FacebookUser>(*ht);
    return user && !user->Id.empty() ? std::optional(*user) : std::nullopt;
  } catch (const InvalidCastError&) {
    return std::nullopt;
  } catch (const OverflowError&) {
    return std::nullopt;
  }
}

std::vector<FacebookUser> FacebookResponseParser::ParseUserList(const std::optional<Hashtable>& ht) const {
  std::vector<FacebookUser> users;
  if (!ht) return users;
  for (const JsonValue& element : (*ht)["data"].TryList().value_or(ArrayList())) {
    if (!element.IsMap()) continue;
    if (std::optional<FacebookUser> user = ParseUser(element.AsMap())) users.push_back(std::move(*user));
  }
  return users;
}

Routine AppRequestPayloadSender::ExecuteAppRequestByPayload(
    AppRequestPayload payload, EnumeratorResult<std::optional<sdk::SocialAppRequestResult>> result) {
  const auto done = std::make_shared<bool>(false);
  const auto callback = [result, done](const sdk::SocialAppRequestResult& answer) {
    result.Set(answer);
    *done = true;
  };
  const auto list = [](const std::optional<std::vector<std::string>>& ids) {
    return ids.value_or(std::vector<std::string>{});
  };
  if (!payload.ObjectId || payload.ObjectId->empty()) {
    facebookSdk.AppRequestWithNoObjectId(payload.Message, list(payload.Receivers), list(payload.Filters),
                                         list(payload.ExcludeIds), payload.MaxRecipients, payload.Data, payload.Title,
                                         callback);
  } else if (payload.Filters) {
    facebookSdk.AppRequestWithFilter(payload.Message, payload.ActionType, *payload.ObjectId, *payload.Filters,
                                     list(payload.ExcludeIds), payload.MaxRecipients, payload.Data, payload.Title,
                                     callback);
  } else {
    facebookSdk.AppRequestWithoutFilter(payload.Message, payload.ActionType, *payload.ObjectId, list(payload.Receivers),
                                        payload.Data, payload.Title, callback);
  }
  while (!*done) co_yield kNextFrame;
}

FacebookRequest<FacebookLoadPortraitDataResult> FacebookRequestFactory::CreateLoadPortraitRequest(
    std::string facebookID) {
  return std::make_shared<FacebookLoadPortraitDataRequest>(facebookSdk, webRequestFactory, std::move(facebookID));
}

FacebookRequest<IFacebookLoginResult> FacebookRequestFactory::CreateLoginRequest(std::vector<std::string> permissions) {
  return std::make_shared<FacebookLoginRequest>(std::move(permissions), facebookSdk, activityResumeHandler);
}

FacebookRequest<FacebookLogoutResult> FacebookRequestFactory::CreateLogoutRequest() {
  return std::make_shared<FacebookLogoutRequest>(facebookSdk);
}

FacebookRequest<DeletePermissionResult> FacebookRequestFactory::CreateDeletePermissionsRequest() {
  return std::make_shared<FacebookDeletePermissionsRequest>(facebookSdk, webRequestFactory);
}

FacebookRequest<FacebookGetAllResult> FacebookRequestFactory::CreateGetAllRequest() {
  return std::make_shared<FacebookGetAllRequest>(webRequestFactory);
}

FacebookRequest<FacebookGetUserResult> FacebookRequestFactory::CreateGetUserRequest() {
  return MakeGet<FacebookGetUserResult>(
      facebookSdk, webRequestFactory, FacebookConstants::GET_USER_URL, "&",
      [](const IResponseParser& parser, const std::optional<Hashtable>& body) { return parser.ParseUser(body); });
}

FacebookRequest<FacebookGetFriendsResult> FacebookRequestFactory::CreateGetFriendsRequest() {
  return MakeGet<FacebookGetFriendsResult>(
      facebookSdk, webRequestFactory, FacebookConstants::GET_USER_FRIENDS_URL, "&",
      [](const IResponseParser& parser, const std::optional<Hashtable>& body) { return parser.ParseUserList(body); });
}

FacebookRequest<FacebookGetPermissionsResult> FacebookRequestFactory::CreateGetPermissionsRequest() {
  return MakeGet<FacebookGetPermissionsResult>(facebookSdk, webRequestFactory, FacebookConstants::GET_PERMISSIONS_URL,
                                               "?",
                                               [](const IResponseParser& parser, const std::optional<Hashtable>& body) {
                                                 return parser.ParsePermissions(body);
                                               });
}

FacebookRequest<FacebookGetUserIdResult> FacebookRequestFactory::CreateGetUserIdRequest() {
  return std::make_shared<FacebookGetUserIdRequest>(facebookSdk);
}

FacebookRequest<ISendAppRequestResult> FacebookRequestFactory::CreateAppRequest(AppRequestPayload payload) {
  return std::make_shared<FacebookSendAppRequest>(activityResumeHandler, facebookSdk, std::move(payload),
                                                  std::make_shared<AppRequestPayloadSender>(facebookSdk));
}

FacebookRequest<IConsumeRequestResult> FacebookRequestFactory::CreateConsumeAppRequest(std::string requestId) {
  return std::make_shared<FacebookConsumeAppRequest>(webRequestFactory, facebookSdk, std::move(requestId));
}

FacebookRequest<IFetchRequestsResult> FacebookRequestFactory::CreateFetchAppRequest() {
  return std::make_shared<FacebookFetchAppRequest>(facebookSdk, webRequestFactory);
}

Routine FacebookStandaloneLogin::InitializeAndLogin(EnumeratorResult<InitializeAndLoginResult> result) {
  const auto self = shared_from_this();
  const auto initialized = std::make_shared<bool>(false);
  facebookSdk.Initialize([initialized] { *initialized = true; });
  while (!*initialized) co_yield kNextFrame;
  if (!facebookSdk.IsInitialized()) {
    result.Value().Error = "Facebook SDK could not be correctly initialized";
    co_return;
  }
  if (!facebookSdk.IsLoggedIn()) {
    co_yield ExecuteRequest(requestFactory.CreateLoginRequest({"public_profile", "email", "user_friends"}));
  }
  if (facebookSdk.IsLoggedIn()) {
    const auto userId = requestFactory.CreateGetUserIdRequest();
    co_yield ExecuteRequest(userId);
    result.Value().Error = userId->GetResponse()->Error();
    result.Value().UserId = userId->GetResponse()->Id.value_or("");
  }
  result.Value().IsLoggedIn = facebookSdk.IsLoggedIn();
}

bool IsSafeFacebookId(std::string_view id) {
  return !id.empty() && std::ranges::all_of(id, [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
  });
}

}  // namespace tobrin::social
