#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "analytics/crashes/crash_reports.h"
#include "analytics/crashes/crash_upload.h"
#include "base/diagnostics.h"
#include "base/event.h"
#include "boot/composition/constants_provider.h"
#include "boot/composition/system_builder.h"
#include "platform/debugging/crash_reporter.h"

// The first failure of a run that escapes to the engine ends it: it is stored as a crash report, the stored reports
// are sent while there is a connection, the player is told, and the game quits.
namespace tobrin::analytics {

// The crash service's id of this installation.
class ICrashReporterPlugin {
 public:
  virtual ~ICrashReporterPlugin() = default;
  virtual std::string GetInstallId() const = 0;
};

namespace Plugin {

// The native crash reporter after it has been told the user. Without one, a plugin that knows nothing.
std::shared_ptr<sdk::CrashPlugin> CreatePlugin(std::string_view userId);

}  // namespace Plugin

class CrashReporter final : public ICrashReporter {
 public:
  explicit CrashReporter(std::shared_ptr<sdk::CrashPlugin> plugin) : plugin(std::move(plugin)) {}
  bool DidCrashInLastSession() const override { return plugin->DidCrashInLastSession(); }

 private:
  std::shared_ptr<sdk::CrashPlugin> plugin;
};

class AppCenterCrashesPlugin final : public ICrashReporterPlugin {
 public:
  explicit AppCenterCrashesPlugin(std::shared_ptr<sdk::CrashPlugin> plugin) : plugin(std::move(plugin)) {}
  std::string GetInstallId() const override { return plugin->GetInstallId(); }

 private:
  std::shared_ptr<sdk::CrashPlugin> plugin;
};

namespace Utilities {

// The engine as the crash module sees it.
class IEngineApplication {
 public:
  virtual ~IEngineApplication() = default;
  // Shows the "Unexpected Error" notice, waits for the player, and quits.
  virtual Routine NotifyUserAndQuit() = 0;
  virtual bool IsConnected() const = 0;
};

class EngineApplication final : public IEngineApplication {
 public:
  Routine NotifyUserAndQuit() override;
  bool IsConnected() const override;
};

}  // namespace Utilities

// Hears the failures that reach the engine as exceptions, and passes the first one on, on the main thread.
class ScriptExceptionObserver final : public Object {
 public:
  ScriptExceptionObserver();

  // The failure's kind, message and stack trace.
  Event<const std::string&, const std::string&, const std::string&> ScriptException;

 private:
  void Hear(const Diagnostic& diagnostic);
  void PassOn();

  std::thread::id mainThread = std::this_thread::get_id();
  std::mutex mutex;
  std::optional<Diagnostic> heard;  // from another thread, until the next frame
  bool observing = true;
  DiagnosticListener listener;
};

class ScriptExceptionCrashReporter final : public Object {
 public:
  ScriptExceptionCrashReporter(std::shared_ptr<ScriptExceptionObserver> scriptExceptionObserver,
                               std::shared_ptr<CrashReports::CrashReportUploader> crashReportUploader,
                               std::shared_ptr<CrashReports::ICrashReportsStore> crashReportsStore,
                               std::shared_ptr<Utilities::IEngineApplication> engineApplication);
  // Subscribes, and sends what earlier runs left when there is a connection.
  void Start();

 private:
  void OnScriptException(const std::string& type, const std::string& message, const std::string& stackTrace);
  Routine SendAndQuit();

  std::shared_ptr<ScriptExceptionObserver> scriptExceptionObserver;
  std::shared_ptr<CrashReports::CrashReportUploader> crashReportUploader;
  std::shared_ptr<CrashReports::ICrashReportsStore> crashReportsStore;
  std::shared_ptr<Utilities::IEngineApplication> engineApplication;
};

namespace CrashDebugger {

// Ways to crash on purpose, for developers.
class ICrashDebugger {
 public:
  virtual ~ICrashDebugger() = default;
  virtual void ForceCrashNullPointer() = 0;
  virtual void ForceCrashThrowException() = 0;
  virtual void ForceCrashRaiseException() = 0;
  virtual void ForceCrashNative() = 0;
  virtual void ForceCrashScriptNullPointer() = 0;
  virtual void GenerateTestCrash() = 0;
};

class CrashDebugger final : public ICrashDebugger {
 public:
  explicit CrashDebugger(std::shared_ptr<sdk::CrashPlugin> plugin) : plugin(std::move(plugin)) {}
  void ForceCrashNullPointer() override { plugin->ForceCrashNullPointer(); }
  void ForceCrashThrowException() override { plugin->ForceCrashThrowException(); }
  void ForceCrashRaiseException() override { plugin->ForceCrashRaiseException(); }
  void ForceCrashNative() override { plugin->ForceCrashNative(); }
  void ForceCrashScriptNullPointer() override;
  void GenerateTestCrash() override { plugin->GenerateTestCrash(); }

 private:
  std::shared_ptr<sdk::CrashPlugin> plugin;
};

// What the game ships with.
class NullCrashDebugger final : public ICrashDebugger {
 public:
  void ForceCrashNullPointer() override {}
  void ForceCrashThrowException() override {}
  void ForceCrashRaiseException() override {}
  void ForceCrashNative() override {}
  void ForceCrashScriptNullPointer() override {}
  void GenerateTestCrash() override {}
};

std::shared_ptr<ICrashDebugger> Create(const std::shared_ptr<sdk::CrashPlugin>& plugin);

}  // namespace CrashDebugger

struct AppCenterCrashesSystem {
  std::shared_ptr<CrashDebugger::ICrashDebugger> crashDebugger;
  std::shared_ptr<ICrashReporter> crashReporter;
  std::shared_ptr<ICrashReporterPlugin> nativePlugin;
  Owned reporting;
};

struct AppCenterCrashesSystemBuilder : ISystemBuilder {
  // The boot's very first step: from then on the native side watches, and the last run's crash is known.
  static std::shared_ptr<ICrashReporter> ConstructCrashReporter();

  static AppCenterCrashesSystem Build(boot::IConstantsProvider& constantsProvider,
                                      std::shared_ptr<CrashReports::ICrashLogDecorator> crashLogDecorator,
                                      std::shared_ptr<ISystemInfo> systemInfo);
};

}  // namespace tobrin::analytics
