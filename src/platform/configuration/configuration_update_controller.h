#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/configuration/configuration_factory.h"
#include "platform/storage/local_storage_object.h"

namespace tobrin::platform {

// The document that ships with the game: content/configuration/, put together by the bake.
Hashtable LoadShippedConfiguration();
// Makes the records of the shipped document before the start needs them, on a worker while the window opens. The
// first controller to update its repository takes them, and uses them when it falls back on the shipped document that
// the resources still hold.
void ReadShippedConfigurationAhead();

struct LastStoredBundleVersion {
  static void Describe(TypeBuilder<LastStoredBundleVersion>& type);

  int BundleVersion = 0;
};

// The last downloaded document. It only counts for the version of the app that stored it, so that an update's shipped
// document is never overridden by one that was meant for an older build.
class PersistentConfiguration {
 public:
  explicit PersistentConfiguration(int versionCode) : versionCode(versionCode) {}

  std::optional<Hashtable> Get() const;
  void Save(const Hashtable& rawConfiguration);

 private:
  int versionCode;
  PlayerPrefsSignedString storedRawConfiguration{"Configuration", "PersistentConfiguration"};
  LocalStorageJSONObject<LastStoredBundleVersion> storedBundleVersion{
      PlayerPrefsSignedString("Configuration", "LastStoredBundleVersion")};
};

class ConfigurationUpdateController final : public IConfigurationUpdateController {
 public:
  ConfigurationUpdateController(std::shared_ptr<ConfigurationRepository> repository, int versionCode,
                                std::function<Hashtable()> loadShipped = LoadShippedConfiguration);

  void UpdateRepository() override;
  bool UpdateRepository(const Hashtable& rawConfiguration) override;

 private:
  std::optional<ConfigurationData> TryGenerate(const Hashtable& rawConfiguration) const;
  bool ReadsTheShippedDocument() const;

  std::shared_ptr<ConfigurationRepository> repository;
  ConfigurationFactory factory;
  PersistentConfiguration persistentConfiguration;
  std::function<Hashtable()> loadShipped;
};

}  // namespace tobrin::platform
