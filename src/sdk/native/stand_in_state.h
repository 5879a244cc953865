#pragma once

#include <filesystem>
#include <string_view>

#include "base/json.h"

namespace tobrin::sdk {

// What a stand-in remembers between runs. Like the outside world that it stands for, it is no part of the saved game:
// it lives in <data folder>/stand-ins/<name>.json, and a file there that is not a JSON object is moved aside. Without a
// data folder it keeps nothing.
class StandInState {
 public:
  StandInState(const std::filesystem::path& dataFolder, std::string_view name);

  // A failure is a warning. A file that holds the same already is left as it is, since a write waits for the disk.
  void Save() const;

  Hashtable values;

 private:
  void MoveAside() const;

  std::filesystem::path file;
};

}  // namespace tobrin::sdk
