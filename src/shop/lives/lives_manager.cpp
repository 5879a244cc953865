/*
 * Runs the player's lives: regeneration over time, spending, refills, unlimited lives and the
 * notification for when they are full again. The inventory holds the count, and one stored UTC
 * stamp marks where the current regeneration period began. A fiber compares that stamp with the
 * clock and adds the lives that are due. Unlimited lives are a named timer in the time tracker;
 * while it runs, UseLife takes nothing. Inventory events lead back here, to turn granted unlimited
 * lives into timer seconds and to reschedule the notification.
 */
#include "shop/lives/lives_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "base/text.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "platform/storage/player_prefs.h"
#include "progression/main/main_progression.h"
#include "shop/lives/tournament_lives.h"
#include "shop/lives/unlimited_lives_view.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::shop {
namespace {

constexpr std::string_view kStampFormat = "yyyy-MM-dd HH:mm:ss";
constexpr std::string_view kLife = "Life";
constexpr std::string_view kUnlimitedLives = "UnlimitedLives";

DateTime ReadTimestamp() {
  const std::string text = QuorvelPlayerPrefs::GetSecuredString(LivesManager::PREFS_LIVES_MANAGER_MARKED_TIME);
  if (text.empty()) return DateTime::MinValue();
  return DateTime::TryParseExact(text, kStampFormat).value_or(DateTime::MinValue());
}

}  // namespace

void LivesConfig::Describe(TypeBuilder<LivesConfig>& type) {
  using T = LivesConfig;
  type.Mark(ConfigProvider{"LivesConfig"})
      .Json("LifeRegenerationTime", &T::LifeRegenerationTime)
      .Json("NotLoggedInMaxlives", &T::NotLoggedInMaxlives)
      .Json("LoggedInMaxlives", &T::LoggedInMaxlives)
      .Json("MinSecondsBetweenShowSendLivesAtStart", &T::MinSecondsBetweenShowSendLivesAtStart)
      .Json("InfiniteLivesDurationInSeconds", &T::InfiniteLivesDurationInSeconds)
      .Json("LevelRequiredForInfiniteLivesPopup", &T::LevelRequiredForInfiniteLivesPopup)
      .Json("MinCoinsPurchForInfLives", &T::MinCoinsPurchForInfLives);
}

int LivesConfig::LifeRegenerationMaxCount() const {
  // The manager knows the sign-in state; before it is registered, the signed-out limit applies.
  const LivesManager* manager = ManagerRepository::Find<LivesManager>();
  return manager && manager->HasLoggedIntoExternalAccount() ? LoggedInMaxlives : NotLoggedInMaxlives;
}

void LivesManager::Describe(TypeBuilder<LivesManager>& type) { (void)type; }

LivesManager::LivesManager(ITimeTracker& timeTracker, economy::IShopManager& shopManager,
                           economy::IInventoryManager& inventoryManager, ConfigGetter<LivesConfig> livesConfigGetter,
                           std::shared_ptr<platform::LocalNotifications::IScheduler> scheduler,
                           std::shared_ptr<const accounts::IAccount> account)
    : timeTracker(timeTracker),
      inventoryManager(inventoryManager),
      livesConfigGetter(livesConfigGetter),
      scheduler(std::move(scheduler)),
      account(std::move(account)) {
  InfiniteLivesChanged.Add(this, [] {});
  livesRegenTimerUtc = ReadTimestamp();
  // A missing or unreadable stamp starts a fresh period now. Left at MinValue, it would count as
  // an enormous elapsed time and fill the lives on the first pass.
  if (livesRegenTimerUtc == DateTime::MinValue()) ResetTimestamp();
  shopManager.ShopItemBought.Add(this, &LivesManager::OnShopItemBought);
  inventoryManager.InventoryChanged.Add(this, &LivesManager::OnUnlimitedLivesChanged);
  inventoryManager.InventoryChanged.Add(this, &LivesManager::OnLivesChanged);
  // Not stepped now: the boot registers this manager only after the constructor has returned.
  FiberCtrl::Pool().Run(Regenerate(Lifetime()));
}

std::shared_ptr<const LivesConfig> LivesManager::Config() const {
  auto config = livesConfigGetter.Get();
  // Falls back to a default config, so callers can use the result without a null check.
  return config ? config : std::make_shared<const LivesConfig>();
}

bool LivesManager::HasLoggedIntoExternalAccount() const { return account && account->IsUserLoggedIn(); }

int LivesManager::MaxLives() const {
  const auto config = Config();
  return HasLoggedIntoExternalAccount() ? config->LoggedInMaxlives : config->NotLoggedInMaxlives;
}

