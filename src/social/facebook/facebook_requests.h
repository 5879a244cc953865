#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "social/facebook/facebook_user.h"
#include "social/facebook/graph_requests.h"

// Everything that the game asks of the social network, as ready-to-run requests.
namespace tobrin::social {

struct PortraitResponseBody {
  static void Describe(TypeBuilder<PortraitResponseBody>& type);
  bool IsSilouette = false;
  std::string Url;
};

// The "data" of the network's answer about a friend's picture; none when it names no address.
std::optional<PortraitResponseBody> ParsePortraitData(const std::optional<Hashtable>& body);

class IResponseParser {
 public:
  virtual ~IResponseParser() = default;
  // The names whose status is "granted".
  virtual std::vector<std::string> ParsePermissions(const std::optional<Hashtable>& ht) const = 0;
  virtual std::optional<FacebookUser> ParseUser(const std::optional<Hashtable>& ht) const = 0;
  // The first page alone.
  virtual std::vector<FacebookUser> ParseUserList(const std::optional<Hashtable>& ht) const = 0;
};

class FacebookResponseParser final : public IResponseParser {
 public:
  std::vector<std::string> ParsePermissions(const std::optional<Hashtable>& ht) const override;
  std::optional<FacebookUser> ParseUser(const std::optional<Hashtable>& ht) const override;
  std::vector<FacebookUser> ParseUserList(const std::optional<Hashtable>& ht) const override;
};

struct FacebookGetUserResult final : FacebookResultBase {
  FacebookGetUserResult(std::optional<std::string> error, std::optional<FacebookUser> user)
      : FacebookResultBase(std::move(error)), User(std::move(user)) {}
  std::optional<FacebookUser> User;
};

struct FacebookGetFriendsResult final : FacebookResultBase {
  FacebookGetFriendsResult(std::optional<std::string> error, std::vector<FacebookUser> friends)
      : FacebookResultBase(std::move(error)), UserFriends(std::move(friends)) {}
  std::vector<FacebookUser> UserFriends;
};

struct FacebookGetPermissionsResult final : FacebookResultBase {
  FacebookGetPermissionsResult(std::optional<std::string> error, std::vector<std::string> permissions)
      : FacebookResultBase(std::move(error)), CachedPermissions(std::move(permissions)) {}
  std::vector<std::string> CachedPermissions;
};

struct FacebookGetAllResult final : FacebookResultBase {
  FacebookGetAllResult(std::optional<std::string> error, std::vector<std::string> permissions,
                       std::optional<FacebookUser> user, std::vector<FacebookUser> friends)
      : FacebookResultBase(std::move(error)),
        CachedPermissions(std::move(permissions)),
        User(std::move(user)),
        UserFriends(std::move(friends)) {}
  std::vector<std::string> CachedPermissions;
  std::optional<FacebookUser> User;
  std::vector<FacebookUser> UserFriends;
};

struct FacebookGetUserIdResult final : FacebookResultBase {
  FacebookGetUserIdResult(std::optional<std::string> error, std::optional<std::string> id)
      : FacebookResultBase(std::move(error)), Id(std::move(id)) {}
  std::optional<std::string> Id;
};

struct FacebookLoadPortraitDataResult final : FacebookResultBase {
  FacebookLoadPortraitDataResult(std::optional<std::string> error, std::optional<PortraitResponseBody> data)
      : FacebookResultBase(std::move(error)), Data(std::move(data)) {}
  std::optional<PortraitResponseBody> Data;
};

struct DeletePermissionResult final : FacebookResultBase {
  using FacebookResultBase::FacebookResultBase;
};

// What a request to friends carries.
struct AppRequestPayload {
  std::string Message;
  FacebookActionType ActionType = FacebookActionType::Send;
  std::optional<std::string> ObjectId;
  std::optional<std::vector<std::string>> Receivers;
  std::string Data;
  std::string Title;
  std::optional<std::vector<std::string>> Filters;
  std::optional<std::vector<std::string>> ExcludeIds;
  std::optional<int> MaxRecipients;
};

class ISendAppRequestResult : public IFacebookResult {
 public:
  virtual const std::optional<sdk::SocialAppRequestResult>& AppRequestResult() const = 0;
  virtual bool WasCancelled() const = 0;
};

class SendAppRequestResult final : public FacebookResultOf<ISendAppRequestResult> {
 public:
  SendAppRequestResult(std::optional<sdk::SocialAppRequestResult> appRequestResult, bool wasCancelled,
                       std::optional<std::string> error)
      : FacebookResultOf(std::move(error)), appRequestResult(std::move(appRequestResult)), wasCancelled(wasCancelled) {}
  const std::optional<sdk::SocialAppRequestResult>& AppRequestResult() const override { return appRequestResult; }
  bool WasCancelled() const override { return wasCancelled; }
  bool DidCompleteWithoutError() const override { return !wasCancelled && !HasError(); }

 private:
  std::optional<sdk::SocialAppRequestResult> appRequestResult;
  bool wasCancelled;
};

class IFetchRequestsResult : public IFacebookResult {
 public:
  virtual const std::optional<Hashtable>& RequestsAsJson() const = 0;
};

class FetchRequestsResult final : public FacebookResultOf<IFetchRequestsResult> {
 public:
  FetchRequestsResult(std::optional<Hashtable> requestsAsJson, std::optional<std::string> error)
      : FacebookResultOf(std::move(error)), requestsAsJson(std::move(requestsAsJson)) {}
  const std::optional<Hashtable>& RequestsAsJson() const override { return requestsAsJson; }

