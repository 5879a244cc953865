/*
 * Connects the question whether a rewarded video can be shown with the running of one and its
 * outcome. The provider answers from the retriever and the updater, and for each ShowVideo gets a
 * new command from its factory. The command's routine has to be run by the caller; it raises
 * VideoStarted on the way and fills in the result before it ends. Commands borrow their
 * collaborators by reference while the command factory owns shares of them, so the factory must
 * outlive the commands it makes. The builder assembles all this and returns the objects that must
 * be kept.
 */
#pragma once

#include <memory>
#include <optional>

#include "ads/crosspromotion/cross_promotion_ad.h"
#include "ads/crosspromotion/rewarded_video_players.h"
#include "ads/crosspromotion/rewarded_video_views.h"
#include "ads/rewarded/rewarded_video_presenter.h"
#include "boot/composition/system_builder.h"
#include "boot/fibers/fiber.h"
#include "platform/device/system_info.h"
#include "platform/session/game_session_manager.h"

// Rewarded videos of the maker's other games: the provider that the presenter asks, and the command that runs one
// showing from the open video view to its closed end card. The reward follows the closing of the end card.
namespace tobrin::ads::CrossPromotion {

// DidShow false: nothing was shown, and the presenter is told nothing. WasAborted: no reward.
struct ShowRewardedVideoResult {
  // Read this one first: a showing that found its view already closed has DidShow false together
  // with WasAborted true. Both false means that there was no ad to present.
  bool DidShow = false;
  bool WasAborted = false;
};

// Lets the provider run a showing without knowing its views or players.
class IShowRewardedVideoCommand {
 public:
  virtual ~IShowRewardedVideoCommand() = default;
  // Raised at each start of playback, "Watch again" included.
  Event<> VideoStarted;
  // Subscribe to VideoStarted before running the routine, since the first start comes before its
  // first wait. The result is set only once the view has closed.
  virtual Routine Execute(EnumeratorResult<ShowRewardedVideoResult> result) = 0;
};

// One showing; not reused.
class ShowRewardedVideoCommand final : public Object, public IShowRewardedVideoCommand {
 public:
  // Everything but the context is borrowed and must outlive the command.
  ShowRewardedVideoCommand(AdGroupContext adGroupContext, ICrossPromotionAdRetriever& videoRetriever,
                           ICrossPromotionAdUpdater& videoUpdater,
                           IRewardedVideoControllerFactory& rewardedVideoControllerFactory,
                           IRewardedVideoPlayerFactory& rewardedVideoPlayerFactory,
                           IRewardedVideoViewFactory& viewFactory);
  ~ShowRewardedVideoCommand() override;

  Routine Execute(EnumeratorResult<ShowRewardedVideoResult> result) override;

 private:
  // Both routines are static and get the command as a plain pointer, so running them doesn't keep
  // it alive.
  static Routine Run(ShowRewardedVideoCommand* self, EnumeratorResult<ShowRewardedVideoResult> result);
  static Routine ShowAbortedView(ShowRewardedVideoCommand* self);
  // Used for the first playback and for "Watch again". It replaces the player but keeps the ad and
  // the view.
  void StartVideo();
  // Settles the result for a completed film. After an aborted one the dialog settles it, or a new
  // playback does.
  void OnVideoEnded();
  void StopListening();

