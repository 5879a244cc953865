#pragma once

#include <filesystem>
#include <memory>

#include "base/diagnostics.h"
#include "base/event.h"
#include "sdk/crashes/crash_plugin.h"
#include "sdk/native/stand_in_state.h"

namespace tobrin::sdk {

// The crash reporter of a phone, played by the desktop. A fatal signal, and any failure that reaches the process's
// diagnostics as an exception, leave the marker stand-ins/crashed, which the next run reads as "crashed in the last
// run" and removes. A run that is killed dies too: stand-ins/running, which stays until the game quits, tells the next
// run so (unless a power cut takes the marker within the run's first seconds). Its install id is kept in
// stand-ins/crashes.json, where "fail": true makes it a phone without the plugin.
class DesktopCrashes final : public CrashPlugin {
 public:
  // The first step of the boot. Null when it is told to fail.
  static std::shared_ptr<DesktopCrashes> Install(const std::filesystem::path& dataFolder);
  explicit DesktopCrashes(const std::filesystem::path& dataFolder);
  ~DesktopCrashes() override;

  void SetUserId(std::string_view userId) override;
  std::string GetInstallId() const override;
  bool DidCrashInLastSession() const override { return crashedLastRun; }
  std::string GetPreferencesAsJson() const override;

  void ForceCrashNullPointer() override;
  void ForceCrashThrowException() override;
  void ForceCrashRaiseException() override;
  void ForceCrashNative() override;
  void GenerateTestCrash() override;

  // Sets the marker, as a crash does.
  void MarkCrashed() const;

 private:
  void EndRun() const;

  std::filesystem::path marker;
  std::filesystem::path running;
  StandInState state;
  bool crashedLastRun = false;
  DiagnosticListener failures;
  Subscription quitting;
};

}  // namespace tobrin::sdk
