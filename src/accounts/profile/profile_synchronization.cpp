/*
 * Reconciles the profile held by the web service with the copy on the device. ProfileSynchronizer
 * gets commands from the factory and runs them; the commands call ProfileCloud, which sends the
 * request and turns the answer into a Profile. A successful creation or update puts the same
 * profile object in both caches and is reported to analytics. Result holders are passed by value
 * but share their value, so a caller reads what a routine set once its co_yield resumes. The
 * public table must be recreated before its cached copy is read.
 */
#include "accounts/profile/profile_synchronization.h"

#include "core/collections/hashtable_difference.h"
#include "engine/assets/resources.h"
#include "platform/assets/asset_models.h"
#include "platform/storage/local_storage_string.h"

namespace tobrin::accounts {
namespace {

// The reporter fills these fields by position and both are strings, so reordering them would
// compile and still swap the id and the avatar type in the logged events.
struct ProfileEventBase {
  static void Describe(TypeBuilder<ProfileEventBase>& type) {
    type.Field("ProfileId", &ProfileEventBase::ProfileId)
        .Field("ProfileAvatarType", &ProfileEventBase::ProfileAvatarType);
  }
  RequiredParam<std::string> ProfileId;          // The ID of the profile.
  RequiredParam<std::string> ProfileAvatarType;  // "game" for one of the game's avatars, "facebook" for the portrait
};

// A player creates a profile.
struct ProfileCreatedEvent : ProfileEventBase {
  static void Describe(TypeBuilder<ProfileCreatedEvent>& type) {
    type.Base<ProfileEventBase>().Mark(EventAttribute{"profileCreated"});
  }
};

// A player edits a profile.
struct ProfileEditedEvent : ProfileEventBase {
  static void Describe(TypeBuilder<ProfileEditedEvent>& type) {
    type.Base<ProfileEventBase>().Mark(EventAttribute{"profileEdited"});
  }
};

class AnalyticsReporter final : public IProfileAnalyticsReporter {
 public:
  explicit AnalyticsReporter(IAnalytics& analytics) : analytics(analytics) {}
  void ProfileCreated(const std::string& profileId, const Avatar& avatar) override {
    analytics.LogEvent(ProfileCreatedEvent{{profileId, avatar.Type.value_or("")}});
  }
  void ProfileUpdated(const std::string& profileId, const Avatar& avatar) override {
    analytics.LogEvent(ProfileEditedEvent{{profileId, avatar.Type.value_or("")}});
  }

 private:
  IAnalytics& analytics;
};

class GetProfileCommand final : public IProfileCommand {
 public:
  explicit GetProfileCommand(IProfileCloud& cloud) : cloud(cloud) {}
  Routine Execute(ProfileResultHolder result) override { return cloud.GetProfile(result); }

 private:
  IProfileCloud& cloud;
};

// A creation or an update, which files a success in both copies and reports it.
class ProfileWriteCommand final : public IProfileCommand {
 public:
  enum class Kind { Create, Update };

  ProfileWriteCommand(Kind kind, std::optional<std::string> name, std::optional<Avatar> avatar, IProfileCloud& cloud,
                      IProfileCache& localCache, IProfileCache& cloudCache, IProfileAnalyticsReporter& reporter)
      : kind(kind),
        name(std::move(name)),
        avatar(std::move(avatar)),
        cloud(cloud),
        localCache(localCache),
        cloudCache(cloudCache),
        reporter(reporter) {}

  Routine Execute(ProfileResultHolder result) override {
    co_yield (kind == Kind::Create ? cloud.CreateProfile(name, avatar, result)
                                   : cloud.UpdateProfile(name, avatar, result));
    const std::shared_ptr<IProfile> profile = result.Value();
    // A failed write ends here, so the caches keep the profile they had and nothing is reported.
    if (Profile::IsNull(profile)) co_return;
    // Both caches get the same object, not two copies, so a later change through GetProfileData
    // shows in each of them.
    localCache.SetProfile(profile);
    cloudCache.SetProfile(profile);
    if (kind == Kind::Create) {
      reporter.ProfileCreated(profile->Id(), profile->GetAvatar());
    } else {
      reporter.ProfileUpdated(profile->Id(), profile->GetAvatar());
    }
  }

