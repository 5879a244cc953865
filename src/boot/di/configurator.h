#pragma once

#include <memory>
#include <span>
#include <string>
#include <variant>

#include "boot/composition/system_builder.h"
#include "boot/di/producers.h"

namespace tobrin::boot::di {

struct ConfigurationException : Error {
  using Error::Error;
};

class IConfigurationValidator {
 public:
  virtual ~IConfigurationValidator() = default;

  // Rejects an entry by throwing. `configuredType` is the consumer, or null for all consumers.
  virtual void ValidateConfiguredArgument(const WantedInjection& wantedInjection, const Type* configuredType) const = 0;
};

class NullConfigurationValidator final : public IConfigurationValidator {
 public:
  void ValidateConfiguredArgument(const WantedInjection&, const Type*) const override {}
};

// Rejects a named argument that its consumer does not take.
class ConfigurationValidator final : public IConfigurationValidator {
 public:
  explicit ConfigurationValidator(const Producers& producers) : producers(producers) {}

  void ValidateConfiguredArgument(const WantedInjection& wantedInjection, const Type* configuredType) const override;

 private:
  const Producers& producers;
};

// Throws ArgumentError at the first argument that is empty.
void VerifyConstructionArguments(std::string_view type, std::span<const Instance> argumentsToCheck);

// Says which type to construct, or which object to pass, in place of what a consumer asks for.
//
//   configurator.For<Shop>().WhenInjecting<IStore>("store").Use<OfflineStore>();
class DIConfigurator {
 public:
  using InjectionTarget = std::variant<const Type*, Instance>;

  struct Target {
    void Use(const Type& typeToUse) const { owner.SetTarget(consumer, wanted, &typeToUse); }
    template <class T>
    void Use() const {
      Use(TypeOf<T>());
    }

    // It may be null.
    template <class T>
    void UseObject(const std::shared_ptr<T>& customObject) const {
      owner.SetTarget(consumer, wanted, AsBuildResult(customObject));
    }

    DIConfigurator& owner;
    const Type* consumer;
    WantedInjection wanted;
  };

  struct Consumer {
    // Without a name it is for every parameter of the type that has no entry of its own.
    Target WhenInjecting(const Type& wanted, std::string argumentName = "") const {
      return {owner, type, {&wanted, std::move(argumentName)}};
    }
    template <class T>
    Target WhenInjecting(std::string argumentName = "") const {
      return WhenInjecting(TypeOf<T>(), std::move(argumentName));
    }

    DIConfigurator& owner;
    const Type* type;
  };

  explicit DIConfigurator(std::unique_ptr<IConfigurationValidator> validator) : validator(std::move(validator)) {}

  Consumer For(const Type& consumer) { return {*this, &consumer}; }
  template <class T>
  Consumer For() {
    return For(TypeOf<T>());
  }
  Consumer ForAll() { return {*this, nullptr}; }

  // The dependant's own configuration comes before the one for all. Null when neither has an entry of that kind.
  const Type* TryGetConfiguredType(const WantedInjection& wanted, const Producer* dependant) const;
  const Instance* TryGetCustomInstance(const WantedInjection& wanted, const Producer* dependant) const;

 private:
  using Key = std::pair<const Type*, WantedInjection>;

  void SetTarget(const Type* consumer, const WantedInjection& wanted, InjectionTarget target);
  const InjectionTarget* FindTarget(const Type* consumer, const WantedInjection& wanted) const;
  template <class Value>
  const Value* TryGetValueToUse(const WantedInjection& wanted, const Producer* dependant) const;

  std::unique_ptr<IConfigurationValidator> validator;
  OrderedMap<Key, InjectionTarget> targets;
};

}  // namespace tobrin::boot::di
