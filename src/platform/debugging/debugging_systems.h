/*
 * Declares the systems of the debugging tools and the builders around them. What one Build returns
 * appears among the parameters of another: the console of DebugConsoleSystem in
 * RuntimeConsoleSystemBuilder, and the clock, view and settings of DebuggingToolsClientSystem in
 * DebuggingToolsSystemBuilder.
 */
#pragma once

#include <memory>

#include "boot/composition/system_builder.h"
#include "platform/console/runtime_console.h"
#include "platform/debugging/time_travel_view.h"

// In the released game these builders register no command and start no check, but one of them offers the clock.

namespace tobrin::platform {

class ICameraFade {
 public:
  virtual ~ICameraFade() = default;
  virtual void FadeOut() = 0;
  virtual void FadeIn() = 0;
};

struct DebugConsoleSystem {
  std::shared_ptr<IRuntimeConsole> runtimeConsole;
};

struct DebugConsoleSystemBuilder : ISystemBuilder {
  // Hands out a null object and not a null pointer, so a builder that takes IRuntimeConsole& has
  // something to bind to.
  static DebugConsoleSystem Build(ICameraFade&) { return {std::make_shared<NullRuntimeConsole>()}; }
};

struct RuntimeConsoleSystemBuilder : ISystemBuilder {
  static void Build(IRuntimeConsole&) {}
};

struct DebuggingToolsClientSystem {
  std::shared_ptr<IQuorvelDateTime> quorvelDateTime;
  std::shared_ptr<ITimeTravelView> timeTravelView;
  std::shared_ptr<TimeCheckingInitializationData> timeCheckingInitializationData;
};

struct DebuggingToolsClientSystemBuilder : ISystemBuilder {
  static DebuggingToolsClientSystem Build();
};

struct DebuggingToolsSystemBuilder : ISystemBuilder {
  // Of these parameters, ICloudResponseEvents is the one that DebuggingToolsClientSystem does not
  // hold.
  static void Build(TimeCheckingInitializationData&, ICloudResponseEvents&, IQuorvelDateTime&, ITimeTravelView&) {}
};

}  // namespace tobrin::platform
