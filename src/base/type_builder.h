#pragma once

#include <bit>
#include <concepts>
#include <initializer_list>
#include <map>
#include <unordered_map>
#include <utility>

#include "base/error.h"
#include "base/ordered_map.h"
#include "base/type.h"

// A class describes itself in `static void Describe(TypeBuilder<T>&)`, an enumeration in a free function of that name
// declared right below it. Headers only need type.h for that; this one is for source files.
//
//   void GateConfig::Describe(TypeBuilder<GateConfig>& type) {
//     type.Mark(ConfigProvider{"GateConfig"}).Json("QuestRegenerationTime", &GateConfig::QuestRegenerationTime);
//   }
//
// A class without a description of its own inherits that of its base.
namespace tobrin::base {

// The part of TypeBuilder<T> that does not depend on T.
class TypeBuilderBase {
 public:
  explicit TypeBuilderBase(Type& type) : type(type) {}

  Type& type;

 protected:
  void SetFullName(std::string_view fullName);
  void AddBase(const Type& base, void* (*upcast)(void*));
  Member& AddMember(std::string_view name, TypeGetter valueType, std::initializer_list<std::any> marks);
  void MarkAsJson(NullOmissionOption omission);
  Method& AddMethod(std::string_view name, std::initializer_list<std::any> marks);
};

namespace detail {

// A constructor takes a service by reference, or as a shared_ptr when it may be absent; other values are copied.
template <class Parameter>
struct Dependency {
  using Target = std::remove_cvref_t<Parameter>;
  static Target& From(const Instance& argument) {
    if (!argument) throw NullError("A constructor argument is missing: " + TypeOf<Target>().name + ".");
    return *static_cast<Target*>(argument.Require(TypeOf<Target>()).get());
  }
};

template <class Parameter>
  requires kIsSpecialization<std::remove_cvref_t<Parameter>, std::shared_ptr>
struct Dependency<Parameter> {
  using Target = std::remove_const_t<typename std::remove_cvref_t<Parameter>::element_type>;
  static std::shared_ptr<Target> From(const Instance& argument) {
    return std::static_pointer_cast<Target>(argument.Require(TypeOf<Target>()));
  }
};

template <class Parameter>
auto ArgumentFrom(const Any& argument) {
  if constexpr (std::same_as<std::remove_cvref_t<Parameter>, Any>) {
    return argument;
  } else {
    return argument.As<std::remove_cvref_t<Parameter>>();
  }
}

// Calls `function` with the arguments converted to `Parameters`.
template <class... Parameters, class Function>
Any CallWith(const Function& function, [[maybe_unused]] std::span<const Any> arguments) {
  return [&]<size_t... I>(std::index_sequence<I...>) -> Any {
    if constexpr (std::is_void_v<decltype(function(ArgumentFrom<Parameters>(arguments[I])...))>) {
      function(ArgumentFrom<Parameters>(arguments[I])...);
      return {};
    } else {
      return function(ArgumentFrom<Parameters>(arguments[I])...);
    }
  }(std::index_sequence_for<Parameters...>());
}

}  // namespace detail

template <class T>
class TypeBuilder : public TypeBuilderBase {
 public:
  using TypeBuilderBase::TypeBuilderBase;

  // The dotted name under which the type is stored, sent or printed.
  TypeBuilder& FullName(std::string_view fullName) {
    SetFullName(fullName);
    return *this;
  }

  // Its base class and its interfaces. Object needs no mention.
  template <class... Bases>
  TypeBuilder& Base() {
    (AddBase(TypeOf<Bases>(), [](void* object) -> void* { return static_cast<Bases*>(static_cast<T*>(object)); }), ...);
    return *this;
  }

  TypeBuilder& Mark(std::any mark) {
    type.marks.all.push_back(std::move(mark));
    return *this;
  }

  // What templates and data assets set, and what a system offers to other modules.
  template <class Value, class Owner, class... MemberMarks>
  TypeBuilder& Field(std::string_view name, Value Owner::* field, MemberMarks... marks) {
    // A pointer to a data member is its offset, which spares every field a function of its own.
    AddMember(name, &TypeOf<Value>, {marks...}).offset = std::bit_cast<std::ptrdiff_t>(static_cast<Value T::*>(field));
    return *this;
  }

  // A value behind a getter and a setter: member functions, or callables that take the object first.
  template <class Getter, class Setter, class... MemberMarks>
  TypeBuilder& Property(std::string_view name, Getter get, Setter set, MemberMarks... marks) {
    using Value = std::remove_cvref_t<std::invoke_result_t<Getter, T&>>;
    AddMember(name, &TypeOf<Value>, {marks...}).accessor = [get, set](void* owner, bool write, ValueVisitor visit) {
      Value value = std::invoke(get, *static_cast<T*>(owner));
      visit(&value);
      if (write) std::invoke(set, *static_cast<T*>(owner), std::move(value));
    };
    return *this;
  }

  template <class Value, class... MemberMarks>
  TypeBuilder& StaticField(std::string_view name, Value* variable, MemberMarks... marks) {
    AddMember(name, &TypeOf<Value>, {marks...}).staticAddress = variable;
    return *this;
  }

