/*
 * Loads a JSON object at construction, lets its owner change the values in memory, and writes them
 * back on request.
 */
#include "sdk/native/stand_in_state.h"

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "base/files.h"

namespace tobrin::sdk {

StandInState::StandInState(const std::filesystem::path& dataFolder, std::string_view name) {
  // The path stays empty, which also makes Save do nothing.
  if (dataFolder.empty()) return;
  file = dataFolder / "stand-ins" / fmt::format("{}.json", name);
  const std::optional<std::string> text = TryReadFile(file);
  // A file that exists but gave no text goes on to be moved aside, while a missing one is simply a
  // first run.
  if (std::error_code missing; !text && !std::filesystem::exists(file, missing)) return;
  if (auto read = text ? ParseJson(*text).TryMap() : std::nullopt) {
    values = std::move(*read);
  } else {
    MoveAside();
  }
}

// What the outside world kept, paid purchases say, is not overwritten with nothing: the next save starts afresh beside
// the file.
void StandInState::MoveAside() const {
  std::error_code error;
  for (int number = 1;; ++number) {
    // Takes the first free number: push.json becomes push.damaged-1.json, or push.damaged-2.json
    // when that exists.
    const auto aside = std::filesystem::path(file).replace_extension(fmt::format("damaged-{}.json", number));
    if (std::filesystem::exists(aside, error)) continue;
    std::filesystem::rename(file, aside, error);
    ReportWarning(error ? fmt::format("{} cannot be read, nor moved aside: {}.", file.string(), error.message())
                        : fmt::format("{} cannot be read. It has been moved to {}.", file.string(), aside.string()));
    return;
  }
}

void StandInState::Save() const {
  if (file.empty()) return;
  const std::string text = WriteJson(values, true);
  if (TryReadFile(file) == text) return;
  try {
    WriteFile(file, text);
  } catch (const IoError& error) {
    // The values stay in memory, so a later save tries again.
    ReportWarning(error.what());
  }
}

}  // namespace tobrin::sdk
