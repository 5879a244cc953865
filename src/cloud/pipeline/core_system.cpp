/*
 * Puts together the core that sends requests to the web service: the request builder, the result
 * handler, the runner and the targeting parameters. The parts are joined by sharing: the
 * registries the builder uses are also returned, so other systems can add their providers after
 * Build has run.
 */
#include "cloud/pipeline/core_system.h"

#include "cloud/pipeline/cloud_url.h"
#include "cloud/pipeline/request_runner.h"
#include "engine/system/system_language.h"

namespace tobrin::cloud {
namespace {

// Targeting parameters known without the service. The values are read at each call, so the
// language and the seconds since the install are current.
class CloudTargetingParametersProvider final : public ITargetingParametersProvider {
 public:
  CloudTargetingParametersProvider(const IInstallTime& installTime, const ISystemInfo& systemInfo)
      : installTime(installTime), systemInfo(systemInfo) {}

  Hashtable GetAdditionalTargetingParameters() const override {
    return {{"deviceLanguage", NameOf(CurrentSystemLanguage())},
            {"secondsSinceInstall", installTime.GetSecondsSinceFirstInstall()},
            {"localeCountryCode", systemInfo.GetLocaleCountryCode()},
            {"currentLocale", systemInfo.GetCurrentLocale()},
            {"deviceId", systemInfo.GetDeviceId()}};
  }

 private:
  // Held by reference, so both must outlive the targeting handler.
  const IInstallTime& installTime;
  const ISystemInfo& systemInfo;
};

}  // namespace

QuorvelGwsCoreSystem QuorvelGwsCoreSystemBuilder::Build(IInstallTime& installTime, ISystemInfo& systemInfo,
                                                        IBuildProperties& buildProperties, IQuorvelDateTime& clock,
                                                        const GwsCoreSetupData& setup) {
  // A single state object is given to the request builder and the result handler and returned as
  // the server information, so all three work on the same data.
  const auto state = std::make_shared<PersistedStateHandler>();
  // The address is chosen once, here. The cache is a temporary, which is fine because the choice
  // is returned by value; an address stored later has no effect on this builder.
  const RequestBuilder builder{.Host = ChooseCloudUrl(PersistableCloudUrlCache(), setup.cloudUrl),
                               .SharedGameSecret = setup.sharedGameSecret,
                               .systemInfo = systemInfo,
                               .buildProperties = buildProperties,
                               .server = state,
                               .authentication = std::make_shared<AuthenticationProviderRepository>(),
                               .contextDecorator = std::make_shared<ContextDecorator>(),
                               .metaDataDecorators = std::make_shared<RequestMetaDataDecoratorRegistry>()};
  const auto resultHandler = std::make_shared<CloudRequestResultHandler>(state, clock);
  // Filled by position: the default timeout comes first, the interactive one second.
  const RequestTimeoutSettings timeouts{setup.defaultRequestTimeoutInSeconds, setup.interactiveRequestTimeoutInSeconds};

  // The runner is not given this handler; it is handed out in the result, and the device system
  // adds its country code to a handler of this kind.
  const auto targeting = std::make_shared<TargetingParametersHandler>();
  targeting->RegisterTargetingParametersProvider(
      std::make_shared<CloudTargetingParametersProvider>(installTime, systemInfo));

  // The registries come from `builder` itself. Fresh ones here would leave later registrations
  // unseen by the requests.
  return {.contextDecorator = builder.contextDecorator,
          .cloudResponseEvents = resultHandler,
          .authenticationProviderRepository = builder.authentication,
          .targetingParametersHandler = targeting,
          .serverInformation = state,
          .requestMetaDataDecoratorRegistry = builder.metaDataDecorators,
          .cloudRequestRunner = std::make_shared<CloudRequestRunner>(builder, resultHandler, timeouts)};
}

}  // namespace tobrin::cloud
