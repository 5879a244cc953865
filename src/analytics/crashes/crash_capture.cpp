/*
 * Build joins an observer, a reporter, a store and an uploader into one chain that handles the
 * first escaped exception. The observer takes the exception from whichever thread reported it and
 * raises it to the reporter, which writes it to the store and then starts a routine that uploads,
 * shows the notice and quits. The native plugin is made earlier, by ConstructCrashReporter, and is
 * kept in a function-local static so that Build works with the same one.
 */
#include "analytics/crashes/crash_capture.h"

#include "boot/fibers/fiber_ctrl.h"
#include "engine/net/web_request.h"
#include "engine/overlay/system_overlay.h"
#include "engine/scene/scene.h"
#include "engine/system/application.h"
#include "platform/device/activity_android.h"
#include "platform/logging/log.h"
#include "views/localization/l.h"

namespace tobrin::analytics {
namespace {

constexpr std::string_view kLogCategory = "AppCenterCrashes";

// Carries the plugin and its reporter from the early boot step to Build.
struct ConstructedReporter {
  std::shared_ptr<sdk::CrashPlugin> plugin;
  std::shared_ptr<CrashReporter> crashReporter;
};

ConstructedReporter& Constructed() {
  static ConstructedReporter constructed;
  return constructed;
}

// The notice must come whatever has failed, the translations included.
std::string Translated(std::string_view sourceText) {
  try {
    return L::Get(sourceText);
  } catch (const std::exception&) {
    return std::string(sourceText);
  }
}

}  // namespace

// The result is non-null either way, so callers use it without a check. The stand-alone plugin
// made when there is no native one is not told the user id.
std::shared_ptr<sdk::CrashPlugin> Plugin::CreatePlugin(std::string_view userId) {
  std::shared_ptr<sdk::CrashPlugin> plugin = AndroidPluginManager::GetPlugin<sdk::CrashPlugin>();
  if (!plugin) return std::make_shared<sdk::CrashPlugin>();
  plugin->SetUserId(userId);
  return plugin;
}

Routine Utilities::EngineApplication::NotifyUserAndQuit() {
  // The flag is shared because the callback may outlive this routine's frame; a plain local
  // captured by reference could dangle.
  const auto closed = std::make_shared<bool>(false);
  // The answer itself is ignored: the button and a dismissal without a choice both set the flag.
  SystemOverlay::Show(
      {.title = Translated(L::Source("Unexpected Error")),
       .message = Translated(L::Source("Unfortunately an unexpected error occurred. The developers have been "
                                       "notified of the error. The game will now quit.")),
       .buttons = {Translated(L::Source("OK"))},
       .onAnswer = [closed](std::optional<int>) { *closed = true; }});
  while (!*closed) co_yield kNextFrame;
  // Reached only once the overlay has called back, so the player can read the notice for as long
  // as they like.
  Application::Quit();
}

// Tells whether the device has a network at all, not whether the crash service answers.
bool Utilities::EngineApplication::IsConnected() const {
  return Network::Reachability() != engine::NetworkReachability::NotReachable;
}

// Must run on the main thread, because mainThread takes the id of the constructing thread. The
// listener is declared last, so the mutex and the flags exist before a diagnostic can arrive.
ScriptExceptionObserver::ScriptExceptionObserver()
    : listener([this](const Diagnostic& diagnostic) { Hear(diagnostic); }) {
  // Passes on, once a frame, what another thread has left in heard.
  Scene::Current().On(FramePhase::SystemEvents).Add(this, [this] { PassOn(); });
}

// May run on any thread. The first exception is kept and later ones are dropped, even while the
// first still waits for its frame.
void ScriptExceptionObserver::Hear(const Diagnostic& diagnostic) {
  if (diagnostic.severity != Severity::Exception) return;
  {
    const std::scoped_lock lock(mutex);
    if (!observing || heard) return;
    heard = diagnostic;
  }
  // Called after the lock's scope has closed, since PassOn takes the same non-recursive mutex. A
  // failure on another thread waits for the next SystemEvents phase.
  if (std::this_thread::get_id() == mainThread) PassOn();
}

// Claims the failure under the lock but logs and raises outside it, so a handler that reports
// another exception can enter Hear without deadlock.
void ScriptExceptionObserver::PassOn() {
  std::optional<Diagnostic> failure;
  {
    const std::scoped_lock lock(mutex);
    if (!observing || !heard) return;
    observing = false;  // the game quits after the first
    // Moving out leaves heard non-empty, which does no harm: observing is already false, and both
    // methods stop on that.
    failure = std::move(heard);
  }
  Log::Info(kLogCategory, "A failure ends the game: {}", failure->message);
  ScriptException.RaiseGuarded(failure->message, failure->message, failure->trace);
}

ScriptExceptionCrashReporter::ScriptExceptionCrashReporter(
    std::shared_ptr<ScriptExceptionObserver> scriptExceptionObserver,
    std::shared_ptr<CrashReports::CrashReportUploader> crashReportUploader,
    std::shared_ptr<CrashReports::ICrashReportsStore> crashReportsStore,
    std::shared_ptr<Utilities::IEngineApplication> engineApplication)
    : scriptExceptionObserver(std::move(scriptExceptionObserver)),
      crashReportUploader(std::move(crashReportUploader)),
      crashReportsStore(std::move(crashReportsStore)),
      engineApplication(std::move(engineApplication)) {}

// Subscribes before the upload starts, so a failure during the upload is already heard. Without a
// connection the stored reports stay for a later attempt.
void ScriptExceptionCrashReporter::Start() {
  scriptExceptionObserver->ScriptException.Add(this, &ScriptExceptionCrashReporter::OnScriptException);
  if (engineApplication->IsConnected()) {
    FiberCtrl::Pool().Run(crashReportUploader->UploadCrashReports(crashReportsStore));
  }
}

// Writes the report before starting SendAndQuit, so that the upload finds the new report in the
// store along with older ones.
void ScriptExceptionCrashReporter::OnScriptException(const std::string& type, const std::string& message,
                                                     const std::string& stackTrace) {
  Log::Debug(kLogCategory, "Storing the crash report");
  scriptExceptionObserver->ScriptException.Remove(this);
  try {
    crashReportsStore->Write(type, message, stackTrace);
  } catch (const std::exception& error) {  // a full disk: the player is still told
    Log::Warning(kLogCategory, "The crash report could not be stored: {}", error.what());
  }
  FiberCtrl::Pool().Run(SendAndQuit());
}

// The upload comes before the notice because the notice ends in quitting. The connection is
// checked afresh; without one the player is told at once and the report waits for the next run's
// Start.
Routine ScriptExceptionCrashReporter::SendAndQuit() {
  Log::Debug(kLogCategory, "Sending the crash reports, then quitting");
  if (engineApplication->IsConnected()) co_yield crashReportUploader->UploadCrashReports(crashReportsStore);
  co_yield engineApplication->NotifyUserAndQuit();
}

void CrashDebugger::CrashDebugger::ForceCrashScriptNullPointer() {
  throw NullError("A null reference, asked for by the developer.");
}

// Ignores the plugin and returns the debugger whose methods do nothing.
std::shared_ptr<CrashDebugger::ICrashDebugger> CrashDebugger::Create(const std::shared_ptr<sdk::CrashPlugin>&) {
  return std::make_shared<NullCrashDebugger>();
}

// Each call replaces the stored pair. A reporter handed out earlier still works, as it shares
// ownership of its own plugin.
std::shared_ptr<ICrashReporter> AppCenterCrashesSystemBuilder::ConstructCrashReporter() {
  ConstructedReporter& constructed = Constructed();
  constructed.plugin = Plugin::CreatePlugin(SystemInfoHelper::DeviceID());
  constructed.crashReporter = std::make_shared<CrashReporter>(constructed.plugin);
  return constructed.crashReporter;
}

AppCenterCrashesSystem AppCenterCrashesSystemBuilder::Build(
    boot::IConstantsProvider& constantsProvider, std::shared_ptr<CrashReports::ICrashLogDecorator> crashLogDecorator,
    std::shared_ptr<ISystemInfo> systemInfo) {
  // Covers a Build without the early boot step; otherwise the existing pair is reused.
  if (!Constructed().crashReporter) ConstructCrashReporter();
  const std::shared_ptr<sdk::CrashPlugin> plugin = Constructed().plugin;
  const std::string userId = systemInfo->GetDeviceId();
  const auto engineApplication = std::make_shared<Utilities::EngineApplication>();
  const auto observer = std::make_shared<ScriptExceptionObserver>();
  // The path is appended as it stands, so the URL constant must not end in a slash.
  const auto uploader = std::make_shared<CrashReports::CrashReportUploader>(
      constantsProvider.GetConstantValue("APP_CENTER_URL") + "/logs?Api-Version=1.0.0",
      constantsProvider.GetConstantValue("APP_CENTER_APP_SECRET"), std::make_shared<CrashReports::PostRequestRunner>(),
      plugin);
  const auto composite =
      std::make_shared<CrashReports::CrashLogComposite>(std::vector<std::shared_ptr<CrashReports::ICrashLogDecorator>>{
          std::move(crashLogDecorator),
          std::make_shared<CrashReports::CrashLogShutdownDecorator>([] { return Application::IsQuitting(); }),
          std::make_shared<CrashReports::CrashLogPreferencesDecorator>(plugin)});
  // The device facts are read when the store calls the function, and the captured pointer keeps
  // systemInfo alive until then.
  const auto store = std::make_shared<CrashReports::CrashReportsStore>(
      userId, [systemInfo] { return CrashReports::CrashDeviceFacts::Read(*systemInfo); },
      std::make_shared<core::FileSystem>(), std::make_shared<core::QuorvelDateTime>(), composite);
  const auto reporter = std::make_shared<ScriptExceptionCrashReporter>(observer, uploader, store, engineApplication);
  reporter->Start();
  // The reporting member carries the observer, reporter, uploader and store past this return, so
  // the caller must keep it while failures are to be caught.
  return {.crashDebugger = CrashDebugger::Create(plugin),
          .crashReporter = Constructed().crashReporter,
          .nativePlugin = std::make_shared<AppCenterCrashesPlugin>(plugin),
          .reporting = {observer, reporter, uploader, store}};
}

}  // namespace tobrin::analytics
