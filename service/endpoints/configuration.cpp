#include "service/endpoints/endpoints.h"
#include "service/game_api.h"

namespace tobrin::service {
namespace {

// The shipped document, with the records of content/service/Configuration.yaml in place of its own.
Hashtable GetConfiguration(Call& call) {
  Hashtable configuration = call.service.Document("Configuration/configuration");
  for (const auto& [name, record] : call.service.Document("Service/Configuration")) configuration.Set(name, record);
  if (call.body["version"].AsInt() >= configuration["Version"].TryInt().value_or(0)) return AlreadyLatestVersion();
  return {{"configuration", configuration}};
}

}  // namespace

void AddConfigurationEndpoints(Service& service) {
  AddGameEndpoint(service, "/game/v3/configuration/get", Signer::Device, GetConfiguration);
}

}  // namespace tobrin::service
