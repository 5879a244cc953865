/*
 * Declares how the rest of the game reads, creates, changes and synchronizes the player's profile.
 * Callers use IProfileAccess; behind it stand a synchronizer that decides what to do, a command
 * factory that packs each request, and ProfileCloud, which talks to the service. The two caches
 * are shared by reference among these classes, so a write by one is seen by the others. The
 * classes do not own what they refer to; the system struct returned by the builder does.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "accounts/profile/profile.h"
#include "base/event.h"
#include "base/routine.h"
#include "boot/composition/system_builder.h"
#include "cloud/api/profiles.h"
#include "cloud/request/cloud_request.h"
#include "cloud/sync/cloud_synchronizable.h"
#include "platform/analytics/analytics.h"

// Keeps the local and the cloud copy of the profile in step with the web service.
namespace tobrin::accounts {

using ProfileResultHolder = EnumeratorResult<std::shared_ptr<IProfile>>;

class IProfileAccess {
 public:
  virtual ~IProfileAccess() = default;
  virtual bool HasValidLocalProfile() const = 0;
  // The null profile when there is none.
  virtual std::shared_ptr<IProfile> GetLocalProfile() const = 0;
  // Leaves the local copy alone and makes the next synchronization fetch from the service again.
  virtual void ClearCachedCloudProfile() = 0;
  // Both copies.
  virtual void ClearCache() = 0;
  // On failure the result is the null profile, so check it with Profile::IsNull and not against
  // nullptr alone.
  virtual Routine EnsureProfileExists(ProfileResultHolder result) = 0;
  virtual Routine Synchronize(ProfileResultHolder result) = 0;
  // Creates the profile if there is no valid local one, otherwise updates it; the result tells
  // whether the service gave back a profile. It does not raise ProfileSynchronized.
  virtual Routine SetProfileInformation(std::optional<std::string> profileName, std::optional<Avatar> avatar,
                                        EnumeratorResult<bool> result) = 0;

  // At the end of every Synchronize, whatever came of it.
  Event<> ProfileSynchronized;
};

class IProfileCloud {
 public:
  virtual ~IProfileCloud() = default;
  // Each leaves the null profile in the result unless the service answered with a profile that has an id.
  virtual Routine GetProfile(ProfileResultHolder result) = 0;
  virtual Routine CreateProfile(std::optional<std::string> profileName, std::optional<Avatar> profileAvatar,
                                ProfileResultHolder result) = 0;
  virtual Routine UpdateProfile(std::optional<std::string> profileName, std::optional<Avatar> profileAvatar,
                                ProfileResultHolder result) = 0;
};

// One request to the service, made ready with its arguments but sent only through Execute. The
// object must outlive the routine that Execute returns, since that routine may read its members.
class IProfileCommand {
 public:
  virtual ~IProfileCommand() = default;
  virtual Routine Execute(ProfileResultHolder result) = 0;
};

class IProfileCommandFactory {
 public:
  virtual ~IProfileCommandFactory() = default;
  virtual std::shared_ptr<IProfileCommand> CreateGetProfileCommand() = 0;
  // The name and avatar are picked when the command is created, not when it runs.
  virtual std::shared_ptr<IProfileCommand> CreateDefaultProfileCreationCommand() = 0;
  virtual std::shared_ptr<IProfileCommand> CreateProfileCreationCommand(std::optional<std::string> profileName,
                                                                        std::optional<Avatar> profileAvatar) = 0;
  // A missing name or avatar is passed to the request as missing, not filled in from the cached
  // profile.
  virtual std::shared_ptr<IProfileCommand> CreateProfileUpdateCommand(std::optional<std::string> profileName,
                                                                      std::optional<Avatar> profileAvatar) = 0;
};

// Called only after the service has answered with the written profile and both caches hold it.
class IProfileAnalyticsReporter {
 public:
  virtual ~IProfileAnalyticsReporter() = default;
  virtual void ProfileCreated(const std::string& profileId, const Avatar& avatar) = 0;
  virtual void ProfileUpdated(const std::string& profileId, const Avatar& avatar) = 0;
};

// The module's shipped assets.
class IProfileSynchronizationAssetModelResources {
 public:
  virtual ~IProfileSynchronizationAssetModelResources() = default;
  // Throws InvalidCastError when "DefaultProfileData" is missing or is no default-profile factory.
  virtual std::shared_ptr<const IDefaultProfileFactory> GetDefaultProfileFactory() = 0;
};

class ProfileSynchronizationAssetModelResources final : public IProfileSynchronizationAssetModelResources {
 public:
  std::shared_ptr<const IDefaultProfileFactory> GetDefaultProfileFactory() override;
};

class IProfileSynchronizer : public cloud::CloudSynchronizable<std::shared_ptr<IProfile>> {
 public:
  virtual Routine SynchronizeAndApply(ProfileResultHolder result) = 0;
};

class ProfileCloud final : public IProfileCloud {
 public:
  ProfileCloud(cloud::IRequestFactory& requestFactory, IPublicDataProvider& publicDataProvider)
      : requestFactory(requestFactory), publicDataProvider(publicDataProvider) {}

  Routine GetProfile(ProfileResultHolder result) override;
  Routine CreateProfile(std::optional<std::string> profileName, std::optional<Avatar> profileAvatar,
                        ProfileResultHolder result) override;
  Routine UpdateProfile(std::optional<std::string> profileName, std::optional<Avatar> profileAvatar,
                        ProfileResultHolder result) override;

 private:
  template <class Request>
  Routine Run(Request request, ProfileResultHolder result);
  // Recreates the public table as a side effect, so GetCachedData may change with each creation or
  // update.
  cloud::CreateOrUpdateProfileParameters BuildParameters(std::optional<std::string> profileName,
                                                         std::optional<Avatar> profileAvatar);

  cloud::IRequestFactory& requestFactory;
  IPublicDataProvider& publicDataProvider;
};

class ProfileCommandFactory final : public IProfileCommandFactory {
 public:
  ProfileCommandFactory(IProfileCloud& profileCloud, IProfileCache& localCache, IProfileCache& cloudCache,
                        IProfileAnalyticsReporter& reporter, const IDefaultProfileFactory& defaultProfileFactory)
      : profileCloud(profileCloud),
        localCache(localCache),
        cloudCache(cloudCache),
        reporter(reporter),
        defaultProfileFactory(defaultProfileFactory) {}

  std::shared_ptr<IProfileCommand> CreateGetProfileCommand() override;
  std::shared_ptr<IProfileCommand> CreateDefaultProfileCreationCommand() override;
  std::shared_ptr<IProfileCommand> CreateProfileCreationCommand(std::optional<std::string> profileName,
                                                                std::optional<Avatar> profileAvatar) override;
  std::shared_ptr<IProfileCommand> CreateProfileUpdateCommand(std::optional<std::string> profileName,
                                                              std::optional<Avatar> profileAvatar) override;

 private:
  // The cloud, the caches and the reporter are handed on by reference to each write command, so
  // they must outlive the commands as well as the factory.
  IProfileCloud& profileCloud;
  IProfileCache& localCache;
  IProfileCache& cloudCache;
  IProfileAnalyticsReporter& reporter;
  const IDefaultProfileFactory& defaultProfileFactory;
};

class ProfileSynchronizer final : public IProfileSynchronizer {
 public:
  ProfileSynchronizer(IPublicDataProvider& publicDataProvider, IProfileCommandFactory& commandFactory,
                      IProfileCache& localCache, IProfileCache& cloudCache)
      : publicDataProvider(publicDataProvider),
        commandFactory(commandFactory),
        localCache(localCache),
        cloudCache(cloudCache) {}

  cloud::AuthenticationMode GetAuthenticationMode() const override { return cloud::AuthenticationMode::Device; }
  Routine Synchronize(EnumeratorResult<std::optional<std::shared_ptr<IProfile>>> result) override;
  void OnNewData(const std::shared_ptr<IProfile>& profileFromCloud) override;
  Routine SynchronizeAndApply(ProfileResultHolder result) override;

 private:
  // Does the work for both entry points. It may file a profile in the caches through a write
  // command, but leaves the refresh of the local public table to OnNewData.
  Routine SynchronizeSteps(ProfileResultHolder result);
  // Call only when the local cache holds a profile other than the null one, as this writes into
  // that object.
  void ApplyLatestPublicData();

  IPublicDataProvider& publicDataProvider;
  IProfileCommandFactory& commandFactory;
  IProfileCache& localCache;
  IProfileCache& cloudCache;
};

class ProfileAccess final : public IProfileAccess {
 public:
  ProfileAccess(IProfileSynchronizer& synchronizer, IProfileCommandFactory& commandFactory, IProfileCache& localCache,
                IProfileCache& cloudCache)
      : synchronizer(synchronizer), commandFactory(commandFactory), localCache(localCache), cloudCache(cloudCache) {}

  bool HasValidLocalProfile() const override { return localCache.HasValidProfile(); }
  std::shared_ptr<IProfile> GetLocalProfile() const override { return localCache.GetProfile(); }
  void ClearCachedCloudProfile() override { cloudCache.Clear(); }
  // Clearing the local cache also overwrites the stored profile, so the loss lasts beyond this
  // run.
  void ClearCache() override {
    localCache.Clear();
    cloudCache.Clear();
  }
  Routine EnsureProfileExists(ProfileResultHolder result) override;
  Routine Synchronize(ProfileResultHolder result) override;
  Routine SetProfileInformation(std::optional<std::string> profileName, std::optional<Avatar> avatar,
                                EnumeratorResult<bool> result) override;

 private:
  IProfileSynchronizer& synchronizer;
  IProfileCommandFactory& commandFactory;
  // These must be the same cache objects that the synchronizer and the commands use; with separate
  // ones, EnsureProfileExists would not see what a synchronization had filed.
  IProfileCache& localCache;
  IProfileCache& cloudCache;
};

struct ProfileSynchronizationSystem {
  std::shared_ptr<IPublicDataProvider> PublicDataProvider;
  std::shared_ptr<IProfileAccess> ProfileAccess;
  // Keeps alive the caches, commands, synchronizer and other objects that the access object
  // reaches by plain reference, so hold on to the struct for as long as ProfileAccess is in use.
  Owned parts;
};

struct ProfileSynchronizationSystemBuilder : ISystemBuilder {
  // Part of the storage key of the local profile, so changing it would leave profiles already
  // stored unread.
  static constexpr std::string_view DOMAIN = "ProfileSynchronization";
  // The request factory and the analytics are kept by reference inside the parts and must outlive
  // the returned system.
  static ProfileSynchronizationSystem Build(cloud::ICloudSynchronizer& cloudSynchronizer,
                                            cloud::IRequestFactory& requestFactory, IAnalytics& analytics);
};

}  // namespace tobrin::accounts
