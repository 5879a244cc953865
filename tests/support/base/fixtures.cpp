/*
 * Gives tests two scoped helpers, one that records diagnostics and one that owns a folder on disk.
 * Both act in the constructor and clean up in the destructor, so the scope of the object sets how
 * long the effect lasts.
 */
#include "support/base/fixtures.h"

#include <cstdlib>

namespace tobrin {
namespace {

std::filesystem::path MakeFolder() {
  std::string pattern = std::filesystem::temp_directory_path() / "tobrin-test-XXXXXX";
  // mkdtemp replaces the X's in place, so `pattern` holds the folder's real name afterwards.
  if (!mkdtemp(pattern.data())) throw IoError("Could not make the folder " + pattern + ".");
  return pattern;
}

}  // namespace

CapturedDiagnostics::CapturedDiagnostics()
    : listener([this](const Diagnostic& diagnostic) { all.push_back(diagnostic); }) {
  SetPrintedSeverity(std::nullopt);
}

CapturedDiagnostics::~CapturedDiagnostics() { SetPrintedSeverity(Severity::Warning); }

std::vector<std::string> CapturedDiagnostics::Messages(Severity atLeast) const {
  std::vector<std::string> messages;
  for (const Diagnostic& diagnostic : all) {
    if (diagnostic.severity >= atLeast) messages.push_back(diagnostic.message);
  }
  return messages;
}

TemporaryFolder::TemporaryFolder() : path(MakeFolder()) {}

TemporaryFolder::~TemporaryFolder() {
  // With an error code a failed removal is not thrown, which inside a destructor would end the
  // program.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

}  // namespace tobrin
