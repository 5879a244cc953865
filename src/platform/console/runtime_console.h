#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/console/debug_console.h"

namespace tobrin::platform {

// Marks a static handler of a registered type as the console command "<context>.<name>":
//
//   type.Handler("GetRewards", &GetRewards, ConsoleCommand{"EngagementRewards", "GetRewards", "Logs all rewards."});
struct ConsoleCommand {
  std::string_view commandContext;
  std::string_view commandName;
  std::string_view commandDescription;
  const Method* methodInfo = nullptr;  // filled in by the collector
};

struct CommandCollector {
  static std::vector<ConsoleCommand> Collect(const TypeRegistry& types = TypeRegistry::Global());
};

// The base of classes whose static handlers are commands, marked with ConsoleCommand or sdk::CommandHandler.
struct BaseCommandHandler {
  // To the engine's log, which needs no output to be added.
  static void Log(std::string message);
};

class IRuntimeConsole {
 public:
  virtual ~IRuntimeConsole() = default;
  virtual void RegisterCommands(std::span<const ConsoleCommand> commands) = 0;
};

// The released game's.
class NullRuntimeConsole final : public IRuntimeConsole {
 public:
  void RegisterCommands(std::span<const ConsoleCommand>) override {}
};

class DebugConsoleRuntimeConsole final : public IRuntimeConsole {
 public:
  explicit DebugConsoleRuntimeConsole(sdk::DebugConsole& console) : console(console) {}

  void RegisterCommands(std::span<const ConsoleCommand> commands) override;

 private:
  sdk::DebugConsole& console;
};

}  // namespace tobrin::platform
