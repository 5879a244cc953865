/*
 * Builds the cloud client for tests from the same builders, over device facts that a test can set.
 * The core comes first, then the request factory and synchronizer that use its parts, then device
 * registration on top of them all.
 */
#pragma once

#include "cloud/device/device_system.h"
#include "cloud/pipeline/core_system.h"
#include "cloud/sync/cloud_synchronizer.h"
#include "platform/constants/constants.h"

namespace tobrin::cloud {

// Answers with fixed facts. Only pushId can vary, and a device counts as registered for
// notifications as soon as it is not empty.
struct TestDevice : ISystemInfo, IPushNotification {
  std::string GetDeviceId() const override { return "Device-7"; }
  std::string GetSignature() const override { return "SIG"; }
  std::string GetVersionCode() const override { return "12"; }
  std::string GetPlayerId() const override { return pushId; }
  bool ShouldAskForPermission() const override { return false; }
  bool IsRegisteredForNotifications() const override { return !pushId.empty(); }
  void RegisterForPush() override {}
  void RegisterTagsProvider(std::shared_ptr<IPushTagProvider>) override {}
  void EnableSubscription() override {}
  void DisableSubscription() override {}

  std::string pushId;
};

// The client as the boot builds it, up to the device. A second one in a test is the game's next start.
struct Client {
  explicit Client(std::string secret = Constants::SHARED_GAME_SECRET) : setup{Constants::CLOUD_URL, secret, 30, 10} {}

  // The members are built in the order they are declared, and each initializer uses those above
  // it, so the order must stay.
  GwsCoreSetupData setup;
  TestDevice facts;
  BuildProperties build;
  std::shared_ptr<QuorvelDateTime> clock = std::make_shared<QuorvelDateTime>();
  InstallTime installTime{clock};

  QuorvelGwsCoreSystem core = QuorvelGwsCoreSystemBuilder::Build(installTime, facts, build, *clock, setup);
  RequestFactory requests{*core.cloudRequestRunner};
  CloudSynchronizer synchronizer{*core.authenticationProviderRepository};
  // The facts are passed twice, once as the system information and once as the push notifications.
  DeviceSynchronizationSystem device = DeviceSynchronizationSystemBuilder::Build(
      requests, facts, *core.authenticationProviderRepository, synchronizer, *core.targetingParametersHandler, facts);
};

}  // namespace tobrin::cloud
