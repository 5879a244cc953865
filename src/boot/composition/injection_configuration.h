#pragma once

#include <memory>
#include <vector>

#include "boot/composition/system_builder.h"

namespace tobrin::boot {

// Overrides what one builder's parameters receive. Several entries for one type serve its parameters in turn.
//
//   configuration.ForSystemBuilder<ShopSystemBuilder>().GivenAbstraction<IStore>().UseImplementor<OfflineStore>();
class InjectionConfiguration {
 public:
  struct ImplementationConfiguration {
    const Type* SystemBuilder = nullptr;
    const Type* Abstraction = nullptr;
    const Type* Implementation = nullptr;
  };
  struct ValueConfiguration {
    const base::Type* SystemBuilder = nullptr;
    const base::Type* Type = nullptr;
    Instance Value;
  };

  struct Implementor {
    template <class Implementation>
    void UseImplementor() const {
      UseImplementor(TypeOf<Implementation>());
    }
    void UseImplementor(const Type& implementation) const;

    InjectionConfiguration& owner;
    ImplementationConfiguration configuration;
  };

  template <class T>
  struct Value {
    // Each is a shared_ptr to a T, or something that a T is made from.
    void UseValue(auto... values) const { (Append(std::move(values)), ...); }

    InjectionConfiguration& owner;
    const Type& systemBuilder;

   private:
    template <class Given>
    void Append(Given value) const {
      if constexpr (std::convertible_to<Given, std::shared_ptr<T>>) {
        owner.valueConfigurations.push_back({&systemBuilder, &TypeOf<T>(), AsBuildResult<T>(value)});
      } else {
        Append(std::make_shared<T>(std::move(value)));
      }
    }
  };

  struct SystemBuilderResolverConfiguration {
    template <class Abstraction>
    Implementor GivenAbstraction() const {
      return GivenAbstraction(TypeOf<Abstraction>());
    }
    Implementor GivenAbstraction(const Type& abstraction) const;

    template <class T>
    Value<T> GivenType() const {
      return {owner, systemBuilder};
    }

    InjectionConfiguration& owner;
    const Type& systemBuilder;
  };

  template <std::derived_from<ISystemBuilder> Builder>
  SystemBuilderResolverConfiguration ForSystemBuilder() {
    return {*this, TypeOf<Builder>()};
  }

  // For the builder's parameter that has `position` earlier ones of the same type. Empty when nothing is configured.
  Instance FindValue(const Type& systemBuilder, const Type& parameter, int position) const;
  const Type* FindImplementation(const Type& systemBuilder, const Type& parameter, int position) const;

 private:
  std::vector<ImplementationConfiguration> implementationConfigurations;
  std::vector<ValueConfiguration> valueConfigurations;
};

}  // namespace tobrin::boot
