#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "base/any.h"
#include "base/function_ref.h"

// What the game knows about its own types at run time. A type that something looks up (the JSON mapper, templates,
// the bootstrapper, messages, console commands, analytics) describes itself once: see type_builder.h.
namespace tobrin::base {

class Type;

// Declared here for headers; a file that uses it for a type of its own includes type_builder.h.
template <class T>
const Type& TypeOf();
template <class T>
class TypeBuilder;

// Members name their types lazily, because a record may hold a list of itself.
using TypeGetter = const Type& (*)();

// Small records that annotate a type, a member or a method: `ConfigProvider{"GateConfig"}`.
class Marks {
 public:
  template <class Mark>
  const Mark* Find() const {
    return std::any_cast<Mark>(Find(typeid(Mark)));
  }
  template <class Mark>
  bool Has() const {
    return Find(typeid(Mark)) != nullptr;
  }
  const std::any* Find(const std::type_info& mark) const;

  std::vector<std::any> all;
};

enum class NullOmissionOption { DefaultBehavior, NeverOmitNull, AlwaysOmitNull };

// The mark of the members that TypeBuilder::Json adds. The member's name is its key.
struct JsonSerializable {
  NullOmissionOption omissionOption = NullOmissionOption::DefaultBehavior;
};

// A record that the JSON mapper tells before it is written and after it is read, nested records before their holder.
class IJsonSerializationCallback {
 public:
  virtual ~IJsonSerializationCallback() = default;
  virtual void PreSerialize() = 0;
  virtual void PostDeserialize() = 0;
};

// The mark of the members that TypeBuilder::Constant adds.
struct ConstantMember {};

// Templates must fill every Ref and every asset of a component, except those with this mark.
struct MayBeEmpty {};

// A shared object together with its type.
struct Instance {
  // With the object's own class when that is registered, and with T otherwise.
  template <class T>
  static Instance Of(const std::shared_ptr<T>& object);

  explicit operator bool() const { return object != nullptr; }

  // The object as `target`, one of its bases or interfaces, with the pointer adjusted; null when it is none.
  std::shared_ptr<void> CastTo(const Type& target) const;
  // The same, but throws InvalidCastError. Only an empty instance gives null.
  std::shared_ptr<void> Require(const Type& target) const;

  template <class T>
  std::shared_ptr<T> As() const {
    return std::static_pointer_cast<T>(CastTo(TypeOf<std::remove_const_t<T>>()));
  }

  std::shared_ptr<void> object;  // points at a `type`
  const Type* type = nullptr;
};

using ValueVisitor = FunctionRef<void(void* value)>;

// A field or a property. `owner` points at the type that declares it; a static member ignores it.
class Member {
 public:
  const Type& ValueType() const { return valueType(); }
  bool IsProperty() const { return accessor != nullptr; }
  bool IsStatic() const { return staticAddress != nullptr; }

  // Shows the value to `visit`. For a property that is a copy from its getter.
  void Read(const void* owner, ValueVisitor visit) const;
  // Lets `change` alter the value. For a property that is a copy, which then goes to its setter.
  void Write(void* owner, ValueVisitor change) const;

  std::string name;
  TypeGetter valueType = nullptr;
  const Type* declaringType = nullptr;
  Marks marks;

  std::ptrdiff_t offset = 0;
  void* staticAddress = nullptr;
  std::function<void(void* owner, bool write, ValueVisitor)> accessor;
};

// A function that is called by name: a message handler, a button's action, a console command.
class Method {
 public:
  // Arguments beyond its parameters are ignored; too few are an ArgumentError.
  Any Invoke(void* owner, std::span<const Any> arguments) const;

  std::string name;
  std::vector<const std::type_info*> parameters;
  bool isStatic = false;
  const Type* declaringType = nullptr;
  Marks marks;
  std::function<Any(void* owner, std::span<const Any>)> call;
};

// A constructor whose parameters are other objects.
struct Constructor {
  std::vector<TypeGetter> parameters;
  Instance (*invoke)(std::span<const Instance> arguments) = nullptr;
};

enum class TypeKind {
  Bool,
  Int,
  UInt,
  Long,
  Float,
  Double,
  Text,
  Enum,
  Optional,    // std::optional: a container of at most one element
  List,        // std::vector
  Dictionary,  // OrderedMap, std::map, std::unordered_map
  Shared,      // std::shared_ptr: a record that may be absent or of a derived class, an asset, a service
  Reference,   // Ref: a scene object or a component
  Class,       // everything else; its members say what it holds
};

struct EnumValue {
  std::string name;
  int64_t value = 0;
};

class Type {
 public:
  struct Base {
    const Type* type;
    void* (*upcast)(void*);
  };
  using ElementVisitor = FunctionRef<void(void* key, void* element)>;  // the key is null except in a dictionary

