/*
 * Consumes bought items one after another. Consumables are held until a purchase completes, then
 * move into the queue, and the processor works through it on a fiber. A success removes the item
 * and goes on in the next frame, while a failure ends the run and leaves the item queued.
 */
#include "economy/purchasing/consumption.h"

#include <algorithm>

namespace tobrin::economy {

void ConsumableQueue::Add(std::shared_ptr<IConsumable> consume) {
  const auto same = [&](const auto& queued) {
    return queued == consume || queued->TransactionId() == consume->TransactionId();
  };
  // The null test must come first, because the comparison reads the new consumable's transaction.
  if (!consume || std::ranges::any_of(queue, same)) return;
  queue.push_back(std::move(consume));
}

void ConsumableQueue::Remove(const std::shared_ptr<IConsumable>& consume) { std::erase(queue, consume); }

void ConsumableQueue::MoveToBack() {
  if (queue.size() > 1) std::swap(queue.front(), queue.back());
}

Routine ConsumableQueue::ConsumeNext(EnumeratorResult<ConsumableQueueResult> result) {
  if (queue.empty()) {
    result.Set(ConsumableQueueResult::QueueIsEmpty);
    co_return;
  }
  if (consuming) {
    result.Set(ConsumableQueueResult::Failed);
    co_return;
  }
  // Turns away a second call that arrives while the store is still answering the first.
  consuming = true;
  co_yield Fiber::OnExit{[this] { consuming = false; }};
  // A copy of the pointer, since the queue can grow during the wait. For the same reason the item
  // is later removed by identity and not by position.
  const std::shared_ptr<IConsumable> first = queue.front();
  EnumeratorResult<Result> consumed;
  co_yield first->Consume(consumed);
  if (consumed.Value().Succeeded) {
    Remove(first);
    result.Set(ConsumableQueueResult::Consumed);
  } else {
    // With more than one queued, the next run begins with another item, so one that keeps failing
    // does not block the front.
    MoveToBack();
    result.Set(ConsumableQueueResult::Failed);
  }
}

void ConsumableQueueProcessor::ProcessQueue() {
  // A call during a run changes nothing; the running loop takes its items from the same queue.
  if (queue.Count() == 0 || !fiber.IsTerminated()) return;
  fiber.Start(Process(this));
}

Routine ConsumableQueueProcessor::Process(ConsumableQueueProcessor* processor) {
  processor->processing = true;
  co_yield Fiber::OnExit{[processor] { processor->processing = false; }};
  while (true) {
    EnumeratorResult<ConsumableQueueResult> result;
    co_yield processor->queue.ConsumeNext(result);
    // Leaves at once instead of trying the rest. They stay queued until ProcessQueue is called
    // again.
    if (result.Value() == ConsumableQueueResult::Failed) co_return;
    co_yield kNextFrame;
    if (result.Value() == ConsumableQueueResult::QueueIsEmpty) co_return;
  }
}

ConsumeOnPurchaseCompleted::ConsumeOnPurchaseCompleted(IConsumableQueueProcessor& processor, IConsumableQueue& queue,
                                                       ActivePurchaseCompletedNotifier& completedNotifier)
    : processor(processor), queue(queue) {
  completedNotifier.Register(*this);
}

void ConsumeOnPurchaseCompleted::HoldConsumableUntilPurchaseCompleted(std::shared_ptr<IConsumable> consumable) {
  if (consumable) cachedConsumables.push_back(std::move(consumable));
}

void ConsumeOnPurchaseCompleted::OnActivePurchaseCompleted(const PurchaseEventData&) {
  // Whichever purchase completed, everything held is released. With nothing held, the processor is
  // not started.
  if (cachedConsumables.empty()) return;
  for (auto& consumable : cachedConsumables) queue.Add(std::move(consumable));
  // The loop has moved the pointers out, so the emptied entries are dropped before the processor
  // starts.
  cachedConsumables.clear();
  processor.ProcessQueue();
}

}  // namespace tobrin::economy
