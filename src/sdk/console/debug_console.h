#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "base/type_registry.h"

namespace tobrin::sdk {

// Marks a static handler that the debug console finds by itself, under its full name.
struct CommandHandler {
  std::string_view name;
  std::string_view description = {};
};

// The command list of the in-game debug console.
class DebugConsole {
 public:
  struct Command {
    const Method* method = nullptr;
    std::string description;
  };

  // Replaces a command of that name.
  void RegisterCommand(std::string name, std::string_view description, const Method& method);
  void RegisterMarkedCommands(const TypeRegistry& types);

  const std::map<std::string, Command, std::less<>>& Commands() const { return commands; }
  // Converts the typed words to the command's parameters. Throws for an unknown name and for words that do not fit.
  void Execute(std::string_view name, std::span<const std::string> words = {}) const;

 private:
  std::map<std::string, Command, std::less<>> commands;
};

}  // namespace tobrin::sdk
