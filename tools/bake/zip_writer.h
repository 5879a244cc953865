#pragma once

#include <map>
#include <string>

namespace tobrin::bake {

// An archive of files by name. The same files always give the same bytes.
std::string Zip(const std::map<std::string, std::string>& files);

}  // namespace tobrin::bake
