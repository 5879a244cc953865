/*
 * Decides how the top of a tree is treated and leaves the rest to the encoders. Writing finds the
 * object's real class first, then compares its id with the one a reader would assume.
 */
#include "core/json/json_serializer.h"

#include "core/json/encoder_repository.h"
#include "core/json/object_encoder.h"

namespace tobrin::core {
namespace {

// The nearest class without an id of its own, through which the text can be read back. Null above the topmost class.
const Type* GetBaseSerializationType(const Type& actual) {
  // If "Coins" derives from a class without an id, that class is returned, and "$type" is then
  // written for "Coins".
  const Type* type = &actual;
  while (type && type->marks.Has<JsonType>()) type = type->Parent();
  return type;
}

}  // namespace

std::string JsonSerializer::Encode(const Instance& object, bool prettyPrint, int indent) {
  return WriteJson(object ? ToTree(*object.type, object.object.get(), RootId::Write) : nullptr, prettyPrint, indent);
}

std::optional<Hashtable> JsonSerializer::ObjectToHashtable(const Instance& object) {
  if (!object) return std::nullopt;
  return ToTree(*object.type, object.object.get(), RootId::Omit).AsMap();
}

Instance JsonSerializer::HashtableToObject(const Type& type, const JsonValue& tree) {
  return EncoderRepository::Get(type).DecodeNew(tree);
}

JsonValue JsonSerializer::ToTree(const Type& type, const void* value, RootId rootId) {
  // Unwrapped here so that the rootId rule reaches the object itself.
  if (type.kind == TypeKind::Shared) {
    const Instance target = type.load(value);
    return target ? ToTree(*target.type, target.object.get(), rootId) : nullptr;
  }
  const IEncoder& encoder = EncoderRepository::Get(type);
  const ObjectEncoder* declared = encoder.AsObjectEncoder();
  if (!declared) return encoder.Encode(value, Position::Root());

  const auto [actual, record] = declared->Resolve(value);
  // With Omit the class is compared with its own id, which always matches, so no "$type" is
  // written.
  const Type* writtenAs = rootId == RootId::Write ? GetBaseSerializationType(actual.type) : &actual.type;
  return actual.EncodeAs(writtenAs ? writtenAs->FindMark<JsonType>() : nullptr, record, Position::Root());
}

void JsonSerializer::Apply(const Type& type, void* record, const JsonValue& map) {
  if (map.IsNull()) return;
  // Resolved first so that members of the real class can be set too, not just those of the
  // declared one.
  const auto [actual, object] = EncoderRepository::GetObjectEncoder(type).Resolve(record);
  actual.Apply(map.AsMap(), object);
}

}  // namespace tobrin::core
