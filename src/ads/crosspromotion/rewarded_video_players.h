#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ads/crosspromotion/cross_promotion_ad.h"
#include "ads/crosspromotion/cross_promotion_analytics.h"
#include "base/event.h"
#include "boot/fibers/fiber.h"
#include "core/time/clock.h"
#include "engine/video/video_player.h"
#include "platform/analytics/analytics.h"
#include "platform/device/system_info.h"

// The two players of a cross-promotion video: the game's own, in its video view, and the system's full-screen movie.
// How long the viewing took, and that alone, decides whether it counts as watched.
namespace tobrin::ads::CrossPromotion {

enum class VideoPlayerType { EMBEDDED = 0, NATIVE = 1 };

// Which player each platform uses. The game leaves it as made, so every video plays in the game's own player.
struct RewardedVideoPlayerTypeSelector {
  VideoPlayerType DefaultPlayerType = VideoPlayerType::EMBEDDED;
  VideoPlayerType PlayerTypeForEditor = VideoPlayerType::EMBEDDED;
  VideoPlayerType PlayerTypeForAndroid = VideoPlayerType::EMBEDDED;
  VideoPlayerType PlayerTypeForFireOS = VideoPlayerType::EMBEDDED;
  VideoPlayerType PlayerTypeForIOS = VideoPlayerType::EMBEDDED;
};

// The video view of one showing, as the show command and the players drive it.
class IRewardedVideoViewController {
 public:
  virtual ~IRewardedVideoViewController() = default;
  virtual bool IsViewOpen() const = 0;
  virtual void ShowView() = 0;
  virtual void CloseView() = 0;
  // Adds the engine's player to the view, aimed at its camera.
  virtual Ref<engine::VideoPlayer> AddAndGetVideoPlayer() = 0;
  virtual void RemoveVideoPlayer() = 0;
  virtual void SetVideoPlaying() = 0;
  virtual void SetVideoEnded() = 0;
  // -1 hides the countdown.
  virtual void SetTimeRemaining(float seconds) = 0;
};

class IRewardedVideoTimeTracking {
 public:
  virtual ~IRewardedVideoTimeTracking() = default;
  virtual void StartTracking(int durationInMilliseconds) = 0;
  virtual void EndTracking() = 0;
  virtual bool DidCompleteFullPlayback() const = 0;
};

// Complete once the time since the start, on the clock and not in the film, comes within the variance of its length.
class RewardedVideoTimeTracking final : public IRewardedVideoTimeTracking {
 public:
  RewardedVideoTimeTracking(int videoDurationVarianceTime, const core::IQuorvelDateTime& dateTime)
      : videoDurationVarianceTime(videoDurationVarianceTime), dateTime(dateTime) {}

  void StartTracking(int durationInMilliseconds) override;
  void EndTracking() override;
  bool DidCompleteFullPlayback() const override { return didCompleteFullPlayback; }

 private:
  int videoDurationVarianceTime;
  const core::IQuorvelDateTime& dateTime;
  int videoDuration = 0;
  DateTime videoStartTime;
  bool didCompleteFullPlayback = false;
};

// Holds at most one level of the touch camera's input lock.
class IInputHandler {
 public:
  virtual ~IInputHandler() = default;
  virtual void EnableInput() = 0;
  virtual void DisableInput() = 0;
};

class InputHandler final : public IInputHandler {
 public:
  ~InputHandler() override { EnableInput(); }
  void EnableInput() override;
  void DisableInput() override;

 private:
  bool inputDisabled = false;
};

class IAnalyticsReporter {
 public:
  virtual ~IAnalyticsReporter() = default;
  virtual void ReportVideoFrozen(const ICrossPromotionAd& ad, int videoFrame) = 0;
  virtual void ReportVideoError(const std::string& error) = 0;
};

class AnalyticsReporter final : public IAnalyticsReporter {
 public:
  AnalyticsReporter(std::shared_ptr<ICrossPromotionAnalyticsEventFactory> analyticsEventFactory,
                    platform::IAnalytics& analytics)
      : analyticsEventFactory(std::move(analyticsEventFactory)), analytics(analytics) {}

  void ReportVideoFrozen(const ICrossPromotionAd& ad, int videoFrame) override;
  void ReportVideoError(const std::string& error) override;

 private:
  std::shared_ptr<ICrossPromotionAnalyticsEventFactory> analyticsEventFactory;
  platform::IAnalytics& analytics;
};

// The engine's player, prepared and played, with its end and its errors as one event: true when the film reached its
// end, false after an error or a preparation that failed or took too long.
class IEngineVideoPlayerWrapper {
 public:
  virtual ~IEngineVideoPlayerWrapper() = default;
  virtual bool IsPlaying() const = 0;
  virtual int CurrentFrame() const = 0;
  virtual void Setup(Ref<engine::VideoPlayer> videoPlayer, std::string videoPath) = 0;
  virtual void TearDown() = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual float GetSecondsRemaining() const = 0;

  Event<bool> VideoEnded;
};

class EngineVideoPlayerWrapper final : public Object, public IEngineVideoPlayerWrapper {
 public:
  // A preparation that takes longer fails.
  static constexpr float kLongestPreparation = 10;

  explicit EngineVideoPlayerWrapper(IAnalyticsReporter& analyticsReporter) : analyticsReporter(analyticsReporter) {}
  ~EngineVideoPlayerWrapper() override { playFiber.Terminate(); }

  bool IsPlaying() const override { return videoPlayer && videoPlayer->IsPlaying(); }
  int CurrentFrame() const override { return videoPlayer ? static_cast<int>(videoPlayer->Frame()) : -1; }
  void Setup(Ref<engine::VideoPlayer> player, std::string path) override;
  void TearDown() override { playFiber.Terminate(); }
  void Play() override;
  void Stop() override;
  float GetSecondsRemaining() const override;

