#include "platform/configuration/configuration_update_controller.h"

#include <mutex>
#include <utility>

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "engine/assets/resources.h"
#include "engine/assets/text_asset.h"

namespace tobrin::platform {
namespace {

constexpr std::string_view kShippedDocument = "Configuration/configuration";

struct ShippedReadAhead {
  std::shared_ptr<TextAsset> document;
  ConfigurationData data;
};

std::mutex readAheadMutex;
std::optional<ShippedReadAhead> readAhead;

// Once, whichever document the start then goes by, so that the records last no longer than the start.
std::optional<ShippedReadAhead> TakeReadAhead() {
  const std::scoped_lock lock(readAheadMutex);
  return std::exchange(readAhead, std::nullopt);
}

}  // namespace

Hashtable LoadShippedConfiguration() {
  return ParseJson(Resources::Require<TextAsset>(kShippedDocument)->text).AsMap();
}

void ReadShippedConfigurationAhead() {
  const std::shared_ptr<TextAsset> document = Resources::Require<TextAsset>(kShippedDocument);
  ConfigurationData data = ConfigurationFactory().GenerateInstances(ParseJson(document->text).AsMap());
  const std::scoped_lock lock(readAheadMutex);
  readAhead = ShippedReadAhead{document, std::move(data)};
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
  std::optional<ShippedReadAhead> ahead = TakeReadAhead();
  const std::optional<Hashtable> stored = persistentConfiguration.Get();
  std::optional<ConfigurationData> data = stored ? TryGenerate(*stored) : std::nullopt;
  if (!data && ahead && ReadsTheShippedDocument() && ahead->document == Resources::Load<TextAsset>(kShippedDocument)) {
    data = std::move(ahead->data);
  }
  repository->Set(data ? *std::move(data) : factory.GenerateInstances(loadShipped()));
}

bool ConfigurationUpdateController::UpdateRepository(const Hashtable& rawConfiguration) {
  std::optional<ConfigurationData> data = TryGenerate(rawConfiguration);
  if (!data) return false;
  persistentConfiguration.Save(rawConfiguration);
  repository->Set(*std::move(data));
  return true;
}

bool ConfigurationUpdateController::ReadsTheShippedDocument() const {
  const auto load = loadShipped.target<Hashtable (*)()>();
  return load && *load == &LoadShippedConfiguration;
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
