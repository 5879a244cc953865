/*
 * Uploads the player's settings as compressed, signed text, and restores them from the
 * uncompressed form. The life-cycle handler starts a synchronization at boot and on return to the
 * foreground, the strategy says whether a backup is due, the manager runs the upload in a fiber,
 * and the service signs, sends and judges the answer. A reported failure starts a timer and sets a
 * flag, on which a check made every second tries again. The restorer stands apart from this path
 * and reads the JSON that BackupTextOf writes.
 */
#include "playerdata/backup/user_settings_backup.h"

#include <fmt/format.h>

#include "base/hash.h"
#include "boot/fibers/fiber_ctrl.h"
#include "platform/logging/log.h"

namespace tobrin::playerdata {
namespace {

constexpr std::string_view kManagerLog = "UserSettingsBackupManager";
constexpr std::string_view kServiceLog = "CompressedBackupService";
constexpr std::string_view kSignatureHeader = "x-quorvel-backup-signature";
constexpr std::string_view kNetworkError = "Connection seems to be unstable";

}  // namespace

// The two key names are the ones TryRestore looks for, so they have to change together.
std::string BackupTextOf(IUserSettings& userSettings) {
  Hashtable privateSettings, publicSettings;
  userSettings.UserSettingsToHashTable(privateSettings, publicSettings);
  return WriteJson(Hashtable{{"privateSettings", privateSettings}, {"publicSettings", publicSettings}});
}

// The snapshot starts one interval in the past, so the first backup need not wait: with an
// interval of 300 seconds, the difference is already 300 when IsEnabled first compares it.
ConfigurationUserSettingsBackupStrategy::ConfigurationUserSettingsBackupStrategy(
    ConfigGetter<BackupConfiguration> configuration, const IBackupProgress& progress)
    : configuration(configuration),
      progress(progress),
      dateTimeSnapshot(DateTime::UtcNow().AddSeconds(-configuration.Get()->BackupInterval)) {}

bool ConfigurationUserSettingsBackupStrategy::IsEnabled() const {
  const std::shared_ptr<const BackupConfiguration> config = configuration.Get();
  if (!config->Enabled) return false;
  // The required level itself is enough: with 10 required, 9 is refused and 10 passes.
  if (progress.FarthestUnlockedLevelHumanNumber() < config->LevelRequired) return false;
  return (DateTime::UtcNow() - dateTimeSnapshot).TotalSeconds() >= config->BackupInterval;
}

// The message that is signed: the device, the game and the compressed text, as {"deviceUid":..,"game":..,
// "userSettings": base64} without white space.
SignedBackup CompressedBackupService::Sign(const std::string& userSettings) const {
  // The compressed bytes are kept beside their signature because BuildRequest sends these very
  // bytes. Compressing a second time could yield different ones, which the signature would not
  // fit.
  SignedBackup signedBackup{.compressed = Gzip(userSettings)};
  // WriteJson adds the quotes and escapes, and the doubled braces are fmt's way to write single
  // ones. Field order and spacing are part of what is signed, so changing either changes the
  // signature. Base64 is used only here; the form carries the raw bytes.
  const std::string message =
      fmt::format(R"({{"deviceUid":{},"game":{},"userSettings":{}}})", WriteJson(systemInfo.GetDeviceId()),
                  WriteJson(settings.gameId), WriteJson(ToBase64(signedBackup.compressed)));
  signedBackup.signature = ToHex(HmacSha256(settings.secret, message));
  return signedBackup;
}

HttpRequest CompressedBackupService::BuildRequest(const std::string& userSettings) const {
  const SignedBackup signedBackup = Sign(userSettings);
  HttpRequest request{.Url = settings.baseUrl + "/save"};
  // The fields below are added through the form, so it has to exist first.
  request.Form.emplace();
  request.Form->AddField("deviceUid", systemInfo.GetDeviceId());
  request.Form->AddField("game", settings.gameId);
  request.Form->AddBinaryData("userSettings", signedBackup.compressed, "userSettings.gzip", "application/gzip");
  request.AddHeader(std::string(kSignatureHeader), signedBackup.signature);
  return request;
}

void CompressedBackupService::Backup(std::string userSettings, std::function<void()> onSuccess,
                                     std::function<void(const std::string& error)> onError) {
  HttpRequest request = BuildRequest(userSettings);
  Log::Debug("BackupService", "POST {}", request.Url);
  // The callbacks are copied into the lambda, which holds no pointer to the service, because the
  // response can arrive after this call has returned.
  webClient->Send(std::move(request),
                  [onSuccess, onError](const HttpResponse& response) { Handle(response, onSuccess, onError); });
}

// A success status whose text is not JSON counts as a failed upload.
void CompressedBackupService::Handle(const HttpResponse& response, const std::function<void()>& onSuccess,
                                     const std::function<void(const std::string&)>& onError) {
  const auto fail = [&](const std::string& error) {
    if (onError) onError(error);
  };
  if (response.WasNetworkError) return fail(std::string(kNetworkError));
  if (response.HasFailed()) return fail(response.Body.value_or(""));
  if (!response.Body || response.Body->empty()) {
    return fail(fmt::format("Invalid response body with status code {}", response.StatusCode));
  }
  const std::optional<int> code = ParseJson(*response.Body)["returnCode"].TryInt();
  // A missing code, -7 and 10 count as failures, with the whole body as the error text, so the log
  // shows what the server said.
  if (!code || *code == -7 || *code == 10) return fail(*response.Body);
  if (*code == 0) {
    if (onSuccess) onSuccess();
    return;
  }
  // Any other code calls neither callback, so it schedules no retry.
  Log::Warning(kServiceLog, "Backup returnCode {} is not being handled", *code);
}

UserSettingsBackupManager::UserSettingsBackupManager(IUserSettings& userSettings,
                                                     ConfigGetter<BackupConfiguration> configuration,
                                                     ITimeTracker& timeTracker, IBackupService& service,
                                                     IUserSettingsBackupStrategy& strategy)
    : userSettings(userSettings),
      configuration(configuration),
      timeTracker(timeTracker),
      service(service),
      strategy(strategy) {
  checkFiber.Start(CheckForRetries());
}

UserSettingsBackupManager::~UserSettingsBackupManager() {
  // Both fibers run routines that use this object's members, so they are stopped before those go.
  checkFiber.Terminate();
  requestFiber.Terminate();
}

std::string UserSettingsBackupManager::BackupText() const { return BackupTextOf(userSettings); }

Routine UserSettingsBackupManager::SynchronizeIfAllowed() {
  if (!BackupEnabled()) co_return;
  // The upload is handed to the caller's fiber; requestFiber is left to CreateNewBackup and the
  // retries.
  co_yield UploadUserSettings(BackupText());
}

void UserSettingsBackupManager::CreateNewBackup() {
  if (BackupEnabled()) requestFiber.Start(UploadUserSettings(BackupText()));
}

Routine UserSettingsBackupManager::CheckForRetries() {
  for (;;) {
    co_yield Fiber::Wait{1};
    // The flag stays set while an upload waits out its retry timer, so without the IsTerminated
    // test this loop would start that upload afresh every second and it would never get past the
    // wait.
    if (needToUpload && BackupEnabled() && requestFiber.IsTerminated()) {
      requestFiber.Start(UploadUserSettings(BackupText()));
    }
  }
}

Routine UserSettingsBackupManager::UploadUserSettings(std::string userSettingsJson) {
  if (!BackupEnabled()) co_return;
  // An interval of -1 turns retries off: there is no wait here, and OnBackupFailed sets neither
  // timer nor flag.
  if (configuration.Get()->RetryInterval != -1) {
    // The timer is saved, so the pause after a failure also holds across a restart. If the last
    // failure was 20 seconds ago and the interval is 60, this waits 40; without a timer it goes
    // straight on.
    if (const auto timer = timeTracker.GetTimer(TIME_STAMP_IDENTIFIER)) {
      co_yield Fiber::Wait{static_cast<float>(timer->GetTimeLeftInSeconds())};
    }
  }
  strategy.Reset();
  // Cleared before sending, so that a failure, even one reported from within Backup, can set it
  // again without being overwritten.
  needToUpload = false;
  service.Backup(
      std::move(userSettingsJson), [] { Log::Info(kManagerLog, "Uploading success"); },
      [self = Ref(this)](const std::string& error) {
        // The manager may be gone by the time a failure is reported.
        if (self) self->OnBackupFailed(error);
      });
}

void UserSettingsBackupManager::OnBackupFailed(const std::string& error) {
  if (const int retry = configuration.Get()->RetryInterval; retry != -1) {
    // AddTimer replaces a timer of the same name, so each failure begins a full interval.
    timeTracker.AddTimer(std::string(TIME_STAMP_IDENTIFIER), retry);
    needToUpload = true;
  }
  Log::Warning(kManagerLog, "Uploading failed : {}", error);
}

void UserSettingsBackupAppLifeCycleHandler::RegisterToLifeCycleEvents() {
  lifeCycleEvents.ApplicationWillEnterForeground.Add(this, [this] { Trigger(); });
  lifeCycleEvents.BootCompleted.Add(this, [this] { Trigger(); });
}

void UserSettingsBackupAppLifeCycleHandler::Trigger() {
  // Boot and a return to the foreground can come close together; while one synchronization is
  // still running or waiting, a further trigger is dropped.
  if (backupFiber.IsTerminated()) backupFiber.Start(backup.SynchronizeIfAllowed());
}

bool UserSupportBackupRestorer::TryRestore(std::string_view backupData) {
  const std::optional<Hashtable> backup = ParseJson(backupData).TryMap();
  if (!backup) return false;
  const std::optional<Hashtable> publicSettings = (*backup)["publicSettings"].TryMap();
  const std::optional<Hashtable> privateSettings = (*backup)["privateSettings"].TryMap();
  // Both parts must be present before anything is touched: a text with only publicSettings returns
  // false and leaves the saved game as it is.
  if (!publicSettings || !privateSettings) return false;
  // The store replaces what it could read; a backup that it could not read whole puts the saved game back as it was.
  Hashtable privateBefore, publicBefore;
  // Has to be taken before Restore, which may already have replaced some values when it fails.
  userSettings.UserSettingsToHashTable(privateBefore, publicBefore);
  bool restored = false;
  try {
    // Mind the order: Restore takes the public table first, while UserSettingsToHashTable fills
    // the private one first.
    restored = userSettings.Restore(publicSettings, privateSettings);
  } catch (const std::exception&) {
    // The exception goes no further; restored is still false, so the saved game is put back below
    // just as after a plain failure.
    ReportException();
  }
  if (!restored) userSettings.Restore(publicBefore, privateBefore);
  return restored;
}

UserSettingsBackupSystem UserSettingsBackupSystemBuilder::Build(IConstantsProvider& constants, ISystemInfo& systemInfo,
                                                                IUserSettings& userSettings,
                                                                IConfigurationGetterFactory& configurations,
                                                                IBackupProgress& progress, ITimeTracker& timeTracker,
                                                                IApplicationLifeCycleEvents& lifeCycleEvents) {
  const ConfigGetter<BackupConfiguration> configuration = configurations.GetConfiguration<BackupConfiguration>();
  const auto strategy = std::make_shared<ConfigurationUserSettingsBackupStrategy>(configuration, progress);
  const auto service = std::make_shared<CompressedBackupService>(
      CompressedBackupService::Settings{.baseUrl = constants.GetConstantValue("USER_SETTINGS_BACKUP_URL"),
                                        .gameId = constants.GetConstantValue("GAME_ID"),
                                        .secret = constants.GetConstantValue("HMAC_SIGNATURE_SECRET")},
      systemInfo, WebClientFactory::Create());
  // The manager keeps references to the service and the strategy, not shares in them.
  const auto manager =
      std::make_shared<UserSettingsBackupManager>(userSettings, configuration, timeTracker, *service, *strategy);
  const auto handler = std::make_shared<UserSettingsBackupAppLifeCycleHandler>(lifeCycleEvents, *manager);
  handler->RegisterToLifeCycleEvents();
  // All four objects are returned together because they refer to one another: the handler uses the
  // manager, and the manager uses the service and the strategy. The system has to hold them for as
  // long as backups should run.
  return {{strategy, service, manager, handler}};
}

}  // namespace tobrin::playerdata
