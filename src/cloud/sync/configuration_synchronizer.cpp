/*
 * Asks the service for a newer configuration and passes it to the update controller. The request
 * carries the version held now and the targeting parameters, and the service may answer that this
 * version is the latest. Synchronize does not apply what it fetched: the synchronizer parks the
 * table and gives it back through OnNewData.
 */
#include "cloud/sync/configuration_synchronizer.h"

#include "cloud/api/remote_content.h"
#include "platform/logging/log.h"

namespace tobrin::cloud {
namespace {

// Entries registered with a number below 10 start after this one.
constexpr int kPriority = 10;

class ConfigurationSynchronizer final : public CloudSynchronizable<Hashtable> {
 public:
  ConfigurationSynchronizer(IRequestFactory& requestFactory, const ITargetingParametersHandler& targeting,
                            const IConfigurationRepository& repository,
                            IConfigurationUpdateController& updateController)
      : requestFactory(requestFactory),
        targeting(targeting),
        repository(repository),
        updateController(updateController) {}

  // With Device, the inherited DataBelongsToUser is false, so a change of user does not discard a
  // configuration that waits for delivery.
  AuthenticationMode GetAuthenticationMode() const override { return AuthenticationMode::Device; }
  SynchronizationFrequency GetSynchronizationFrequency() const override { return SynchronizationFrequency::Resume; }

  Routine Synchronize(EnumeratorResult<std::optional<Hashtable>> result) override {
    // Version and parameters are read afresh for each request. A key given by two providers throws
    // here, before anything is sent.
    auto request = requestFactory.Create<ConfigurationGetRequest>(
        {.Version = repository.GetVersion(), .TargetingParameters = targeting.GetTargetingParameters()},
        RequestPriority::Default);
    co_yield request.Execute();

    const auto response = request.GetResponse();
    // The result stays empty, so nothing is parked and OnNewData is not called.
    if (!response.WasSuccessful()) co_return;
    result.Set(response.GetResult()->Configuration);
    // A success without a table is normal for NoErrorAlreadyLatestVersion; with NoError it is
    // logged. Either way there is nothing to deliver.
    if (!result.Value() && response.GetReturnCode() != ReturnCode::NoErrorAlreadyLatestVersion) {
      Log::Error("CloudConfiguration", "Was expecting newer configuration but it was null");
    }
  }

  void OnNewData(const Hashtable& configuration) override { updateController.UpdateRepository(configuration); }

 private:
  IRequestFactory& requestFactory;
  const ITargetingParametersHandler& targeting;
  const IConfigurationRepository& repository;
  IConfigurationUpdateController& updateController;
};

}  // namespace

void CloudConfigurationSystemBuilder::Build(ICloudSynchronizer& synchronizer, IRequestFactory& requestFactory,
                                            ITargetingParametersHandler& targeting,
                                            IConfigurationRepository& repository,
                                            IConfigurationUpdateController& updateController) {
  // The synchronizer keeps the entry for good and the entry holds plain references, so the other
  // four arguments must live as long as it does.
  synchronizer.RegisterCloudSynchronizable(
      std::make_shared<ConfigurationSynchronizer>(requestFactory, targeting, repository, updateController), kPriority);
}

}  // namespace tobrin::cloud