 private:
  Routine Prepare(EnumeratorResult<bool> prepared);
  Routine PlayRoutine();

  IAnalyticsReporter& analyticsReporter;
  Fiber playFiber;
  Ref<engine::VideoPlayer> videoPlayer;
  std::string videoPath;
};

class IRewardedVideoPlayer {
 public:
  virtual ~IRewardedVideoPlayer() = default;
  virtual void Setup() = 0;
  virtual void TearDown() = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual bool DidLastPlaybackComplete() const = 0;

  Event<> VideoEnded;
};

// Plays in the video view, holding the touches while it does; the back key ends it.
class EmbeddedRewardedVideoPlayer final : public Object, public IRewardedVideoPlayer {
 public:
  // A film that has played this much longer than it lasts has frozen.
  static constexpr int VIDEO_TIMEOUT_DURATION = 10000;

  EmbeddedRewardedVideoPlayer(std::shared_ptr<IEngineVideoPlayerWrapper> wrapper,
                              std::shared_ptr<ICrossPromotionAd> videoPromotionAd,
                              IRewardedVideoViewController& rewardedVideoViewController,
                              std::shared_ptr<IRewardedVideoTimeTracking> rewardedVideoTimeTracking,
                              std::shared_ptr<IInputHandler> inputHandler, IAnalyticsReporter& analyticsReporter);
  ~EmbeddedRewardedVideoPlayer() override;

  void Setup() override;
  void TearDown() override;
  void Play() override;
  void Stop() override;
  // A film that ended in an error, or whose preparation failed or took too long, never counts as watched.
  bool DidLastPlaybackComplete() const override {
    return !failed && rewardedVideoTimeTracking->DidCompleteFullPlayback();
  }

 private:
  Routine PlayRoutine();
  void End();
  int Duration() const;

  std::shared_ptr<IEngineVideoPlayerWrapper> wrapper;
  std::shared_ptr<ICrossPromotionAd> videoPromotionAd;
  IRewardedVideoViewController& rewardedVideoViewController;
  std::shared_ptr<IRewardedVideoTimeTracking> rewardedVideoTimeTracking;
  std::shared_ptr<IInputHandler> inputHandler;
  IAnalyticsReporter& analyticsReporter;
  Fiber playFiber;
  Subscription ended;
  bool shouldVideoBePlaying = false;
  bool failed = false;
};

// Hands the film to the system's full-screen movie, which holds the game while it plays.
class NativeRewardedVideoPlayer final : public Object, public IRewardedVideoPlayer {
 public:
  NativeRewardedVideoPlayer(std::shared_ptr<ICrossPromotionAd> videoPromotionAd,
                            IRewardedVideoViewController& rewardedVideoViewController,
                            std::shared_ptr<IRewardedVideoTimeTracking> rewardedVideoTimeTracking)
      : videoPromotionAd(std::move(videoPromotionAd)),
        rewardedVideoViewController(rewardedVideoViewController),
        rewardedVideoTimeTracking(std::move(rewardedVideoTimeTracking)) {}
  ~NativeRewardedVideoPlayer() override { playFiber.Terminate(); }

  void Setup() override { rewardedVideoViewController.SetVideoPlaying(); }
  void TearDown() override { playFiber.Terminate(); }
  void Play() override;
  void Stop() override;
  bool DidLastPlaybackComplete() const override { return rewardedVideoTimeTracking->DidCompleteFullPlayback(); }

 private:
  Routine PlayRoutine();
  void End();

  std::shared_ptr<ICrossPromotionAd> videoPromotionAd;
  IRewardedVideoViewController& rewardedVideoViewController;
  std::shared_ptr<IRewardedVideoTimeTracking> rewardedVideoTimeTracking;
  Fiber playFiber;
};

class IRewardedVideoPlayerFactory {
 public:
  virtual ~IRewardedVideoPlayerFactory() = default;
  virtual std::shared_ptr<IRewardedVideoPlayer> CreateRewardedVideoPlayer(
      std::shared_ptr<ICrossPromotionAd> crossPromotionAd,
      IRewardedVideoViewController& rewardedVideoViewController) = 0;
};

class RewardedVideoPlayerFactory final : public IRewardedVideoPlayerFactory {
 public:
  // Viewings are timed on `clock`, the device's.
  RewardedVideoPlayerFactory(int videoDurationVarianceTime, RewardedVideoPlayerTypeSelector selector,
                             const platform::ISystemInfo& systemInfo, IAnalyticsReporter& analyticsReporter,
                             const core::IQuorvelDateTime& clock)
      : videoDurationVarianceTime(videoDurationVarianceTime),
        rewardedVideoPlayerTypeSelector(selector),
        systemInfo(systemInfo),
        analyticsReporter(analyticsReporter),
        clock(clock) {}

  std::shared_ptr<IRewardedVideoPlayer> CreateRewardedVideoPlayer(
      std::shared_ptr<ICrossPromotionAd> crossPromotionAd,
      IRewardedVideoViewController& rewardedVideoViewController) override;
  std::shared_ptr<IRewardedVideoPlayer> CreateRewardedVideoPlayerForType(
      VideoPlayerType type, std::shared_ptr<ICrossPromotionAd> crossPromotionAd,
      IRewardedVideoViewController& rewardedVideoViewController);

 private:
  int videoDurationVarianceTime;
  RewardedVideoPlayerTypeSelector rewardedVideoPlayerTypeSelector;
  const platform::ISystemInfo& systemInfo;
  IAnalyticsReporter& analyticsReporter;
  const core::IQuorvelDateTime& clock;
};

}  // namespace tobrin::ads::CrossPromotion
