/*
 * Sorts modules into kinds by their full names alone and checks those kinds against a filter.
 * Classify finds at most one simple kind, and MatchesMultiFilter then widens the comparison for
 * the combined filters.
 */
#include "core/reflection/assembly_filter.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

namespace tobrin::core {
namespace {

using enum AssemblyFilter;

// The one simple filter that selects the assembly, if any does.
std::optional<AssemblyFilter> Classify(std::string_view assemblyName) {
  // The comma in the prefix matters: "TobrinNomwick-Editor," does not start with "TobrinNomwick,",
  // so the editor module falls through to the next test.
  if (assemblyName.starts_with(kMainAssemblyPrefix)) return Runtime;
  if (assemblyName.starts_with(kMainEditorAssemblyPrefix)) return Editor;
  if (!assemblyName.starts_with(kPackageAssemblyPrefix)) return std::nullopt;

  // Cutting at the comma keeps the dots of the version out of the count. "com.quorvelgames.x" has
  // 3 parts, "com.quorvelgames.x.tests" 4 and "com.quorvelgames.x.editor.tests" 5.
  const std::string_view simpleName = assemblyName.substr(0, assemblyName.find(','));
  const auto parts = std::ranges::count(simpleName, '.') + 1;
  if (parts > 5) throw FormatError(fmt::format("Wrong number of components for assembly {}", assemblyName));
  if (parts == 3) return Runtime;
  if (simpleName.ends_with(".tests")) return parts == 4 ? RuntimeTests : EditorTests;
  if (simpleName.ends_with(".editor") && parts == 4) return Editor;
  return std::nullopt;
}

}  // namespace

std::string FullNameOf(const Assembly& assembly) { return assembly.name + ", Version=0.0.0.0"; }

bool AssemblyTypeDeterminer::MatchesMultiFilter(std::string_view assemblyName, AssemblyFilter assemblyFilter) const {
  // Relies on Runtime staying the first enumerator and All the last.
  if (assemblyFilter < Runtime || assemblyFilter > All) {
    throw IndexError(fmt::format("assemblyFilter is out of range: {}", static_cast<int>(assemblyFilter)));
  }
  const std::optional<AssemblyFilter> kind = Classify(assemblyName);
  if (assemblyFilter == Production) return kind == Runtime || kind == Editor;
  if (assemblyFilter == Tests) return kind == RuntimeTests || kind == EditorTests;
  // An unclassified module has no kind, so it matches no filter, not even All.
  return assemblyFilter == All ? kind.has_value() : kind == assemblyFilter;
}

bool AssemblyTypeDeterminer::IsQuorvelPackageAssembly(std::string_view assemblyName) const {
  return assemblyName.starts_with(kPackageAssemblyPrefix);
}

}  // namespace tobrin::core
