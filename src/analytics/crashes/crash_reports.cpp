/*
 * Turns a captured failure into a JSON report and keeps it as a file until it is uploaded. Write
 * takes a fresh set of device facts and hands it to the builder, which fills a crash log and an
 * attachment log; the attachment carries whatever the decorators add. The pair is written as one
 * JSON text into the store's folder. Later, Enumerate offers the stored files as deferred reads,
 * and Delete removes one by the path that its read returned. The store's constructor first clears
 * out files that have grown too old.
 */
#include "analytics/crashes/crash_reports.h"

#include <fmt/format.h>

#include "base/hash.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "core/json/json_serializer.h"
#include "engine/render/screen.h"
#include "platform/device/activity_android.h"
#include "views/manager/ui_debug_data.h"

namespace tobrin::analytics::CrashReports {
namespace Model {

// The JSON keys are spelled out here, apart from the member names, so a member can be renamed
// without changing the uploaded body.
void LogDevice::Describe(TypeBuilder<LogDevice>& type) {
  type.Json("appBuild", &LogDevice::AppBuild)
      .Json("appNamespace", &LogDevice::AppNamespace)
      .Json("appVersion", &LogDevice::AppVersion)
      .Json("locale", &LogDevice::Locale)
      .Json("model", &LogDevice::Model)
      .Json("oemName", &LogDevice::OEMName)
      .Json("osName", &LogDevice::OSName)
      .Json("osVersion", &LogDevice::OSVersion)
      .Json("screenSize", &LogDevice::ScreenSize)
      .Json("sdkName", &LogDevice::SDKName)
      .Json("sdkVersion", &LogDevice::SDKVersion)
      .Json("timeZoneOffset", &LogDevice::TimeZoneOffset);
}

void CrashLogException::Describe(TypeBuilder<CrashLogException>& type) {
  type.Json("type", &CrashLogException::Type)
      .Json("message", &CrashLogException::Message)
      .Json("stackTrace", &CrashLogException::StackTrace);
}

void Log::Describe(TypeBuilder<Log>& type) {
  type.Json("id", &Log::Id).Json("type", &Log::Type).Json("timestamp", &Log::Timestamp).Json("device", &Log::Device);
}

// The keys common to both kinds of log are described once, on Log, and taken in through Base.
void CrashLog::Describe(TypeBuilder<CrashLog>& type) {
  type.Base<Log>().Json("userId", &CrashLog::UserId).Json("exception", &CrashLog::Exception);
}

void AttachmentLog::Describe(TypeBuilder<AttachmentLog>& type) {
  type.Base<Log>()
      .Json("errorId", &AttachmentLog::ErrorId)
      .Json("contentType", &AttachmentLog::ContentType)
      .Json("fileName", &AttachmentLog::FileName)
      .Json("data", &AttachmentLog::Data);
}

// Attachment is converted on its own first, so that its "data" key can be put right before the two
// tables are joined, crash first.
Hashtable CrashLogs::ToHashtable() const {
  Hashtable attachment = core::JsonSerializer::ObjectToHashtable(Attachment);
  if (!Attachment.Data) attachment.Set("data", nullptr);  // the schema has the key, empty
  return {{"logs", ArrayList{core::JsonSerializer::ObjectToHashtable(Crash), attachment}}};
}

}  // namespace Model

// Each decorator's table is nested under that decorator's name, as in {"shutdown-decorator":
// {"IsShuttingDown": false}}, so equal keys from different decorators do not collide. A decorator
// with nothing to say leaves no key. The result always holds a table, which may be empty.
std::optional<Hashtable> CrashLogComposite::GetExtraData() const {
  Hashtable data;
  for (const auto& decorator : crashLogDecorators) {
    const std::optional<Hashtable> extra = decorator->GetExtraData();
    if (extra && !extra->empty()) data.Set(decorator->GetDecoratorName(), *extra);
  }
  return data;
}

// Without a plugin the text "{}" is parsed, which gives an empty table; JSON that is not a map
// ends as an empty table too. The composite then leaves this decorator out.
std::optional<Hashtable> CrashLogPreferencesDecorator::GetExtraData() const {
  return ParseJson(plugin ? plugin->GetPreferencesAsJson() : "{}").TryMap().value_or(Hashtable());
}

// The offset is stored in whole minutes, so five and a half hours become 330. The cast drops any
// fraction.
CrashDeviceFacts CrashDeviceFacts::Read(const ISystemInfo& systemInfo) {
  return {.versionCode = systemInfo.GetVersionCode(),
          .packageName = systemInfo.GetPackageName(),
          .versionName = systemInfo.GetVersionName(),
          .locale = systemInfo.GetCurrentLocale(),
          .deviceModel = ActivityAndroid::Facts().deviceModel,
          .manufacturer = systemInfo.GetManufacturer(),
          .operatingSystem = ActivityAndroid::Facts().operatingSystem,
          .osVersion = systemInfo.GetOperatingSystemVersion().ToString(),
          .screenWidth = Screen::Width(),
          .screenHeight = Screen::Height(),
          .timezoneOffsetMinutes = static_cast<int>(WallClock::UtcOffset().TotalMinutes())};
}

// SDKName and SDKVersion are not named here and so keep the defaults from their declaration. The
// system's name is cut to its first word in lower case: "Android OS 13" gives "android". A screen
// 1080 wide and 2400 high gives "1080x2400".
Model::LogDevice CrashDeviceFacts::AsLogDevice() const {
  return {.AppBuild = versionCode,
          .AppNamespace = packageName,
          .AppVersion = versionName,
          .Locale = locale,
          .Model = deviceModel,
          .OEMName = manufacturer,
          .OSName = ToLower(Split(operatingSystem, ' ').front()),
          .OSVersion = osVersion,
          .ScreenSize = fmt::format("{}x{}", screenWidth, screenHeight),
          .TimeZoneOffset = std::to_string(timezoneOffsetMinutes)};
}

// The crash log must be filled before the attachment, which copies its Id as ErrorId; that is what
// ties the two together. Both carry the same timestamp and the same device facts, but each has an
// id of its own.
CrashReportBuilder::CrashReportBuilder(std::string type, std::string message, std::string stackTrace,
                                       std::string userId, const CrashDeviceFacts& device, DateTime utcNow,
                                       const ICrashLogDecorator& crashLogDecorator) {
  const std::string timestamp = utcNow.WithKind(DateTimeKind::Utc).ToIso8601();
  // The first braces fill the Log base, and the rest follow in the order CrashLog declares its
  // fields: the user id, then the exception. Reordering those fields would change what lands
  // where.
  crashLogs.Crash = {
      {.Id = ToLower(NewGuid()), .Type = "handledError", .Timestamp = timestamp, .Device = device.AsLogDevice()},
      std::move(userId),
      {std::move(type), std::move(message), FormatStackTrace(stackTrace)}};
  const Hashtable extraData = crashLogDecorator.GetExtraData().value_or(Hashtable());
  std::optional<std::string> data;
  // With no extra data, `data` stays without a value and ToHashtable writes the attachment's
  // "data" as null. The attachment log itself is still part of the report.
  if (!extraData.empty()) {
    std::string ascii = WriteJson(extraData, true);  // written as pure ASCII already
    for (char& letter : ascii) {
      if (static_cast<unsigned char>(letter) > 127) letter = '?';
    }
    data = ToBase64(ascii);
  }
  crashLogs.Attachment = {
      {.Id = ToLower(NewGuid()), .Type = "errorAttachment", .Timestamp = timestamp, .Device = device.AsLogDevice()},
      crashLogs.Crash.Id,
      "text/plain",
      "attachments.json",
      data};
}

std::string CrashReportBuilder::GetCrashReportAsJson() const { return WriteJson(crashLogs.ToHashtable(), true); }

// "A\n\nB" becomes "  at A\n  at B\n". Each line kept ends in a line break, the last one too, and
// an empty trace gives an empty text.
std::string CrashReportBuilder::FormatStackTrace(std::string_view stackTrace) {
  std::string formatted;
  for (const std::string& line : Split(stackTrace, '\n')) {
    if (!line.empty()) formatted += fmt::format("  at {}\n", line);
  }
  return formatted;
}

CrashReportsStore::CrashReportsStore(std::string userId, std::function<CrashDeviceFacts()> systemInfo,
                                     std::shared_ptr<core::IFileSystem> fileSystem,
                                     std::shared_ptr<core::IQuorvelDateTime> time,
                                     std::shared_ptr<ICrashLogDecorator> crashLogDecorator)
    : userId(std::move(userId)),
      systemInfo(std::move(systemInfo)),
      fileSystem(std::move(fileSystem)),
      time(std::move(time)),
      crashLogDecorator(std::move(crashLogDecorator)) {
  // An IoError during the clean-up does not leave the constructor, so a store can be made even
  // when its folder cannot be read.
  try {
    // The parameters hide the members of the same name and have been moved from by now, so the
    // members must be reached through `this`.
    if (!this->fileSystem->DirectoryExists(Folder())) return;
    const DateTime now = this->time->UtcNow();
    for (const std::string& file : this->fileSystem->EnumerateFiles(Folder(), "*.crashlog")) {
      // The inner try keeps a failure on one file from ending the walk over the others.
      try {
        // Days counts whole days: a file aged 15 days and 23 hours gives 15 and stays, and one
        // aged 16 days is deleted.
        if ((now - this->fileSystem->FileCreationTimeUtc(file)).Days() > MAX_AGE_DAYS) {
          this->fileSystem->DeleteFileNoThrow(file);
        }
      } catch (const IoError&) {  // offered again by the next walk
      }
    }
  } catch (const IoError&) {  // an unreadable folder: nothing to expire
  }
}

std::filesystem::path CrashReportsStore::Folder() const { return fileSystem->PersistentDataPath() / "crashlogs"; }

// The folder is made first, since nothing else in the store creates it. One reading of the clock
// serves both the file name and the timestamps inside the report.
void CrashReportsStore::Write(const std::string& type, const std::string& message, const std::string& stackTrace) {
  fileSystem->CreateDirectory(Folder());
  const DateTime now = time->UtcNow();
  const CrashReportBuilder report(type, message, stackTrace, userId, systemInfo(), now, *crashLogDecorator);
  // 12:34:56.123 on 1 March 2026 gives "20260301123456123.crashlog". The fields have fixed widths
  // and run from year to millisecond, so sorting by name sorts by time.
  const std::string name = fmt::format("{}{}", now.ToString("yyyyMMddHHmmssfff"), CRASHLOG_EXTENSION);
  fileSystem->WriteAllText(Folder() / name, report.GetCrashReportAsJson());
}

// The list of files is fixed by this call, but their bytes are read only when a returned function
// is called. A report written afterwards is not in the list. If the walk fails midway, the files
// found up to then are still returned.
std::vector<std::function<Model::CrashReport()>> CrashReportsStore::Enumerate() {
  std::vector<std::function<Model::CrashReport()>> reports;
  try {
    if (!fileSystem->DirectoryExists(Folder())) return reports;
    for (const std::string& file : fileSystem->EnumerateFiles(Folder(), "*.crashlog")) {
      // The function holds its own share of the file system and a copy of the path, so it can
      // still be called after the store is gone.
      reports.emplace_back([fileSystem = fileSystem, file] {
        return Model::CrashReport{.bytes = fileSystem->ReadAllBytesNoThrow(file), .fileName = file};
      });
    }
  } catch (const IoError&) {  // an unreadable folder holds nothing to send
  }
  return reports;
}

// Relies on fileName being the full path, as Enumerate sets it.
void CrashReportsStore::Delete(const Model::CrashReport& crashReport) {
  fileSystem->DeleteFileNoThrow(crashReport.fileName);
}

}  // namespace tobrin::analytics::CrashReports

namespace tobrin::analytics {

void CrashLogDecorator::Describe(TypeBuilder<CrashLogDecorator>& type) {
  type.FullName("CrashLogDecorator").Base<CrashReports::ICrashLogDecorator>();
}

// Each key is set only when there is something to put under it. If both are missing the table is
// empty, and a composite then drops the "Client" entry.
std::optional<Hashtable> CrashLogDecorator::GetExtraData() const {
  Hashtable data;
  if (const std::optional<Hashtable> views = views::ZunderUIDebugData::DebugData()) {
    data.Set("ZunderUIDebugData", *views);
  }
  // LevelsPlayed is empty until it is assigned, and calling an empty std::function throws, so a
  // report made before then goes without levels.
  const std::vector<std::string> levels = LevelsPlayed ? LevelsPlayed() : std::vector<std::string>{};
  if (!levels.empty()) data.Set("LastLevelsPlayed", ArrayList::From(levels));
  return data;
}

}  // namespace tobrin::analytics
