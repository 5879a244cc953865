/*
 * Collects the static text fields of the marked classes into one dictionary and answers lookups by
 * field name.
 */
#include "boot/composition/constants_provider.h"

#include <fmt/format.h>

#include "base/player_text.h"
#include "base/type_builder.h"
#include "core/reflection/assemblies_scanner.h"

namespace tobrin::boot {
namespace {

std::string ReadText(const Member& field) {
  // The address below is untyped, so the kind has to be checked before the cast.
  if (field.ValueType().kind != TypeKind::Text) {
    throw WithPlayerText<InvalidCastError>(
        {{PlayerTextSource("The constant {0}.{1} is not a text."), {field.declaringType->name, field.name}}});
  }
  return *static_cast<const std::string*>(field.staticAddress);
}

}  // namespace

void IConstantsProvider::AddConstantRepositories(std::span<const Type* const> types) {
  for (const Type* type : types) AddConstantRepository(*type);
}

// Naming the interface here lets a provider stored under its own class serve a builder that asks
// for IConstantsProvider.
void ConstantsProvider::Describe(TypeBuilder<ConstantsProvider>& type) { type.Base<IConstantsProvider>(); }

std::string ConstantsProvider::GetConstantValue(std::string_view constantName) const {
  // Tells a provider that was never filled from one that merely lacks the name.
  if (constantsDictionary.empty()) {
    throw InvalidOperationError(
        "No constant providers registered. Make sure to invoke method ConstantsProvider.AddConstantRepository to add "
        "at least one constants type!");
  }
  if (const std::string* value = constantsDictionary.Find(constantName)) return *value;
  throw WithPlayerText<KeyError>(
      {{PlayerTextSource("Could not find a constant with name {0}"), {std::string(constantName)}}});
}

void ConstantsProvider::AddConstantRepository(const Type& type) {
  for (const Member& field : type.members) {
    // The class name is not part of the key. Instance fields are skipped, but a static field of
    // another kind throws.
    if (field.IsStatic()) constantsDictionary.Add(field.name, ReadText(field));
  }
}

std::vector<const Type*> GetConstantsTypes() {
  return RuntimeAssembliesScannerFactory::Create()->GetTypes(
      {.AssemblyFilter = AssemblyFilter::Runtime, .HasAttributes = {typeid(ConstantsType)}});
}

std::string EditorConstantsProvider::GetConstantValue(std::string_view constantName) {
  // Filled on the first call and shared by later ones, so types registered after that are not
  // seen. If filling throws, the next call tries again.
  static const ConstantsProvider provider = [] {
    ConstantsProvider filled;
    filled.AddConstantRepositories(GetConstantsTypes());
    return filled;
  }();
  return provider.GetConstantValue(constantName);
}

}  // namespace tobrin::boot
