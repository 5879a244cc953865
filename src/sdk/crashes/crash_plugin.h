#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "sdk/native/native_bridge.h"

namespace tobrin::sdk {

// The native crash reporter: it catches crashes of the process by itself, knows whether the previous run ended in one,
// and owns the crash service's id of this installation.
//
// As it stands here it is the plugin of a platform that has none.
class CrashPlugin : public NativePlugin {
 public:
  static constexpr std::string_view kClassName = "com.quorvel.appcentercrashes.AppCenterCrashesPlugin";

  virtual void SetUserId(std::string_view) {}
  virtual std::string GetInstallId() const { return {}; }
  virtual bool DidCrashInLastSession() const { return false; }
  // A JSON object whose members go into every crash report.
  virtual std::string GetPreferencesAsJson() const { return "{}"; }

  // Developer operations, each of which ends the process in its own way.
  virtual void ForceCrashNullPointer() {}
  virtual void ForceCrashThrowException() {}
  virtual void ForceCrashRaiseException() {}
  virtual void ForceCrashNative() {}
  virtual void GenerateTestCrash() {}
};

}  // namespace tobrin::sdk