  Type(const std::type_info& id, void (*describe)(Type&));
  Type(const Type&) = delete;
  Type& operator=(const Type&) = delete;

  bool operator==(const Type& other) const { return this == &other; }
  template <class T>
  bool Is() const {
    return id == typeid(T);
  }

  // By the project's convention: abstract, and named I-something.
  bool IsInterface() const;
  // The first base that is no interface.
  const Type* Parent() const;
  // Whether this is `other`, derives from it or implements it.
  bool IsA(const Type& other) const;
  // `object`, which points at this type, as a pointer to one of its bases; null when it has no such base.
  void* Upcast(const void* object, const Type& base) const;

  // Looks at the type itself, then at its bases.
  const Member* FindMember(std::string_view memberName) const;
  const Method* FindMethod(std::string_view methodName) const;
  const std::any* FindMark(const std::type_info& mark) const;
  template <class Mark>
  const Mark* FindMark() const {
    return std::any_cast<Mark>(FindMark(typeid(Mark)));
  }

  // Reads or changes a member of `allMembers` in an object of this type.
  void Read(const void* object, const Member& member, ValueVisitor visit) const;
  void Write(void* object, const Member& member, ValueVisitor change) const;

  // A default-constructed object. Throws InvalidOperationError for a type that has none.
  Instance Create() const;

  const EnumValue* FindValue(std::string_view valueName) const;
  const EnumValue* FindValue(int64_t value) const;

  const std::type_info& id;
  TypeKind kind = TypeKind::Class;
  std::string name;      // "GateConfig"
  std::string fullName;  // "tobrin.progression.GateConfig", unless the description writes one out
  bool isAbstract = false;
  std::vector<Base> bases;
  Marks marks;
  std::vector<Member> members;
  std::vector<const Member*> allMembers;  // its own, then those of its bases
  std::vector<Method> methods;
  std::optional<Constructor> constructor;

  std::shared_ptr<void> (*create)() = nullptr;
  void (*copy)(void* to, const void* from) = nullptr;  // for value types; null for polymorphic classes
  // For polymorphic classes: the class that an object really has, and its address as one.
  std::pair<const std::type_info*, void*> (*mostDerived)(void* object) = nullptr;

  // Enum
  std::vector<EnumValue> values;
  bool isFlags = false;
  int64_t (*getEnum)(const void* value) = nullptr;
  void (*setEnum)(void* value, int64_t number) = nullptr;

  // Optional, List, Dictionary: what they hold. Shared, Reference: what they point at.
  TypeGetter element = nullptr;
  TypeGetter key = nullptr;
  void (*clear)(void* container) = nullptr;

  // Optional, List, Dictionary. `insert` hands a fresh element (and key) to `fill` and then adds it.
  void (*forEach)(void* container, ElementVisitor visit) = nullptr;
  void (*insert)(void* container, ElementVisitor fill) = nullptr;

  // Shared, Reference. `store` throws InvalidCastError for an object of another class.
  Instance (*load)(const void* pointer) = nullptr;
  void (*store)(void* pointer, const Instance& target) = nullptr;
};

// The registered type of that identity, or null.
const Type* FindRegisteredType(const std::type_info& id);

template <class T>
Instance Instance::Of(const std::shared_ptr<T>& object) {
  using Plain = std::remove_const_t<T>;
  Plain* pointer = const_cast<Plain*>(object.get());
  if (!pointer) return {};
  if constexpr (std::is_polymorphic_v<T>) {
    if (const Type* own = FindRegisteredType(typeid(*pointer))) {
      return {std::shared_ptr<void>(object, dynamic_cast<void*>(pointer)), own};
    }
  }
  return {std::shared_ptr<void>(object, pointer), &TypeOf<Plain>()};
}

}  // namespace tobrin::base
