/*
 * Maps command names to static methods of the type registry and calls them with typed words.
 * Commands come in singly or through a scan for methods that bear the mark, and both ways end in
 * RegisterCommand. Execute looks up the name, checks the number of words, converts each by its
 * parameter's type and invokes the method.
 */
#include "sdk/console/debug_console.h"

#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/text.h"

namespace tobrin::sdk {
namespace {

Any ToArgument(const std::string& word, const std::type_info& parameter) {
  if (parameter == typeid(int)) return ParseInt(word);
  if (parameter == typeid(float)) return ParseFloat(word);
  // Any other parameter type is handed the word as a string.
  return word;
}

}  // namespace

void DebugConsole::RegisterCommand(std::string name, std::string_view description, const Method& method) {
  if (!method.isStatic) throw ArgumentError(fmt::format("The console command {} is not static.", name));
  // Only the method's address is kept, so the method must outlive the console; the description is
  // copied.
  commands[std::move(name)] = {&method, std::string(description)};
}

void DebugConsole::RegisterMarkedCommands(const TypeRegistry& types) {
  for (const TypeRegistry::Module& module : types.Modules()) {
    for (const Type* type : module.types) {
      for (const Method& method : type->methods) {
        const auto* mark = method.marks.Find<CommandHandler>();
        if (mark) RegisterCommand(std::string(mark->name), mark->description, method);
      }
    }
  }
}

void DebugConsole::Execute(std::string_view name, std::span<const std::string> words) const {
  const auto found = commands.find(name);
  if (found == commands.end()) throw KeyError(fmt::format("There is no console command {}.", name));
  const Method& method = *found->second.method;
  // Checked before the loop, which uses one index for both the words and the parameters.
  if (words.size() != method.parameters.size()) {
    throw ArgumentError(fmt::format("{} takes {} arguments.", name, method.parameters.size()));
  }
  std::vector<Any> arguments;
  for (size_t index = 0; index < words.size(); ++index) {
    arguments.push_back(ToArgument(words[index], *method.parameters[index]));
  }
  // There is no object to call on, which is why registration refuses methods that are not static.
  method.Invoke(nullptr, arguments);
}

}  // namespace tobrin::sdk
