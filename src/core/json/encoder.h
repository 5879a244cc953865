#pragma once

#include "base/json.h"
#include "base/type.h"

namespace tobrin::core {

class ObjectEncoder;

// Where in the tree a value is being written.
struct Position {
  static Position Root() { return {}; }
  // Both throw JsonException beyond the depth that JSON text may have, which is where a cycle of records ends.
  Position Property() const;
  Position Element() const;

  int depth = 0;
  bool inContainer = false;
};

// Turns values of one declared type into JSON trees and back. Encoders are immutable, and shared by all threads.
class IEncoder {
 public:
  explicit IEncoder(const Type& type) : type(type) {}
  virtual ~IEncoder() = default;

  virtual JsonValue Encode(const void* value, Position position) const = 0;
  // Fills a value that is freshly made or has been `Reset`. False when the tree stands for no value.
  virtual bool Decode(const JsonValue& tree, void* value) const = 0;
  // Empties a value that is about to be read, where `Decode` would otherwise add to it.
  virtual void Reset(void* value) const;
  // Empty when the tree stands for no value.
  virtual Instance DecodeNew(const JsonValue& tree) const;
  virtual const ObjectEncoder* AsObjectEncoder() const { return nullptr; }

  const Type& type;
};

}  // namespace tobrin::core
