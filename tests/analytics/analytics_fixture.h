#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analytics/client/quorvel_analytics.h"
#include "boot/fibers/fiber_ctrl.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"
#include "fixtures/platform/running_service.h"
#include "platform/constants/constants.h"

namespace tobrin::analytics {

struct TestPhone : ISystemInfo {
  std::string GetDeviceId() const override { return deviceId; }
  std::string GetVersionCode() const override { return "12"; }
  std::string GetVersionName() const override { return "1.4.0"; }
  std::string GetPackageName() const override { return "com.vashtor.tobrinnomwick"; }
  std::string GetDeviceType() const override { return "Android"; }

  std::string deviceId = "device-7";
};

struct TestCrashReporter : ICrashReporter {
  bool DidCrashInLastSession() const override { return crashed; }
  bool crashed = false;
};

// The client on a data folder of its own, on a new device, sending to the real local service.
struct AnalyticsTest : testing::Test {
  // Ends the client as the end of a run does, so that the next test can make its own.
  ~AnalyticsTest() override {
    FiberCtrl::TerminateAll();
    StepFrames(2);
    analytics.reset();
    WallClock::Reset();
  }

  std::shared_ptr<QuorvelAnalytics> Start(int stagingModulo = 0) {
    analytics = QuorvelAnalytics::CreateInstance(
        {.AppId = Constants::Get("QUORVEL_ANALYTICS_APP_ID"), .VersionName = "1.4.0", .VersionCode = 12},
        phone->deviceId, {.SendToStagingModulo = stagingModulo}, crashReporter, phone,
        {.productionHosts = {Constants::Get("QUORVEL_ANALYTICS_HOST"), Constants::Get("QUORVEL_ANALYTICS_EU_HOST")},
         .stagingHosts = {Constants::Get("QUORVEL_ANALYTICS_STAGING_HOST")},
         .secret = Constants::Get("QUORVEL_ANALYTICS_SECRET"),
         .dataFolder = data.path});
    analytics->EventLogged.Add(&listener,
                               [this](std::string_view name, const EventDefinition&, const Hashtable& record) {
                                 logged.push_back(std::string(name));
                                 records.push_back(record);
                               });
    return analytics;
  }

  // Ends the client, as the end of a run does; its files stay. The next run starts a second later, so that the end of
  // the last session that it tells differs from an end that the test logged itself, which the collector would keep
  // once.
  void Restart(int stagingModulo = 0) {
    FiberCtrl::TerminateAll();
    StepFrames(2);
    analytics.reset();
    WallClock::Advance(TimeSpan::FromSeconds(1));
    logged.clear();
    records.clear();
    Start(stagingModulo);
  }

  std::vector<std::string> Arrived(std::string environment = "production") {
    std::vector<std::string> names;
    for (const Hashtable& row : server.service.Inspect(
             "SELECT name FROM analytics_events WHERE environment = ? ORDER BY rowid", {environment})) {
      names.push_back(row["name"].AsString());
    }
    return names;
  }

  std::vector<Hashtable> ArrivedRecords() {
    std::vector<Hashtable> events;
    for (const Hashtable& row :
         server.service.Inspect("SELECT event FROM analytics_events WHERE environment = 'production' ORDER BY rowid")) {
      events.push_back(ParseJson(row["event"].AsString()).AsMap());
    }
    return events;
  }

  size_t FilesOnDisk(std::string environment = "production") const {
    const auto folder = data.path / "QuorvelAnalytics" / environment / "PersistedEvents";
    if (!std::filesystem::exists(folder)) return 0;
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
  }

  // In real time, for waits that the network decides.
  static void StepForReal(FunctionRef<bool()> isDone) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!isDone()) {
      if (std::chrono::steady_clock::now() > limit) throw Error("Waited in vain.");
      StepFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  bool Idle() const { return !analytics->Uploader().IsUploading() && !analytics->StagingUploader().IsUploading(); }

  FreshPreferences freshPreferences;
  RunningService server;
  TemporaryFolder data;
  std::shared_ptr<TestPhone> phone = std::make_shared<TestPhone>();
  std::shared_ptr<TestCrashReporter> crashReporter = std::make_shared<TestCrashReporter>();
  std::shared_ptr<QuorvelAnalytics> analytics;
  Object listener;
  std::vector<std::string> logged;
  std::vector<Hashtable> records;
};

}  // namespace tobrin::analytics
