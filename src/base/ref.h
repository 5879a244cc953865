#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

#include "base/object.h"

namespace tobrin::base {

// The part of Ref<T> that does not depend on T.
class RefBase {
 public:
  // False when empty, and from the moment the object is destroyed.
  explicit operator bool() const { return !owner.expired() && !object->IsDestroyed(); }

  // The object while its memory exists, destroyed or not.
  std::shared_ptr<Object> Lock() const { return owner.lock(); }

 protected:
  RefBase() = default;
  explicit RefBase(const Object* target);

  void Require() const {
    if (owner.expired()) ThrowMissing();
  }
  bool Same(const RefBase& other) const { return !owner.owner_before(other.owner) && !other.owner.owner_before(owner); }

  std::weak_ptr<Object> owner;
  Object* object = nullptr;

 private:
  [[noreturn]] void ThrowMissing() const;
};

// A weak handle to a scene object, a component or one of its interfaces. `->` throws NullError when the handle is empty
// or the object's memory is gone; it still reaches a destroyed object that a running routine keeps.
// T may be an incomplete type wherever a Ref is only stored, copied or tested.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : RefBase(ObjectOf(target)), pointer(target) {}
  Ref(T& target) : Ref(&target) {}

  template <class U>
    requires(!std::same_as<U, T> && std::convertible_to<U*, T*>)
  Ref(const Ref<U>& other) : RefBase(other), pointer(other.owner.expired() ? nullptr : other.pointer) {}

  T* operator->() const {
    Require();
    return pointer;
  }
  T& operator*() const { return *operator->(); }

  // Null once the object is destroyed. For use on the spot, never for keeping.
  T* Get() const { return *this ? pointer : nullptr; }

  // The same object as a U, or an empty handle when it is none.
  template <class U>
  Ref<U> As() const {
    return owner.expired() ? nullptr : dynamic_cast<U*>(object);
  }

  bool operator==(const Ref& other) const { return Same(other); }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(std::nullptr_t) const { return !*this; }

 private:
  template <class>
  friend class Ref;
  friend struct std::hash<Ref>;

  static const Object* ObjectOf(T* target) {
    if constexpr (std::derived_from<T, Object>) {
      return target;
    } else {
      return dynamic_cast<const Object*>(target);
    }
  }

  T* pointer = nullptr;
};

}  // namespace tobrin::base

template <class T>
struct std::hash<tobrin::base::Ref<T>> {
  size_t operator()(const tobrin::base::Ref<T>& ref) const { return std::hash<const void*>()(ref.object); }
};
