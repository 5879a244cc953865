#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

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

// A damaged file is kept for whoever may want what is left of it, as NAME.damaged-N.EXT beside it, together with the
// files whose names add one of `companions` to its own (a database's "-wal", "-journal").
//
// The name with the first N that neither the file nor its companions have taken.
std::filesystem::path UnusedDamagedName(const std::filesystem::path& file,
                                        std::initializer_list<std::string_view> companions);
// Moves the companions, then the file, to that name, and returns it; `error` says why one could not be moved, and those
// before it then stay moved. A file or companion that is not there is passed over.
std::filesystem::path MoveDamagedAside(const std::filesystem::path& file,
                                       std::initializer_list<std::string_view> companions, std::error_code& error);

}  // namespace tobrin::base