 private:
  std::optional<Hashtable> requestsAsJson;
};

class IConsumeRequestResult : public IFacebookResult {
 public:
  virtual bool IsRequestConsumed() const = 0;
};

class ConsumeRequestResult final : public FacebookResultOf<IConsumeRequestResult> {
 public:
  ConsumeRequestResult(bool isRequestConsumed, std::optional<std::string> error)
      : FacebookResultOf(std::move(error)), isRequestConsumed(isRequestConsumed) {}
  bool IsRequestConsumed() const override { return isRequestConsumed; }

 private:
  bool isRequestConsumed;
};

class IAppRequestPayloadSender {
 public:
  virtual ~IAppRequestPayloadSender() = default;
  // Opens the SDK's dialog in the form that the payload needs, and waits until it has closed.
  virtual Routine ExecuteAppRequestByPayload(AppRequestPayload appRequestPayload,
                                             EnumeratorResult<std::optional<sdk::SocialAppRequestResult>> result) = 0;
};

class AppRequestPayloadSender final : public Object, public IAppRequestPayloadSender {
 public:
  explicit AppRequestPayloadSender(IFacebookSDK& facebookSdk) : facebookSdk(facebookSdk) {}
  Routine ExecuteAppRequestByPayload(AppRequestPayload appRequestPayload,
                                     EnumeratorResult<std::optional<sdk::SocialAppRequestResult>> result) override;

 private:
  IFacebookSDK& facebookSdk;
};

template <class T>
using FacebookRequest = std::shared_ptr<IFacebookRequest<T>>;

class IFacebookRequestFactory {
 public:
  virtual ~IFacebookRequestFactory() = default;
  virtual FacebookRequest<FacebookLoadPortraitDataResult> CreateLoadPortraitRequest(std::string facebookID) = 0;
  virtual FacebookRequest<IFacebookLoginResult> CreateLoginRequest(std::vector<std::string> permissions) = 0;
  virtual FacebookRequest<FacebookLogoutResult> CreateLogoutRequest() = 0;
  virtual FacebookRequest<DeletePermissionResult> CreateDeletePermissionsRequest() = 0;
  virtual FacebookRequest<FacebookGetAllResult> CreateGetAllRequest() = 0;
  virtual FacebookRequest<FacebookGetUserResult> CreateGetUserRequest() = 0;
  virtual FacebookRequest<FacebookGetFriendsResult> CreateGetFriendsRequest() = 0;
  virtual FacebookRequest<FacebookGetPermissionsResult> CreateGetPermissionsRequest() = 0;
  virtual FacebookRequest<FacebookGetUserIdResult> CreateGetUserIdRequest() = 0;
  virtual FacebookRequest<ISendAppRequestResult> CreateAppRequest(AppRequestPayload payload) = 0;
  virtual FacebookRequest<IConsumeRequestResult> CreateConsumeAppRequest(std::string requestId) = 0;
  virtual FacebookRequest<IFetchRequestsResult> CreateFetchAppRequest() = 0;
};

class FacebookRequestFactory final : public IFacebookRequestFactory {
 public:
  FacebookRequestFactory(IFacebookWebRequestFactory& webRequestFactory, IFacebookSDK& facebookSdk,
                         IActivityResumeHandler& activityResumeHandler)
      : facebookSdk(facebookSdk), webRequestFactory(webRequestFactory), activityResumeHandler(activityResumeHandler) {}

  FacebookRequest<FacebookLoadPortraitDataResult> CreateLoadPortraitRequest(std::string facebookID) override;
  FacebookRequest<IFacebookLoginResult> CreateLoginRequest(std::vector<std::string> permissions) override;
  FacebookRequest<FacebookLogoutResult> CreateLogoutRequest() override;
  FacebookRequest<DeletePermissionResult> CreateDeletePermissionsRequest() override;
  FacebookRequest<FacebookGetAllResult> CreateGetAllRequest() override;
  FacebookRequest<FacebookGetUserResult> CreateGetUserRequest() override;
  FacebookRequest<FacebookGetFriendsResult> CreateGetFriendsRequest() override;
  FacebookRequest<FacebookGetPermissionsResult> CreateGetPermissionsRequest() override;
  FacebookRequest<FacebookGetUserIdResult> CreateGetUserIdRequest() override;
  FacebookRequest<ISendAppRequestResult> CreateAppRequest(AppRequestPayload payload) override;
  FacebookRequest<IConsumeRequestResult> CreateConsumeAppRequest(std::string requestId) override;
  FacebookRequest<IFetchRequestsResult> CreateFetchAppRequest() override;

 private:
  IFacebookSDK& facebookSdk;
  IFacebookWebRequestFactory& webRequestFactory;
  IActivityResumeHandler& activityResumeHandler;
};

struct InitializeAndLoginResult {
  std::optional<std::string> Error;
  bool IsLoggedIn = false;
  std::string UserId;
};

class IStandaloneLogin {
 public:
  virtual ~IStandaloneLogin() = default;
  virtual Routine InitializeAndLogin(EnumeratorResult<InitializeAndLoginResult> result) = 0;
};

// Starts the SDK, signs in with the read permissions when nobody is, and reads the user's id: all that a caller needs
// that holds the SDK and the request factory, and nothing else of the module.
class FacebookStandaloneLogin final : public Object, public IStandaloneLogin {
 public:
  FacebookStandaloneLogin(IFacebookSDK& facebookSdk, IFacebookRequestFactory& requestFactory)
      : facebookSdk(facebookSdk), requestFactory(requestFactory) {}
  Routine InitializeAndLogin(EnumeratorResult<InitializeAndLoginResult> result) override;

 private:
  IFacebookSDK& facebookSdk;
  IFacebookRequestFactory& requestFactory;
};

// Whether a social network id can stand in an address or a file name as it is: letters, digits, "_" and "-".
bool IsSafeFacebookId(std::string_view id);

}  // namespace tobrin::social
