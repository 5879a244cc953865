/*
 * Keeps two kinds of item timers on one time tracker: periods of unlimited use, and the refill of
 * items up to a maximum. The tracker announces each expiry to every subscriber, so the handlers
 * first check the timer's name and leave foreign timers alone. Refill timers are started and
 * stopped in Evaluate, which compares the stock with the maximum; the update controller calls it
 * through the service when stock changes, at the end of boot and after a settings sync. An expired
 * refill timer is turned into units by the calculator, which also credits the time that passed
 * after the expiry.
 */
#include "economy/inventory/timed_items.h"

#include <algorithm>

#include "base/text.h"

namespace tobrin::economy {

UnlimitedItemsService::UnlimitedItemsService(IInventoryService& inventory, ITimeTracker& timeTracker,
                                             std::shared_ptr<IInventoryAnalyticsReporter> reporter)
    : inventory(inventory), timeTracker(timeTracker), reporter(std::move(reporter)) {
  timeTracker.TimerExpired.Add(this, &UnlimitedItemsService::OnTimerExpired);
}

void UnlimitedItemsService::Add(std::string_view item, TimeSpan time, std::string analyticsTag,
                                std::string purchaseSessionId, std::string purchaseTransactionId) {
  const int seconds = static_cast<int>(time.TotalSeconds());
  // Tests the ticks and not the whole seconds, because a negative time of less than a second has
  // already become 0 in the cast.
  if (time.ticks < 0) throw ArgumentError("Should not Add Negative time : " + ToText(time.TotalSeconds()));
  if (!inventory.DoesItemExist(item)) {
    throw ArgumentError("The item " + std::string(item) + " doesn't exist in the inventory definitions database");
  }
  const std::string timerName = std::string(item) + std::string(SUFFIX);
  int previous = 0;
  // Without a timer the period starts from 0. With 100 seconds left and 3600 added, the new timer
  // gets 3700. The sum is made in 64 bits and capped, so a very long period stays at INT32_MAX
  // instead of wrapping to a negative one.
  if (const auto timer = timeTracker.GetTimer(timerName)) previous = timer->GetTimeLeftInSeconds();
  timeTracker.AddTimer(timerName, static_cast<int>(std::min<int64_t>(int64_t{previous} + seconds, INT32_MAX)));
  // The reporter gets the added seconds and, apart from them, the seconds that were left before.
  reporter->HandleUnlimitedItemAdded({.Item = std::string(item),
                                      .ChangeByAmount = seconds,
                                      .ProductOrCause = std::move(analyticsTag),
                                      .PurchaseSessionId = std::move(purchaseSessionId),
                                      .TransactionId = std::move(purchaseTransactionId)},
                                     previous);
  // Raised after the timer is set, so a listener that asks for the time left gets the extended
  // period.
  UnlimitedItemAdded.Raise(std::string(item));
}

bool UnlimitedItemsService::Exists(std::string_view item) const {
  const auto timer = timeTracker.GetTimer(std::string(item) + std::string(SUFFIX));
  // A timer that has run out but still stands in the tracker does not count as unlimited use.
  return timer && timer->GetTimeLeftInSeconds() > 0;
}

TimeSpan UnlimitedItemsService::GetTimeLeft(std::string_view item) const {
  const auto timer = timeTracker.GetTimer(std::string(item) + std::string(SUFFIX));
  return timer ? TimeSpan::FromSeconds(timer->GetTimeLeftInSeconds()) : TimeSpan();
}

void UnlimitedItemsService::OnTimerExpired(const std::shared_ptr<ITimer>& timer) {
  const std::string& name = timer->GetIdentifier();
  if (!name.ends_with(SUFFIX)) return;
  // Removed before the event, so a listener that adds time again starts a new period instead of
  // having its timer removed afterwards.
  timeTracker.RemoveTimer(timer);
  // The item's name is the timer's name without the suffix: "Hammer_TimeStamp" raises "Hammer".
  UnlimitedItemExpired.Raise(name.substr(0, name.size() - SUFFIX.size()));
}

UnlimitedItems::UnlimitedItems(IUnlimitedItemsService& service) : service(service) {
  service.UnlimitedItemExpired.Add(this, [this](const std::string& item) { TimeExpired.Raise(item); });
  service.UnlimitedItemAdded.Add(this, [this](const std::string& item) { UnlimitedItemActivated.Raise(item); });
}

// Only subscribes to expiries. The first refill timer is started by a later Evaluate.
RegenerationItem::RegenerationItem(std::string item, TimeSpan generationTime, int maxItems,
                                   IInventoryService& inventory, ITimeTracker& timeTracker)
    : itemToGenerate(std::move(item)),
      itemGenerationTime(generationTime),
      maxItems(maxItems),
      timerKey(std::string(RegenerationItemService::PREFIX) + itemToGenerate),
      remainingTimeForNextItem(PeriodSeconds()),
      inventory(inventory),
      timeTracker(timeTracker) {
  timeTracker.TimerExpired.Add(this, &RegenerationItem::OnTimerExpired);
}

// Brings the timer in line with the stock: a full item loses its timer, and one below the maximum
// without a timer gets one. In the other two cases nothing happens, so repeated calls do not
// restart a running period.
void RegenerationItem::Evaluate() {
  const auto timer = timeTracker.GetTimer(timerKey);
  const bool full = inventory.GetAmount(itemToGenerate) >= maxItems;
  if (timer && full) timeTracker.RemoveTimer(timer);
  if (!timer && !full) timeTracker.AddTimer(timerKey, remainingTimeForNextItem);
}

void RegenerationItem::OverrideDuration(int newDuration) {
  const auto timer = timeTracker.GetTimer(timerKey);
  // Without a running timer the override is dropped and the stored duration stays as it was.
  if (!timer) return;
  timeTracker.RemoveTimer(timer);
  // Kept as well as used: if the timer is stopped because the item is full, the next start takes
  // this duration again, until an expiry puts the normal period back.
  remainingTimeForNextItem = newDuration;
  timeTracker.AddTimer(timerKey, newDuration);
}

TimeSpan RegenerationItem::GetTimeLeft() const {
  const auto timer = timeTracker.GetTimer(timerKey);
  return timer ? TimeSpan::FromSeconds(timer->GetTimeLeftInSeconds()) : TimeSpan();
}

void RegenerationItem::OnTimerExpired(const std::shared_ptr<ITimer>& timer) {
  if (timer->GetIdentifier() != timerKey) return;
  const int period = PeriodSeconds();
  const int amount = inventory.GetAmount(itemToGenerate);
  // Units and remainder are both worked out before the stock changes, from the same expired timer.
  // With a period of 60, a timer of 60, 200 seconds passed and 1 of 5 items, this gives 3 units
  // and 40 seconds for the next one.
  const int units = RegenerationItemCalculator::GetRegeneratedItems(*timer, amount, maxItems, period);
  remainingTimeForNextItem = RegenerationItemCalculator::GetRemainingTimeForNextItem(*timer, period);
  inventory.Add(itemToGenerate, units, std::nullopt);
  // Looked up again, because the stock change above can lead back into Evaluate through the update
  // controller, and that removes the timer when the item is full.
  timeTracker.RemoveTimer(timeTracker.GetTimer(timerKey));
  // With the old timer gone, this starts the next one from the shortened remainder if there is
  // still room.
  Evaluate();
  // The remainder counts for that one start only. An item that is full now begins with a whole
  // period when it is next used.
  remainingTimeForNextItem = period;
  RegenerationCompleted.Raise(itemToGenerate);
}

int RegenerationItemCalculator::GetRegeneratedItems(const ITimer& timer, int amount, int maxItems,
                                                    int generationSeconds) {
  // Past this line at least two places are free, so the upper bound of the clamp below cannot fall
  // under its lower bound.
  if (amount + 1 >= maxItems) return 1;
  // Measured against the timer's own duration, which differs from the period after a carried
  // remainder or an override.
  const int64_t overdue = int64_t{timer.GetTimePassedInSeconds()} - timer.GetDuration();
  // One unit for the expiry itself, plus one for each whole period since. At a period of 60, 440
  // seconds overdue make 7 + 1 = 8, which the clamp cuts to 4 when the item holds 1 of 5.
  const int64_t units = std::max<int64_t>(overdue, 0) / generationSeconds + 1;
  return static_cast<int>(std::clamp<int64_t>(units, 0, maxItems - amount));
}

int RegenerationItemCalculator::GetRemainingTimeForNextItem(const ITimer& timer, int generationSeconds) {
  const int64_t overdue = std::max<int64_t>(int64_t{timer.GetTimePassedInSeconds()} - timer.GetDuration(), 0);
  // Lies between 1 and the period. 140 seconds overdue at a period of 60 leave 40, and exactly 120
  // leave a full 60.
  return static_cast<int>(generationSeconds - overdue % generationSeconds);
}

RegenerationItemService::RegenerationItemService(ITimeTracker& timeTracker, IInventoryService& inventory)
    : timeTracker(timeTracker), inventory(inventory) {}

void RegenerationItemService::Register(std::string_view item, int maxItems, TimeSpan generationTime) {
  if (!inventory.DoesItemExist(item)) {
    throw ArgumentError("The item " + std::string(item) + " doesn't exist in the inventory definitions database");
  }
  // Compared in whole seconds, as the period is used later: 0.9 seconds would become 0, and the
  // calculator divides by the period.
  if (static_cast<int64_t>(generationTime.TotalSeconds()) < 1) {
    throw ArgumentError("The generation time should always be positive!");
  }
  if (maxItems <= 0) throw ArgumentError("The max items should always be positive!");
  // Checked before the item is made, since its constructor already subscribes to the tracker.
  if (registry.Contains(item)) throw RegenerationDuplicatedException("Item already registered!");
  auto regenerating =
      std::make_shared<RegenerationItem>(std::string(item), generationTime, maxItems, inventory, timeTracker);
  regenerating->RegenerationCompleted.Add(this, [this](const std::string& name) { RegenerationCompleted.Raise(name); });
  registry.Set(std::string(item), std::move(regenerating));
}

// For calls that make no sense without a registration. GetTimeLeft and Evaluate look the item up
// themselves and accept an unknown one.
RegenerationItem& RegenerationItemService::Require(std::string_view item) const {
  const auto* found = registry.Find(item);
  if (!found) throw InvalidOperationError("no generation for the item " + std::string(item) + " found !");
  return **found;
}

TimeSpan RegenerationItemService::GetTimeLeft(std::string_view item) const {
  const auto* found = registry.Find(item);
  return found ? (*found)->GetTimeLeft() : TimeSpan();
}

void RegenerationItemService::SetMaxItems(std::string_view item, int amount) {
  RegenerationItem& regenerating = Require(item);
  regenerating.maxItems = amount;
  // The new maximum may open or close room: from 5 to 8 with 5 in stock starts a timer, from 5 to
  // 3 with 4 in stock removes it.
  regenerating.Evaluate();
}

int RegenerationItemService::GetMaxItems(std::string_view item) const { return Require(item).maxItems; }

void RegenerationItemService::OverrideDuration(std::string_view item, int newDuration) {
  Require(item).OverrideDuration(newDuration);
}

void RegenerationItemService::EvaluateAll() {
  for (const auto& [name, regenerating] : registry) regenerating->Evaluate();
}

void RegenerationItemService::Evaluate(std::string_view item) {
  // Items without a registration are passed over, because the update controller hands on every
  // inventory change, whatever the item.
  if (const auto* found = registry.Find(item)) (*found)->Evaluate();
}

RegenerationItemUpdateController::RegenerationItemUpdateController(IInventoryService& inventory,
                                                                   playerdata::IUserSettings& userSettings,
                                                                   IApplicationLifeCycleEvents& lifeCycle,
                                                                   IRegenerationEvaluator& evaluator) {
  // The capture refers to the evaluator object itself and not to the parameter, so it stays valid
  // after the constructor returns, for as long as the evaluator lives.
  inventory.InventoryChanged.Add(this, [&evaluator](const ItemChangeInfo& info) { evaluator.Evaluate(info.Item); });
  lifeCycle.BootCompleted.Add(this, [&evaluator] { evaluator.EvaluateAll(); });
  userSettings.SettingsSynced.Add(this, [&evaluator] { evaluator.EvaluateAll(); });
}

}  // namespace tobrin::economy
