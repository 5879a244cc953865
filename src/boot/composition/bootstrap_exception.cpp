/*
 * Turns the builders left over from a boot into one message with two lists, the objects that
 * nobody offers and the systems that lack them.
 */
#include "boot/composition/bootstrap_exception.h"

#include <algorithm>

#include <fmt/format.h>

#include "boot/composition/system_builder.h"

namespace tobrin::boot {
namespace {

bool IsProvidedByFailedSystems(const Type& missingArgument, std::span<const SystemBuilderInfo> failed) {
  return std::ranges::any_of(failed, [&](const SystemBuilderInfo& info) {
    // Compares with the declared types of the systems' fields, which are known without running
    // Build.
    return std::ranges::any_of(BuildMethodOf(*info.SystemBuilderType).results,
                               [&](TypeGetter result) { return result() == missingArgument; });
  });
}

PlayerText GenerateMessage(std::span<const SystemBuilderInfo> failed) {
  std::string objects;
  std::string systems;
  for (const SystemBuilderInfo& info : failed) {
    std::string parameters;
    for (const Type* argument : info.MissingArguments) {
      // If one builder lacks X, which nobody offers, and a second lacks what the first would
      // offer, X and the first builder are listed and the second is not.
      if (IsProvidedByFailedSystems(*argument, failed)) continue;
      objects += fmt::format("\t{}\n", argument->fullName);
      parameters += fmt::format("\t\t{}\n", argument->fullName);
    }
    if (parameters.empty()) continue;
    systems += fmt::format("\t{}, missing parameters:\n{}", info.SystemBuilderType->fullName, parameters);
  }
  return {{PlayerTextSource("Failed booting. The following objects was not provided by any booted system, nor provided "
                            "as initialization objects:\n{0}The following systems failed booting due to these missing "
                            "objects:\n{1}"),
           {objects, systems}}};
}

}  // namespace

BootstrapException::BootstrapException(std::span<const SystemBuilderInfo> missingBuildResults)
    : BootstrapException(GenerateMessage(missingBuildResults)) {}

// The English text is made before the move, because bases are initialized in the order of their
// declaration and Error comes first.
BootstrapException::BootstrapException(PlayerText text) : Error(InEnglish(text)), TellsThePlayer(std::move(text)) {}

}  // namespace tobrin::boot
