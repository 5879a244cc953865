/*
 * Plays a rewarded cross-promotion video and works out whether it was watched for long enough. The
 * factory picks a player type and hands the player its time tracker. The embedded player updates
 * the view from one fiber, while the engine wrapper prepares and plays the film in a second; the
 * wrapper's VideoEnded stops the first. The embedded player needs Setup before Play, since Setup
 * supplies the engine's player and subscribes to that event. Both players finish through End,
 * which settles the tracking before it raises their own VideoEnded.
 */
#include "ads/crosspromotion/rewarded_video_players.h"

#include <fmt/format.h>

#include "base/error.h"
#include "engine/input/input.h"
#include "engine/scene/time.h"
#include "engine/video/full_screen_movie.h"
#include "platform/logging/log.h"
#include "ui/input/ui_camera.h"

namespace tobrin::ads::CrossPromotion {
namespace {

constexpr std::string_view kLogCategory = "CrossPromotion";

}  // namespace

void RewardedVideoTimeTracking::StartTracking(int durationInMilliseconds) {
  didCompleteFullPlayback = false;
  videoDuration = durationInMilliseconds;
  videoStartTime = dateTime.UtcNow();
}

// Preparing and time in the background count as watched.
void RewardedVideoTimeTracking::EndTracking() {
  const DateTime end = dateTime.UtcNow();
  const double elapsed = (end - videoStartTime).TotalMilliseconds();
  Log::Info(kLogCategory, "VideoStart: {}, VideoEnd: {}, TimeElapsed: {}, Duration: {}", videoStartTime.Ticks(),
            end.Ticks(), elapsed, videoDuration);
  // With a duration of 30000 and a variance of 1000, an elapsed 29000 ms is enough and 28999 is
  // not.
  didCompleteFullPlayback = elapsed >= videoDuration - videoDurationVarianceTime;
}

void InputHandler::DisableInput() {
  // Repeated calls return here without taking another level of the lock, so a single EnableInput
  // undoes them all.
  if (std::exchange(inputDisabled, true)) return;
  ui::UICamera::DisableInput();
}

void InputHandler::EnableInput() {
  // Does nothing unless this handler holds the lock, so End and the destructors can all call it
  // without releasing a level held elsewhere.
  if (!std::exchange(inputDisabled, false)) return;
  ui::UICamera::EnableInput();
}

void AnalyticsReporter::ReportVideoFrozen(const ICrossPromotionAd& ad, int videoFrame) {
  analytics.LogEvent(analyticsEventFactory->CreateCrossPromotionRewardedVideoFreezeEvent(ad.Data(), videoFrame));
}

void AnalyticsReporter::ReportVideoError(const std::string& error) {
  analytics.LogEvent(RewardedVideoPlayerErrorEvent{.Error = error});
}

void EngineVideoPlayerWrapper::Setup(Ref<engine::VideoPlayer> player, std::string path) {
  videoPlayer = std::move(player);
  videoPath = std::move(path);
}

void EngineVideoPlayerWrapper::Play() {
  // The embedded player calls this on each frame in which nothing plays yet. The fiber check keeps
  // those calls from restarting a preparation that is under way.
  if (!videoPlayer || !playFiber.IsTerminated()) return;
  playFiber.Start(PlayRoutine());
}

void EngineVideoPlayerWrapper::Stop() {
  // Only the routine raises VideoEnded, so no event follows a stop and the caller must do its own
  // ending.
  playFiber.Terminate();
  if (videoPlayer) videoPlayer->Stop();
}

float EngineVideoPlayerWrapper::GetSecondsRemaining() const {
  // Without a player or a frame count the result is -1, which hides the countdown. Otherwise 900
  // frames at 30 a second, 12 seconds in, leave 18.
  if (!videoPlayer || videoPlayer->FrameCount() == 0) return -1;
  return static_cast<float>(videoPlayer->FrameCount() / videoPlayer->FrameRate() - videoPlayer->Time());
}

Routine EngineVideoPlayerWrapper::Prepare(EnumeratorResult<bool> prepared) {
  const auto failed = std::make_shared<bool>(false);
  // Subscribed before Prepare() so that an error raised at once is not missed. The handler reports
  // it and sets the shared flag, which the loop below then sees.
  const Subscription errors = videoPlayer->ErrorReceived.Subscribe([this, failed](const std::string& message) {
    analyticsReporter.ReportVideoError(fmt::format("Error during preparation of video player: '{}'.", message));
    *failed = true;
  });
  videoPlayer->isLooping = false;
  videoPlayer->url = videoPath;
  videoPlayer->Prepare();
  // The wait is counted in unscaled time, so a slowed or paused time scale does not stretch the
  // limit. The player is tested again after each frame because it may be gone by then; that case
  // fails without a report.
  for (float waited = 0; videoPlayer && !*failed; waited += engine::Time::UnscaledDeltaTime()) {
    if (videoPlayer->IsPrepared()) co_return prepared.Set(true);
    if (waited > kLongestPreparation) {
      analyticsReporter.ReportVideoError("Error during preparation of video player: 'It took too long.'.");
      break;
    }
    co_yield NextFrame{};
  }
  prepared.Set(false);
}

Routine EngineVideoPlayerWrapper::PlayRoutine() {
  EnumeratorResult<bool> prepared;
  co_yield Prepare(prepared);
  if (!prepared.Value() || !videoPlayer) co_return VideoEnded.Raise(false);
  const auto failed = std::make_shared<bool>(false);
  const auto reachedEnd = std::make_shared<bool>(false);
  const Subscription errors = videoPlayer->ErrorReceived.Subscribe([this, failed](const std::string& message) {
    analyticsReporter.ReportVideoError(fmt::format("Error during playback of video: '{}'.", message));
    *failed = true;
  });
  const Subscription ends = videoPlayer->LoopPointReached.Subscribe([reachedEnd] { *reachedEnd = true; });
  videoPlayer->Play();
  for (;;) {
    // The end is checked before the error, so if both arrive in the same frame the film counts as
    // having reached its end.
    if (*reachedEnd) co_return VideoEnded.Raise(true);
    if (*failed || !videoPlayer) co_return VideoEnded.Raise(false);
    co_yield NextFrame{};
  }
}

EmbeddedRewardedVideoPlayer::EmbeddedRewardedVideoPlayer(
    std::shared_ptr<IEngineVideoPlayerWrapper> wrapper, std::shared_ptr<ICrossPromotionAd> videoPromotionAd,
    IRewardedVideoViewController& rewardedVideoViewController,
    std::shared_ptr<IRewardedVideoTimeTracking> rewardedVideoTimeTracking, std::shared_ptr<IInputHandler> inputHandler,
    IAnalyticsReporter& analyticsReporter)
    : wrapper(std::move(wrapper)),
      videoPromotionAd(std::move(videoPromotionAd)),
      rewardedVideoViewController(rewardedVideoViewController),
      rewardedVideoTimeTracking(std::move(rewardedVideoTimeTracking)),
      inputHandler(std::move(inputHandler)),
      analyticsReporter(analyticsReporter) {}

EmbeddedRewardedVideoPlayer::~EmbeddedRewardedVideoPlayer() {
  playFiber.Terminate();
  // A player destroyed in mid-film does not pass through End, so the touches are given back here.
  inputHandler->EnableInput();
}

int EmbeddedRewardedVideoPlayer::Duration() const {
  const CrossPromotionVideoAdCreative* video = videoPromotionAd->GetVideoCreative();
  // Without a video creative the length is 0, which leaves VIDEO_TIMEOUT_DURATION alone as the
  // freeze limit.
  return video ? video->Duration : 0;
}

void EmbeddedRewardedVideoPlayer::Setup() {
  wrapper->Setup(rewardedVideoViewController.AddAndGetVideoPlayer(), videoPromotionAd->GetVideoPath().string());
  ended = wrapper->VideoEnded.Subscribe([this](bool reachedEnd) {
    playFiber.Terminate();
    // Set before End, because End raises VideoEnded and a listener may ask DidLastPlaybackComplete
    // at once.
    failed = !reachedEnd;
    End();
  });
}

void EmbeddedRewardedVideoPlayer::TearDown() {
  ended = {};
  wrapper->TearDown();
  rewardedVideoViewController.RemoveVideoPlayer();
}

void EmbeddedRewardedVideoPlayer::Play() {
  failed = false;
  playFiber.Start(PlayRoutine());
}

void EmbeddedRewardedVideoPlayer::Stop() {
  playFiber.Terminate();
  // The wrapper raises nothing when stopped, hence the direct call to End. `failed` is not set, so
  // after the back key or a freeze the elapsed time decides whether the film counts.
  wrapper->Stop();
  End();
}

// The back key works from the start, before the engine's player plays as well. Only the time that the engine's player
// spends playing counts towards a freeze.
Routine EmbeddedRewardedVideoPlayer::PlayRoutine() {
  rewardedVideoViewController.SetVideoPlaying();
  // Set before the wrapper starts, because End does nothing while this is false.
  shouldVideoBePlaying = true;
  rewardedVideoTimeTracking->StartTracking(Duration());
  inputHandler->DisableInput();
  wrapper->Play();
  double playedMilliseconds = 0;
  while (shouldVideoBePlaying) {
    if (!wrapper->IsPlaying()) wrapper->Play();
    rewardedVideoViewController.SetTimeRemaining(wrapper->GetSecondsRemaining());
    if (wrapper->IsPlaying()) {
      // DeltaTime is in seconds, the limit in milliseconds: a film of 30000 is taken as frozen
      // once it has played for more than 40000.
      playedMilliseconds += engine::Time::DeltaTime() * 1000.0;
      if (playedMilliseconds > Duration() + VIDEO_TIMEOUT_DURATION) {
        analyticsReporter.ReportVideoFrozen(*videoPromotionAd, wrapper->CurrentFrame());
        co_return Stop();
      }
    }
    if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) co_return Stop();
    co_yield NextFrame{};
  }
}

