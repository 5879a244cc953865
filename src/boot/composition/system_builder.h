#pragma once

#include <concepts>
#include <memory>
#include <span>
#include <vector>

#include "base/aggregate.h"
#include "base/type_builder.h"

// A module joins the game with two small structs. The parameters of `Build` are what it needs, the fields of its system
// are what it offers, and the bootstrapper works out the order from those. Neither needs a description.
//
//   struct GameSessionSystem {
//     std::shared_ptr<IGameSessionManager> gameSessionManager;
//   };
//
//   struct GameSessionSystemBuilder : ISystemBuilder {
//     static GameSessionSystem Build(IGameSessionManagerProvider& provider);
//   };
//
// A parameter is a reference, a shared_ptr or a copy; its type must be complete in the builder's header. A builder that
// neither offers nor keeps anything returns void.
namespace tobrin::boot {

struct ISystemBuilder {
  virtual ~ISystemBuilder() = 0;
};

// Each shared_ptr field of a system is offered under its declared type. Any other field is only kept alive.
template <class T>
concept ISystem = std::is_aggregate_v<T> && std::is_class_v<T>;

// The field for what a system keeps but does not offer, such as objects that only listen.
using Owned = std::vector<std::shared_ptr<const void>>;

// Marks plain data among the services.
struct DataTransferObject {};

struct BuiltSystem {
  Instance record;
  std::vector<Instance> results;  // one for each of BuildMethod::results
};

// The mark that tells what a static `Build` takes and gives.
struct BuildMethod {
  template <auto kBuild>
  static BuildMethod Of();

  const Type& GetSystemType() const { return systemType(); }

  std::vector<TypeGetter> parameters;
  TypeGetter systemType = nullptr;
  std::vector<TypeGetter> results;
  BuiltSystem (*invoke)(std::span<const Instance> arguments) = nullptr;
};

// Throws ArgumentError for a type that is no builder.
const BuildMethod& BuildMethodOf(const Type& systemBuilderType);

// With the object's own class where its description leads to T, and as a plain T otherwise.
template <class T>
Instance AsBuildResult(const std::shared_ptr<T>& object) {
  using Plain = std::remove_const_t<T>;
  const Instance own = Instance::Of(object);
  if (own && own.type->IsA(TypeOf<Plain>())) return own;
  return {std::const_pointer_cast<Plain>(object), &TypeOf<Plain>()};
}

// What a builder that returns void has built.
struct EmptySystem {};

// Calls `build` with each argument in the form that its parameter asks for.
template <class System, class... Parameters, std::same_as<Instance>... Arguments>
BuiltSystem BuildSystem(System (*build)(Parameters...), const Arguments&... arguments) {
  if constexpr (std::is_void_v<System>) {
    build(base::detail::Dependency<Parameters>::From(arguments)...);
    return {.record = Instance::Of(std::make_shared<EmptySystem>())};
  } else {
    static_assert(ISystem<System>, "Build returns a struct of public fields, or void.");
    const auto system = std::make_shared<System>(build(base::detail::Dependency<Parameters>::From(arguments)...));
    BuiltSystem built{.record = {system, &TypeOf<System>()}};
    ForEachField(*system, [&]<class Field>(const Field& field) {
      if constexpr (kIsSpecialization<Field, std::shared_ptr>) built.results.push_back(AsBuildResult(field));
    });
    return built;
  }
}

template <auto kBuild>
BuildMethod BuildMethod::Of() {
  return [&]<class Result, class... Parameters>(Result (*)(Parameters...)) {
    using System = std::conditional_t<std::is_void_v<Result>, EmptySystem, Result>;
    BuildMethod method{{&TypeOf<typename base::detail::Dependency<Parameters>::Target>...},

                       &TypeOf<System>};
    ForEachField(System{}, [&]<class Field>(const Field&) {
      if constexpr (kIsSpecialization<Field, std::shared_ptr>) {
        method.results.push_back(&TypeOf<std::remove_const_t<typename Field::element_type>>);
      }
    });
    method.invoke = []([[maybe_unused]] std::span<const Instance> arguments) {
      return [&]<size_t... I>(std::index_sequence<I...>) {
        return BuildSystem(kBuild, arguments[I]...);
      }(std::index_sequence_for<Parameters...>());
    };
    return method;
  }(kBuild);
}

template <std::derived_from<ISystemBuilder> Builder>
  requires(!std::same_as<Builder, ISystemBuilder>)
void Describe(TypeBuilder<Builder>& type) {
  type.template Base<ISystemBuilder>().Mark(BuildMethod::Of<&Builder::Build>());
}

}  // namespace tobrin::boot