 private:
  Kind kind;
  std::optional<std::string> name;
  std::optional<Avatar> avatar;
  IProfileCloud& cloud;
  IProfileCache& localCache;
  IProfileCache& cloudCache;
  IProfileAnalyticsReporter& reporter;
};

// The command lives as long as its routine.
Routine Run(std::shared_ptr<IProfileCommand> command, ProfileResultHolder result) { co_yield command->Execute(result); }

}  // namespace

cloud::CreateOrUpdateProfileParameters ProfileCloud::BuildParameters(std::optional<std::string> profileName,
                                                                     std::optional<Avatar> profileAvatar) {
  // GetCachedData below returns whatever the last RecreateData made, so without this call the
  // request would carry an old table or, on the first run, an empty one.
  publicDataProvider.RecreateData();
  std::optional<cloud::AvatarDTO> avatar;
  if (profileAvatar) {
    avatar =
        cloud::AvatarDTO{.Type = profileAvatar->Type, .Value = profileAvatar->Id, .Features = profileAvatar->Features};
  }
  return {.UserName = std::move(profileName), .Avatar = avatar, .PublicData = publicDataProvider.GetCachedData()};
}

// The request is taken by value so that it lives in the coroutine's own frame; the callers pass a
// temporary that is gone before the routine ends.
template <class Request>
Routine ProfileCloud::Run(Request request, ProfileResultHolder result) {
  // Set first, so that every early exit below leaves the null profile and not a value from an
  // earlier use of the holder.
  result.Set(Profile::Null());
  co_yield request.Execute();
  const auto response = request.GetResponse();
  if (!response.WasSuccessful() || !response.GetResult()) co_return;
  const std::optional<cloud::ProfileDTO>& profile = response.GetResult()->Profile;
  if (!profile || profile->Id.empty()) co_return;
  result.Set(std::make_shared<Profile>(ProfileData::From(*profile)));
}

Routine ProfileCloud::GetProfile(ProfileResultHolder result) {
  return Run(requestFactory.Create<cloud::GetProfileRequest>({}, cloud::RequestPriority::Default), result);
}

Routine ProfileCloud::CreateProfile(std::optional<std::string> profileName, std::optional<Avatar> profileAvatar,
                                    ProfileResultHolder result) {
  return Run(requestFactory.Create<cloud::CreateProfileRequest>(BuildParameters(profileName, profileAvatar),
                                                                cloud::RequestPriority::Default),
             result);
}

Routine ProfileCloud::UpdateProfile(std::optional<std::string> profileName, std::optional<Avatar> profileAvatar,
                                    ProfileResultHolder result) {
  return Run(requestFactory.Create<cloud::UpdateProfileRequest>(BuildParameters(profileName, profileAvatar),
                                                                cloud::RequestPriority::Default),
             result);
}

std::shared_ptr<const IDefaultProfileFactory> ProfileSynchronizationAssetModelResources::GetDefaultProfileFactory() {
  return platform::TypeQuery::FindImplementationOfTypeOnAsset<IDefaultProfileFactory>(
      Resources::Load<DefaultProfileData>(DefaultProfileData::kResourceName));
}

std::shared_ptr<IProfileCommand> ProfileCommandFactory::CreateGetProfileCommand() {
  return std::make_shared<GetProfileCommand>(profileCloud);
}

std::shared_ptr<IProfileCommand> ProfileCommandFactory::CreateDefaultProfileCreationCommand() {
  // Picking the name in its own statement fixes the order of the two random draws, name before
  // avatar; as arguments of one call their order would be unspecified.
  std::string name = defaultProfileFactory.GetDefaultProfileName();
  return CreateProfileCreationCommand(std::move(name), defaultProfileFactory.GetDefaultProfileAvatar());
}

std::shared_ptr<IProfileCommand> ProfileCommandFactory::CreateProfileCreationCommand(
    std::optional<std::string> profileName, std::optional<Avatar> profileAvatar) {
  return std::make_shared<ProfileWriteCommand>(ProfileWriteCommand::Kind::Create, std::move(profileName),
                                               std::move(profileAvatar), profileCloud, localCache, cloudCache,
                                               reporter);
}

std::shared_ptr<IProfileCommand> ProfileCommandFactory::CreateProfileUpdateCommand(
    std::optional<std::string> profileName, std::optional<Avatar> profileAvatar) {
  return std::make_shared<ProfileWriteCommand>(ProfileWriteCommand::Kind::Update, std::move(profileName),
                                               std::move(profileAvatar), profileCloud, localCache, cloudCache,
                                               reporter);
}

// Settles the profile in up to three steps: fetch it if the cloud cache has no valid one, create
// it from the local copy if there is still none, and otherwise update it when its public table is
// out of date. At most two requests are sent, since creation and update exclude each other.
Routine ProfileSynchronizer::SynchronizeSteps(ProfileResultHolder result) {
  result.Set(Profile::Null());
  // A valid cloud copy is reused for the rest of the run, so a second synchronization sends no
  // fetch until ClearCachedCloudProfile or ClearCache empties it.
  if (!cloudCache.HasValidProfile()) {
    const ProfileResultHolder fetched;
    co_yield Run(commandFactory.CreateGetProfileCommand(), fetched);
    cloudCache.SetProfile(fetched.Value() ? fetched.Value() : Profile::Null());
  }
  if (!cloudCache.HasValidProfile() && localCache.HasValidProfile()) {
    const std::shared_ptr<IProfile> local = localCache.GetProfile();
    // The local id is not sent. With a local profile named "Ann" under id "p7", the command gets
    // "Ann" and the avatar, and the profile that comes back, with whatever id it has, replaces
    // both copies.
    co_yield Run(commandFactory.CreateProfileCreationCommand(local->Name(), local->GetAvatar()), result);
    co_return;
  }
  if (!cloudCache.HasValidProfile()) co_return;

  const std::shared_ptr<IProfile> cloudProfile = cloudCache.GetProfile();
  result.Set(cloudProfile);
  publicDataProvider.RecreateData();
  const ProfileResultHolder updated;
  updated.Set(Profile::Null());
  if (HashtableDifference::AnyDifference(cloudProfile->PublicData(), publicDataProvider.GetCachedData())) {
    // No name and no avatar are given, so the table that BuildParameters adds is the only content
    // of this update.
    co_yield Run(commandFactory.CreateProfileUpdateCommand(std::nullopt, std::nullopt), updated);
  }
  if (!Profile::IsNull(updated.Value())) result.Set(updated.Value());
}

// Without a valid local profile this returns with the result left unset, so this path neither
// fetches nor creates one. Unlike SynchronizeAndApply, it does not call OnNewData itself.
Routine ProfileSynchronizer::Synchronize(EnumeratorResult<std::optional<std::shared_ptr<IProfile>>> result) {
  if (!localCache.HasValidProfile()) co_return;
  const ProfileResultHolder profile;
  co_yield SynchronizeSteps(profile);
  result.Set(profile.Value());
}

// A null profile never erases a valid local one, which only gets a fresh public table. Both
// branches make sure that the local cache holds a real profile before ApplyLatestPublicData, which
// writes into the cached object and would otherwise alter the shared null profile.
void ProfileSynchronizer::OnNewData(const std::shared_ptr<IProfile>& profileFromCloud) {
  if (!Profile::IsNull(profileFromCloud)) {
    localCache.SetProfile(profileFromCloud);
    ApplyLatestPublicData();
  } else if (localCache.HasValidProfile()) {
    ApplyLatestPublicData();
  }
}

void ProfileSynchronizer::ApplyLatestPublicData() {
  const std::shared_ptr<IProfile> profile = localCache.GetProfile();
  publicDataProvider.RecreateData();
  profile->GetProfileData().PublicData = publicDataProvider.GetCachedData();
  // Setting the same profile again looks idle, but SetProfile is what saves to storage; the change
  // above is in memory only.
  localCache.SetProfile(profile);
}

Routine ProfileSynchronizer::SynchronizeAndApply(ProfileResultHolder result) {
  co_yield SynchronizeSteps(result);
  OnNewData(result.Value());
}

Routine ProfileAccess::Synchronize(ProfileResultHolder result) {
  co_yield synchronizer.SynchronizeAndApply(result);
  // Raised after OnNewData has run, so a handler that reads the local profile finds the outcome of
  // this synchronization.
  ProfileSynchronized.Raise();
}

// Tries the nearest source first: the local copy, then a synchronization, then a new default
// profile. ProfileSynchronized is raised by the second step, before the default profile exists,
// and the third raises nothing more.
Routine ProfileAccess::EnsureProfileExists(ProfileResultHolder result) {
  if (localCache.HasValidProfile()) {
    result.Set(localCache.GetProfile());
    co_return;
  }
  co_yield Synchronize(result);
  if (localCache.HasValidProfile()) co_return;
  co_yield Run(commandFactory.CreateDefaultProfileCreationCommand(), result);
}

Routine ProfileAccess::SetProfileInformation(std::optional<std::string> profileName, std::optional<Avatar> avatar,
                                             EnumeratorResult<bool> result) {
  const ProfileResultHolder written;
  written.Set(Profile::Null());
  co_yield Run(localCache.HasValidProfile() ? commandFactory.CreateProfileUpdateCommand(profileName, avatar)
                                            : commandFactory.CreateProfileCreationCommand(profileName, avatar),
               written);
  // True only when the service returned a profile with an id, in which case ProfileWriteCommand
  // has already filed it in both caches.
  result.Set(!Profile::IsNull(written.Value()));
}

ProfileSynchronizationSystem ProfileSynchronizationSystemBuilder::Build(cloud::ICloudSynchronizer& cloudSynchronizer,
                                                                        cloud::IRequestFactory& requestFactory,
                                                                        IAnalytics& analytics) {
  const auto assets = std::make_shared<ProfileSynchronizationAssetModelResources>();
  const auto publicData = std::make_shared<PublicDataProvider>();
  const auto reporter = std::make_shared<AnalyticsReporter>(analytics);
  const auto localCache = std::make_shared<LocalProfileCache>(std::make_shared<LocalStorageJSONObject<ProfileData>>(
      PlayerPrefsSignedString(std::string(DOMAIN), "localProfileStorage")));
  const auto cloudCache = std::make_shared<CloudProfileCache>();
  const auto profileCloud = std::make_shared<ProfileCloud>(requestFactory, *publicData);
  const auto defaults = assets->GetDefaultProfileFactory();
  const auto commands =
      std::make_shared<ProfileCommandFactory>(*profileCloud, *localCache, *cloudCache, *reporter, *defaults);
  const auto synchronizer = std::make_shared<ProfileSynchronizer>(*publicData, *commands, *localCache, *cloudCache);
  cloudSynchronizer.RegisterCloudSynchronizable(synchronizer, 0);
  const auto access = std::make_shared<ProfileAccess>(*synchronizer, *commands, *localCache, *cloudCache);
  // Whatever the classes hold by plain reference is handed over here as owned parts; dropping one
  // from the list would leave a dangling reference behind.
  return {publicData, access, {reporter, localCache, cloudCache, profileCloud, defaults, commands, synchronizer}};
}

}  // namespace tobrin::accounts
