#include "sdk/crashes/desktop_crashes.h"

#include <array>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "base/files.h"
#include "base/hash.h"
#include "engine/system/application.h"

namespace tobrin::sdk {
namespace {

constexpr std::array kFatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Only what a signal handler may touch: a path made before any signal comes.
std::array<char, 4096> markerPath{};

void OnFatalSignal(int signal) {
  if (markerPath[0] != 0) {
    const int file = open(markerPath.data(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (file >= 0) close(file);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void WatchFatalSignals(const std::filesystem::path& marker) {
  const std::string path = marker.string();
  if (path.size() >= markerPath.size()) return;
  std::memcpy(markerPath.data(), path.c_str(), path.size() + 1);
  for (const int signal : kFatalSignals) std::signal(signal, OnFatalSignal);
}

}  // namespace

std::shared_ptr<DesktopCrashes> DesktopCrashes::Install(const std::filesystem::path& dataFolder) {
  if (StandInState(dataFolder, "crashes").values["fail"].TryBool().value_or(false)) return nullptr;
  const auto plugin = std::make_shared<DesktopCrashes>(dataFolder);
  NativeBridge::Install<CrashPlugin>(plugin);
  return plugin;
}

DesktopCrashes::DesktopCrashes(const std::filesystem::path& dataFolder)
    : state(dataFolder, "crashes"), failures([this](const Diagnostic& diagnostic) {
        if (diagnostic.severity == Severity::Exception) MarkCrashed();
      }) {
  if (dataFolder.empty()) return;
  marker = dataFolder / "stand-ins" / "crashed";
  running = dataFolder / "stand-ins" / "running";
  std::error_code failure;
  crashedLastRun = std::filesystem::exists(marker, failure) || std::filesystem::exists(running, failure);
  std::filesystem::remove(marker, failure);
  try {
    // A power cut that takes the marker with it takes the run too, which the next start then cannot tell from a quit.
    WriteFile(running, "", Durability::SurvivesCrash);
  } catch (const IoError& error) {  // a full disk or a folder that refuses writing: only a kill goes unseen
    ReportWarning(error.what());
  }
  // The reporter lives as long as the process, whose statics need not all be freed at its end.
  quitting = Application::OnQuit.Subscribe([this] { EndRun(); });
  if (!state.values["installId"].IsString()) {
    state.values.Set("installId", NewGuid());
    state.Save();
  }
  WatchFatalSignals(marker);
}

DesktopCrashes::~DesktopCrashes() {
  for (const int signal : kFatalSignals) std::signal(signal, SIG_DFL);
  markerPath[0] = 0;
  EndRun();
}

void DesktopCrashes::EndRun() const {
  std::error_code ignored;
  if (!running.empty()) std::filesystem::remove(running, ignored);
}

void DesktopCrashes::SetUserId(std::string_view userId) {
  state.values.Set("userId", userId);
  state.Save();
}

std::string DesktopCrashes::GetInstallId() const { return state.values["installId"].TryString().value_or(""); }

std::string DesktopCrashes::GetPreferencesAsJson() const {
  return WriteJson(Hashtable{{"standIn", true}, {"userId", state.values["userId"]}});
}

void DesktopCrashes::MarkCrashed() const {
  if (marker.empty()) return;
  try {
    WriteFile(marker, "");
  } catch (const IoError&) {  // a full disk: the signal handler may still manage
  }
}

void DesktopCrashes::ForceCrashNullPointer() { std::raise(SIGSEGV); }
void DesktopCrashes::ForceCrashThrowException() { throw std::runtime_error("A crash asked for by the developer."); }
void DesktopCrashes::ForceCrashRaiseException() { std::raise(SIGABRT); }
void DesktopCrashes::ForceCrashNative() { std::raise(SIGILL); }
void DesktopCrashes::GenerateTestCrash() { std::raise(SIGABRT); }

}  // namespace tobrin::sdk
