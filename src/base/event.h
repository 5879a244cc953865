#pragma once

#include <array>
#include <bit>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/function_ref.h"
#include "base/object.h"

namespace tobrin::base {

// Keeps a listener subscribed for as long as it lives, typically as a local of the routine that waits for the event.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&&) = default;
  Subscription& operator=(Subscription&&) = default;

  void Cancel() { lifetime.reset(); }

 private:
  friend class EventBase;
  std::shared_ptr<const void> lifetime;
};

// The part of Event<Args...> that does not depend on the arguments.
class EventBase {
 public:
  EventBase() = default;
  // Listeners subscribed to one event, so a copy starts without them.
  EventBase(const EventBase&) {}
  EventBase& operator=(const EventBase&) { return *this; }

  // Removes everything that `owner` has added.
  void Remove(const Object* owner);
  void Clear() { listeners.reset(); }
  bool HasListeners() const;

 protected:
  using MethodKey = std::array<uintptr_t, 2>;
  using Callback = std::shared_ptr<const void>;

  void AddOwned(const Object* owner, MethodKey method, Callback callback);
  Subscription AddScoped(Callback callback);
  void RemoveMethod(const Object* owner, MethodKey method);
  void Visit(FunctionRef<void(const void* callback)> call, bool guarded) const;

 private:
  struct Listener {
    std::weak_ptr<const void> lifetime;
    const Object* owner = nullptr;
    MethodKey method{};
    Callback callback;
  };

  // A fresh list of the living, which leaves the old one to any raise that is walking it.
  std::vector<Listener>& Edit();

  std::shared_ptr<std::vector<Listener>> listeners;
};

// Calls its listeners in the order they subscribed. A raise walks the list as it was when the raise began and skips
// listeners whose owner has died, so nobody has to unsubscribe just to be safe.
template <class... Args>
class Event : public EventBase {
 public:
  using Handler = std::function<void(Args...)>;
  using EventBase::Remove;

  void Add(const Object* owner, Handler handler) { AddOwned(owner, {}, Erase(std::move(handler))); }

  template <std::derived_from<Object> Owner, class Method>
    requires std::is_member_function_pointer_v<Method>
  void Add(Owner* owner, Method method) {
    AddOwned(owner, std::bit_cast<MethodKey>(method),
             Erase([owner, method](Args... args) { (owner->*method)(std::forward<Args>(args)...); }));
  }

  // Removes the latest subscription of that method.
  template <class Method>
  void Remove(const Object* owner, Method method) {
    RemoveMethod(owner, std::bit_cast<MethodKey>(method));
  }

  Subscription Subscribe(Handler handler) { return AddScoped(Erase(std::move(handler))); }

  // An exception from a listener ends the raise and reaches the caller.
  void Raise(Args... args) const {
    Visit([&](const void* handler) { (*static_cast<const Handler*>(handler))(args...); }, false);
  }

  // For the engine's own callbacks: an exception is reported, and the next listener is called all the same.
  void RaiseGuarded(Args... args) const {
    Visit([&](const void* handler) { (*static_cast<const Handler*>(handler))(args...); }, true);
  }

 private:
  static Callback Erase(Handler handler) { return std::make_shared<Handler>(std::move(handler)); }
};

}  // namespace tobrin::base
