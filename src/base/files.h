#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/namespaces.h"

namespace tobrin::base {

// The whole file. Throws IoError.
std::string ReadFile(const std::filesystem::path& path);
// Nothing when the file is missing or cannot be read.
std::optional<std::string> TryReadFile(const std::filesystem::path& path);

enum class Durability {
  SurvivesPowerLoss,  // waits for the disk
  SurvivesCrash,      // faster; for what can be made or fetched again
};

// Writes under a temporary name and renames, so that the file is always either the old one or the new one. Makes the
// folders on the way. Throws IoError.
void WriteFile(const std::filesystem::path& path, std::string_view bytes,
               Durability durability = Durability::SurvivesPowerLoss);

}  // namespace tobrin::base
