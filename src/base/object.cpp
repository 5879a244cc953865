/*
 * Tracks an Object's life with a token made on first request, and binds a RefBase only to an
 * object that a shared_ptr already owns.
 */
#include "base/object.h"

#include "base/error.h"
#include "base/ref.h"

namespace tobrin::base {

std::weak_ptr<const void> Object::Lifetime() const {
  // Once destroyed, no new token is made, so late callers get an expired pointer.
  if (!lifetime && !destroyed) lifetime = std::make_shared<char>();
  return lifetime;
}

void Object::MarkDestroyed() {
  destroyed = true;
  lifetime.reset();
}

RefBase::RefBase(const Object* target) : object(const_cast<Object*>(target)) {
  if (!object) return;
  owner = object->weak_from_this();
  if (owner.expired()) throw InvalidOperationError("A Ref needs an object that is fully constructed and shared.");
}

void RefBase::ThrowMissing() const {
  throw NullError(object ? "The object has been destroyed, but is still being used." : "The reference is empty.");
}

}  // namespace tobrin::base