  // One of the well-known values that a type lists, such as the names of items. Any kind of text becomes a std::string.
  template <class Value>
  TypeBuilder& Constant(std::string_view name, const Value& value) {
    constexpr bool kIsText = std::same_as<Value, std::string_view> || std::convertible_to<const Value&, const char*>;
    return StaticField(name, new std::conditional_t<kIsText, std::string, Value>(value), ConstantMember{});
  }

  // A field that the JSON mapper stores under `key`.
  template <class Value, class Owner, class... MemberMarks>
  TypeBuilder& Json(std::string_view key, Value Owner::* field,
                    NullOmissionOption omission = NullOmissionOption::DefaultBehavior, MemberMarks... marks) {
    Field(key, field, marks...).MarkAsJson(omission);
    return *this;
  }

  template <class Getter, class Setter>
  TypeBuilder& JsonProperty(std::string_view key, Getter get, Setter set,
                            NullOmissionOption omission = NullOmissionOption::DefaultBehavior) {
    Property(key, get, set).MarkAsJson(omission);
    return *this;
  }

  // A member function that is called by name.
  template <class Result, class Owner, class... Parameters, class... MethodMarks>
  TypeBuilder& Handler(std::string_view name, Result (Owner::*function)(Parameters...), MethodMarks... marks) {
    Method& method = AddMethod(name, {marks...});
    method.parameters = {&typeid(Parameters)...};
    method.call = [function](void* owner, std::span<const Any> arguments) {
      return detail::CallWith<Parameters...>(
          [&](auto&&... values) { return (static_cast<T*>(owner)->*function)(std::move(values)...); }, arguments);
    };
    return *this;
  }

  // A static function that is called by name.
  template <class Result, class... Parameters, class... MethodMarks>
  TypeBuilder& Handler(std::string_view name, Result (*function)(Parameters...), MethodMarks... marks) {
    Method& method = AddMethod(name, {marks...});
    method.parameters = {&typeid(Parameters)...};
    method.isStatic = true;
    method.call = [function](void*, std::span<const Any> arguments) {
      return detail::CallWith<Parameters...>(function, arguments);
    };
    return *this;
  }

  // The constructor that the bootstrapper or the container calls: `Constructor<IAnalytics&, IUserSettings&>()`.
  template <class... Parameters>
  TypeBuilder& Constructor() {
    type.constructor = {{&TypeOf<typename detail::Dependency<Parameters>::Target>...},
                        []([[maybe_unused]] std::span<const Instance> arguments) {
                          return [&]<size_t... I>(std::index_sequence<I...>) -> Instance {
                            return {std::make_shared<T>(detail::Dependency<Parameters>::From(arguments[I])...),
                                    &TypeOf<T>()};
                          }(std::index_sequence_for<Parameters...>());
                        }};
    return *this;
  }

  // The names of an enumeration's values.
  template <class Enum = T>
  TypeBuilder& Values(std::initializer_list<std::pair<std::string_view, std::type_identity_t<Enum>>> values) {
    for (const auto& [name, value] : values) type.values.push_back({std::string(name), static_cast<int64_t>(value)});
    return *this;
  }

