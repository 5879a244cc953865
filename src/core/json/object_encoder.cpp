/*
 * Writes and reads records through a table of their marked members, built once in the constructor.
 * When writing, Resolve finds the real class and EncodeAs asks each member's encoder for its
 * subtree. When reading, TakeActualType picks the class from the type key, and Apply then fills
 * the members that the map names. Pointers from Resolve belong with the encoder returned beside
 * them, and the callbacks run before the first member is read and after the last one is set.
 */
#include "core/json/object_encoder.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "base/text.h"
#include "base/type_name.h"
#include "base/type_registry.h"
#include "core/json/json_serializer.h"

namespace tobrin::core {
namespace {

constexpr std::string_view kTypeKey = "$type";
constexpr std::string_view kOlderTypeKey = "_type_";  // read, never written

struct IdentifiedType {
  const Type* type;
  std::string_view id;
};

// Every registered class that has an id, in the order of registration.
const std::vector<IdentifiedType>& TypeIdTable() {
  // Built once, at first use, so a class registered after that is not found by its id.
  static const auto& table = *[] {
    auto* found = new std::vector<IdentifiedType>;  // never destroyed: workers may outlive main
    for (const TypeRegistry::Module& module : TypeRegistry::Global().Modules()) {
      for (const Type* type : module.types) {
        if (const auto* mark = type->FindMark<JsonType>()) found->push_back({type, mark->Id});
      }
    }
    return found;
  }();
  return table;
}

bool IsBaseClassForTypesWithJsonId(const Type& base) {
  // The base's own id does not count; a class derived from it must have one.
  return std::ranges::any_of(TypeIdTable(),
                             [&](IdentifiedType entry) { return *entry.type != base && entry.type->IsA(base); });
}

bool OmitsNull(const Member& member, NullOmissionOption option) {
  // An explicit option wins. By default an empty optional list is written as null, while an empty
  // pointer to a record is left out.
  if (option != NullOmissionOption::DefaultBehavior) return option == NullOmissionOption::AlwaysOmitNull;
  const Type& declared = member.ValueType();
  const bool isHolder = declared.kind == TypeKind::Optional || declared.kind == TypeKind::Shared;
  const TypeKind held = isHolder ? declared.element().kind : declared.kind;
  return held != TypeKind::List && held != TypeKind::Dictionary;
}

void ValidateDerivedElement(const Type& actual) {
  if (actual.FindMark<JsonType>() || actual.FindMark<JsonOmitValidatingPolymorphism>()) return;
  throw JsonException(
      "Attempting to serialize a derived class without a JsonType attribute or JsonOmitValidation attribute! This will "
      "break during deserialization.");
}

// A copy of the tree with its texts cut, and a map as the text that a text member would read of it; a number or a
// flag is no longer as a text than it was.
JsonValue CutOutsideText(const JsonValue& tree, const OutsideText& outside) {
  if (tree.IsString()) return CutText(tree.AsString(), outside.maxCharacters);
  if (tree.IsMap()) return CutText(tree.ToString(), outside.maxCharacters);
  if (!tree.IsList()) return tree;
  ArrayList cut;
  // The limit holds for each text, not for the length of the list. The cut goes into a new list,
  // so the given tree keeps its full texts.
  for (const JsonValue& element : tree.AsList()) cut.Add(CutOutsideText(element, outside));
  return cut;
}

}  // namespace

ObjectEncoder::ObjectEncoder(const Type& type)
    : IEncoder(type), id(type.FindMark<JsonType>()), hasCallbacks(type.IsA(TypeOf<IJsonSerializationCallback>())) {
  for (const Member* member : type.allMembers) {
    if (const auto* mark = member->marks.Find<JsonSerializable>()) {
      // The encoder keeps pointers to the member and its marks, so these must live as long as it
      // does.
      properties.Set(member->name, {member, LazyEncoder(member->valueType), OmitsNull(*member, mark->omissionOption),
                                    member->marks.Find<OutsideText>()});
    }
  }
}

// Passing the class's own id as the declared one means that "$type" is never written here.
JsonValue ObjectEncoder::Encode(const void* record, Position position) const { return EncodeAs(id, record, position); }

JsonValue ObjectEncoder::EncodeWithPolymorphism(const void* record, Position position) const {
  const auto [actual, derived] = Resolve(record);
  if (&actual == this) return Encode(record, position);
  // As a plain member, a derived record is written with the declared class's members only, unless
  // some registered derived class has an id that could bring it back.
  if (!position.inContainer && !IsBaseClassForTypesWithJsonId(type)) return Encode(record, position);
  // A list declared with an interface skips this check.
  if (position.inContainer && !type.IsInterface()) ValidateDerivedElement(actual.type);
  return actual.EncodeAs(id, derived, position);
}

JsonValue ObjectEncoder::EncodeAs(const JsonType* declaredId, const void* record, Position position) const {
  // Must come before the members are read, so that what the callback changes is written too.
  if (auto* callback = CallbackOf(record)) callback->PreSerialize();
  // A record with the id "Coins" gets "$type" where the declared class has no id or another one,
  // but not where that is "Coins" as well.
  const bool needsId = id && (!declaredId || declaredId->Id != id->Id);
  Hashtable map;
  map.Reserve(properties.size() + needsId);
  if (needsId) map.Set(std::string(kTypeKey), id->Id);
  for (const auto& [name, property] : properties) {
    type.Read(record, *property.member, [&](void* value) {
      JsonValue tree = property.encoder->Encode(value, position.Property());
      if (!tree.IsNull() || !property.omitIfNull) map.Set(name, std::move(tree));
    });
  }
  return map;
}

bool ObjectEncoder::Decode(const JsonValue& tree, void* record) const {
  if (tree.IsNull()) return false;
  const Hashtable map = tree.AsMap();
  // A record held by value cannot change its class: a derived id is accepted, but only the keys
  // that the declared class knows are applied.
  if (!TakeActualType(map)) return false;
  Apply(map, record);
  return true;
}

void ObjectEncoder::Reset(void* record) const {
  // Copying from a new object brings back the class's defaults rather than zeros: a member that
  // starts as 5 is 5 again.
  if (type.copy && type.create) return type.copy(record, type.create().get());
  // A polymorphic record cannot be assigned as a whole.
  const auto fresh = type.create ? type.create() : nullptr;
  for (const PropertyMetadata& property : properties.Values()) {
    const auto copy = property.member->ValueType().copy;
    // A member that cannot be copied keeps its value, and so do all of them when no fresh record
    // can be made.
    if (!fresh || !copy) continue;
    type.Read(fresh.get(), *property.member,
              [&](void* from) { type.Write(record, *property.member, [&](void* to) { copy(to, from); }); });
  }
}

Instance ObjectEncoder::DecodeNew(const JsonValue& tree) const {
  const Type* actual = tree.IsNull() ? nullptr : TakeActualType(tree.AsMap());
  if (!actual) return {};
  // Made as the class that the tree names, and filled by that class's encoder, so that derived
  // members are read as well.
  const Instance made = actual->Create();
  (*actual == type ? *this : EncoderRepository::GetObjectEncoder(*actual)).Apply(tree.AsMap(), made.object.get());
  return made;
}

void ObjectEncoder::Apply(const Hashtable& map, void* record) const {
  // Goes through the map and not the members, so a member without a key is left alone.
  for (const auto& [name, tree] : map) {
    const PropertyMetadata* property = properties.Find(name);
    if (!property) continue;
    type.Write(record, *property->member, [&](void* value) {
      // Without this a list that holds 1 and 2 would read [3] as 1, 2, 3. Null leaves the emptied
      // value, since the result of Decode is not used.
      property->encoder->Reset(value);
      property->encoder->Decode(property->outside ? CutOutsideText(tree, *property->outside) : tree, value);
    });
  }
  if (auto* callback = CallbackOf(record)) callback->PostDeserialize();
}

ObjectEncoder::Actual ObjectEncoder::Resolve(const void* record) const {
  void* object = const_cast<void*>(record);
  // A type without mostDerived has no way to tell a derived object, so the declared class stands.
  if (!type.mostDerived) return {*this, object};
  // The whole object may start at another address than its base part, so the derived encoder must
  // be given this pointer and not the one passed in.
  const auto [actualId, derived] = type.mostDerived(object);
  if (*actualId == type.id) return {*this, object};
  const Type* actual = FindRegisteredType(*actualId);
  if (!actual) throw JsonException(fmt::format("{} is not a registered type.", QualifiedName(*actualId)));
  return {EncoderRepository::GetObjectEncoder(*actual), derived};
}

const Type* ObjectEncoder::TakeActualType(Hashtable map) const {
  // If both keys are there, the newer one decides and the older one stays in the map.
  const std::string_view key = map.Contains(kTypeKey) ? kTypeKey : kOlderTypeKey;
  if (!map.Contains(key)) return &type;
  const std::string wanted = map[key].AsString();
  // The map shares its contents with the caller's tree, so a second read of the same tree finds no
  // key and gives the declared class.
  map.Remove(key);
  if (id && id->Id == wanted) return &type;
  const auto& table = TypeIdTable();
  // Where two classes have the same id, the one registered first is taken. An id from an unrelated
  // class gives null, as an unknown one does.
  const auto found =
      std::ranges::find_if(table, [&](IdentifiedType entry) { return entry.id == wanted && entry.type->IsA(type); });
  return found == table.end() ? nullptr : found->type;
}

IJsonSerializationCallback* ObjectEncoder::CallbackOf(const void* record) const {
  if (!hasCallbacks) return nullptr;
  // The interface may lie at another address within the record, so the untyped pointer cannot
  // simply be cast.
  return static_cast<IJsonSerializationCallback*>(type.Upcast(record, TypeOf<IJsonSerializationCallback>()));
}

}  // namespace tobrin::core