void LivesManager::ResetTimestamp() {
  // Memory and storage are set together, so a restart goes on from the same period, give or take
  // the fraction of a second that the format drops.
  livesRegenTimerUtc = DateTime::UtcNow();
  QuorvelPlayerPrefs::SetSecuredString(PREFS_LIVES_MANAGER_MARKED_TIME, livesRegenTimerUtc.ToString(kStampFormat));
}

double LivesManager::SecondsSinceTimestamp() const { return (DateTime::UtcNow() - livesRegenTimerUtc).TotalSeconds(); }

// The manager's lifetime comes along, so that a pass never runs on a manager that has gone.
Routine LivesManager::Regenerate(std::weak_ptr<const void> lifetime) {
  while (!lifetime.expired()) {
    const int count = inventoryManager.Lives();
    const int maximum = MaxLives();
    // With full lives the pass waits a frame and then goes on with nothing to add, but still moves
    // the stamp once a period has gone by.
    if (count >= maximum) co_yield kNextFrame;
    // The manager may have been destroyed during the wait above, so this is checked before its
    // members are touched again.
    if (lifetime.expired()) co_return;
    const double elapsed = SecondsSinceTimestamp();
    // A negative time means the clock was set back; without a new stamp, regeneration would stall
    // until the clock caught up.
    if (elapsed < 0) ResetTimestamp();
    const int period = Config()->LifeRegenerationTime;
    // A period of zero or less turns regeneration off and avoids the division. With a period of
    // 1800 and 4000 seconds elapsed, this gives 2; at 2 of 5 lives both are added, at 4 of 5 only
    // one.
    const auto periods =
        period > 0 ? static_cast<int64_t>(std::floor(static_cast<float>(elapsed) / static_cast<float>(period))) : 0;
    if (periods >= 1) {
      // Lives above the maximum (a gift, a purchase) are kept; a pass only ever adds.
      const auto added = static_cast<int>(std::clamp<int64_t>(periods, 0, std::max(0, maximum - count)));
      // Stamped before the amount changes, because OnLivesChanged works out the notification time
      // from the stamp.
      ResetTimestamp();
      if (added > 0) inventoryManager.SetAmount(kLife, inventoryManager.Lives() + added, std::nullopt);
    }
    co_yield kNextFrame;
  }
}

void LivesManager::UseLife() {
  if (GetTimeLeftForInfiniteLives() > 0) return;
  const int count = inventoryManager.Lives();
  if (count < 1) return;
  // Leaving the full count starts a new period, while below it the running period goes on. With a
  // maximum of 5, going from 6 to 5 leaves the stamp alone and going from 5 to 4 resets it. As in
  // Regenerate, the stamp comes before the inventory change.
  if (count == MaxLives()) ResetTimestamp();
  inventoryManager.Consume(kLife, 1, std::nullopt);
}

int LivesManager::GetTimeLeftForInfiniteLives() const {
  const auto timer = timeTracker.GetTimer(INFINITE_LIVES_TIME_STAMP);
  // No timer and an expired one both read as 0, meaning no unlimited lives.
  return timer ? std::max(timer->GetTimeLeftInSeconds(), 0) : 0;
}

float LivesManager::GetRegenerationTimeLeft() const {
  // Zero means either full lives or a life that is due on the next pass.
  if (inventoryManager.Lives() >= MaxLives()) return 0;
  const float left = static_cast<float>(Config()->LifeRegenerationTime) - static_cast<float>(SecondsSinceTimestamp());
  return std::max(left, 0.0f);
}

std::string LivesManager::GetTimeLeftAsString() const {
  return FormatMinutesSeconds(static_cast<int>(GetRegenerationTimeLeft()));
}

// Refills both kinds of lives and then extends the unlimited time; -1 asks for the configured
// duration. Time still running is added: 1800 seconds left plus 3600 granted gives 5400.
void LivesManager::SetInfiniteLives(int seconds) {
  FillLives();
  FillTournamentLives();
  if (seconds == -1) seconds = Config()->InfiniteLivesDurationInSeconds;
  // Summed in 64 bits, so that a large grant on top of a long timer cannot overflow before the
  // clamp below.
  int64_t duration = seconds;
  if (const auto timer = timeTracker.GetTimer(INFINITE_LIVES_TIME_STAMP)) {
    duration += std::max(timer->GetTimeLeftInSeconds(), 0);
    // The new timer takes the same name, so the old one goes first.
    timeTracker.RemoveTimer(timer);
  }
  // The upper bound stays one short of kNeverExpires, so a long sum cannot turn into that special
  // value.
  timeTracker.AddTimer(std::string(INFINITE_LIVES_TIME_STAMP),
                       static_cast<int>(std::clamp<int64_t>(duration, 0, ITimeTracker::kNeverExpires - 1)));
  // Raised once the new timer is in place, because listeners such as LifeButton read the state
  // back at once.
  InfiniteLivesChanged.Raise();
  InfiniteLivesChangedTournament.Raise(true);
}

