#include "platform/console/reflection_commands.h"

#include <vector>

#include "base/text.h"
#include "base/type_name.h"
#include "core/reflection/assemblies_scanner.h"
#include "platform/console/runtime_console.h"
#include "platform/logging/log.h"

namespace tobrin::platform {
namespace {

constexpr std::string_view kLogCategory = "Reflection";

const Type& FindType(const std::string& nameSpace, const std::string& typeName) {
  std::vector<const Type*> types = RuntimeAssembliesScannerFactory::Create()->GetTypes({});
  std::erase_if(types, [&](const Type* type) {
    return type->name != typeName || (nameSpace != "null" && type->fullName != nameSpace + "." + typeName);
  });
  if (types.empty()) throw ArgumentError("Found no matching types");
  if (types.size() > 1) throw ArgumentError("Found more than one matching type");
  return *types.front();
}

const Method& FindMethod(const Type& type, const std::string& methodName) {
  const Method* method = type.FindMethod(methodName);
  if (!method) throw ArgumentError("Found no matching method");
  if (std::ranges::count(method->declaringType->methods, methodName, &Method::name) > 1) {
    throw ArgumentError("Found ore than one matching method");
  }
  if (!method->parameters.empty()) throw ArgumentError("Method takes parameters, this is not supported");
  return *method;
}

Any Invoke(const Method& method) {
  if (method.isStatic) return method.Invoke(nullptr, {});
  if (!method.declaringType->create) {
    throw ArgumentError("Found no parameterless constructor for method's declaring type");
  }
  return method.Invoke(method.declaringType->Create().object.get(), {});
}

std::string TextOf(const Any& value) {
  if (const auto text = value.TryAs<std::string>()) return *text;
  if (const auto flag = value.TryAs<bool>()) return ToText(*flag);
  if (const auto whole = value.TryAs<int64_t>()) return ToText(*whole);
  if (const auto number = value.TryAs<float>()) return ToText(*number);
  if (const auto number = value.TryAs<double>()) return ToText(*number);
  return QualifiedName(value.HeldType());
}

}  // namespace

void ReflectionCommands::Describe(TypeBuilder<ReflectionCommands>& type) {
  type.Handler("ExecuteMethod", &ExecuteMethod,
               ConsoleCommand{"Reflection", "ExecuteMethod",
                              "Executes the specified method. Enter \"null\" for namespace if class has none"});
}

void ReflectionCommands::ExecuteMethod(const std::string& nameSpace, const std::string& typeName,
                                       const std::string& methodName) {
  const Any result = Invoke(FindMethod(FindType(nameSpace, typeName), methodName));
  if (!result.HasValue()) return Log::Info(kLogCategory, "No result");
  Log::Debug(kLogCategory, "Result: {}", TextOf(result));
}

}  // namespace tobrin::platform
