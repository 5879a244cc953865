/*
 * Checks that pictures are loaded once per name, counted per user and dropped when the last user
 * releases them, with a generated tile layout supplying the repeated names.
 */
#include "map/bundles/shared_pictures.h"

#include <gmock/gmock.h>

#include "map/tiles/tile_layout.h"

namespace tobrin::map {
namespace {

TEST(SharedPictures, LoadsATilePictureOnceAndLetsItGoWithItsLastUser) {
  std::vector<std::string> loads;
  SharedPictures<std::string> pictures([&](const std::string& name) -> std::shared_ptr<std::string> {
    loads.push_back(name);
    return name == "missing" ? nullptr : std::make_shared<std::string>("pixels of " + name);
  });
  // A looped map shows the same pictures again higher up.
  const MapSettings settings{.imageFileBaseName = "main", .mapSegmentsLoopStart = 1, .mapSegmentsLoopEnd = 3};
  // Six tiles come out, named 000, 001, 002, 003, 002, 001, so 001 has two users after four loads.
  const auto tiles = GenerateTileLayout(settings, {640, 640 * 5});
  for (const TilePlacement& tile : tiles) EXPECT_NE(pictures.Acquire(tile.imageName), nullptr);
  EXPECT_THAT(loads, testing::ElementsAre("main_000", "main_001", "main_002", "main_003"));
  EXPECT_EQ(pictures.Users("main_001"), 2);

  // A failed load counts no user, which is why the release that follows returns false.
  EXPECT_EQ(pictures.Acquire("missing"), nullptr);
  EXPECT_FALSE(pictures.Release("missing"));
  for (const TilePlacement& tile : tiles) EXPECT_TRUE(pictures.Release(tile.imageName));
  EXPECT_EQ(pictures.Loaded(), 0u);
  EXPECT_FALSE(pictures.Release("main_000"));  // one release too many changes nothing
}

}  // namespace
}  // namespace tobrin::map
