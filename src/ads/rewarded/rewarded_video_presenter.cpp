/*
 * Chooses a provider for a rewarded video, plays it with the music paused, and afterwards reports
 * the outcome, logs it and starts the context's cool-down. The presenter leaves timing to
 * RewardedVideoCoolDowns, which stores the last completion of each placement as text, and events
 * to RewardedVideoAnalytics. Callers normally ask CanShowRewardedVideo and then run
 * ShowRewardedVideo; FetchAndShowRewardedVideo does both, with a request and a wait between them.
 * Only a completed video starts a cool-down.
 */
#include "ads/rewarded/rewarded_video_presenter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "base/error.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber.h"
#include "platform/logging/log.h"

namespace tobrin::ads {
namespace {

constexpr std::string_view kLogCategory = "Ads";
// Used both to write and to read completion times, in whole seconds. After a change of format the
// values already stored would no longer read, and their cool-downs would count as over.
constexpr std::string_view kDateFormat = "yyyy-MM-dd HH:mm:ss";

// The four fields that both video events share. They are required parameters, so EventOf sets each
// of them.
struct RewardedVideoBasicEvent : BasicEvent {
  static void Describe(TypeBuilder<RewardedVideoBasicEvent>& type) {
    using T = RewardedVideoBasicEvent;
    type.Base<BasicEvent>()
        .Field("Location", &T::Location)
        .Field("RewardType", &T::RewardType)
        .Field("RewardAmount", &T::RewardAmount)
        .Field("AdProvider", &T::AdProvider);
  }
  RequiredParam<std::string> Location;
  RequiredParam<std::string> RewardType;
  RequiredParam<int> RewardAmount;
  RequiredParam<std::string> AdProvider;
};

struct RewardedVideoImpressionEvent : RewardedVideoBasicEvent {
  static void Describe(TypeBuilder<RewardedVideoImpressionEvent>& type) {
    // The full name and the event attribute identify the event; its fields come from the base
    // description.
    type.FullName("QuorvelModules.Ads.Analytics.RewardedVideoImpressionEvent")
        .Base<RewardedVideoBasicEvent>()
        .Mark(platform::EventAttribute{"rewardedVideoImpression"});
  }
};

struct RewardedVideoCompletedEvent : RewardedVideoBasicEvent {
  static void Describe(TypeBuilder<RewardedVideoCompletedEvent>& type) {
    // Differs from the impression only in its names, so the two events can be compared field by
    // field.
    type.FullName("QuorvelModules.Ads.RewardedVideoCompletedEvent")
        .Base<RewardedVideoBasicEvent>()
        .Mark(platform::EventAttribute{"rewardedVideoCompleted"});
  }
};

// Empty when no video was ever completed.
DateTime CompletionFrom(const std::string& stored) {
  if (stored.empty()) return DateTime::MinValue();
  // A value that no longer reads is treated as never: a cool-down must not lock a context for good.
  return DateTime::TryParseExact(stored, kDateFormat).value_or(DateTime::MinValue());
}

// T is either of the two events above; one function fills both, so that they describe a video in
// the same way.
template <class T>
T EventOf(const RewardedVideoParameters& data, const std::string& adProvider) {
  T event;
  event.Location = data.AdGroupContext.value;
  event.RewardType = data.RewardType;
  event.RewardAmount = data.RewardAmount;
  event.AdProvider = adProvider;
  return event;
}

}  // namespace

std::shared_ptr<platform::ILocalStorageString> RewardedVideoStoreFactory::CreatePlayerPrefsSecuredString(
    const std::string& placement) {
  // The placement follows the prefix without a separator: "Shop" gives the key
  // "WATCH_VIDEO_COOLDOWNShop". Each placement thus has its own value in the common store.
  return std::make_shared<platform::PlayerPrefsSignedString>(std::string(REWARDED_VIDEO_STORE),
                                                             fmt::format("{}{}", PERSISTED_VIDEO_SHOWN_ID, placement));
}

RewardedVideoCoolDowns::RewardedVideoCoolDowns(std::shared_ptr<IAdConfigurationProvider> adConfigurationProvider,
                                               std::shared_ptr<IRewardedVideoStoreFactory> rewardedVideoStoreFactory)
    : adConfigurationProvider(std::move(adConfigurationProvider)),
      rewardedVideoStoreFactory(std::move(rewardedVideoStoreFactory)) {}

bool RewardedVideoCoolDowns::IsPlacementEnabled(const std::string& placement) {
  const auto rule = adConfigurationProvider->GetRewardedVideoPlacementConfig(placement);
  // A placement without a rule is disabled.
  return rule && rule->IsActive;
}

// Makes the entry on first use and returns the same one afterwards. The reference stays valid
// while other placements are added, because std::map doesn't move its elements.
RewardedVideoCoolDowns::Placement& RewardedVideoCoolDowns::PlacementOf(const std::string& placement) {
  auto found = placements.find(placement);
  if (found == placements.end()) {
    auto store = rewardedVideoStoreFactory->CreatePlayerPrefsSecuredString(placement);
    // Has to be read before the next line moves the store into the entry.
    const DateTime lastCompletion = CompletionFrom(store->Load());
    found = placements.emplace(placement, Placement{std::move(store), lastCompletion}).first;
  }
  return found->second;
}

void RewardedVideoCoolDowns::VideoWasCompleted(const std::string& placement) {
  Placement& stamped = PlacementOf(placement);
  const std::string now = DateTime::UtcNow().ToString(kDateFormat);
  stamped.store->Save(now);
  // Goes through the stored text rather than keeping the exact time, so memory holds what a later
  // start will read: 12:00:05.8 becomes 12:00:05 in both.
  stamped.lastCompletion = CompletionFrom(now);
}

int RewardedVideoCoolDowns::SecondsLeft(const std::string& placement) {
  const auto rule = adConfigurationProvider->GetRewardedVideoPlacementConfig(placement);
  // No rule means no cool-down, and no store is made for the placement.
  if (!rule) return 0;
  const double elapsed = (DateTime::UtcNow() - PlacementOf(placement).lastCompletion).TotalSeconds();
  // Drops the fraction, so the cool-down ends up to a second early: with 60 seconds, 10.2 elapsed
  // leaves 49, and 59.5 elapsed leaves 0. Once it is over the value goes negative.
  const double left = std::trunc(rule->CoolDownInSeconds - elapsed);
  // For a placement never completed, the time since MinValue can be more seconds than an int
  // holds, and converting a double outside the range of int is undefined. Clamping first yields
  // the lowest int instead, which reads as no cool-down.
  return static_cast<int>(std::clamp(left, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

bool RewardedVideoCoolDowns::IsInCooldown(const std::string& placement) { return SecondsLeft(placement) > 0; }

std::string RewardedVideoCoolDowns::GetTimeLeftString(const std::string& placement) {
  const int left = SecondsLeft(placement);
  // Agrees with IsInCooldown: the text is empty exactly when no whole second is left.
  if (left < 1) return "";
  const TimeSpan span = TimeSpan::FromSeconds(left);
  // Hours are left out when they are zero: 125 seconds give "02:05" and 3725 give "01:02:05".
  if (span.Hours() == 0) return fmt::format("{:02}:{:02}", span.Minutes(), span.Seconds());
  return fmt::format("{:02}:{:02}:{:02}", span.Hours(), span.Minutes(), span.Seconds());
}

void RewardedVideoAnalytics::LogVideoImpression(const RewardedVideoParameters& data, const std::string& adProvider) {
  analytics.LogEvent(EventOf<RewardedVideoImpressionEvent>(data, adProvider));
}

void RewardedVideoAnalytics::LogVideoCompleted(const RewardedVideoParameters& data, const std::string& adProvider) {
  analytics.LogEvent(EventOf<RewardedVideoCompletedEvent>(data, adProvider));
}

bool RewardedVideoLevelRequirement::MeetsRequirement(const AdGroupContext& context) {
  const auto rule = adConfigurationProvider->GetRewardedVideoPlacementConfig(context);
  // Uses the human number, not the index that the interstitial requirement compares. The required
  // level itself passes: with 5 required, level 5 is enough.
  return rule && mainProgression.FarthestUnlockedLevelHumanNumber() >= rule->LevelRequired;
}

RewardedVideoPresenter::RewardedVideoPresenter(std::shared_ptr<IMusicControlProvider> musicController,
                                               std::shared_ptr<IRewardedVideoCoolDowns> rewardedVideoCoolDowns,
                                               std::shared_ptr<IRewardedVideoAnalytics> rewardedVideoAnalytics)
    : musicController(std::move(musicController)),
      rewardedVideoCoolDowns(std::move(rewardedVideoCoolDowns)),
      rewardedVideoAnalytics(std::move(rewardedVideoAnalytics)) {}

void RewardedVideoPresenter::RegisterRewardedVideoProvider(std::shared_ptr<IRewardedVideoProvider> provider) {
  // The same object can't be added twice, which would have it asked and requested twice.
  if (std::ranges::find(providers, provider) != providers.end()) {
    throw InvalidOperationError(fmt::format("Provider {} already registered", provider->FullTypeName()));
  }
  providers.push_back(std::move(provider));
  // Sorted on each registration, so ShowRewardedVideo can take the first match as the one of
  // highest priority. Providers of equal priority keep their order of registration.
  std::ranges::stable_sort(providers, std::greater{}, &IRewardedVideoProvider::Priority);
}

bool RewardedVideoPresenter::IsPlacementEnabled(const AdGroupContext& context) {
  return rewardedVideoCoolDowns->IsPlacementEnabled(context);
}

bool RewardedVideoPresenter::IsInCooldown(const AdGroupContext& context) {
  return rewardedVideoCoolDowns->IsInCooldown(context);
}

std::string RewardedVideoPresenter::GetTimeLeftString(const AdGroupContext& context) {
  return rewardedVideoCoolDowns->GetTimeLeftString(context);
}

bool RewardedVideoPresenter::MeetsRequirements(const AdGroupContext& context) {
  return std::ranges::all_of(requirements,
                             [&](const auto& requirement) { return requirement->MeetsRequirement(context); });
}

bool RewardedVideoPresenter::CanShowRewardedVideo(const AdGroupContext& context) {
  // The context is judged before the providers, so none is asked for a context that is blocked or
  // cooling down.
  if (!MeetsRequirements(context) || IsInCooldown(context)) return false;
  return std::ranges::any_of(
      providers, [](const auto& provider) { return provider->AreVideosEnabled() && provider->IsVideoAvailable(); });
}

bool RewardedVideoPresenter::IsRequestingVideo() const {
  bool preparing = false;
  for (const auto& provider : providers) {
    if (!provider->AreVideosEnabled()) continue;
    // A ready video from any enabled provider settles the answer as false, even if another
    // provider is still preparing one.
    if (provider->IsVideoAvailable()) return false;
    preparing = preparing || provider->IsPreparingVideo();
  }
  return preparing;
}

void RewardedVideoPresenter::RequestVideo() {
  for (const auto& provider : providers) {
    if (provider->AreVideosEnabled()) provider->RequestVideo();
  }
}

void RewardedVideoPresenter::RegisterRequirement(std::shared_ptr<IRewardedVideoRequirement> requirement) {
  requirements.push_back(std::move(requirement));
}

Routine RewardedVideoPresenter::ShowRewardedVideo(RewardedVideoParameters data, VideoCompleted videoCompleted) {
  // Holds its own share of the provider, so it stays alive until the video ends whatever happens
  // to the list.
  std::shared_ptr<IRewardedVideoProvider> chosen;
  for (const auto& provider : providers) {
    if (!provider->AreVideosEnabled()) continue;
    if (!provider->IsVideoAvailable()) {
      Log::Info(kLogCategory, "No rewarded video were available for provider {}.", provider->FullTypeName());
      continue;
    }
    chosen = provider;
    break;
  }
  if (!chosen) {
    Log::Warning(kLogCategory, "Failed showing rewarded video, no provider had a rewarded video available.");
    // The opener still gets an answer when there is nothing to play, so it needn't wait for one.
    if (videoCompleted) videoCompleted(false);
    co_return;
  }
  // Registered before the music is paused, so from the moment it is silent its return is already
  // arranged. This undoes both changes made below.
  co_yield Fiber::OnExit{[this] {
    musicController->ResumeMusic();
    isPlayingVideo = false;
  }};
  isPlayingVideo = true;
  musicController->PauseMusic();
  const std::string name = chosen->FullTypeName();
  const std::string displayName = chosen->AdProviderDisplayName();
  Log::Info(kLogCategory, "Showing rewarded video for provider {}.", name);
  // Both callbacks hold copies of the data and names, so they don't depend on this routine's
  // locals. They do hold the presenter by plain pointer, so it must outlive the showing.
  auto started = [this, data, name, displayName] {
    Log::Info(kLogCategory, "Started rewarded video for provider {}.", name);
    rewardedVideoAnalytics->LogVideoImpression(data, displayName);
  };
  auto completed = [this, data, name, displayName, videoCompleted](bool didComplete) {
    Log::Info(kLogCategory, "Completed rewarded video with completed:{} for provider {}.",
              didComplete ? "True" : "False", name);
    // The opener hears of either outcome, and before the completion is stored: a cool-down asked
    // for inside this callback doesn't yet count this video.
    if (videoCompleted) videoCompleted(didComplete);
    // A video broken off is neither logged as completed nor followed by a cool-down, so it may be
    // offered again at once.
    if (!didComplete) return;
    rewardedVideoAnalytics->LogVideoCompleted(data, displayName);
    rewardedVideoCoolDowns->VideoWasCompleted(data.AdGroupContext);
  };
  co_yield chosen->ShowVideo(data.AdGroupContext, std::move(started), std::move(completed));
}

Routine RewardedVideoPresenter::FetchAndShowRewardedVideo(RewardedVideoParameters data, VideoCompleted videoCompleted,
                                                          int timeoutSeconds) {
  // Nothing is requested when a video can be shown already; the loop is then skipped and the video
  // starts without a wait.
  if (!CanShowRewardedVideo(data.AdGroupContext)) RequestVideo();
  const DateTime deadline = DateTime::UtcNow().AddSeconds(timeoutSeconds);
  while (!CanShowRewardedVideo(data.AdGroupContext) && DateTime::UtcNow() < deadline) co_yield kNextFrame;
  // Asked again because the loop also ends on the deadline. The context is read in the condition,
  // before `data` is moved into the call.
  if (CanShowRewardedVideo(data.AdGroupContext)) co_yield ShowRewardedVideo(std::move(data), std::move(videoCompleted));
}

}  // namespace tobrin::ads
