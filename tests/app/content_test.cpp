/*
 * Runs one content check over the main asset library, then over each zip bundle it lists, so a
 * single run reports every fault found.
 */
#include <gtest/gtest.h>

#include "app/types.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/content_check.h"
#include "engine/assets/resources.h"

namespace tobrin::app {
namespace {

void ExpectSound(AssetLibrary& library) {
  for (const std::string& fault : CheckLibrary(library)) ADD_FAILURE() << fault;
}

TEST(Content, EverythingLoads) {
  RegisterGameTypes(TypeRegistry::Global());
  const std::vector<std::string> files = Resources::Library().Files();
  // With no files listed, the loop below would pass without opening a bundle.
  ASSERT_FALSE(files.empty());
  ExpectSound(Resources::Library());
  for (const std::string& file : files) {
    if (!file.ends_with(".zip")) continue;
    SCOPED_TRACE(file);
    const auto bundle = AssetBundle::LoadFromFile(Resources::Folder() / file);
    // A bundle that fails to load ends the test here, before the null dereference below.
    ASSERT_TRUE(bundle);
    ExpectSound(*bundle->Library());
  }
}

}  // namespace
}  // namespace tobrin::app
