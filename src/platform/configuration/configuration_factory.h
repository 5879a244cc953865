#pragma once

#include <span>
#include <string>

#include "base/ordered_map.h"
#include "base/type.h"
#include "platform/configuration/configuration_repository.h"

namespace tobrin::platform {

// Turns documents into records.
class ConfigurationFactory {
 public:
  // From every registered class with the ConfigProvider mark. Two of one name are an ArgumentError.
  ConfigurationFactory();

  // Throws when a value does not fit its field. A record that is missing, or no JSON object, keeps its defaults.
  ConfigurationData GenerateInstances(const Hashtable& rawConfiguration) const;

  const OrderedMap<std::string, const Type*>& TypesByName() const { return nameToTypesDictionary; }

 private:
  OrderedMap<std::string, const Type*> nameToTypesDictionary;
};

}  // namespace tobrin::platform
