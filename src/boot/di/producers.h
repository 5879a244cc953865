#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "boot/di/object_graph.h"

namespace tobrin::boot::di {

// A class that is constructed like any other, and then offers each shared_ptr member of its description.
struct ISystemComposer {
  virtual ~ISystemComposer() = 0;
};

// Marks a type with the names of its constructor's or its Build's parameters, for configurations and error messages.
struct ParameterNames {
  std::vector<std::string> names;
};

struct ReflectionGatheringException : Error {
  using Error::Error;
};

// A request for an object. The label is the parameter's name, where the description gives one.
struct WantedInjection {
  bool operator==(const WantedInjection&) const = default;

  const base::Type* Type = nullptr;
  std::string Label;
};

// How the container makes one type: what that needs, and what it offers.
class Producer {
 public:
  // In rising order of precedence.
  enum class Kind { Class, SystemComposer, StaticSystemBuilder, AutoSystemBuilder };

  // Null for a type that the container cannot make.
  static std::unique_ptr<Producer> MakeProducerFromScannedType(const Type& type);

  Producer(Kind kind, const Type& type);

  const std::string& Name() const { return ConstructingType.name; }
  std::string ToString() const;
  bool IsSystemBuilder() const { return kind >= Kind::StaticSystemBuilder; }
  bool HasMatchingOutput(const Type& wantedType) const;
  std::shared_ptr<ProductNode> Construct(std::span<const Instance> injections) const;

  const Kind kind;
  const Type& ConstructingType;
  std::vector<WantedInjection> InjectionsNeeded;
  std::vector<const Type*> ProducingTypes;
};

class Producers {
 public:
  explicit Producers(std::span<const Type* const> types);

  // The type's own producer first, then those that offer it, builders before composers before classes.
  const std::vector<const Producer*>& FindProducers(const Type& type) const;
  const Producer* FindDirectProducer(const Type& type) const;
  // In the order of the scan.
  auto GetAllProducers() const { return directTypeSupport.Values(); }

 private:
  OrderedMap<const Type*, std::unique_ptr<Producer>> directTypeSupport;
  std::vector<const Producer*> producers;
  mutable OrderedMap<const Type*, std::vector<const Producer*>> cachedProducersForType;
};

}  // namespace tobrin::boot::di
