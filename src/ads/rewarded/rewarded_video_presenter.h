/*
 * Declares how a video for a reward is offered, played and accounted for. Providers and
 * requirements are registered with the presenter; a screen then asks it whether a context can show
 * a video, and starts one with the reward's details and a callback. The presenter works through
 * interfaces for music, cool-downs and analytics, and the classes below implement the last two. A
 * context's name ties the parts together: the same string finds its rule in the configuration, its
 * stored completion time and its place in the events.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/configuration/ad_configuration.h"
#include "base/object.h"
#include "base/routine.h"
#include "platform/analytics/analytics.h"
#include "platform/facade/puzzle_game.h"
#include "platform/storage/local_storage_string.h"

// Rewarded videos: the one entry through which every screen offers a video for a reward.
namespace tobrin::ads {

// Describes the offer. The context selects the rule and cool-down; the reward's type and amount
// are only passed on to the events, so granting the reward is left to the callback's owner.
struct RewardedVideoParameters {
  // The type is qualified because the member has the same name.
  ads::AdGroupContext AdGroupContext;
  std::string RewardType;
  int RewardAmount = 0;
};

// ShowRewardedVideo pauses before the video and resumes when its routine exits, so the calls come
// in pairs.
class IMusicControlProvider {
 public:
  virtual ~IMusicControlProvider() = default;
  virtual void PauseMusic() = 0;
  virtual void ResumeMusic() = 0;
};

using VideoCompleted = std::function<void(bool didComplete)>;

// A source of videos. The presenter passes over one whose AreVideosEnabled is false, both when it
// looks for a video and when it requests one.
class IRewardedVideoProvider {
 public:
  virtual ~IRewardedVideoProvider() = default;
  virtual bool IsVideoAvailable() const = 0;
  virtual bool IsPreparingVideo() const = 0;
  // Starts preparing a video when none is ready or under way, and returns at once.
  virtual void RequestVideo() = 0;
  // Higher values are tried first. Read when a provider is registered, so a later change has no
  // effect until the next registration.
  virtual int Priority() const = 0;
  // Goes into the analytics events, while FullTypeName goes into the log and error texts.
  virtual std::string AdProviderDisplayName() const = 0;
  virtual bool AreVideosEnabled() const = 0;
  virtual std::string FullTypeName() const = 0;
  // Calls `started` when the video starts and `completed` at most once; one that could show nothing calls neither.
  virtual Routine ShowVideo(AdGroupContext context, std::function<void()> started, VideoCompleted completed) = 0;
};

// A condition judged per context, so one requirement can allow a video in one place and refuse it
// in another.
class IRewardedVideoRequirement {
 public:
  virtual ~IRewardedVideoRequirement() = default;
  virtual bool MeetsRequirement(const AdGroupContext& context) = 0;
};

// Per-context kill switch and cool-down; the cool-down starts when a video in that context is completed.
class IRewardedVideoCoolDowns {
 public:
  virtual ~IRewardedVideoCoolDowns() = default;
  virtual bool IsPlacementEnabled(const std::string& placement) = 0;
  virtual void VideoWasCompleted(const std::string& placement) = 0;
  // False also for a placement without a rule; that such a placement is disabled is told by
  // IsPlacementEnabled.
  virtual bool IsInCooldown(const std::string& placement) = 0;
  // Empty when the placement isn't cooling down.
  virtual std::string GetTimeLeftString(const std::string& placement) = 0;
};

// Makes the store for one placement's completion time. RewardedVideoCoolDowns asks once per
// placement and keeps what it gets.
class IRewardedVideoStoreFactory {
 public:
  virtual ~IRewardedVideoStoreFactory() = default;
  virtual std::shared_ptr<platform::ILocalStorageString> CreatePlayerPrefsSecuredString(
      const std::string& placement) = 0;
};

class IRewardedVideoAnalytics {
 public:
  virtual ~IRewardedVideoAnalytics() = default;
  // `adProvider` is the provider's display name. Logged when the video starts, so a video broken
  // off has an impression but no completion.
  virtual void LogVideoImpression(const RewardedVideoParameters& data, const std::string& adProvider) = 0;
  virtual void LogVideoCompleted(const RewardedVideoParameters& data, const std::string& adProvider) = 0;
};

class IRewardedVideoPresenter {
 public:
  virtual ~IRewardedVideoPresenter() = default;
  // Throws InvalidOperationError when the same provider object is registered twice.
  virtual void RegisterRewardedVideoProvider(std::shared_ptr<IRewardedVideoProvider> provider) = 0;
  virtual bool IsPlacementEnabled(const AdGroupContext& context) = 0;
  virtual bool IsInCooldown(const AdGroupContext& context) = 0;
  virtual std::string GetTimeLeftString(const AdGroupContext& context) = 0;
  // True when the requirements pass, no cool-down is running and an enabled provider has a video
  // ready. The answer can change from frame to frame.
  virtual bool CanShowRewardedVideo(const AdGroupContext& context) = 0;
  virtual bool MeetsRequirements(const AdGroupContext& context) = 0;
  // False as soon as an enabled provider has a video ready, so it can serve to show that the
  // player still has to wait.
  virtual bool IsRequestingVideo() const = 0;
  virtual bool IsPlayingVideo() const = 0;
  virtual void RequestVideo() = 0;
  virtual void RegisterRequirement(std::shared_ptr<IRewardedVideoRequirement> requirement) = 0;
  // Does not check requirements or cool-down: callers ask CanShowRewardedVideo first.
  virtual Routine ShowRewardedVideo(RewardedVideoParameters data, VideoCompleted videoCompleted) = 0;
  // Ends without calling back when no video became ready in time.
  virtual Routine FetchAndShowRewardedVideo(RewardedVideoParameters data, VideoCompleted videoCompleted,
                                            int timeoutSeconds) = 0;
};

class RewardedVideoStoreFactory final : public IRewardedVideoStoreFactory {
 public:
  // This and the prefix below make up the place of the stored times. If either changed, running
  // cool-downs would be forgotten.
  static constexpr std::string_view REWARDED_VIDEO_STORE = "RewardedVideoStore";
  static constexpr std::string_view PERSISTED_VIDEO_SHOWN_ID = "WATCH_VIDEO_COOLDOWN";

  std::shared_ptr<platform::ILocalStorageString> CreatePlayerPrefsSecuredString(const std::string& placement) override;
};

class RewardedVideoCoolDowns final : public IRewardedVideoCoolDowns {
 public:
  RewardedVideoCoolDowns(std::shared_ptr<IAdConfigurationProvider> adConfigurationProvider,
                         std::shared_ptr<IRewardedVideoStoreFactory> rewardedVideoStoreFactory);

  bool IsPlacementEnabled(const std::string& placement) override;
  void VideoWasCompleted(const std::string& placement) override;
  bool IsInCooldown(const std::string& placement) override;
  std::string GetTimeLeftString(const std::string& placement) override;

  // Whole seconds until the placement is free again; zero or less means free, and the value goes
  // on falling after the end.
  int SecondsLeft(const std::string& placement);

 private:
  // Screens ask for their cool-down every frame: a context's store is made and read on first use, and from then on
  // this is the only writer of its value.
  struct Placement {
    std::shared_ptr<platform::ILocalStorageString> store;
    // The stored time as last read or written, so that a query needs no access to the store.
    // MinValue when no video was completed.
    DateTime lastCompletion;
  };
  Placement& PlacementOf(const std::string& placement);

  std::shared_ptr<IAdConfigurationProvider> adConfigurationProvider;
  std::shared_ptr<IRewardedVideoStoreFactory> rewardedVideoStoreFactory;
  // Grows by one entry per placement asked about, and none is removed. PlacementOf hands out
  // references to the entries, so a container that moves its elements wouldn't do here.
  std::map<std::string, Placement, std::less<>> placements;
};

class RewardedVideoAnalytics final : public IRewardedVideoAnalytics {
 public:
  explicit RewardedVideoAnalytics(IAnalytics& analytics) : analytics(analytics) {}
  void LogVideoImpression(const RewardedVideoParameters& data, const std::string& adProvider) override;
  void LogVideoCompleted(const RewardedVideoParameters& data, const std::string& adProvider) override;

 private:
  // Not owned: the analytics object must outlive this one.
  IAnalytics& analytics;
};

// Videos in a context only from the rule's level number on; a context without a rule shows none.
class RewardedVideoLevelRequirement final : public IRewardedVideoRequirement {
 public:
  RewardedVideoLevelRequirement(std::shared_ptr<IAdConfigurationProvider> adConfigurationProvider,
                                const platform::IPlayerState& mainProgression)
      : adConfigurationProvider(std::move(adConfigurationProvider)), mainProgression(mainProgression) {}
  bool MeetsRequirement(const AdGroupContext& context) override;

 private:
  std::shared_ptr<IAdConfigurationProvider> adConfigurationProvider;
  // Not owned, and read on each check, so a newly unlocked level counts at once.
  const platform::IPlayerState& mainProgression;
};

// Keeps the lists and the playing flag and leaves cool-downs, events and music to the three
// objects it is given, which it uses without null checks.
class RewardedVideoPresenter final : public IRewardedVideoPresenter, public Object {
 public:
  RewardedVideoPresenter(std::shared_ptr<IMusicControlProvider> musicController,
                         std::shared_ptr<IRewardedVideoCoolDowns> rewardedVideoCoolDowns,
                         std::shared_ptr<IRewardedVideoAnalytics> rewardedVideoAnalytics);

  void RegisterRewardedVideoProvider(std::shared_ptr<IRewardedVideoProvider> provider) override;
  bool IsPlacementEnabled(const AdGroupContext& context) override;
  bool IsInCooldown(const AdGroupContext& context) override;
  std::string GetTimeLeftString(const AdGroupContext& context) override;
  bool CanShowRewardedVideo(const AdGroupContext& context) override;
  bool MeetsRequirements(const AdGroupContext& context) override;
  bool IsRequestingVideo() const override;
  bool IsPlayingVideo() const override { return isPlayingVideo; }
  void RequestVideo() override;
  void RegisterRequirement(std::shared_ptr<IRewardedVideoRequirement> requirement) override;
  Routine ShowRewardedVideo(RewardedVideoParameters data, VideoCompleted videoCompleted) override;
  Routine FetchAndShowRewardedVideo(RewardedVideoParameters data, VideoCompleted videoCompleted,
                                    int timeoutSeconds) override;

  size_t RequirementCount() const { return requirements.size(); }

 private:
  std::shared_ptr<IMusicControlProvider> musicController;
  std::shared_ptr<IRewardedVideoCoolDowns> rewardedVideoCoolDowns;
  std::shared_ptr<IRewardedVideoAnalytics> rewardedVideoAnalytics;
  // In falling order of priority, which registration maintains.
  std::vector<std::shared_ptr<IRewardedVideoProvider>> providers;
  std::vector<std::shared_ptr<IRewardedVideoRequirement>> requirements;
  // True from just before the music is paused until the exit step of ShowRewardedVideo; it stays
  // false when no provider had a video.
  bool isPlayingVideo = false;
};

}  // namespace tobrin::ads
