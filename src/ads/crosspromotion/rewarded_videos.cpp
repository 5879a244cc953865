/*
 * Runs one showing of a rewarded video as a routine over many frames, and assembles the objects
 * that offer such showings. The provider gets a command, runs it and turns its result into the
 * caller's callbacks. Inside the command, StartVideo makes a player whose end event either settles
 * the result or opens the "Video aborted" dialog on a second fiber. The main routine learns of
 * both by polling the stored result and the view, and finishes only when the view has closed.
 */
#include "ads/crosspromotion/rewarded_videos.h"

#include "platform/storage/local_storage_object.h"

namespace tobrin::ads::CrossPromotion {

ShowRewardedVideoCommand::ShowRewardedVideoCommand(AdGroupContext adGroupContext,
                                                   ICrossPromotionAdRetriever& videoRetriever,
                                                   ICrossPromotionAdUpdater& videoUpdater,
                                                   IRewardedVideoControllerFactory& rewardedVideoControllerFactory,
                                                   IRewardedVideoPlayerFactory& rewardedVideoPlayerFactory,
                                                   IRewardedVideoViewFactory& viewFactory)
    : adGroupContext(std::move(adGroupContext)),
      videoRetriever(videoRetriever),
      videoUpdater(videoUpdater),
      rewardedVideoControllerFactory(rewardedVideoControllerFactory),
      rewardedVideoPlayerFactory(rewardedVideoPlayerFactory),
      viewFactory(viewFactory) {}

// The dialog's routine holds a plain pointer to this command, so it has to stop before the members
// go.
ShowRewardedVideoCommand::~ShowRewardedVideoCommand() { showAbortedViewFiber.Terminate(); }

Routine ShowRewardedVideoCommand::Execute(EnumeratorResult<ShowRewardedVideoResult> result) {
  return Run(this, std::move(result));
}

// The command is held by whoever runs it for as long as this runs.
Routine ShowRewardedVideoCommand::Run(ShowRewardedVideoCommand* self,
                                      EnumeratorResult<ShowRewardedVideoResult> result) {
  self->crossPromotionAd = self->videoRetriever.GetPresentablePromotion();
  if (!self->crossPromotionAd) {
    // With no ad ready, this asks for one for a later try and returns the default result, DidShow
    // false, so the provider makes no completed call.
    self->videoUpdater.UpdateCrossPromotionAd();
    co_return result.Set(ShowRewardedVideoResult{});
  }
  // The retriever lets go of the ad to fetch the next one; this showing keeps its own.
  self->videoRetriever.RequestNewPromotion();
  self->rewardedVideoViewController =
      self->rewardedVideoControllerFactory.CreateViewController(self->adGroupContext, self->crossPromotionAd);
  self->rewardedVideoViewController->ShowView();
  // Has to come before StartVideo, which may settle the result itself if the view is already
  // closed.
  self->showRewardedVideoResult.reset();
  self->StartVideo();
  // A view closed by another hand, as when every view closes for a link, ends the showing too: with what was decided,
  // or else as aborted.
  while (self->rewardedVideoViewController->IsViewOpen() && !self->showRewardedVideoResult) co_yield kNextFrame;
  while (self->rewardedVideoViewController->IsViewOpen()) co_yield kNextFrame;
  // Still empty only when the view closed before the film or the dialog had settled anything.
  // DidShow is set, so the caller does hear of it, as unrewarded.
  if (!self->showRewardedVideoResult) {
    self->showRewardedVideoResult = ShowRewardedVideoResult{.DidShow = true, .WasAborted = true};
  }
  // Reported for rewarded and aborted showings alike, and only after the view has closed.
  self->crossPromotionAd->ReportAsClosed(self->adGroupContext);
  result.Set(*self->showRewardedVideoResult);
  // Dropped before the player is stopped, so that no end event from Stop can open the dialog
  // again.
  self->StopListening();
  // The view can close while the dialog is still waiting. Left running, that fiber could start
  // another video after the showing is over.
  self->showAbortedViewFiber.Terminate();
  // The player lets go of the touches and its component.
  if (self->rewardedVideoPlayer) {
    self->rewardedVideoPlayer->Stop();
    self->rewardedVideoPlayer->TearDown();
  }
}

void ShowRewardedVideoCommand::StartVideo() {
  // The dialog waits over many frames, so by the time "Watch again" is chosen the view may have
  // closed. Nothing is played then.
  if (!rewardedVideoViewController->IsViewOpen()) {
    showRewardedVideoResult = ShowRewardedVideoResult{.DidShow = false, .WasAborted = true};
    return;
  }
  // True on "Watch again". The old player is taken down completely before its successor is made,
  // because both work on the same view.
  if (rewardedVideoPlayer) {
    StopListening();
    rewardedVideoPlayer->Stop();
    rewardedVideoPlayer->TearDown();
  }
  rewardedVideoPlayer =
      rewardedVideoPlayerFactory.CreateRewardedVideoPlayer(crossPromotionAd, *rewardedVideoViewController);
  rewardedVideoPlayer->Setup();
  // Subscribed before Play, so that a playback ending at once isn't missed.
  videoEnded = rewardedVideoPlayer->VideoEnded.Subscribe([this] { OnVideoEnded(); });
  rewardedVideoPlayer->Play();
  // Runs at each start, so an ad watched again is reported as shown a second time.
  crossPromotionAd->ReportAsShown(adGroupContext);
  VideoStarted.Raise();
}

void ShowRewardedVideoCommand::OnVideoEnded() {
  if (rewardedVideoPlayer->DidLastPlaybackComplete()) {
    crossPromotionAd->ReportAsCompletedWatching(adGroupContext);
    // Settles the reward but leaves the view open: Run now waits for the end card to be closed
    // before it hands the result on.
    showRewardedVideoResult = ShowRewardedVideoResult{.DidShow = true, .WasAborted = false};
    return;
  }
  // Waiting for the dialog takes frames, which an event handler can't do, so it gets its own
  // fiber. The result stays empty meanwhile, and Run keeps waiting.
  showAbortedViewFiber.Start(ShowAbortedView(this));
}

// "Watch again" closes with 1; "Ok", the back key, or a dialog that went without a result, end the showing unrewarded.
Routine ShowRewardedVideoCommand::ShowAbortedView(ShowRewardedVideoCommand* self) {
  const Ref<views::UIView> dialog = self->viewFactory.ShowVideoAbortedDialogView();
  while (dialog && !dialog->IsClosing()) co_yield kNextFrame;
  // A missing dialog skips the wait above and counts as 0, and so does a closing result that holds
  // no int.
  const int choice = dialog ? dialog->ClosingResult().TryAs<int>().value_or(0) : 0;
  if (choice == 1) {
    self->StartVideo();
  } else {
    // Only records the outcome. The end card stays up until it is closed, and Run returns after
    // that.
    self->showRewardedVideoResult = ShowRewardedVideoResult{.DidShow = true, .WasAborted = true};
  }
}

// Assigning an empty subscription detaches the handler, and doing so twice changes nothing.
void ShowRewardedVideoCommand::StopListening() { videoEnded = {}; }

// The shared pointer is taken by value into the coroutine, which keeps the command alive while its
// own routine holds it only as a plain pointer.
Routine RewardedVideoProvider::Show(std::shared_ptr<IShowRewardedVideoCommand> command, std::function<void()> started,
                                    VideoCompleted completed) {
  // Made before Execute runs, since the first start is raised before the command's first wait. It
  // lasts until this routine ends, so started is called again for "Watch again".
  const Subscription starts = command->VideoStarted.Subscribe([started] {
    if (started) started();
  });
  const EnumeratorResult<ShowRewardedVideoResult> result;
  // The command writes through its copy of the result handle, and the value can be read here once
  // the inner routine has finished.
  co_yield command->Execute(result);
  const ShowRewardedVideoResult& shown = result;
  // The flag is turned round for the caller: WasAborted false gives completed(true), the reward,
  // and true gives completed(false). With DidShow false there is no call at all.
  if (shown.DidShow && completed) completed(!shown.WasAborted);
}

Routine RewardedVideoProvider::ShowVideo(AdGroupContext context, std::function<void()> started,
                                         VideoCompleted completed) {
  // Each call gets a new command, because a command keeps the state of its one showing.
  return Show(rewardedVideosCommandFactory->CreateShowRewardedVideoCommand(context), std::move(started),
              std::move(completed));
}

RewardedVideoSystem RewardedVideoSystemBuilder::InitializeAndRegisterRewardedVideoProvider(
    const RewardedVideoPlayerTypeSelector& typeSelector, IRewardedVideoPresenter& rewardedVideoPresenter,
    IAdServerCloudInterface& adServerCloudInterface, ICloudResponseParser& cloudResponseParser,
    ICrossPromotionAdFactory& crossPromotionAdFactory, IGeneralDataRetriever& generalDataRetriever,
    platform::IGameSessionManager& gameSessionManager, const core::IQuorvelDateTime& dateTime,
    IViewFactory& viewFactory, views::IViewPresenter& viewPresenter,
    const ICrossPromotionAnalyticsDataFactory& analyticsDataFactory, platform::IAnalytics& analytics,
    views::ISpinnerViewController& spinnerViewController, views::IBasicDialogViewController& basicDialogViewController,
    IUserProgressProvider& userProgressProvider, const platform::ISystemInfo& systemInfo,
    const ICrossPromotionAdAvailabilityProvider& adAvailabilityProvider,
    const IAdCreativeSelector& adCreativeSelector) {
  const std::string domain(CROSS_PROMOTION_DOMAIN);
  // Shared by the cloud and the updater below, so both work from the same request state.
  auto requestState =
      std::make_shared<RequestStateHandler>(std::make_shared<platform::LocalStorageJSONObject<RequestState>>(
          platform::PlayerPrefsSignedString(domain, std::string(REWARDED_VIDEO_REQUEST_STATE_STORAGE_KEY))));
  auto cloud =
      std::make_shared<RewardedVideoCloud>(adServerCloudInterface, cloudResponseParser, requestState, dateTime);
  // Uses the same domain as the request state but another key, which keeps the two records apart.
  auto storage = std::make_shared<platform::LocalStorageJSONObject<CrossPromotionAdRetrieverData>>(
      platform::PlayerPrefsSignedString(domain, std::string(REWARDED_VIDEO_METADATA_STORAGE_KEY)));
  auto session = std::make_shared<AdSession>(TYPE, generalDataRetriever, gameSessionManager);
  auto events = std::make_shared<CrossPromotionAnalyticsEventFactory>(TYPE, analyticsDataFactory, adCreativeSelector);
  auto retriever =
      std::make_shared<CrossPromotionAdRetriever>(TYPE, crossPromotionAdFactory, session, *cloud, storage,
                                                  generalDataRetriever, events, dateTime, userProgressProvider);
  auto updater = std::make_shared<CrossPromotionAdUpdater>(*retriever, generalDataRetriever, dateTime, requestState);
  auto viewFactories =
      std::make_shared<RewardedVideoViewFactory>(viewFactory, spinnerViewController, basicDialogViewController);
  // Takes the view factory by reference; the command factory below also holds a share of it, which
  // keeps it alive.
  auto controllerFactory = std::make_shared<RewardedVideoControllerFactory>(*viewFactories, viewPresenter);
  auto reporter = std::make_shared<AnalyticsReporter>(events, analytics);
  auto playerFactory = std::make_shared<RewardedVideoPlayerFactory>(REWARDED_VIDEO_DURATION_VARIANCE_TIME, typeSelector,
                                                                    systemInfo, *reporter, dateTime);
  auto commandFactory = std::make_shared<RewardedVideosCommandFactory>(retriever, updater, controllerFactory,
                                                                       playerFactory, viewFactories);
  // The provider holds shares of the retriever, the updater and the command factory, so these
  // three live on with it.
  rewardedVideoPresenter.RegisterRewardedVideoProvider(
      std::make_shared<RewardedVideoProvider>(retriever, updater, commandFactory, adAvailabilityProvider));
  // The cloud and the reporter were passed on above as plain references, with no share in their
  // ownership, so the caller has to keep this value while videos can be shown.
  return {retriever, session, {cloud, requestState, storage, events, reporter}};
}

}  // namespace tobrin::ads::CrossPromotion
