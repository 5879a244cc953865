#pragma once

#include <filesystem>
#include <string>

#include "bake/baker.h"
#include "base/content_node.h"

namespace tobrin::bake {

// Both throw a ContentError at bad syntax and at a key that is given twice.
ContentNode LoadYaml(Job& job, const std::filesystem::path& file);
ContentNode ParseYaml(const std::string& text, const std::string& fileName);

}  // namespace tobrin::bake
