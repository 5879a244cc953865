#pragma once

#include <string>
#include <string_view>

#include "bake/bakery.h"
#include "base/files.h"
#include "fixtures/base/fixtures.h"

namespace tobrin::bake {

// A content folder of a test's own, with the bake's output and cache beside it.
struct ScratchContent {
  void Put(const std::string& file, std::string_view text) const {
    WriteFile(options.content / file, text, Durability::SurvivesCrash);
  }

  TemporaryFolder folder;
  BakeOptions options{folder / "content", folder / "out", folder / "cache"};
};

}  // namespace tobrin::bake
