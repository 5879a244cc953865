#pragma once

#include <string>
#include <string_view>

#include "base/type_registry.h"

namespace tobrin::core {

// A module of the type registry. Its name says what it is: the game's main module, its editor counterpart, or a package
// of the framework, "com.quorvelgames.PACKAGE" with ".editor", ".tests" or ".editor.tests" for the package's
// companions. Any other module, such as the engine's, is never scanned.
using Assembly = TypeRegistry::Module;

inline constexpr std::string_view kMainAssemblyPrefix = "TobrinNomwick,";
inline constexpr std::string_view kMainEditorAssemblyPrefix = "TobrinNomwick-Editor,";
inline constexpr std::string_view kPackageAssemblyPrefix = "com.quorvelgames.";

enum class AssemblyFilter { Runtime, Editor, Production, RuntimeTests, EditorTests, Tests, All };

// The module's name, followed by its properties after a comma.
std::string FullNameOf(const Assembly& assembly);

class IAssemblyTypeDeterminer {
 public:
  virtual ~IAssemblyTypeDeterminer() = default;

  // Both take full names.
  virtual bool MatchesMultiFilter(std::string_view assemblyName, AssemblyFilter assemblyFilter) const = 0;
  virtual bool IsQuorvelPackageAssembly(std::string_view assemblyName) const = 0;
};

class AssemblyTypeDeterminer final : public IAssemblyTypeDeterminer {
 public:
  bool MatchesMultiFilter(std::string_view assemblyName, AssemblyFilter assemblyFilter) const override;
  bool IsQuorvelPackageAssembly(std::string_view assemblyName) const override;
};

}  // namespace tobrin::core
