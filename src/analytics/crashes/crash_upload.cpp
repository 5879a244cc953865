/*
 * Sends stored crash reports one after another, each as its own POST. The uploader walks the
 * store, yields to the request runner for each report and waits for its results, then deletes a
 * report only if no error came back. A flag shared by all calls on one uploader lets a single walk
 * run at a time.
 */
#include "analytics/crashes/crash_upload.h"

#include "boot/fibers/fiber.h"
#include "engine/net/web_request.h"
#include "platform/logging/log.h"

namespace tobrin::analytics::CrashReports {
namespace {

constexpr std::string_view kLogCategory = "AppCenterCrashes";

}  // namespace

// Both results are set only after the request has finished, so a caller must yield this routine
// before reading them. A timeout takes precedence over the request's own error.
Routine PostRequestRunner::DoRequest(std::string url, std::string body, engine::WebHeaders headers,
                                     EnumeratorResult<std::string> text,
                                     EnumeratorResult<std::optional<std::string>> error) {
  const auto request = engine::WebRequest::Send({.method = "POST",
                                                 .url = std::move(url),
                                                 .headers = std::move(headers),
                                                 .body = std::move(body),
                                                 .timeout = timeout});
  co_yield request;
  text.Set(request->Text());
  error.Set(request->TimedOut() ? std::optional<std::string>("The crash service did not answer in time.")
                                : request->Error());
}

CrashReportUploader::CrashReportUploader(std::string appCenterUrl, std::string appSecret,
                                         std::shared_ptr<IPostRequestRunner> postRequestRunner,
                                         std::shared_ptr<sdk::CrashPlugin> plugin)
    : appCenterUrl(std::move(appCenterUrl)),
      appSecret(std::move(appSecret)),
      postRequestRunner(std::move(postRequestRunner)),
      plugin(std::move(plugin)) {}

Routine CrashReportUploader::UploadCrashReports(std::shared_ptr<ICrashReportsStore> crashReportsStore) {
  while (isUploading) co_yield kNextFrame;
  // Nothing yields between the end of the wait and this line, so two waiting calls cannot both get
  // past it.
  isUploading = true;
  // This is the only place that clears the flag; if it stayed set, later calls would wait forever.
  // The captured `self` keeps the uploader alive until then.
  co_yield boot::Fiber::OnExit{[self = SharedFrom(*this)] { self->isUploading = false; }};
  Log::Info(kLogCategory, "Uploading the stored crash reports");
  for (const auto& read : crashReportsStore->Enumerate()) {
    const Model::CrashReport report = read();
    // One that cannot be read stays for a later walk; nothing is sent for it.
    if (!report.bytes) continue;
    EnumeratorResult<bool> didSendLogs;
    co_yield UploadCrashReport(report, didSendLogs);
    // A report that failed keeps its file, and the walk goes on to the next one.
    if (didSendLogs.Value()) crashReportsStore->Delete(report);
  }
}

Routine CrashReportUploader::UploadCrashReport(Model::CrashReport crashReport, EnumeratorResult<bool> didSendLogs) {
  Log::Debug(kLogCategory, "Sending {}", crashReport.fileName);
  // Without a plugin the Install-ID header is still sent, with an empty value.
  const engine::WebHeaders headers{{"Content-Type", "application/json"},
                                   {"App-Secret", appSecret},
                                   {"Install-ID", plugin ? plugin->GetInstallId() : std::string()}};
  EnumeratorResult<std::string> text;
  EnumeratorResult<std::optional<std::string>> error;
  co_yield postRequestRunner->DoRequest(appCenterUrl, crashReport.bytes.value_or(""), headers, text, error);
  const std::optional<std::string> failure = error.Value();
  Log::Debug(kLogCategory, "The crash service answered: {}", failure.value_or(text.Value()));
  // An error that is present but empty counts as success too.
  didSendLogs.Set(!failure || failure->empty());
}

}  // namespace tobrin::analytics::CrashReports
