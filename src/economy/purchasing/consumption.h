#pragma once

#include <memory>
#include <vector>

#include "boot/fibers/fiber.h"
#include "economy/purchasing/store.h"

// Consumables bought in the store are consumed there, one at a time through a queue, once the purchase session that
// bought them has ended.
namespace tobrin::economy {

enum class ConsumableQueueResult { None = 0, Consumed = 1, Failed = 2, QueueIsEmpty = 3 };

class ConsumableQueue final : public Object, public IConsumableQueue {
 public:
  int Count() const override { return static_cast<int>(queue.size()); }
  // Not when a consumable of that transaction is queued already.
  void Add(std::shared_ptr<IConsumable> consume) override;
  void Remove(const std::shared_ptr<IConsumable>& consume);
  // The first one and the last one change places.
  void MoveToBack();
  Routine ConsumeNext(EnumeratorResult<ConsumableQueueResult> result);

 private:
  std::vector<std::shared_ptr<IConsumable>> queue;
  bool consuming = false;
};

// Consumes one a frame until the queue is empty or one fails; a failed one waits for the next start.
class ConsumableQueueProcessor final : public Object, public IConsumableQueueProcessor {
 public:
  explicit ConsumableQueueProcessor(ConsumableQueue& queue) : queue(queue) {}
  // The run ends with it.
  ~ConsumableQueueProcessor() override { fiber.Terminate(); }
  ConsumableQueueProcessor(const ConsumableQueueProcessor&) = delete;
  ConsumableQueueProcessor& operator=(const ConsumableQueueProcessor&) = delete;
  bool IsProcessing() const override { return processing; }
  void ProcessQueue() override;

 private:
  // Not a member routine, which would keep this alive.
  static Routine Process(ConsumableQueueProcessor* processor);

  ConsumableQueue& queue;
  Fiber fiber{FiberBucket::Update};
  bool processing = false;
};

// Holds what a running session bought, and queues it when the session has ended, whatever its outcome.
class ConsumeOnPurchaseCompleted final : public IConsumeOnPurchaseCompleted, public IActivePurchaseCompletedObserver {
 public:
  ConsumeOnPurchaseCompleted(IConsumableQueueProcessor& processor, IConsumableQueue& queue,
                             ActivePurchaseCompletedNotifier& completedNotifier);
  void HoldConsumableUntilPurchaseCompleted(std::shared_ptr<IConsumable> consumable) override;
  void OnActivePurchaseCompleted(const PurchaseEventData& purchase) override;

 private:
  IConsumableQueueProcessor& processor;
  IConsumableQueue& queue;
  std::vector<std::shared_ptr<IConsumable>> cachedConsumables;
};

}  // namespace tobrin::economy
