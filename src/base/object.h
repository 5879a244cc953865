#pragma once

#include <memory>

#include "base/namespaces.h"

namespace tobrin::base {

// The base of everything that listens to events or has member routines: services, assets, scene objects, components.
// A member routine keeps its object alive when a shared_ptr owns it, which is not yet so inside the constructor.
class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  // A copy is a new object: it has none of the original's subscriptions.
  Object(const Object&) : enable_shared_from_this() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

  // True from the moment the scene has destroyed it, although running routines may keep its memory for longer.
  bool IsDestroyed() const { return destroyed; }

  // Expires when the object is destroyed. Unlike weak_from_this(), it already works in the constructor.
  std::weak_ptr<const void> Lifetime() const;

 protected:
  void MarkDestroyed();

 private:
  mutable std::shared_ptr<const void> lifetime;
  bool destroyed = false;
};

// A shared_ptr to an object that one owns already, with its own class: `SharedFrom(*this)`.
template <class T>
std::shared_ptr<T> SharedFrom(T& object) {
  return std::shared_ptr<T>(object.shared_from_this(), &object);
}

}  // namespace tobrin::base
