#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/ordered_map.h"
#include "base/type.h"

namespace tobrin::boot {

// Marks a registered class whose static text fields (TypeBuilder::StaticField) are the build's constants.
struct ConstantsType {};

class IConstantsProvider {
 public:
  virtual ~IConstantsProvider() = default;

  // Throws KeyError for a name that no constants class has.
  virtual std::string GetConstantValue(std::string_view constantName) const = 0;
  virtual void AddConstantRepository(const Type& type) = 0;

  void AddConstantRepositories(std::span<const Type* const> types);
};

class ConstantsProvider final : public IConstantsProvider {
 public:
  static void Describe(TypeBuilder<ConstantsProvider>& type);

  std::string GetConstantValue(std::string_view constantName) const override;
  void AddConstantRepository(const Type& type) override;

 private:
  OrderedMap<std::string, std::string> constantsDictionary;
};

std::vector<const Type*> GetConstantsTypes();

// For tools that need a constant without booting the game.
struct EditorConstantsProvider {
  static std::string GetConstantValue(std::string_view constantName);
};

}  // namespace tobrin::boot
