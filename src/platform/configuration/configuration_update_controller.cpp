#include "platform/configuration/configuration_update_controller.h"

#include <utility>

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "engine/assets/resources.h"
#include "engine/assets/text_asset.h"

namespace tobrin::platform {

Hashtable LoadShippedConfiguration() {
  return ParseJson(Resources::Require<TextAsset>("Configuration/configuration")->text).AsMap();
}

void LastStoredBundleVersion::Describe(TypeBuilder<LastStoredBundleVersion>& type) {
  type.Json("BundleVersion", &LastStoredBundleVersion::BundleVersion);
}

std::optional<Hashtable> PersistentConfiguration::Get() const {
  if (!storedBundleVersion.Exists() || storedBundleVersion.Load().BundleVersion != versionCode) return std::nullopt;
  return ParseJson(storedRawConfiguration.Load()).TryMap();
}

void PersistentConfiguration::Save(const Hashtable& rawConfiguration) {
  storedRawConfiguration.Save(WriteJson(rawConfiguration));
  storedBundleVersion.Save({.BundleVersion = versionCode});
}

ConfigurationUpdateController::ConfigurationUpdateController(std::shared_ptr<ConfigurationRepository> repository,
                                                             int versionCode, std::function<Hashtable()> loadShipped)
    : repository(std::move(repository)), persistentConfiguration(versionCode), loadShipped(std::move(loadShipped)) {}

void ConfigurationUpdateController::UpdateRepository() {
  const std::optional<Hashtable> stored = persistentConfiguration.Get();
  std::optional<ConfigurationData> data = stored ? TryGenerate(*stored) : std::nullopt;
  repository->Set(data ? *std::move(data) : factory.GenerateInstances(loadShipped()));
}

bool ConfigurationUpdateController::UpdateRepository(const Hashtable& rawConfiguration) {
  std::optional<ConfigurationData> data = TryGenerate(rawConfiguration);
  if (!data) return false;
  persistentConfiguration.Save(rawConfiguration);
  repository->Set(*std::move(data));
  return true;
}

std::optional<ConfigurationData> ConfigurationUpdateController::TryGenerate(const Hashtable& rawConfiguration) const {
  try {
    return factory.GenerateInstances(rawConfiguration);
  } catch (const Error& error) {
    ReportWarning(fmt::format("A downloaded configuration is ignored. {}", error.what()));
    return std::nullopt;
  }
}

}  // namespace tobrin::platform
