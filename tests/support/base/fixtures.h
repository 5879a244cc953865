#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/diagnostics.h"

namespace tobrin {

// Collects the diagnostics of a test that provokes some on purpose, and keeps them off the terminal.
class CapturedDiagnostics {
 public:
  CapturedDiagnostics();
  ~CapturedDiagnostics();

  // The messages of at least this severity, oldest first.
  std::vector<std::string> Messages(Severity atLeast = Severity::Error) const;

  std::vector<Diagnostic> all;

 private:
  DiagnosticListener listener;
};

// An empty folder that is removed with all its content.
class TemporaryFolder {
 public:
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  std::filesystem::path operator/(const std::filesystem::path& name) const { return path / name; }

  const std::filesystem::path path;
};

}  // namespace tobrin
