/*
 * Holds the configuration that ships with the game against the code that reads it. The first test
 * sends each section through its record type and back and looks for keys lost on the way; the
 * second builds the configuration system and checks that the device services get usable values
 * from it.
 */
#include <gtest/gtest.h>

#include "app/types.h"
#include "platform/assets/settings_assets.h"
#include "platform/configuration/configuration_system.h"
#include "platform/configuration/configuration_update_controller.h"
#include "platform/performance/tier_tables.h"

namespace tobrin::app {
namespace {

// The mapper ignores a misspelt key, so it shows as one that does not come back out of the record.
void ExpectKeysWereRead(const JsonValue& shipped, const JsonValue& read, const std::string& path) {
  if (shipped.IsMap()) {
    for (const auto& [key, value] : shipped.AsMap()) {
      // A null cannot be told from a missing key after the round trip, so it is left out.
      if (key == "$type" || value.IsNull()) continue;
      // For example, {"A": 1, "Bb": 2} read into a record that has only A comes back without Bb,
      // and the message names the path ending in ".Bb".
      EXPECT_FALSE(read[key].IsNull()) << path << "." << key << " is no field of its record";
      ExpectKeysWereRead(value, read[key], path + "." + key);
    }
  } else if (shipped.IsList() && read.IsList()) {
    // Elements are matched by position, so a list must come back in its shipped order and length.
    for (size_t index = 0; index < shipped.AsList().size(); ++index) {
      ExpectKeysWereRead(shipped.AsList()[index], read.AsList()[index], fmt::format("{}[{}]", path, index));
    }
  }
}

TEST(Content, TheShippedConfigurationHoldsOnlyWhatItsRecordsRead) {
  RegisterGameTypes(TypeRegistry::Global());
  const ConfigurationFactory factory;
  const Hashtable document = LoadShippedConfiguration();
  for (const auto& [name, tree] : document) {
    if (name == "Version") continue;
    const Type* type = factory.TypesByName().GetOr(name);
    ASSERT_TRUE(type) << name << " is no registered record";
    // The mapper gets a copy, because the untouched tree is needed for the comparison that
    // follows.
    const Instance record = JsonSerializer::HashtableToObject(*type, tree.Clone());
    ExpectKeysWereRead(tree, JsonSerializer::ObjectToHashtable(record), name);
  }
}

TEST(Content, TheDeviceServicesFindTheirResources) {
  RegisterGameTypes(TypeRegistry::Global());
  SystemInfo systemInfo;
  const auto configuration = ConfigurationSystemBuilder::Build(systemInfo).configurationManager;
  const TierTables tables(*configuration->GetConfig<TieredPerformanceConfig>());

  EXPECT_GT(configuration->GetVersion(), 0);
  EXPECT_EQ(tables.SelectTier("Desktop").MappingInfo, DeviceToTierMappingInfo::PassmarkMapping);
  EXPECT_GT(BuildProperties::Instance().GetBuildId(), 0);
  EXPECT_EQ(EffectPoolSettings::Instance().EffectPrefabFolderResourcePath(), "Effects/");
}

}  // namespace
}  // namespace tobrin::app
