/*
 * Holds the two timers behind the out-of-lives offers and the storage of their times.
 * WatchVideoEarnLifeManager polls the video presenter's cool-down from a fiber that its
 * constructor starts, and its countdown text follows that polled flag. SendLivesAtStartManager
 * compares the clock with the last sending, so ResetTimer has to be called for the wait to begin
 * again.
 */
#include "shop/lives/life_offers.h"

#include "base/type_builder.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "platform/storage/player_prefs.h"
#include "shop/lives/lives_manager.h"

namespace tobrin::shop {
namespace {

constexpr std::string_view kDateFormat = "yyyy-MM-dd HH:mm:ss";

}  // namespace

DateTime ReadStoredTime(std::string_view key) {
  const std::string stored = QuorvelPlayerPrefs::GetSignedString(key);
  // MinValue stands for "never", which makes the elapsed time huge and lets the first offer
  // through.
  if (stored.empty()) return DateTime::MinValue();
  return DateTime::TryParseExact(stored, kDateFormat).value_or(DateTime::MinValue());
}

void StoreTime(std::string_view key, DateTime time) {
  // The format drops fractions, so a time read back can be up to a second earlier than the one in
  // memory.
  QuorvelPlayerPrefs::SetSignedString(key, time.ToString(kDateFormat));
}

void WatchVideoEarnLifeManager::Describe(TypeBuilder<WatchVideoEarnLifeManager>& type) { type.Base<Object>(); }

WatchVideoEarnLifeManager::WatchVideoEarnLifeManager(std::shared_ptr<ads::IRewardedVideoPresenter> presenter)
    : rewardedVideoPresenter(std::move(presenter)), lastVideoShown(ReadStoredTime(kLastVideoShown)) {
  // Set here so that the flag is right before the fiber's first pass.
  timerIsActive = IsTimerActive();
  FiberCtrl::Pool().Run(Refresh());
}

Routine WatchVideoEarnLifeManager::Refresh() {
  while (true) {
    timerIsActive = IsTimerActive();
    co_yield boot::FiberHelper::Wait(kRefreshSeconds);
  }
}

bool WatchVideoEarnLifeManager::IsTimerActive() const {
  return rewardedVideoPresenter && rewardedVideoPresenter->IsInCooldown(adGroupContext);
}

std::string WatchVideoEarnLifeManager::GetTimeLeftString() const {
  if (!timerIsActive || !rewardedVideoPresenter) return {};
  return rewardedVideoPresenter->GetTimeLeftString(adGroupContext);
}

void WatchVideoEarnLifeManager::VideoWasShown() {
  // Only the time of the video is kept here; the cool-down itself is the presenter's.
  lastVideoShown = DateTime::UtcNow();
  StoreTime(kLastVideoShown, lastVideoShown);
}

void SendLivesAtStartManager::Describe(TypeBuilder<SendLivesAtStartManager>& type) { type.Base<Object>(); }

SendLivesAtStartManager::SendLivesAtStartManager(IConfigurationManager& configurationManager)
    : lastTimeSent(ReadStoredTime(kLastTimeSent)), configurationManager(configurationManager) {}

bool SendLivesAtStartManager::CanShowSendLivesAtStart() const {
  const auto config = configurationManager.GetConfig<LivesConfig>();
  const int minimum = config ? config->MinSecondsBetweenShowSendLivesAtStart : 0;
  // A minimum below 1, or no config, turns the offer off altogether.
  if (minimum < 1) return false;
  // The wait must be exceeded: with a minimum of 3600, exactly 3600 seconds is still too early.
  return (DateTime::UtcNow() - lastTimeSent).TotalSeconds() > minimum;
}

void SendLivesAtStartManager::ResetTimer() {
  lastTimeSent = DateTime::UtcNow();
  StoreTime(kLastTimeSent, lastTimeSent);
}

}  // namespace tobrin::shop