void LivesManager::FillLives() {
  const int maximum = MaxLives();
  // Only ever raises the count; a player above the maximum keeps the surplus.
  if (inventoryManager.Lives() < maximum) inventoryManager.SetAmount(kLife, maximum, "Shop item bought");
}

void LivesManager::FillTournamentLives() {
  // Tournament lives are optional: without their manager this does nothing.
  if (auto* tournament = ManagerRepository::Find<ITournamentLives>()) tournament->FillLives();
}

void LivesManager::FillAllLives() {
  FillLives();
  FillTournamentLives();
}

void LivesManager::LifeChangeItemDelegate(const economy::ItemChangeInfo& info) {
  // The change is added to the current count as it is, with no maximum applied here.
  inventoryManager.SetAmount(kLife, inventoryManager.Lives() + info.ChangeByAmount, "");
}

void LivesManager::OnUnlimitedLivesChanged(const economy::ItemChangeInfo& info) {
  // The Consume below changes the same item and so can bring this handler back; the zero amount
  // then ends it.
  if (info.Item != kUnlimitedLives || inventoryManager.GetAmount(kUnlimitedLives) == 0) return;
  // The granted amount is taken as seconds of unlimited time, then used up so that it is not
  // counted twice.
  SetInfiniteLives(info.ChangeByAmount);
  inventoryManager.Consume(kUnlimitedLives, info.ChangeByAmount, info.ProductOrCause);
}

void LivesManager::OnLivesChanged(const economy::ItemChangeInfo& info) {
  if (info.Item != kLife || !scheduler) return;
  const int count = inventoryManager.Lives();
  const int maximum = MaxLives();
  if (count >= maximum) {
    scheduler->CancelNotification(std::string(kNotificationId));
    return;
  }
  platform::LocalNotifications::Notification notification{std::string(kNotificationId)};
  // Aims at the moment the last missing life is due, counted from the stamp. With a period of 1800
  // and 3 of 5 lives, that is 3600 seconds after it. The product is made in 64 bits to avoid
  // overflow.
  notification.UtcWhen =
      livesRegenTimerUtc.AddSeconds(static_cast<double>(int64_t{Config()->LifeRegenerationTime} * (maximum - count)));
  notification.Body = L::Get("Lives have re-generated");
  notification.Title = L::Get("Play Now!");
  notification.BadgeCount = 1;
  scheduler->ScheduleNotification(notification);
}

void LivesManager::OnShopItemBought(const economy::ShopItem& item) {
  // Either product refills both the normal and the tournament lives.
  if (item.Type != "ShopItemExtraLives" && item.Type != "ShopItemTournamentExtraLives") return;
  FillLives();
  FillTournamentLives();
}

std::string FormatMinutesSeconds(int totalSeconds) {
  totalSeconds = std::max(totalSeconds, 0);
  // Minutes do not roll over into hours: 1400 gives "23:20" and 3600 gives "60:00".
  return fmt::format("{:02}:{:02}", totalSeconds / 60, totalSeconds % 60);
}

std::string FormatHoursMinutesSeconds(int totalSeconds) {
  totalSeconds = std::max(totalSeconds, 0);
  // Hours are not cut at a day: 3725 gives "01:02:05" and 90000 gives "25:00:00".
  return fmt::format("{:02}:{:02}:{:02}", totalSeconds / 3600, totalSeconds / 60 % 60, totalSeconds % 60);
}

void LivesManager::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (HasInfiniteLives()) return;
  const auto* progression = ManagerRepository::Find<progression::IMainProgression>();
  if (!progression ||
      progression->GetFarthestUnlockedLevelHumanNumber() < Config()->LevelRequiredForInfiniteLivesPopup) {
    return;
  }
  popupFlow.AddPopup(ShowUnlimitedLivesPopup());
}

Routine LivesManager::ShowUnlimitedLivesPopup() {
  // Lasts until the view closes, so whoever waits for this routine also waits for the player.
  co_yield UIViewManager::Instance().ShowView<UnlimitedLivesView>().WaitForClose();
}

}  // namespace tobrin::shop
