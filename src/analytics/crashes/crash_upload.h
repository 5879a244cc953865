#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "analytics/crashes/crash_reports.h"
#include "base/object.h"
#include "base/routine.h"
#include "engine/net/web_transport.h"

namespace tobrin::analytics::CrashReports {

// Runs one POST. `error` is set for a failure of transport, an HTTP error status, and no answer in time.
class IPostRequestRunner {
 public:
  virtual ~IPostRequestRunner() = default;
  virtual Routine DoRequest(std::string url, std::string body, engine::WebHeaders headers,
                            EnumeratorResult<std::string> text, EnumeratorResult<std::optional<std::string>> error) = 0;
};

class PostRequestRunner final : public IPostRequestRunner {
 public:
  // A crash upload that takes longer fails, so that the notice and the quit never wait on a stalled connection.
  static constexpr std::chrono::seconds kTimeout{10};

  explicit PostRequestRunner(std::chrono::milliseconds timeout = kTimeout) : timeout(timeout) {}

  Routine DoRequest(std::string url, std::string body, engine::WebHeaders headers, EnumeratorResult<std::string> text,
                    EnumeratorResult<std::optional<std::string>> error) override;

 private:
  std::chrono::milliseconds timeout;
};

// Sends every stored report, one POST each, and deletes those that arrived.
class CrashReportUploader final : public Object {
 public:
  // `appCenterUrl` is the ingestion host followed by "/logs?Api-Version=1.0.0".
  CrashReportUploader(std::string appCenterUrl, std::string appSecret,
                      std::shared_ptr<IPostRequestRunner> postRequestRunner, std::shared_ptr<sdk::CrashPlugin> plugin);

  // A second call waits for the first, then walks the store again.
  Routine UploadCrashReports(std::shared_ptr<ICrashReportsStore> crashReportsStore);
  Routine UploadCrashReport(Model::CrashReport crashReport, EnumeratorResult<bool> didSendLogs);
  bool IsUploading() const { return isUploading; }

 private:
  std::string appCenterUrl;
  std::string appSecret;
  std::shared_ptr<IPostRequestRunner> postRequestRunner;
  std::shared_ptr<sdk::CrashPlugin> plugin;
  bool isUploading = false;
};

}  // namespace tobrin::analytics::CrashReports
