#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/date_time.h"
#include "boot/composition/constants_provider.h"
#include "boot/composition/system_builder.h"
#include "boot/fibers/fiber.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/configuration/records.h"
#include "platform/device/system_info.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "platform/time/time_tracker.h"
#include "playerdata/backup/web_client.h"
#include "playerdata/settings/user_settings.h"

// A compressed, signed copy of the whole saved game for the backup service, from which player support can give a
// player their progress back; and the restore of such a copy.
namespace tobrin::playerdata {

// How far the player has come, as the level number that the map shows; the progression answers it.
class IBackupProgress {
 public:
  virtual ~IBackupProgress() = default;
  virtual int FarthestUnlockedLevelHumanNumber() const = 0;
};

class IUserSettingsBackupStrategy {
 public:
  virtual ~IUserSettingsBackupStrategy() = default;
  virtual bool IsEnabled() const = 0;
  // The interval counts from now.
  virtual void Reset() = 0;
};

class ConfigurationUserSettingsBackupStrategy final : public IUserSettingsBackupStrategy {
 public:
  ConfigurationUserSettingsBackupStrategy(ConfigGetter<BackupConfiguration> configuration,
                                          const IBackupProgress& progress);
  bool IsEnabled() const override;
  void Reset() override { dateTimeSnapshot = DateTime::UtcNow(); }

 private:
  ConfigGetter<BackupConfiguration> configuration;
  const IBackupProgress& progress;
  DateTime dateTimeSnapshot;
};

// The gzip of the backup text is made once, and the signature covers those very bytes.
struct SignedBackup {
  std::string compressed;
  std::string signature;  // 64 lower-case hex digits
};

class IBackupService {
 public:
  virtual ~IBackupService() = default;
  // Exactly one callback later, or neither for an answer that says nothing.
  virtual void Backup(std::string userSettings, std::function<void()> onSuccess,
                      std::function<void(const std::string& error)> onError) = 0;
};

class CompressedBackupService final : public IBackupService {
 public:
  struct Settings {
    std::string baseUrl;
    std::string gameId;
    std::string secret;
  };

  CompressedBackupService(Settings settings, const ISystemInfo& systemInfo, std::shared_ptr<IWebClient> webClient)
      : settings(std::move(settings)), systemInfo(systemInfo), webClient(std::move(webClient)) {}

  void Backup(std::string userSettings, std::function<void()> onSuccess,
              std::function<void(const std::string& error)> onError) override;
  SignedBackup Sign(const std::string& userSettings) const;
  HttpRequest BuildRequest(const std::string& userSettings) const;
  // Success only for a body that says returnCode 0.
  static void Handle(const HttpResponse& response, const std::function<void()>& onSuccess,
                     const std::function<void(const std::string&)>& onError);

 private:
  Settings settings;
  const ISystemInfo& systemInfo;
  std::shared_ptr<IWebClient> webClient;
};

class IUserSettingsBackup {
 public:
  virtual ~IUserSettingsBackup() = default;
  virtual Routine SynchronizeIfAllowed() = 0;
};

class UserSettingsBackupManager final : public Object, public IUserSettingsBackup {
 public:
  static constexpr std::string_view TIME_STAMP_IDENTIFIER = "backupRetry";

  UserSettingsBackupManager(IUserSettings& userSettings, ConfigGetter<BackupConfiguration> configuration,
                            ITimeTracker& timeTracker, IBackupService& service, IUserSettingsBackupStrategy& strategy);
  ~UserSettingsBackupManager() override;

  bool BackupEnabled() const { return strategy.IsEnabled(); }
  Routine SynchronizeIfAllowed() override;
  void CreateNewBackup();

 private:
  std::string BackupText() const;
  Routine UploadUserSettings(std::string userSettingsJson);
  Routine CheckForRetries();
  void OnBackupFailed(const std::string& error);

  IUserSettings& userSettings;
  ConfigGetter<BackupConfiguration> configuration;
  ITimeTracker& timeTracker;
  IBackupService& service;
  IUserSettingsBackupStrategy& strategy;
  bool needToUpload = false;
  Fiber requestFiber;
  Fiber checkFiber;
};

class UserSettingsBackupAppLifeCycleHandler final : public Object {
 public:
  UserSettingsBackupAppLifeCycleHandler(IApplicationLifeCycleEvents& lifeCycleEvents, IUserSettingsBackup& backup)
      : lifeCycleEvents(lifeCycleEvents), backup(backup) {}
  ~UserSettingsBackupAppLifeCycleHandler() override { backupFiber.Terminate(); }
  void RegisterToLifeCycleEvents();

 private:
  void Trigger();

  IApplicationLifeCycleEvents& lifeCycleEvents;
  IUserSettingsBackup& backup;
  Fiber backupFiber;
};

// Turns a backup text back into the live saved game: both tables must be there and read, or nothing is replaced.
class UserSupportBackupRestorer {
 public:
  explicit UserSupportBackupRestorer(IUserSettings& userSettings) : userSettings(userSettings) {}
  bool TryRestore(std::string_view backupData);

 private:
  IUserSettings& userSettings;
};

// The text of a backup: both tables of the saved game, as the store saves them.
std::string BackupTextOf(IUserSettings& userSettings);

struct UserSettingsBackupSystem {
  Owned parts;
};

struct UserSettingsBackupSystemBuilder : ISystemBuilder {
  static UserSettingsBackupSystem Build(IConstantsProvider& constants, ISystemInfo& systemInfo,
                                        IUserSettings& userSettings, IConfigurationGetterFactory& configurations,
                                        IBackupProgress& progress, ITimeTracker& timeTracker,
                                        IApplicationLifeCycleEvents& lifeCycleEvents);
};

}  // namespace tobrin::playerdata
