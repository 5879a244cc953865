/*
 * Declares the timed side of the inventory: unlimited use for a period, and items that refill with
 * time. Callers work through the interfaces, and the implementations keep their running time in
 * the tracker under names derived from the item, so a timer is found again by name and not by a
 * stored handle. RegenerationItemService owns one RegenerationItem for each registered name, while
 * the update controller sees it only as an evaluator. The inventory and the tracker are held by
 * reference and must outlive these objects.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/date_time.h"
#include "base/error.h"
#include "base/event.h"
#include "base/object.h"
#include "base/ordered_map.h"
#include "economy/inventory/inventory_service.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "platform/time/time_tracker.h"
#include "playerdata/settings/user_settings.h"

namespace tobrin::economy {

// Periods of unlimited use of an item, on timers named item + "_TimeStamp". Adding time extends what is left.
class IUnlimitedItemsService {
 public:
  virtual ~IUnlimitedItemsService() = default;
  Event<const std::string&> UnlimitedItemAdded;
  Event<const std::string&> UnlimitedItemExpired;

  // Throws ArgumentError for a negative time or an item without a definition.
  virtual void Add(std::string_view item, TimeSpan time, std::string analyticsTag, std::string purchaseSessionId,
                   std::string purchaseTransactionId) = 0;
  // Forwards to the full form, so the same checks, report and event apply.
  void Add(std::string_view item, TimeSpan time) { Add(item, time, "", "", ""); }
  virtual bool Exists(std::string_view item) const = 0;
  virtual TimeSpan GetTimeLeft(std::string_view item) const = 0;
};

class UnlimitedItemsService final : public Object, public IUnlimitedItemsService {
 public:
  // Add, the queries and the expiry handler must agree on this ending. A timer running under
  // another ending is neither found nor announced as expired.
  static constexpr std::string_view SUFFIX = "_TimeStamp";

  UnlimitedItemsService(IInventoryService& inventory, ITimeTracker& timeTracker,
                        std::shared_ptr<IInventoryAnalyticsReporter> reporter);

  using IUnlimitedItemsService::Add;
  // An Add declared here hides the inherited overloads, so the using line is what keeps the
  // two-argument form callable on this class.
  void Add(std::string_view item, TimeSpan time, std::string analyticsTag, std::string purchaseSessionId,
           std::string purchaseTransactionId) override;
  bool Exists(std::string_view item) const override;
  TimeSpan GetTimeLeft(std::string_view item) const override;

 private:
  void OnTimerExpired(const std::shared_ptr<ITimer>& timer);

  IInventoryService& inventory;
  ITimeTracker& timeTracker;
  std::shared_ptr<IInventoryAnalyticsReporter> reporter;
};

// The older face of the same service.
class IUnlimitedItems {
 public:
  virtual ~IUnlimitedItems() = default;
  Event<const std::string&> TimeExpired;
  Event<const std::string&> UnlimitedItemActivated;
  virtual bool HasUnlimitedTime(std::string_view item) const = 0;
  virtual int GetTimeLeftInSeconds(std::string_view item) const = 0;
};

// Keeps no time of its own: the queries go to the service on each call, and the constructor passes
// the service's events on under the older names.
class UnlimitedItems final : public Object, public IUnlimitedItems {
 public:
  explicit UnlimitedItems(IUnlimitedItemsService& service);
  bool HasUnlimitedTime(std::string_view item) const override { return service.Exists(item); }
  int GetTimeLeftInSeconds(std::string_view item) const override {
    return static_cast<int>(service.GetTimeLeft(item).TotalSeconds());
  }

 private:
  IUnlimitedItemsService& service;
};

// A type of its own, so a caller can tell a repeated registration from a wrong argument.
struct RegenerationDuplicatedException : Error {
  using Error::Error;
};

// One item that refills by one unit a period up to a maximum, on the timer "RegeneratingItemService_" + item.
class RegenerationItem final : public Object {
 public:
  RegenerationItem(std::string item, TimeSpan generationTime, int maxItems, IInventoryService& inventory,
                   ITimeTracker& timeTracker);

  // Carries the item's name and comes last in the expiry handling, when the units are added and
  // the next timer, if one is needed, is running.
  Event<const std::string&> RegenerationCompleted;

  void Evaluate();
  // In seconds. Applies to the period that is running now, not to itemGenerationTime.
  void OverrideDuration(int newDuration);
  TimeSpan GetTimeLeft() const;

  // The constructor builds timerKey from this member and the first remaining time from
  // itemGenerationTime. Members are initialised in the order declared here, so both must stay
  // ahead of the fields made from them.
  std::string itemToGenerate;
  TimeSpan itemGenerationTime;
  // Writing it does not touch the timer; whoever changes it has to call Evaluate afterwards, as
  // SetMaxItems does.
  int maxItems = 0;
  std::string timerKey;
  // Seconds that the next started timer will run: normally the whole period, less after a late
  // expiry, or the last override.
  int remainingTimeForNextItem = 0;

 private:
  void OnTimerExpired(const std::shared_ptr<ITimer>& timer);
  int PeriodSeconds() const { return static_cast<int>(itemGenerationTime.TotalSeconds()); }

  IInventoryService& inventory;
  ITimeTracker& timeTracker;
};

// Pure arithmetic without state. Both functions need the same timer and period, at least 1 second,
// or the units and the remainder would not add up.
struct RegenerationItemCalculator {
  static int GetRegeneratedItems(const ITimer& timer, int amount, int maxItems, int generationSeconds);
  static int GetRemainingTimeForNextItem(const ITimer& timer, int generationSeconds);
};

class IRegenerationEvaluator {
 public:
  virtual ~IRegenerationEvaluator() = default;
  virtual void EvaluateAll() = 0;
  virtual void Evaluate(std::string_view item) = 0;
};

class IRegenerationItemService {
 public:
  virtual ~IRegenerationItemService() = default;
  // Passes on the completion of each registered item, with that item's name.
  Event<const std::string&> RegenerationCompleted;
  // Throws ArgumentError for an unknown item, a period under a second or no maximum, and
  // RegenerationDuplicatedException for an item that is registered.
  virtual void Register(std::string_view item, int maxItems, TimeSpan generationTime) = 0;
  virtual TimeSpan GetTimeLeft(std::string_view item) const = 0;
  // In RegenerationItemService this and the next two throw InvalidOperationError for an
  // unregistered item, while GetTimeLeft returns zero.
  virtual void SetMaxItems(std::string_view item, int amount) = 0;
  virtual int GetMaxItems(std::string_view item) const = 0;
  virtual void OverrideDuration(std::string_view item, int newDuration) = 0;
};

class RegenerationItemService final : public Object, public IRegenerationItemService, public IRegenerationEvaluator {
 public:
  // RegenerationItem puts it before the item's name to form its timer key.
  static constexpr std::string_view PREFIX = "RegeneratingItemService_";

  RegenerationItemService(ITimeTracker& timeTracker, IInventoryService& inventory);

  void Register(std::string_view item, int maxItems, TimeSpan generationTime) override;
  TimeSpan GetTimeLeft(std::string_view item) const override;
  void SetMaxItems(std::string_view item, int amount) override;
  int GetMaxItems(std::string_view item) const override;
  void OverrideDuration(std::string_view item, int newDuration) override;
  void EvaluateAll() override;
  void Evaluate(std::string_view item) override;

 private:
  RegenerationItem& Require(std::string_view item) const;

  ITimeTracker& timeTracker;
  IInventoryService& inventory;
  // Held by pointer because each item subscribes with its own address, which must not change when
  // the map grows.
  OrderedMap<std::string, std::shared_ptr<RegenerationItem>> registry;
};

// Evaluates a registered item when its amount changes, and all of them at boot completed and after a synchronisation.
class RegenerationItemUpdateController final : public Object {
 public:
  RegenerationItemUpdateController(IInventoryService& inventory, playerdata::IUserSettings& userSettings,
                                   IApplicationLifeCycleEvents& lifeCycle, IRegenerationEvaluator& evaluator);
};

}  // namespace tobrin::economy