  AdGroupContext adGroupContext;
  ICrossPromotionAdRetriever& videoRetriever;
  ICrossPromotionAdUpdater& videoUpdater;
  IRewardedVideoControllerFactory& rewardedVideoControllerFactory;
  IRewardedVideoPlayerFactory& rewardedVideoPlayerFactory;
  IRewardedVideoViewFactory& viewFactory;
  // Runs the dialog beside the main routine. It is stopped when the showing ends and again on
  // destruction, which covers a showing dropped halfway.
  Fiber showAbortedViewFiber;
  // Empty means undecided, and the main routine polls it. It may be filled while the view is still
  // open, and is handed out only after the view closes.
  std::optional<ShowRewardedVideoResult> showRewardedVideoResult;
  // The same ad serves every replay, and all of the showing's reports go to it.
  std::shared_ptr<ICrossPromotionAd> crossPromotionAd;
  // Declared before the player, which is given this controller by reference. Members are destroyed
  // in reverse order, so the command lets go of the player first.
  std::shared_ptr<IRewardedVideoViewController> rewardedVideoViewController;
  std::shared_ptr<IRewardedVideoPlayer> rewardedVideoPlayer;
  // The last member and so the first destroyed: the handler that captures this command is detached
  // before the player and the result go.
  Subscription videoEnded;
};

// Separates the provider from what a showing is made of; it supplies only the context.
class IRewardedVideosCommandFactory {
 public:
  virtual ~IRewardedVideosCommandFactory() = default;
  virtual std::shared_ptr<IShowRewardedVideoCommand> CreateShowRewardedVideoCommand(
      const AdGroupContext& adGroupContext) = 0;
};

class RewardedVideosCommandFactory final : public IRewardedVideosCommandFactory {
 public:
  RewardedVideosCommandFactory(std::shared_ptr<ICrossPromotionAdRetriever> videoRetriever,
                               std::shared_ptr<ICrossPromotionAdUpdater> videoUpdater,
                               std::shared_ptr<IRewardedVideoControllerFactory> rewardedVideoControllerFactory,
                               std::shared_ptr<IRewardedVideoPlayerFactory> rewardedVideoPlayerFactory,
                               std::shared_ptr<IRewardedVideoViewFactory> viewFactory)
      : videoRetriever(std::move(videoRetriever)),
        videoUpdater(std::move(videoUpdater)),
        rewardedVideoControllerFactory(std::move(rewardedVideoControllerFactory)),
        rewardedVideoPlayerFactory(std::move(rewardedVideoPlayerFactory)),
        viewFactory(std::move(viewFactory)) {}

  std::shared_ptr<IShowRewardedVideoCommand> CreateShowRewardedVideoCommand(
      const AdGroupContext& adGroupContext) override {
    // The command gets references to what the shared pointers hold, so it takes no share itself
    // and relies on this factory staying alive.
    return std::make_shared<ShowRewardedVideoCommand>(adGroupContext, *videoRetriever, *videoUpdater,
                                                      *rewardedVideoControllerFactory, *rewardedVideoPlayerFactory,
                                                      *viewFactory);
  }

 private:
  std::shared_ptr<ICrossPromotionAdRetriever> videoRetriever;
  std::shared_ptr<ICrossPromotionAdUpdater> videoUpdater;
  std::shared_ptr<IRewardedVideoControllerFactory> rewardedVideoControllerFactory;
  std::shared_ptr<IRewardedVideoPlayerFactory> rewardedVideoPlayerFactory;
  std::shared_ptr<IRewardedVideoViewFactory> viewFactory;
};

class RewardedVideoProvider final : public IRewardedVideoProvider {
 public:
  RewardedVideoProvider(std::shared_ptr<ICrossPromotionAdRetriever> videoRetriever,
                        std::shared_ptr<ICrossPromotionAdUpdater> videoUpdater,
                        std::shared_ptr<IRewardedVideosCommandFactory> rewardedVideosCommandFactory,
                        const ICrossPromotionAdAvailabilityProvider& adAvailabilityProvider)
      : videoRetriever(std::move(videoRetriever)),
        videoUpdater(std::move(videoUpdater)),
        rewardedVideosCommandFactory(std::move(rewardedVideosCommandFactory)),
        adAvailabilityProvider(adAvailabilityProvider) {}

