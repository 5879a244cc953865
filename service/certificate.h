#pragma once

#include <filesystem>

#include "base/namespaces.h"

namespace tobrin::service {

// PEM files of a self-signed certificate for 127.0.0.1, which only the game is told to trust.
struct Certificate {
  // Makes them anew when they are missing, damaged or out of date. Throws IoError.
  static Certificate In(const std::filesystem::path& folder);

  std::filesystem::path file;
  std::filesystem::path keyFile;
};

}  // namespace tobrin::service
