/*
 * Keeps a local copy of the player's Facebook data, refreshes it from the network and presents it
 * as an external account. FacebookCacheUpdater sends the requests and passes successful answers to
 * PersistedStateHandler, which saves them and serves the reads. FacebookAccount turns that data
 * into cloud users and hands logins and logouts to controllers or commands. FacebookEventHandler
 * reacts to SDK events, and the cloud synchronisation triggers a full refresh once the SDK has
 * started. Build wires everything in an order that matters, because most objects hold references
 * to those made before them.
 */
#include "social/facebook_account/facebook_account.h"

#include <algorithm>

#include "base/text.h"
#include "engine/scene/time.h"
#include "platform/storage/local_storage_string.h"

namespace tobrin::social::FacebookSynchronization {
namespace {

// Copies the profile and takes the token separately, since FacebookUser is also used for friends,
// who are given an empty one.
cloud::ExternalUser ToExternalUser(const FacebookUser& user, std::string accessToken) {
  return {.DisplayName = user.Name,
          .FirstName = user.FirstName,
          .LastName = user.LastName,
          .Id = user.Id,
          .Email = user.Email,
          .AccessToken = std::move(accessToken),
          .AccountType = std::string(FacebookAccount::AccountTypeName)};
}

}  // namespace

// The quoted names are the stored form and differ from the members. A member can be renamed
// freely, but with a renamed key the records already saved would no longer fill it.
void PersistedState::Describe(TypeBuilder<PersistedState>& type) {
  type.Json("cachedMe", &PersistedState::UserMe)
      .Json("cachedFriends", &PersistedState::UserFriends)
      .Json("cachedPermissions", &PersistedState::Permissions);
}

// Loads through this->storage because the parameter of the same name has already been moved from.
// This relies on storage being declared before state in the class.
PersistedStateHandler::PersistedStateHandler(std::shared_ptr<platform::ILocalStorageObject<PersistedState>> storage,
                                             IFacebookSDK& facebookSdk)
    : storage(std::move(storage)), state(this->storage->Load()), facebookSdk(facebookSdk) {
  // The getters dereference both lists without checking, so they must hold a value from here on.
  // UserMe is left alone, because there none has a meaning: no known user.
  if (!state.Permissions) state.Permissions.emplace();
  if (!state.UserFriends) state.UserFriends.emplace();
}

// An answer without a user keeps the known one; only ClearCache forgets it.
void PersistedStateHandler::SetCachedUser(std::optional<FacebookUser> user) {
  if (!user) return;
  state.UserMe = std::move(user);
  storage->Save(state);
}

// None and an empty list differ. With three friends cached, none keeps the three, while an empty
// list replaces them and is saved.
void PersistedStateHandler::SetCachedFriends(std::optional<std::vector<FacebookUser>> friends) {
  if (!friends) return;
  state.UserFriends = std::move(friends);
  storage->Save(state);
}

// Turning none away also keeps the list filled, which the unchecked getters depend on.
void PersistedStateHandler::SetCachedPermissions(std::optional<std::vector<std::string>> permissions) {
  if (!permissions) return;
  state.Permissions = std::move(permissions);
  storage->Save(state);
}

// Written at once: a name, an address and friends that were let go of must not come back after a restart.
void PersistedStateHandler::ClearCache() {
  // Emptied with clear and not reset: the optionals must keep holding a list for the getters. The
  // user below is reset instead, which makes HasValidFacebookUser false.
  state.Permissions->clear();
  state.UserFriends->clear();
  state.UserMe.reset();
  storage->Save(state);
}

// Answers from the cached permissions without asking the network. The whole name must match, in
// upper or lower case: "User_Friends" counts, "user_friends_list" does not.
bool PersistedStateHandler::HasFriendListPermissions() const {
  return std::ranges::any_of(*state.Permissions,
                             [](const std::string& permission) { return ToLower(permission) == "user_friends"; });
}

Routine FacebookCacheUpdater::UpdateAll(EnumeratorResult<bool> result) {
  // Leaves before the result is set, so the caller's copy keeps its initial value.
  if (!facebookSdk.IsSessionValid()) co_return;
  const auto request = requestFactory.CreateGetAllRequest();
  // The response is fetched only after this wait. The request is held in a local, which keeps it
  // alive in the coroutine's frame meanwhile.
  co_yield request->Execute();
  const auto response = request->GetResponse();
  result.Set(response->DidCompleteWithoutError());
  if (!response->DidCompleteWithoutError()) co_return;
  // Each setter skips a part the answer lacks and otherwise saves the whole record, so a complete
  // answer is written three times.
  facebookCache.SetCachedUser(response->User);
  facebookCache.SetCachedFriends(response->UserFriends);
  facebookCache.SetCachedPermissions(response->CachedPermissions);
}

Routine FacebookCacheUpdater::UpdateCachedFriends(EnumeratorResult<bool> result) {
  if (!facebookSdk.IsSessionValid()) co_return;
  const auto request = requestFactory.CreateGetFriendsRequest();
  co_yield request->Execute();
  const auto response = request->GetResponse();
  result.Set(response->DidCompleteWithoutError());
  if (response->DidCompleteWithoutError()) facebookCache.SetCachedFriends(response->UserFriends);
}

Routine FacebookCacheUpdater::UpdateCachedPermissions(EnumeratorResult<bool> result) {
  if (!facebookSdk.IsSessionValid()) co_return;
  const auto request = requestFactory.CreateGetPermissionsRequest();
  co_yield request->Execute();
  const auto response = request->GetResponse();
  result.Set(response->DidCompleteWithoutError());
  if (response->DidCompleteWithoutError()) facebookCache.SetCachedPermissions(response->CachedPermissions);
}

Routine FacebookCacheUpdater::DeletePermissions(EnumeratorResult<std::shared_ptr<IFacebookResult>> result) {
  if (!facebookSdk.IsSessionValid()) co_return;
  const auto request = requestFactory.CreateDeletePermissionsRequest();
  co_yield request->Execute();
  const auto response = request->GetResponse();
  // Only a success clears the cache, since after a failure the permissions may still stand. The
  // response is delivered either way, so the caller can read the error.
  if (response->DidCompleteWithoutError()) ClearCache();
  result.Set(response);
}

InitializationWatch::InitializationWatch(IFacebookSDK& facebookSdk) : started(Time::RealtimeSinceStartup()) {
  // The callback holds its own share of the flag and not this, so an answer that comes after the
  // watch is gone still has somewhere to write. The flag and the start time are both set up before
  // the SDK is called, which also covers an immediate answer.
  facebookSdk.Initialize([ended = ended] { *ended = true; });
}

// Started at 12 s with no answer, this is false at 41 s (29 waited) and true from 42 s (30
// waited). An answer makes it true at once.
bool InitializationWatch::HasEnded() const { return *ended || Time::RealtimeSinceStartup() - started >= kLongestWait; }

// An SDK that never starts holds up no cloud run: the refresh is skipped once the wait has ended without it.
Routine FacebookCloudSynchronizable::Synchronize(EnumeratorResult<Any>) {
  // The coroutine itself holds only a bare this; the shared pointer keeps the object alive across
  // the frames it waits.
  const auto self = shared_from_this();
  while (!initialization.HasEnded() && !facebookCache.IsInitialized()) co_yield kNextFrame;
  // The loop also ends when the start failed or took too long, so the SDK is asked once more
  // before it is used.
  if (!facebookCache.IsInitialized()) co_return;
  co_yield facebookCacheUpdater.UpdateAll(EnumeratorResult<bool>());
}

FacebookAccount::FacebookAccount(IFacebookCache& facebookCache, IFacebookSDK& facebookSdk,
                                 IControllersFactory& controllersFactory, ICommandFactory& commandFactory,
                                 IFacebookEvents& facebookEvents, const InitializationWatch& initialization)
    : facebookCache(facebookCache),
      facebookSdk(facebookSdk),
      controllersFactory(controllersFactory),
      commandFactory(commandFactory),
      initialization(initialization) {
  // FacebookEventHandler listens to the same event and signs the SDK out; this only passes the
  // news on to the account's own listeners.
  facebookEvents.OnLogout.Add(this, [this] { AccountLoggedOut.Raise(); });
}

// Holds a value even when no user is cached: an empty profile with the SDK's current token.
// HasValidUser is what tells the two apart.
std::optional<cloud::ExternalUser> FacebookAccount::GetUser() const {
  return ToExternalUser(facebookCache.GetFacebookUser(), facebookSdk.GetAccessToken());
}

std::vector<cloud::ExternalUser> FacebookAccount::GetFriendsUsers() const {
  std::vector<cloud::ExternalUser> friends;
  // Friends get no token, because the one the SDK holds belongs to the signed-in player.
  for (const FacebookUser& user : facebookCache.GetFriendsFacebookUsers()) friends.push_back(ToExternalUser(user, ""));
  return friends;
}

Routine FacebookAccount::DoLogin(EnumeratorResult<bool> result) {
  const ConnectionResult connection;
  // The controller is a temporary, but it lives until the whole expression ends and therefore
  // through the wait.
  co_yield controllersFactory.CreateLoginController()->Login(connection);
  result.Set(connection.Value() && connection.Value()->IsLoggedIn());
}

Routine FacebookAccount::DoLogout(cloud::ExternalLogoutOptions logoutOptions, EnumeratorResult<bool> result) {
  const ConnectionResult connection;
  co_yield controllersFactory.CreateLogoutController(logoutOptions)->Logout(connection);
  // A missing result counts as a failed logout. Testing only for not being logged in would need a
  // result to look into, hence the null check first.
  result.Set(connection.Value() && !connection.Value()->IsLoggedIn());
}

Routine FacebookAccount::DoSilentLogout(cloud::ExternalLogoutOptions logoutOptions, EnumeratorResult<bool> result) {
  const ConnectionResult connection;
  // Runs the bare command and passes by the controller that DoLogout uses.
  co_yield commandFactory.CreateFacebookLogoutCommand(logoutOptions)->Run(connection);
  result.Set(connection.Value() && !connection.Value()->IsLoggedIn());
}

void FacebookEventHandler::SubscribeToEvents(IFacebookEvents& facebookEvents) {
  facebookEvents.OnLogout.Add(this, [this] {
    // Lowered before the logout starts, so a later event about a missing permission is not turned
    // away because of an earlier refresh.
    updatingPermissions = false;
    fiber.Start(LogOut());
  });
  // A refresh that is itself told of a missing permission does not start another, so a network that keeps saying so
  // cannot keep the game asking.
  facebookEvents.OnUpdateCachedPermissions.Add(this, [this] {
    if (updatingPermissions) return;
    fiber.Start(UpdatePermissions());
  });
}

Routine FacebookEventHandler::LogOut() { co_yield requestFactory.CreateLogoutRequest()->Execute(); }

Routine FacebookEventHandler::UpdatePermissions() {
  // Raised inside the routine, before the request goes out, so an event that the request itself
  // causes already finds it set.
  updatingPermissions = true;
  // The cleanup is handed over before the wait, and its shared pointer keeps the handler alive
  // until it has run. The cast is needed because shared_from_this comes from the base class.
  co_yield Fiber::OnExit{[self = std::static_pointer_cast<FacebookEventHandler>(shared_from_this())] {
    self->updatingPermissions = false;
  }};
  co_yield facebookCache.UpdateCachedPermissions(EnumeratorResult<bool>());
}

void FacebookExternalAnalyticsListener::Track(std::string_view eventName, const Any& value) {
  // Lets through one pair alone: "user_registered" with the string "facebook". A value of "email"
  // or "Facebook" is dropped, and so is one that is not a string, since TryAs then yields nothing
  // equal to it.
  if (eventName != "user_registered" || value.TryAs<std::string>() != "facebook") return;
  facebookSdk.LogAppEvent("fb_mobile_complete_registration", std::nullopt,
                          Hashtable{{"fb_registration_method", "Facebook"}});
}

}  // namespace tobrin::social::FacebookSynchronization

