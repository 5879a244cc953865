/*
 * Picks an encoder for a type, trying plain values, then containers, then records, and keeps it
 * under the Type's address. The map owns encoders through pointers, so references handed out stay
 * valid as it grows.
 */
#include "core/json/encoder_repository.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "core/json/container_encoders.h"
#include "core/json/json_serializer.h"
#include "core/json/object_encoder.h"
#include "core/json/value_encoders.h"

namespace tobrin::core {
namespace {

JsonException NoEncoder() { return JsonException("No encoder found!"); }

// Other kinds of numbers, sets, tuples and vectors describe no members: as records they would lose their values.
bool IsRecord(const Type& type) {
  // In the Itanium ABI a built-in type has a one-letter name, such as "s" for short.
  const bool isBuiltIn = std::string_view(type.id.name()).size() == 1;  // as the ABI spells them
  const bool isForeign = type.fullName.starts_with("std.") || type.fullName.starts_with("glm.");
  return type.kind == TypeKind::Class && !isBuiltIn && !isForeign;
}

std::unique_ptr<IEncoder> MakeEncoder(const Type& type) {
  if (auto encoder = MakeValueEncoder(type)) return encoder;
  if (auto encoder = MakeContainerEncoder(type)) return encoder;
  if (IsRecord(type)) return std::make_unique<ObjectEncoder>(type);
  throw NoEncoder();
}

}  // namespace

const IEncoder& EncoderRepository::Get(const Type& type) {
  static std::mutex mutex;
  // Never destroyed: workers may outlive main.
  static auto& encoders = *new std::unordered_map<const Type*, std::unique_ptr<IEncoder>>;
  const std::scoped_lock lock(mutex);
  auto& encoder = encoders[&type];
  // Runs with the mutex held, and std::mutex is not recursive, so an encoder's constructor must
  // not call Get; LazyEncoder puts that off.
  if (!encoder) encoder = MakeEncoder(type);
  return *encoder;
}

const ObjectEncoder& EncoderRepository::GetObjectEncoder(const Type& type) {
  if (const ObjectEncoder* encoder = Get(type).AsObjectEncoder()) return *encoder;
  throw NoEncoder();
}

LazyEncoder& LazyEncoder::operator=(const LazyEncoder& other) {
  type = other.type;
  encoder = nullptr;
  return *this;
}

// Threads that race here store the same pointer.
const IEncoder* LazyEncoder::LookUp() const { return encoder = &EncoderRepository::Get(type()); }

}  // namespace tobrin::core