void EmbeddedRewardedVideoPlayer::End() {
  // Lets one ending through per Play. The flag is cleared first, so a Stop from a VideoEnded
  // listener finds nothing left to end.
  if (!std::exchange(shouldVideoBePlaying, false)) return;
  rewardedVideoViewController.SetVideoEnded();
  rewardedVideoTimeTracking->EndTracking();
  inputHandler->EnableInput();
  VideoEnded.Raise();
}

void NativeRewardedVideoPlayer::Play() { playFiber.Start(PlayRoutine()); }

void NativeRewardedVideoPlayer::Stop() {
  playFiber.Terminate();
  End();
}

Routine NativeRewardedVideoPlayer::PlayRoutine() {
  Log::Info(kLogCategory, "Showing native video");
  const CrossPromotionVideoAdCreative* video = videoPromotionAd->GetVideoCreative();
  rewardedVideoTimeTracking->StartTracking(video ? video->Duration : 0);
  const std::shared_ptr<const bool> playing = engine::FullScreenMovie::Play(videoPromotionAd->GetVideoPath().string());
  while (*playing) co_yield NextFrame{};
  // Tracking is still running during these five frames, so they add to the time counted as
  // watched.
  for (int frame = 0; frame < 5; ++frame) co_yield NextFrame{};
  End();
}

