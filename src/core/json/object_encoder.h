#pragma once

#include <string>

#include "base/ordered_map.h"
#include "core/json/encoder.h"
#include "core/json/encoder_repository.h"
#include "core/json/json_marks.h"

namespace tobrin::core {

// Maps a record to a JSON object by its described members, and chooses among derived classes by their type ids.
class ObjectEncoder : public IEncoder {
 public:
  // A record as its real class.
  struct Actual {
    const ObjectEncoder& encoder;
    void* record;
  };

  explicit ObjectEncoder(const Type& type);

  // As the declared class, whatever the record's own.
  JsonValue Encode(const void* record, Position position) const override;
  // As its own class in a list or dictionary, and wherever classes with ids derive from the declared one.
  JsonValue EncodeWithPolymorphism(const void* record, Position position) const;
  // With "$type" unless the reader will assume this class's id anyway.
  JsonValue EncodeAs(const JsonType* declaredId, const void* record, Position position) const;

  bool Decode(const JsonValue& tree, void* record) const override;
  void Reset(void* record) const override;
  Instance DecodeNew(const JsonValue& tree) const override;
  void Apply(const Hashtable& map, void* record) const;

  // Throws JsonException for a derived class that is not registered, whose members would be lost.
  Actual Resolve(const void* record) const;
  const ObjectEncoder* AsObjectEncoder() const override { return this; }

 private:
  struct PropertyMetadata {
    const Member* member;
    LazyEncoder encoder;
    bool omitIfNull;
    const OutsideText* outside;
  };

  // The class that the map asks for, or null when there is none. Removes the type key.
  const Type* TakeActualType(Hashtable map) const;
  IJsonSerializationCallback* CallbackOf(const void* record) const;

  const JsonType* const id;
  const bool hasCallbacks;
  OrderedMap<std::string, PropertyMetadata> properties;
};

}  // namespace tobrin::core
