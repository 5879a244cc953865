#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/events/collectors.h"
#include "analytics/events/events_uploader.h"
#include "analytics/verification/event_count_logger.h"
#include "boot/composition/constants_provider.h"
#include "boot/composition/system_builder.h"
#include "platform/analytics/analytics.h"
#include "platform/analytics/event_definition.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/debugging/crash_reporter.h"
#include "platform/device/system_info.h"

namespace tobrin::analytics {

struct ApplicationData {
  std::string AppId;
  std::string VersionName;
  int VersionCode = 0;
};

struct QuorvelAnalyticsConfiguration {
  static void Describe(TypeBuilder<QuorvelAnalyticsConfiguration>& type);
  // One user in this many also sends to staging; none at 0 or below.
  int SendToStagingModulo = 0;
};

// Where the collectors are, and the key that they share with the game.
struct CollectorSettings {
  std::vector<std::string> productionHosts;  // bare secure base addresses: the primary, then the EU one
  std::vector<std::string> stagingHosts;
  std::string secret;
  std::filesystem::path dataFolder;  // the persistent one
};

// The game's one analytics client. Each event becomes a flat record of the seven default keys, its parameters under
// their columns and its schema hash; it is counted for the day, written to the files of production (and, for a share
// of users, of staging), and uploaded a frame later. Every cold start and every return to the game is a new session.
class QuorvelAnalytics final : public IAnalytics, public Object {
 public:
  static constexpr std::string_view productionEnvironmentName = "production";
  static constexpr std::string_view stagingEnvironmentName = "staging";

  // The one instance, for older code; throws when there is none.
  static QuorvelAnalytics& Instance();
  // A second one throws.
  static std::shared_ptr<QuorvelAnalytics> CreateInstance(const ApplicationData& applicationData, std::string userId,
                                                          const QuorvelAnalyticsConfiguration& configuration,
                                                          std::shared_ptr<ICrashReporter> crashReporter,
                                                          std::shared_ptr<ISystemInfo> systemInfo,
                                                          CollectorSettings settings);
  ~QuorvelAnalytics() override;

  void RegisterDecorator(std::shared_ptr<IEventDecorator> decorator) override;

  EventsUploader& Uploader() { return *production; }
  EventsUploader& StagingUploader() { return *staging; }
  EventCountLogger& Counter() { return *productionEventCounter; }
  const std::string& SessionId() const { return sessionId; }
  bool SendToStagingEnvironment() const;
  void ConfigurationUpdated(const QuorvelAnalyticsConfiguration& configuration);
  void UpgradePersistedEventStorage();

  // Seconds since 1970 in UTC, with their fraction.
  static double GetCurrentTimestamp() { return DateTimeToUnixEpoch(DateTime::UtcNow()); }
  static double DateTimeToUnixEpoch(DateTime dateTime);
  static const std::vector<std::string>& GetValidEventParamNames();

  // Private, for CreateInstance.
  QuorvelAnalytics(const ApplicationData& applicationData, std::string userId,
                   std::shared_ptr<ICrashReporter> crashReporter, std::shared_ptr<ISystemInfo> systemInfo,
                   const CollectorSettings& settings);

 protected:
  void LogInstance(const base::Instance& eventObject, std::optional<double> overrideEventTimestamp,
                   std::optional<std::string> overrideSessionId) override;

 private:
  void Start(const QuorvelAnalyticsConfiguration& configuration, const std::string& lastUserId);
  void StartNewSession();
  void LogDefaultEvents(bool coldBooted, const std::string& lastUserId);
  void ApplicationWillEnterForeground();
  void StoreLastActiveTime() const;
  // On the pool, holding the uploaders and not the client, so that the client ends with its owner.
  static Routine StoreAndUpload(std::shared_ptr<EventsUploader> production, std::shared_ptr<EventsUploader> staging,
                                Hashtable record, bool toStaging);
  static Routine Upload(std::shared_ptr<EventsUploader> production, std::shared_ptr<EventsUploader> staging);
  void UpgradeLegacyPreferences() const;
  void UpgradeLegacyFiles();

  std::string appId;
  std::string versionName;
  int versionCode = 0;
  std::string userId;
  std::string platform;
  std::string sessionId;
  int sendToStagingModulo = 0;
  std::shared_ptr<EventsUploader> production;
  std::shared_ptr<EventsUploader> staging;
  CollectorLoadBalancers collectorLoadBalancers;
  std::shared_ptr<EventCountLogger> productionEventCounter;
  std::shared_ptr<EventCountLogger> stagingEventCounter;
  std::vector<std::shared_ptr<IEventDecorator>> decorators;
  std::shared_ptr<ICrashReporter> crashReporter;
  std::shared_ptr<ISystemInfo> systemInfo;
};

struct QuorvelAnalyticsSystem {
  std::shared_ptr<IAnalytics> analytics;
};

struct QuorvelAnalyticsSystemBuilder : ISystemBuilder {
  static QuorvelAnalyticsSystem Build(std::shared_ptr<ISystemInfo> systemInfo,
                                      IConfigurationGetterFactory& configurationGetterFactory,
                                      std::shared_ptr<ICrashReporter> crashReporter,
                                      boot::IConstantsProvider& constantsProvider);
};

}  // namespace tobrin::analytics
