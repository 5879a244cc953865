#include "base/event.h"

#include <algorithm>
#include <ranges>

#include "base/diagnostics.h"

namespace tobrin::base {

std::vector<EventBase::Listener>& EventBase::Edit() {
  if (listeners.use_count() != 1) {
    listeners = std::make_shared<std::vector<Listener>>(listeners ? *listeners : std::vector<Listener>());
  }
  std::erase_if(*listeners, [](const Listener& listener) { return listener.lifetime.expired(); });
  return *listeners;
}

void EventBase::AddOwned(const Object* owner, MethodKey method, Callback callback) {
  if (!owner) throw NullError("A listener needs an owner.");
  Edit().push_back({owner->Lifetime(), owner, method, std::move(callback)});
}

Subscription EventBase::AddScoped(Callback callback) {
  Subscription subscription;
  subscription.lifetime = std::make_shared<char>();
  Edit().push_back({.lifetime = subscription.lifetime, .callback = std::move(callback)});
  return subscription;
}

void EventBase::Remove(const Object* owner) {
  if (listeners) std::erase_if(Edit(), [&](const Listener& listener) { return listener.owner == owner; });
}

void EventBase::RemoveMethod(const Object* owner, MethodKey method) {
  if (!listeners) return;
  std::vector<Listener>& list = Edit();
  const auto latest = std::find_if(list.rbegin(), list.rend(), [&](const Listener& listener) {
    return listener.owner == owner && listener.method == method;
  });
  if (latest != list.rend()) list.erase(std::next(latest).base());
}

bool EventBase::HasListeners() const {
  return listeners &&
         std::ranges::any_of(*listeners, [](const Listener& listener) { return !listener.lifetime.expired(); });
}

void EventBase::Visit(FunctionRef<void(const void*)> call, bool guarded) const {
  const std::shared_ptr<const std::vector<Listener>> snapshot = listeners;
  if (!snapshot) return;
  for (const Listener& listener : *snapshot) {
    if (listener.lifetime.expired()) continue;
    const auto keepAlive = listener.owner ? listener.owner->weak_from_this().lock() : nullptr;
    if (guarded) {
      Guarded([&] { call(listener.callback.get()); });
    } else {
      call(listener.callback.get());
    }
  }
}

}  // namespace tobrin::base
