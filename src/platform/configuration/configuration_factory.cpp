#include "platform/configuration/configuration_factory.h"

#include <fmt/format.h>

#include "core/json/json_serializer.h"
#include "core/reflection/assemblies_scanner.h"

namespace tobrin::platform {
namespace {

Instance MapRecord(std::string_view name, const Type& type, const JsonValue& tree) {
  try {
    // The mapper takes "$type" out of the tree it reads, and the document has yet to be stored.
    const Instance record = tree.IsMap() ? JsonSerializer::HashtableToObject(type, tree.Clone()) : Instance();
    return record ? record : type.Create();
  } catch (const Error& error) {
    throw FormatError(fmt::format("The configuration's \"{}\" does not fit its record. {}", name, error.what()));
  }
}

}  // namespace

ConfigurationFactory::ConfigurationFactory() {
  const auto scanner = RuntimeAssembliesScannerFactory::Create();
  for (const Type* type :
       scanner->GetTypes({.AssemblyFilter = AssemblyFilter::Runtime, .HasAttributes = {typeid(ConfigProvider)}})) {
    nameToTypesDictionary.Add(std::string(type->FindMark<ConfigProvider>()->Name), type);
  }
}

ConfigurationData ConfigurationFactory::GenerateInstances(const Hashtable& rawConfiguration) const {
  const JsonValue& version = rawConfiguration["Version"];
  ConfigurationData data;
  data.version = version.IsNull() ? 0 : version.AsInt();
  for (const auto& [name, type] : nameToTypesDictionary) {
    data.typesToObjects.emplace(type->id, MapRecord(name, *type, rawConfiguration[name]).Require(*type));
  }
  return data;
}

}  // namespace tobrin::platform