void NativeRewardedVideoPlayer::End() {
  rewardedVideoViewController.SetVideoEnded();
  rewardedVideoTimeTracking->EndTracking();
  VideoEnded.Raise();
}

std::shared_ptr<IRewardedVideoPlayer> RewardedVideoPlayerFactory::CreateRewardedVideoPlayer(
    std::shared_ptr<ICrossPromotionAd> crossPromotionAd, IRewardedVideoViewController& rewardedVideoViewController) {
  const VideoPlayerType type = systemInfo.IsKindleFire() ? rewardedVideoPlayerTypeSelector.PlayerTypeForFireOS
                                                         : rewardedVideoPlayerTypeSelector.PlayerTypeForAndroid;
  return CreateRewardedVideoPlayerForType(type, std::move(crossPromotionAd), rewardedVideoViewController);
}

std::shared_ptr<IRewardedVideoPlayer> RewardedVideoPlayerFactory::CreateRewardedVideoPlayerForType(
    VideoPlayerType type, std::shared_ptr<ICrossPromotionAd> crossPromotionAd,
    IRewardedVideoViewController& rewardedVideoViewController) {
  // A new tracker for each player keeps one showing's result out of another's. The clock, the view
  // controller and the reporter are held by reference and must outlive the player.
  auto tracking = std::make_shared<RewardedVideoTimeTracking>(videoDurationVarianceTime, clock);
  switch (type) {
    case VideoPlayerType::NATIVE:
      return std::make_shared<NativeRewardedVideoPlayer>(std::move(crossPromotionAd), rewardedVideoViewController,
                                                         std::move(tracking));
    case VideoPlayerType::EMBEDDED:
      return std::make_shared<EmbeddedRewardedVideoPlayer>(
          std::make_shared<EngineVideoPlayerWrapper>(analyticsReporter), std::move(crossPromotionAd),
          rewardedVideoViewController, std::move(tracking), std::make_shared<InputHandler>(), analyticsReporter);
  }
  // Reached only when the value matches no enumerator, such as 2 cast to the type.
  throw InvalidOperationError(fmt::format("VideoType {} is not supported", static_cast<int>(type)));
}

}  // namespace tobrin::ads::CrossPromotion
