#pragma once

#include <memory>

#include "ads/rewarded/rewarded_video_presenter.h"
#include "base/date_time.h"
#include "base/object.h"
#include "platform/configuration/configuration_manager.h"

// The two small managers of the out-of-lives offers: the video's cool-down, and how often lives are sent to friends.
namespace tobrin::shop {

// Mirrors the cool-down of the out-of-lives video for the countdown on its button, at most half a second late.
class WatchVideoEarnLifeManager final : public Object {
 public:
  static constexpr std::string_view kLastVideoShown = "WatchVideoEarnLifeLastVideoShown";
  static constexpr float kRefreshSeconds = 0.5f;
  static void Describe(TypeBuilder<WatchVideoEarnLifeManager>& type);

  explicit WatchVideoEarnLifeManager(std::shared_ptr<ads::IRewardedVideoPresenter> rewardedVideoPresenter);

  bool IsTimerActive() const;
  // Empty while the mirrored cool-down is not running.
  std::string GetTimeLeftString() const;
  void VideoWasShown();

 private:
  Routine Refresh();

  std::shared_ptr<ads::IRewardedVideoPresenter> rewardedVideoPresenter;
  bool timerIsActive = false;
  DateTime lastVideoShown;
  ads::AdGroupContext adGroupContext = ads::AdGroupContext::OUT_OF_LIVES;
};

// Offers to send lives to friends at most once every "MinSecondsBetweenShowSendLivesAtStart" of "LivesConfig".
class SendLivesAtStartManager final : public Object {
 public:
  static constexpr std::string_view kLastTimeSent = "LastTimeLivesWereSent";
  static void Describe(TypeBuilder<SendLivesAtStartManager>& type);

  explicit SendLivesAtStartManager(IConfigurationManager& configurationManager);

  bool CanShowSendLivesAtStart() const;
  void ResetTimer();

 private:
  DateTime lastTimeSent;
  IConfigurationManager& configurationManager;
};

// The stored form of these times: UTC, "yyyy-MM-dd HH:mm:ss"; empty or unreadable is never.
DateTime ReadStoredTime(std::string_view key);
void StoreTime(std::string_view key, DateTime time);

}  // namespace tobrin::shop
