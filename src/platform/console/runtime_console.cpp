#include "platform/console/runtime_console.h"

#include <utility>

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "core/reflection/assemblies_scanner.h"

namespace tobrin::platform {

std::vector<ConsoleCommand> CommandCollector::Collect(const TypeRegistry& types) {
  const QueryObject query{.AssemblyFilter = AssemblyFilter::Runtime,
                          .HasAttributes = {typeid(ConsoleCommand)},
                          .BindingFlags = BindingFlags::Static};
  std::vector<ConsoleCommand> commands;
  for (const Method* method : RuntimeAssembliesScannerFactory::Create(types)->GetMethods(query)) {
    for (const std::any& mark : method->marks.all) {
      if (const auto* command = std::any_cast<ConsoleCommand>(&mark))
        commands.emplace_back(*command).methodInfo = method;
    }
  }
  return commands;
}

void BaseCommandHandler::Log(std::string message) { ReportInfo(std::move(message)); }

void DebugConsoleRuntimeConsole::RegisterCommands(std::span<const ConsoleCommand> commands) {
  for (const ConsoleCommand& command : commands) {
    console.RegisterCommand(fmt::format("{}.{}", command.commandContext, command.commandName),
                            command.commandDescription, *command.methodInfo);
  }
}

}  // namespace tobrin::platform