  // An enumeration whose values combine.
  TypeBuilder& Flags() {
    type.isFlags = true;
    return *this;
  }
};

namespace detail {

template <class T>
constexpr TypeKind KindOf() {
  using enum TypeKind;
  if (std::same_as<T, bool>) return Bool;
  if (std::same_as<T, int32_t>) return Int;
  if (std::same_as<T, uint32_t>) return UInt;
  if (std::same_as<T, int64_t>) return Long;
  if (std::same_as<T, float>) return Float;
  if (std::same_as<T, double>) return Double;
  if (std::same_as<T, std::string>) return Text;
  if (std::is_enum_v<T>) return Enum;
  if (kIsSpecialization<T, std::optional>) return Optional;
  if (kIsSpecialization<T, std::vector>) return List;
  if (kIsSpecialization<T, OrderedMap> || kIsSpecialization<T, std::map> || kIsSpecialization<T, std::unordered_map>) {
    return Dictionary;
  }
  if (kIsSpecialization<T, std::shared_ptr>) return Shared;
  if (kIsSpecialization<T, Ref>) return Reference;
  return Class;
}

template <class Element>
void DescribeShape(Type& type, std::optional<Element>*) {
  using Container = std::optional<Element>;
  type.element = &TypeOf<Element>;
  type.forEach = [](void* container, Type::ElementVisitor visit) {
    if (auto& held = *static_cast<Container*>(container)) visit(nullptr, &*held);
  };
  type.insert = [](void* container, Type::ElementVisitor fill) {
    fill(nullptr, &static_cast<Container*>(container)->emplace(Element()));
  };
}

template <class Element>
void DescribeShape(Type& type, std::vector<Element>*) {
  using Container = std::vector<Element>;
  type.element = &TypeOf<Element>;
  type.forEach = [](void* container, Type::ElementVisitor visit) {
    // The bits of a vector<bool> have no address, so those are shown as copies.
    using Shown = std::conditional_t<std::same_as<Element, bool>, bool, Element&>;
    for (Shown element : *static_cast<Container*>(container)) visit(nullptr, &element);
  };
  type.insert = [](void* container, Type::ElementVisitor fill) {
    Element element = Element();
    fill(nullptr, &element);
    static_cast<Container*>(container)->push_back(std::move(element));
  };
}

template <template <class...> class Map, class Key, class Element, class... Rest>
  requires(KindOf<Map<Key, Element, Rest...>>() == TypeKind::Dictionary)
void DescribeShape(Type& type, Map<Key, Element, Rest...>*) {
  using Container = Map<Key, Element, Rest...>;
  type.key = &TypeOf<Key>;
  type.element = &TypeOf<Element>;
  type.forEach = [](void* container, Type::ElementVisitor visit) {
    for (auto& [key, element] : *static_cast<Container*>(container)) visit(const_cast<Key*>(&key), &element);
  };
  type.insert = [](void* container, Type::ElementVisitor fill) {
    Key key = Key();
    Element element = Element();
    fill(&key, &element);
    if constexpr (kIsSpecialization<Container, OrderedMap>) {
      static_cast<Container*>(container)->Set(std::move(key), std::move(element));
    } else {
      static_cast<Container*>(container)->insert_or_assign(std::move(key), std::move(element));
    }
  };
}

template <class Target>
void DescribeShape(Type& type, std::shared_ptr<Target>*) {
  using Pointer = std::shared_ptr<Target>;
  using Plain = std::remove_const_t<Target>;
  type.element = &TypeOf<Plain>;
  type.load = [](const void* pointer) { return Instance::Of(*static_cast<const Pointer*>(pointer)); };
  type.store = [](void* pointer, const Instance& target) {
    *static_cast<Pointer*>(pointer) = std::static_pointer_cast<Target>(target.Require(TypeOf<Plain>()));
  };
}

template <class Target>
void DescribeShape(Type& type, Ref<Target>*) {
  type.element = &TypeOf<Target>;
  type.load = [](const void* pointer) {
    const auto& ref = *static_cast<const Ref<Target>*>(pointer);
    return ref ? Instance::Of(std::shared_ptr<Target>(ref.Lock(), ref.Get())) : Instance();
  };
  type.store = [](void* pointer, const Instance& target) {
    Target* typed = dynamic_cast<Target*>(target.As<Object>().get());
    *static_cast<Ref<Target>*>(pointer) = typed ? typed : static_cast<Target*>(target.Require(TypeOf<Target>()).get());
  };
}

template <class Described>
Described* DescribedBy(void (*)(TypeBuilder<Described>&));

template <class T>
void DescribeClassOrEnum(Type& type) {
  TypeBuilder<T> builder(type);
  if constexpr (requires { T::Describe(builder); }) {
    T::Describe(builder);
  } else if constexpr (requires { Describe(builder); }) {
    Describe(builder);
  } else if constexpr (requires { DescribedBy(&T::Describe); }) {
    builder.template Base<std::remove_pointer_t<decltype(DescribedBy(&T::Describe))>>();
  }
  if constexpr (std::derived_from<T, Object> && !std::same_as<T, Object>) builder.template Base<Object>();
  if constexpr (std::derived_from<T, IJsonSerializationCallback> && !std::same_as<T, IJsonSerializationCallback>) {
    builder.template Base<IJsonSerializationCallback>();
  }
}

template <class T>
void Build(Type& type) {
  constexpr TypeKind kKind = KindOf<T>();
  type.kind = kKind;
  type.isAbstract = std::is_abstract_v<T>;
  if constexpr (std::is_default_constructible_v<T>) {
    type.create = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
  }
  if constexpr (!std::is_polymorphic_v<T> && std::is_copy_assignable_v<T>) {
    type.copy = [](void* to, const void* from) { *static_cast<T*>(to) = *static_cast<const T*>(from); };
  }
  if constexpr (std::is_polymorphic_v<T>) {
    type.mostDerived = [](void* object) {
      T* typed = static_cast<T*>(object);
      return std::pair(&typeid(*typed), dynamic_cast<void*>(typed));
    };
  }

  if constexpr (kKind == TypeKind::Enum) {
    type.getEnum = [](const void* value) { return static_cast<int64_t>(*static_cast<const T*>(value)); };
    type.setEnum = [](void* value, int64_t number) { *static_cast<T*>(value) = static_cast<T>(number); };
  }
  if constexpr (kKind == TypeKind::Enum || kKind == TypeKind::Class) {
    DescribeClassOrEnum<T>(type);
  } else if constexpr (kKind >= TypeKind::Optional) {
    type.clear = [](void* container) { *static_cast<T*>(container) = T(); };
    DescribeShape(type, static_cast<T*>(nullptr));
  }
}

}  // namespace detail

template <class T>
const Type& TypeOf() {
  static const Type& type = *new Type(typeid(T), &detail::Build<T>);  // never destroyed: used until the very end
  return type;
}

}  // namespace tobrin::base
