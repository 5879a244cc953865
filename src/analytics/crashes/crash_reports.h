#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/json.h"
#include "base/type.h"
#include "core/files/file_system.h"
#include "core/time/clock.h"
#include "platform/device/system_info.h"
#include "sdk/crashes/crash_plugin.h"

// What a captured failure becomes: a report in the crash service's log schema, kept as a file until it is sent.
namespace tobrin::analytics::CrashReports {

namespace Model {

struct LogDevice {
  static void Describe(TypeBuilder<LogDevice>& type);
  std::string AppBuild, AppNamespace, AppVersion, Locale, Model, OEMName, OSName, OSVersion, ScreenSize;
  std::string SDKName = "appcenter.custom";
  std::string SDKVersion = "1.0.0";
  std::string TimeZoneOffset;
};

struct CrashLogException {
  static void Describe(TypeBuilder<CrashLogException>& type);
  std::string Type, Message, StackTrace;
};

struct Log {
  static void Describe(TypeBuilder<Log>& type);
  std::string Id;
  std::string Type;
  std::string Timestamp;  // 2026-03-01T12:34:56.1234567Z
  LogDevice Device;
};

struct CrashLog : Log {
  static void Describe(TypeBuilder<CrashLog>& type);
  std::string UserId;
  CrashLogException Exception;
};

struct AttachmentLog : Log {
  static void Describe(TypeBuilder<AttachmentLog>& type);
  std::string ErrorId;
  std::string ContentType = "text/plain";
  std::string FileName = "attachments.json";
  std::optional<std::string> Data;  // Base64 of the extra data
};

// The crash log, then its attachment: {"logs": [crash, attachment]}.
struct CrashLogs {
  Hashtable ToHashtable() const;
  CrashLog Crash;
  AttachmentLog Attachment;
};

// A stored report read back.
struct CrashReport {
  std::optional<std::string> bytes;  // none when the file could not be read
  std::string fileName;              // the full path
};

}  // namespace Model

// What goes into every report beside the failure.
class ICrashLogDecorator {
 public:
  virtual ~ICrashLogDecorator() = default;
  virtual std::string GetDecoratorName() const = 0;
  virtual std::optional<Hashtable> GetExtraData() const = 0;
};

class CrashLogComposite final : public ICrashLogDecorator {
 public:
  explicit CrashLogComposite(std::vector<std::shared_ptr<ICrashLogDecorator>> crashLogDecorators)
      : crashLogDecorators(std::move(crashLogDecorators)) {}
  std::string GetDecoratorName() const override { return "composite"; }
  std::optional<Hashtable> GetExtraData() const override;

 private:
  std::vector<std::shared_ptr<ICrashLogDecorator>> crashLogDecorators;
};

// Whether the engine had begun to quit.
class CrashLogShutdownDecorator final : public ICrashLogDecorator {
 public:
  explicit CrashLogShutdownDecorator(std::function<bool()> isShuttingDown)
      : isShuttingDown(std::move(isShuttingDown)) {}
  std::string GetDecoratorName() const override { return "shutdown-decorator"; }
  std::optional<Hashtable> GetExtraData() const override { return Hashtable{{"IsShuttingDown", isShuttingDown()}}; }

 private:
  std::function<bool()> isShuttingDown;
};

// What the native crash reporter adds.
class CrashLogPreferencesDecorator final : public ICrashLogDecorator {
 public:
  explicit CrashLogPreferencesDecorator(std::shared_ptr<sdk::CrashPlugin> plugin) : plugin(std::move(plugin)) {}
  std::string GetDecoratorName() const override { return "preference-decorator"; }
  std::optional<Hashtable> GetExtraData() const override;

 private:
  std::shared_ptr<sdk::CrashPlugin> plugin;
};

// The facts of the device that a report carries, read anew for each.
struct CrashDeviceFacts {
  static CrashDeviceFacts Read(const ISystemInfo& systemInfo);
  Model::LogDevice AsLogDevice() const;

  std::string versionCode, packageName, versionName, locale, deviceModel, manufacturer, operatingSystem, osVersion;
  int screenWidth = 0;
  int screenHeight = 0;
  int timezoneOffsetMinutes = 0;
};

class CrashReportBuilder {
 public:
  CrashReportBuilder(std::string type, std::string message, std::string stackTrace, std::string userId,
                     const CrashDeviceFacts& device, DateTime utcNow, const ICrashLogDecorator& crashLogDecorator);
  std::string GetCrashReportAsJson() const;
  const Model::CrashLogs& Logs() const { return crashLogs; }

  // "  at " before each line that is not empty.
  static std::string FormatStackTrace(std::string_view stackTrace);

 private:
  Model::CrashLogs crashLogs;
};

class ICrashReportsStore {
 public:
  virtual ~ICrashReportsStore() = default;
  virtual void Write(const std::string& type, const std::string& message, const std::string& stackTrace) = 0;
  // Each file is read when the walk reaches it.
  virtual std::vector<std::function<Model::CrashReport()>> Enumerate() = 0;
  virtual void Delete(const Model::CrashReport& crashReport) = 0;
};

// Files "<persistent data>/crashlogs/<UTC time>.crashlog", each the body of one upload. Those older than 15 whole days
// are deleted unsent when the store is made.
class CrashReportsStore final : public ICrashReportsStore {
 public:
  static constexpr std::string_view CRASHLOG_EXTENSION = ".crashlog";
  static constexpr int MAX_AGE_DAYS = 15;

  CrashReportsStore(std::string userId, std::function<CrashDeviceFacts()> systemInfo,
                    std::shared_ptr<core::IFileSystem> fileSystem, std::shared_ptr<core::IQuorvelDateTime> time,
                    std::shared_ptr<ICrashLogDecorator> crashLogDecorator);

  // Throws IoError when the file cannot be written.
  void Write(const std::string& type, const std::string& message, const std::string& stackTrace) override;
  std::vector<std::function<Model::CrashReport()>> Enumerate() override;
  void Delete(const Model::CrashReport& crashReport) override;

 private:
  std::filesystem::path Folder() const;

  std::string userId;
  std::function<CrashDeviceFacts()> systemInfo;
  std::shared_ptr<core::IFileSystem> fileSystem;
  std::shared_ptr<core::IQuorvelDateTime> time;
  std::shared_ptr<ICrashLogDecorator> crashLogDecorator;
};

}  // namespace tobrin::analytics::CrashReports

namespace tobrin::analytics {

// The game's own extra data: the player's last steps through the views, and the levels played in this run.
class CrashLogDecorator final : public CrashReports::ICrashLogDecorator {
 public:
  static void Describe(TypeBuilder<CrashLogDecorator>& type);

  // The names of the levels started in this run, oldest first; the boot points it at the level flow's record.
  static inline std::function<std::vector<std::string>()> LevelsPlayed;

  std::string GetDecoratorName() const override { return "Client"; }
  std::optional<Hashtable> GetExtraData() const override;
  std::string GetCrashLogExtraData() const { return WriteJson(GetExtraData().value_or(Hashtable())); }
};

}  // namespace tobrin::analytics