namespace tobrin::social {

// Builds from the bottom up: storage, cache, updater, commands, controllers, then the account.
// Moving a step up would leave it without the objects it refers to.
FacebookSynchronizationSystem FacebookSynchronizationSystemBuilder::Build(
    IFacebookSDK& facebookSdk, IFacebookRequestFactory& requestFactory, IFacebookEvents& facebookEvents,
    views::ISpinnerViewController& spinner, views::IBasicDialogViewController& dialogs,
    cloud::IExternalAccountRegistry& externalAccountRegistry, cloud::ICloudSynchronizer& cloudSynchronizer,
    boot::IConstantsProvider& constants, analytics::IExternalAnalytics& externalAnalytics) {
  using namespace FacebookSynchronization;
  externalAnalytics.RegisterListener(std::make_shared<FacebookExternalAnalyticsListener>(facebookSdk));
  auto storage = std::make_shared<platform::LocalStorageJSONObject<PersistedState>>(
      platform::PlayerPrefsSignedString(std::string(DOMAIN), std::string(PERSISTED_STATE_KEY)));
  // Loads the saved record at once, so the last known user and friends can be read before the SDK
  // has started. The updater sees this object as the writable store, the others as IFacebookCache.
  auto cache = std::make_shared<PersistedStateHandler>(std::move(storage), facebookSdk);
  auto updater = std::make_shared<FacebookCacheUpdater>(*cache, facebookSdk, requestFactory);
  auto events = std::make_shared<FacebookSynchronizerEvents>();
  auto commands = std::make_shared<CommandFactory>(requestFactory, *updater, *events);
  const std::string productName = constants.GetConstantValue("FACEBOOK_APP_DISPLAY_NAME");
  auto errors = std::make_shared<ConnectionErrorController>(
      productName, dialogs, std::make_shared<ConnectionErrorHandlerFactory>(std::make_shared<TargetPlatformInfo>()),
      std::make_shared<InternetConnectionStatus>());
  auto controllers =
      std::make_shared<ControllersFactory>(requestFactory, *cache, *updater, *commands, spinner, dialogs, *errors);
  auto handler = std::make_shared<FacebookEventHandler>(requestFactory, *updater);
  // Subscribed before the watch below starts the SDK, so events raised during the start already
  // find the handler listening.
  handler->SubscribeToEvents(facebookEvents);
  auto initialization = std::make_shared<InitializationWatch>(facebookSdk);
  auto synchronizable =
      std::make_shared<FacebookCloudSynchronizable>(*cache, *updater, cloudSynchronizer, *initialization);
  // A separate step after make_shared, because shared_from_this does not work inside a
  // constructor.
  synchronizable->Register();
  auto account =
      std::make_shared<FacebookAccount>(*cache, facebookSdk, *controllers, *commands, facebookEvents, *initialization);
  externalAccountRegistry.RegisterExternalAccount(account);
  // Whatever is held elsewhere only by reference is returned here to be kept alive. The
  // synchronizable is not among it: it was handed to the synchroniser, yet it refers to the cache,
  // the updater and the watch, so the system must be kept while synchronisations can run.
  return {controllers, events, cache, updater, {commands, errors, handler, initialization, account}};
}

}  // namespace tobrin::social
