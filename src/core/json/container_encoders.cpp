/*
 * Converts optionals, shared pointers, lists and dictionaries without knowing their C++ types:
 * functions held by the Type walk, insert, load and store, and the element's own encoder handles
 * what is inside. Lists and dictionaries go one level deeper for their elements, while optionals
 * and pointers pass the position on unchanged. Decode adds to what a list or dictionary holds, so
 * the value must be new or Reset first.
 */
#include "core/json/container_encoders.h"

#include <string>

#include <fmt/format.h>

#include "base/error.h"
#include "core/json/encoder_repository.h"
#include "core/json/object_encoder.h"

namespace tobrin::core {
namespace {

class ContainerEncoder : public IEncoder {
 public:
  explicit ContainerEncoder(const Type& type) : IEncoder(type), element(type.element) {}

 protected:
  void ForEach(const void* container, Type::ElementVisitor visit) const {
    type.forEach(const_cast<void*>(container), visit);
  }

  // A missing text or record can stay in its place as an empty one; a missing number would pass for a real 0.
  void DecodeElement(const JsonValue& tree, void* value) const {
    // An enumeration element with an unknown number also gives false, so it throws here, though as
    // a record's member it would just become 0.
    if (element->Decode(tree, value)) return;
    const TypeKind kind = element->type.kind;
    if (kind == TypeKind::Long || kind == TypeKind::Double || kind == TypeKind::Enum) {
      throw InvalidCastError(fmt::format("Expected a {} but found {}", element->type.name, WriteJson(tree)));
    }
  }

  LazyEncoder element;
};

class NullableEncoder : public ContainerEncoder {
 public:
  using ContainerEncoder::ContainerEncoder;

  JsonValue Encode(const void* optional, Position position) const override {
    // Stays null when the optional is empty, because the visitor is then not called.
    JsonValue tree;
    ForEach(optional, [&](void*, void* value) { tree = element->Encode(value, position); });
    return tree;
  }

  bool Decode(const JsonValue& tree, void* optional) const override {
    if (tree.IsNull()) return false;
    bool present = false;
    // The value has to exist before it can be filled, so it is inserted first and cleared again if
    // the tree turns out to stand for nothing.
    type.insert(optional, [&](void*, void* value) { present = element->Decode(tree, value); });
    if (!present) type.clear(optional);
    return present;
  }
};

class PointerEncoder : public ContainerEncoder {
 public:
  using ContainerEncoder::ContainerEncoder;

  JsonValue Encode(const void* pointer, Position position) const override {
    const auto target = type.load(pointer).Require(element->type);
    if (!target) return nullptr;
    // A record may be of a class derived from the declared one, so it takes the path that can
    // write "$type".
    const ObjectEncoder* record = element->AsObjectEncoder();
    return record ? record->EncodeWithPolymorphism(target.get(), position) : element->Encode(target.get(), position);
  }

  bool Decode(const JsonValue& tree, void* pointer) const override {
    // DecodeNew lets the tree's "$type" choose the class to make. Null or an unknown id replaces
    // the old target with an empty pointer.
    const Instance target = tree.IsNull() ? Instance() : element->DecodeNew(tree);
    type.store(pointer, target);
    return static_cast<bool>(target);
  }
};

class ListEncoder : public ContainerEncoder {
 public:
  using ContainerEncoder::ContainerEncoder;

  JsonValue Encode(const void* container, Position position) const override {
    ArrayList list;
    ForEach(container, [&](void*, void* value) { list.Add(element->Encode(value, position.Element())); });
    return list;
  }

  bool Decode(const JsonValue& tree, void* container) const override {
    if (tree.IsNull()) return false;
    for (const JsonValue& item : tree.AsList()) {
      // Each item gets its place before it is read, so ["a", null] gives two texts, the second one
      // empty.
      type.insert(container, [&](void*, void* value) { DecodeElement(item, value); });
    }
    return true;
  }
};

class DictionaryEncoder : public ContainerEncoder {
 public:
  using ContainerEncoder::ContainerEncoder;

  JsonValue Encode(const void* container, Position position) const override {
    Hashtable map;
    ForEach(container, [&](void* key, void* value) { map.Set(Text(key), element->Encode(value, position.Element())); });
    return map;
  }

  bool Decode(const JsonValue& tree, void* container) const override {
    if (tree.IsNull()) return false;
    for (const auto& [name, item] : tree.AsMap()) {
      type.insert(container, [&](void* key, void* value) {
        Text(key) = name;
        DecodeElement(item, value);
      });
    }
    return true;
  }

 private:
  // Checked for each entry, so an empty dictionary with number keys is still written, and throws
  // only once it holds something.
  std::string& Text(void* key) const {
    if (type.key().kind != TypeKind::Text) throw InvalidCastError("JSON holds only dictionaries with text keys");
    return *static_cast<std::string*>(key);
  }
};

}  // namespace

std::unique_ptr<IEncoder> MakeContainerEncoder(const Type& type) {
  switch (type.kind) {
    case TypeKind::Optional: return std::make_unique<NullableEncoder>(type);
    case TypeKind::Shared: return std::make_unique<PointerEncoder>(type);
    case TypeKind::List: return std::make_unique<ListEncoder>(type);
    case TypeKind::Dictionary: return std::make_unique<DictionaryEncoder>(type);
    default: return nullptr;
  }
}

}  // namespace tobrin::core
