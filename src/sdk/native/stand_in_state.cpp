#include "sdk/native/stand_in_state.h"

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "base/files.h"

namespace tobrin::sdk {

StandInState::StandInState(const std::filesystem::path& dataFolder, std::string_view name) {
  if (dataFolder.empty()) return;
  file = dataFolder / "stand-ins" / fmt::format("{}.json", name);
  values = ParseJson(TryReadFile(file).value_or("")).TryMap().value_or(Hashtable());
}

void StandInState::Save() const {
  if (file.empty()) return;
  try {
    WriteFile(file, WriteJson(values, true));
  } catch (const IoError& error) {
    ReportWarning(error.what());
  }
}

}  // namespace tobrin::sdk
