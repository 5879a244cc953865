#pragma once

#include <atomic>

#include "core/json/encoder.h"

namespace tobrin::core {

// The one encoder of each declared type, made at first need and kept for good.
namespace EncoderRepository {

// Both throw JsonException for a type that has none.
const IEncoder& Get(const Type& type);
const ObjectEncoder& GetObjectEncoder(const Type& type);

}  // namespace EncoderRepository

// The encoder of a member or an element. It is looked up at first use, because a record may hold its own kind, and
// costs no lock from then on.
class LazyEncoder {
 public:
  explicit LazyEncoder(TypeGetter type) : type(type) {}
  LazyEncoder(const LazyEncoder& other) : type(other.type) {}
  LazyEncoder& operator=(const LazyEncoder& other);

  const IEncoder* operator->() const {
    const IEncoder* known = encoder.load(std::memory_order_acquire);
    return known ? known : LookUp();
  }

 private:
  const IEncoder* LookUp() const;

  TypeGetter type;
  mutable std::atomic<const IEncoder*> encoder = nullptr;
};

}  // namespace tobrin::core
