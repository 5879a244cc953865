/*
 * Declares the stored record and the classes that fill it, read it and offer it to the cloud layer
 * as an account. PersistedStateHandler holds the single copy in memory and presents it through two
 * interfaces, one for writing and one for reading. The updater writes through the first after a
 * successful request, while the account and the synchronizable read through the second.
 * InitializationWatch is shared by those two, so that both give up on a silent SDK at the same
 * moment. Most classes here hold references, and FacebookSynchronizationSystem is what keeps their
 * targets alive.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/attribution/external_analytics.h"
#include "boot/composition/constants_provider.h"
#include "boot/composition/system_builder.h"
#include "boot/fibers/fiber.h"
#include "cloud/external/external_account.h"
#include "cloud/sync/cloud_synchronizable.h"
#include "platform/storage/local_storage_object.h"
#include "social/facebook/facebook_cache.h"
#include "social/facebook/facebook_requests.h"
#include "social/facebook_account/controllers.h"
#include "views/wiring/ui_systems.h"

// The social network as one of the game's sign-in accounts, with what it keeps of the player: the user, the friends
// and the permissions granted, which the Graph API fills after a login and at each cloud synchronisation.
namespace tobrin::social::FacebookSynchronization {

// In "FacebookSyncronization" + "PersistedStateKey".
struct PersistedState {
  static void Describe(TypeBuilder<PersistedState>& type);
  // None means that no user is known; HasValidFacebookUser reports exactly this.
  std::optional<FacebookUser> UserMe;
  // May be none only between loading and the end of the handler's constructor, which puts an empty
  // list in its place. The same goes for Permissions.
  std::optional<std::vector<FacebookUser>> UserFriends;
  std::optional<std::vector<std::string>> Permissions;
};

// The writing side of the record, given to the updater alone; the account and the controllers get
// the reading side, IFacebookCache.
class IPersistedStateHandler {
 public:
  virtual ~IPersistedStateHandler() = default;
  // Each setter ignores none, and otherwise writes the whole record.
  virtual void SetCachedUser(std::optional<FacebookUser> user) = 0;
  // Returns a copy, and an empty profile when no user is cached.
  virtual FacebookUser GetUser() const = 0;
  virtual void SetCachedFriends(std::optional<std::vector<FacebookUser>> friends) = 0;
  // Refers to the live list, which a later setter or ClearCache changes. Copy it before waiting on
  // anything if the old content is still needed.
  virtual const std::vector<FacebookUser>& GetUserFriends() const = 0;
  virtual void SetCachedPermissions(std::optional<std::vector<std::string>> permissions) = 0;
  virtual const std::vector<std::string>& GetUserPermissions() const = 0;
  // Forgets the user, the friends and the permissions, and writes that.
  virtual void ClearCache() = 0;
};

// One object behind both interfaces, so a write through IPersistedStateHandler is seen at once by
// readers of IFacebookCache. Both sets of getters return the same data.
class PersistedStateHandler final : public IPersistedStateHandler, public IFacebookCache {
 public:
  PersistedStateHandler(std::shared_ptr<platform::ILocalStorageObject<PersistedState>> storage,
                        IFacebookSDK& facebookSdk);

  void SetCachedUser(std::optional<FacebookUser> user) override;
  FacebookUser GetUser() const override { return GetFacebookUser(); }
  void SetCachedFriends(std::optional<std::vector<FacebookUser>> friends) override;
  const std::vector<FacebookUser>& GetUserFriends() const override { return *state.UserFriends; }
  void SetCachedPermissions(std::optional<std::vector<std::string>> permissions) override;
  const std::vector<std::string>& GetUserPermissions() const override { return *state.Permissions; }
  void ClearCache() override;

  bool HasFriendListPermissions() const override;
  // Asked of the SDK each time and not taken from the record. A cached user can therefore be
  // present while the session is invalid, for instance right after a restart.
  bool IsSessionValid() const override { return facebookSdk.IsSessionValid(); }
  bool IsInitialized() const override { return facebookSdk.IsInitialized(); }
  bool HasValidFacebookUser() const override { return state.UserMe.has_value(); }
  // Never fails for want of a user, so check HasValidFacebookUser where an empty profile would do
  // harm.
  FacebookUser GetFacebookUser() const override { return state.UserMe.value_or(FacebookUser{}); }
  const std::vector<FacebookUser>& GetFriendsFacebookUsers() const override { return *state.UserFriends; }
  const std::vector<std::string>& GetPermissions() const override { return *state.Permissions; }

 private:
  // Declared before state, which is loaded through it while the object is being constructed.
  std::shared_ptr<platform::ILocalStorageObject<PersistedState>> storage;
  // What the getters read; storage is read once, at construction. After that both lists must hold
  // a value, so empty them but never reset them.
  PersistedState state;
  IFacebookSDK& facebookSdk;
};

// The refreshes share one pattern: check the session, run the request, report the outcome, and
// write only on success. A failed refresh thus leaves the last good data in place.
class FacebookCacheUpdater final : public Object, public IFacebookCacheUpdater {
 public:
  FacebookCacheUpdater(IPersistedStateHandler& facebookCache, IFacebookSDK& facebookSdk,
                       IFacebookRequestFactory& requestFactory)
      : facebookCache(facebookCache), facebookSdk(facebookSdk), requestFactory(requestFactory) {}

  Routine UpdateAll(EnumeratorResult<bool> result) override;
  Routine UpdateCachedFriends(EnumeratorResult<bool> result) override;
  Routine UpdateCachedPermissions(EnumeratorResult<bool> result) override;
  Routine DeletePermissions(EnumeratorResult<std::shared_ptr<IFacebookResult>> result) override;
  // Goes straight to the store, so it also works after the session has ended.
  void ClearCache() override { facebookCache.ClearCache(); }

 private:
  IPersistedStateHandler& facebookCache;
  IFacebookSDK& facebookSdk;
  IFacebookRequestFactory& requestFactory;
};

// Whether the SDK has finished starting, well or not. One that never answers counts as finished after a while, so
// that nothing waits on it for ever.
class InitializationWatch final : public Object {
 public:
  static constexpr double kLongestWait = 30;  // seconds

  explicit InitializationWatch(IFacebookSDK& facebookSdk);
  // Once true it stays true, but it does not say that the SDK works. Code that is about to use the
  // SDK has to ask IsInitialized as well.
  bool HasEnded() const;

 private:
  // Shared with the callback given to the SDK, which may answer after this object is gone.
  std::shared_ptr<bool> ended = std::make_shared<bool>(false);
  // Reading of the clock taken at construction, in seconds; the longest wait counts from here.
  double started;
};

// Refreshes the cache at every cloud synchronisation while a user is signed in.
class FacebookCloudSynchronizable final : public cloud::ICloudSynchronizable,
                                          public std::enable_shared_from_this<FacebookCloudSynchronizable> {
 public:
  FacebookCloudSynchronizable(IFacebookCache& facebookCache, IFacebookCacheUpdater& facebookCacheUpdater,
                              cloud::ICloudSynchronizer& cloudSynchronizer, const InitializationWatch& initialization)
      : facebookCacheUpdater(facebookCacheUpdater),
        facebookCache(facebookCache),
        cloudSynchronizer(cloudSynchronizer),
        initialization(initialization) {}

  // Call it once the object is owned by a shared_ptr, which shared_from_this requires. The
  // synchroniser receives that shared pointer and not a bare one.
  void Register() { cloudSynchronizer.RegisterCloudSynchronizable(shared_from_this(), 0); }
  cloud::AuthenticationMode GetAuthenticationMode() const override { return cloud::AuthenticationMode::User; }
  cloud::SynchronizationFrequency GetSynchronizationFrequency() const override {
    return cloud::SynchronizationFrequency::Resume;
  }
  // Never delivers anything: the cache is written as the answers come.
  Routine Synchronize(EnumeratorResult<Any> result) override;
  // Empty because Synchronize sets no result, which leaves no data to apply here.
  void OnNewData(const Any&) override {}

 private:
  IFacebookCacheUpdater& facebookCacheUpdater;
  IFacebookCache& facebookCache;
  cloud::ICloudSynchronizer& cloudSynchronizer;
  const InitializationWatch& initialization;
};

// Joins the listening and the raising half. The commands are given only the raising half, and the
// rest of the game gets the other through FacebookSynchronizationSystem.
class FacebookSynchronizerEvents final : public IFacebookSynchronizerEvents, public IFacebookSynchronizerEventInvoker {
 public:
  void InvokeLoggedIn() override { LoggedIn.Raise(); }
  void InvokeLoggedOut() override { LoggedOut.Raise(); }
};

// Answers questions from the cache and the SDK, and passes the actions on: DoLogin and DoLogout to
// a controller, DoSilentLogout directly to a command. Each action reports false when no outcome
// came back.
class FacebookAccount final : public Object, public cloud::IExternalAccount {
 public:
  // Also written into the users this account returns, so both places name the account type alike.
  static constexpr std::string_view AccountTypeName = "facebook";

  FacebookAccount(IFacebookCache& facebookCache, IFacebookSDK& facebookSdk, IControllersFactory& controllersFactory,
                  ICommandFactory& commandFactory, IFacebookEvents& facebookEvents,
                  const InitializationWatch& initialization);

  std::string AccountType() const override { return std::string(AccountTypeName); }
  bool IsAccountSupportedOnPlatform() const override { return true; }
  // Says that a profile is cached, not that the player is signed in now; IsSessionValid answers
  // that.
  bool HasValidUser() const override { return facebookCache.HasValidFacebookUser(); }
  // True after a failed or overlong start too. Whoever waits for it is let through after 30
  // seconds at the latest, even if the SDK never answers.
  bool IsInitialized() const override { return initialization.HasEnded(); }
  bool IsSessionValid() const override { return facebookCache.IsSessionValid(); }
  std::optional<cloud::ExternalUser> GetUser() const override;
  std::vector<cloud::ExternalUser> GetFriendsUsers() const override;

  Routine DoLogin(EnumeratorResult<bool> result) override;
  Routine DoLogout(cloud::ExternalLogoutOptions logoutOptions, EnumeratorResult<bool> result) override;
  Routine DoSilentLogout(cloud::ExternalLogoutOptions logoutOptions, EnumeratorResult<bool> result) override;

 private:
  IFacebookCache& facebookCache;
  IFacebookSDK& facebookSdk;
  IControllersFactory& controllersFactory;
  ICommandFactory& commandFactory;
  const InitializationWatch& initialization;
};

// An invalid token signs the SDK out; a missing permission refreshes the cached ones. One at a time.
class FacebookEventHandler final : public Object {
 public:
  FacebookEventHandler(IFacebookRequestFactory& requestFactory, IFacebookCacheUpdater& facebookCache)
      : requestFactory(requestFactory), facebookCache(facebookCache) {}
  // Call it once per event source: it adds listeners each time and removes none.
  void SubscribeToEvents(IFacebookEvents& facebookEvents);

 private:
  Routine LogOut();
  Routine UpdatePermissions();

  IFacebookRequestFactory& requestFactory;
  IFacebookCacheUpdater& facebookCache;
  // Shared by the logout and the permission refresh, so neither has a fiber of its own.
  Fiber fiber;
  // True while a permission refresh runs; events about missing permissions are ignored for that
  // long.
  bool updatingPermissions = false;
};

// Translates one event of the game's own analytics, a registration through Facebook, into the
// SDK's event and ignores the others.
class FacebookExternalAnalyticsListener final : public analytics::IExternalAnalyticsListener {
 public:
  explicit FacebookExternalAnalyticsListener(IFacebookSDK& facebookSdk) : facebookSdk(facebookSdk) {}
  void Track(std::string_view eventName, const Any& value) override;

 private:
  IFacebookSDK& facebookSdk;
};

}  // namespace tobrin::social::FacebookSynchronization

namespace tobrin::social {

// Keep this for as long as the account is in use: the parts refer to one another by plain
// reference and do not keep each other alive.
struct FacebookSynchronizationSystem {
  std::shared_ptr<FacebookSynchronization::IControllersFactory> controllersFactory;
  std::shared_ptr<IFacebookSynchronizerEvents> facebookSynchronizerEvents;
  std::shared_ptr<IFacebookCache> facebookCache;
  std::shared_ptr<FacebookSynchronization::IFacebookCacheUpdater> facebookCacheUpdater;
  // Objects nobody asks for by name but others refer to. Declared last and so released first,
  // before the cache and the updater that the account and the event handler use.
  Owned parts;
};

struct FacebookSynchronizationSystemBuilder : ISystemBuilder {
  // Part of the storage key, spelling included: with a changed letter the record already saved
  // would not be found.
  static constexpr std::string_view DOMAIN = "FacebookSyncronization";
  static constexpr std::string_view PERSISTED_STATE_KEY = "PersistedStateKey";

  // The arguments are kept by reference in what is built, so they have to outlive the returned
  // system. The call also has effects of its own: it starts the SDK and registers the account, the
  // synchronizable and the analytics listener.
  static FacebookSynchronizationSystem Build(IFacebookSDK& facebookSdk, IFacebookRequestFactory& requestFactory,
                                             IFacebookEvents& facebookEvents, views::ISpinnerViewController& spinner,
                                             views::IBasicDialogViewController& dialogs,
                                             cloud::IExternalAccountRegistry& externalAccountRegistry,
                                             cloud::ICloudSynchronizer& cloudSynchronizer,
                                             boot::IConstantsProvider& constants,
                                             analytics::IExternalAnalytics& externalAnalytics);
};

}  // namespace tobrin::social