  // The same question that the command asks when it starts. The ad may be gone in between, and the
  // command then ends with DidShow false.
  bool IsVideoAvailable() const override { return videoRetriever->GetPresentablePromotion() != nullptr; }
  bool IsPreparingVideo() const override { return videoRetriever->IsRequesting(); }
  // Goes through the updater, the same call that the command makes when it finds no ad.
  void RequestVideo() override { videoUpdater->UpdateCrossPromotionAd(); }
  int Priority() const override { return 1; }
  std::string AdProviderDisplayName() const override { return "CrossPromotion"; }
  // Asked afresh on each call, and independent of whether an ad is ready.
  bool AreVideosEnabled() const override { return adAvailabilityProvider.AreCrossPromotionAdsEnabled(); }
  std::string FullTypeName() const override {
    return "QuorvelModules.CrossPromotion.RewardedVideos.RewardedVideoProvider";
  }
  // Returns a routine that the caller has to run. The started callback may come more than once,
  // the completed callback once at most, and either may be empty.
  Routine ShowVideo(AdGroupContext context, std::function<void()> started, VideoCompleted completed) override;

 private:
  // Static, with the command and both callbacks as its own arguments, so the running routine uses
  // no member of the provider.
  static Routine Show(std::shared_ptr<IShowRewardedVideoCommand> command, std::function<void()> started,
                      VideoCompleted completed);

  std::shared_ptr<ICrossPromotionAdRetriever> videoRetriever;
  std::shared_ptr<ICrossPromotionAdUpdater> videoUpdater;
  std::shared_ptr<IRewardedVideosCommandFactory> rewardedVideosCommandFactory;
  // Borrowed, unlike the three shared members above, so it must outlive the provider.
  const ICrossPromotionAdAvailabilityProvider& adAvailabilityProvider;
};

// To be kept by the caller: some of the parts are known to their users only by reference and would
// vanish with this value.
struct RewardedVideoSystem {
  std::shared_ptr<ICrossPromotionAdRetriever> RewardedVideoRetriever;
  std::shared_ptr<IAdSession> RewardedVideoSession;
  Owned parts;  // the stores, the cloud and the analytics that the retriever and players work through
};

struct RewardedVideoSystemBuilder {
  static constexpr std::string_view CROSS_PROMOTION_DOMAIN = "CrossPromotion";
  // This key and the next must differ, as both records are stored under the same domain. A renamed
  // key would leave the data already stored under the old one unread.
  static constexpr std::string_view REWARDED_VIDEO_METADATA_STORAGE_KEY = "RewardedVideoMetaDataStorage";
  static constexpr std::string_view REWARDED_VIDEO_REQUEST_STATE_STORAGE_KEY = "RewardedVideoRequestStateDataStorage";
  // Handed to the session, the analytics events and the retriever alike, so that all three deal
  // with the same type of ad.
  static constexpr AdType TYPE = AdType::Rewarded;
  static constexpr int REWARDED_VIDEO_DURATION_VARIANCE_TIME = 5000;

  // Builds the rewarded videos' model, screens and players, and registers their provider with the presenter.
  static RewardedVideoSystem InitializeAndRegisterRewardedVideoProvider(
      const RewardedVideoPlayerTypeSelector& typeSelector, IRewardedVideoPresenter& rewardedVideoPresenter,
      IAdServerCloudInterface& adServerCloudInterface, ICloudResponseParser& cloudResponseParser,
      ICrossPromotionAdFactory& crossPromotionAdFactory, IGeneralDataRetriever& generalDataRetriever,
      platform::IGameSessionManager& gameSessionManager, const core::IQuorvelDateTime& dateTime,
      IViewFactory& viewFactory, views::IViewPresenter& viewPresenter,
      const ICrossPromotionAnalyticsDataFactory& analyticsDataFactory, platform::IAnalytics& analytics,
      views::ISpinnerViewController& spinnerViewController,
      views::IBasicDialogViewController& basicDialogViewController, IUserProgressProvider& userProgressProvider,
      const platform::ISystemInfo& systemInfo, const ICrossPromotionAdAvailabilityProvider& adAvailabilityProvider,
      const IAdCreativeSelector& adCreativeSelector);
};

}  // namespace tobrin::ads::CrossPromotion
