/*
 * Feeds CheckPicture and CheckVideo with files encoded in memory, then with the clips and pictures
 * that ship in the CrossPromotion folder. Both checks answer nullopt for a file to keep and a text
 * with the reason for one to refuse, so a good file is the one without a value. The helpers make
 * real PNG and Ogv bytes, which the tests then cut short, relabel or swap for a web page.
 */
#include "ads/crosspromotion/asset_check.h"

#include <gmock/gmock.h>

#include "bake/clips/ogv_writer.h"
#include "base/files.h"
#include "base/json.h"
#include "engine/assets/resources.h"
#include "engine/render/image.h"

namespace tobrin::ads::CrossPromotion {
namespace {

using testing::HasSubstr;
using testing::Optional;

std::string Png(int width, int height) { return engine::Image({width, height}, {40, 90, 200, 255}).EncodePng(); }

// A small picture whose header claims to be 9,000 pixels square, as a bomb would.
std::string HugePng() {
  std::string bytes = Png(16, 16);
  // A PNG holds its width and height as four-byte big-endian numbers at offsets 16 and 20, and
  // 0x2328 is 9000. The explicit length of 4 is needed, as the literal would otherwise end at its
  // first zero byte.
  for (const size_t at : {16, 20}) bytes.replace(at, 4, std::string("\0\0\x23\x28", 4));
  return bytes;
}

std::string Film(int width, int height, int framesPerSecond, int frames) {
  bake::Film film{.size = {width, height}, .framesPerSecond = framesPerSecond, .frameCount = frames};
  film.drawFrame = [&](int frame) {
    return engine::Image(film.size, {static_cast<uint8_t>(frame * 3), 100, 160, 255});
  };
  return bake::EncodeOgv(film);
}

TEST(AssetCheck, KeepsOnlyWholePicturesOfTheirSize) {
  EXPECT_EQ(CheckPicture(Png(2048, 16), kLargestPictureSide), std::nullopt);
  // With 512 kept here and 513 refused below, the icon limit is inclusive, and one side over it is
  // enough.
  EXPECT_EQ(CheckPicture(Png(512, 512), kLargestIconSide), std::nullopt);
  EXPECT_THAT(CheckPicture(HugePng(), kLargestPictureSide), Optional(HasSubstr("9000")));
  const std::string png = Png(64, 64);
  const std::vector<std::pair<std::string, int>> refused{
      {HugePng(), kLargestPictureSide},
      {Png(513, 40), kLargestIconSide},
      {"<html><body>Not found</body></html>", kLargestPictureSide},
      {"", kLargestPictureSide},
      {png.substr(0, png.size() - 20), kLargestPictureSide},  // cut short
  };
  for (const auto& [bytes, side] : refused) EXPECT_NE(CheckPicture(bytes, side), std::nullopt) << bytes.size();
}

TEST(AssetCheck, KeepsOnlyFilmsThatAreWhatTheirAdSays) {
  const std::string film = Film(64, 32, 24, 48);  // two seconds
  // 48 frames at 24 a second last 2000 ms. A stated 2900 is 900 off and passes, 3100 is 1100 off
  // and fails, so the tolerance lies between those two.
  EXPECT_EQ(CheckVideo(film, 2000), std::nullopt);
  EXPECT_EQ(CheckVideo(film, 2900), std::nullopt);
  EXPECT_THAT(CheckVideo(film, 3100), Optional(HasSubstr("not the 3100 ms")));
  EXPECT_THAT(CheckVideo(film, 0), Optional(HasSubstr("not the 0 ms")));
  // The first three state their true duration (12 frames at 24 a second are 500 ms), so their
  // refusal has to come from width, length or frame rate and not from a mismatch.
  const std::vector<std::pair<std::string, int>> refused{
      {Film(8, 32, 24, 48), 2000},                              // too narrow
      {Film(64, 32, 24, 12), 500},                              // too short
      {Film(64, 32, 90, 180), 2000},                            // too fast
      {"<html></html>", 2000},                                  // a page
      {film.substr(0, 100), 2000},                              // cut within its headers
      {Film(64, 32, 24, 48).substr(0, film.size() / 3), 2000},  // cut, so that it ends early
  };
  for (const auto& [bytes, duration] : refused) EXPECT_NE(CheckVideo(bytes, duration), std::nullopt) << bytes.size();
}

// Every clip that the game ships for its ad server passes the check that the game makes of what it downloads.
TEST(AssetCheck, TheShippedClipsPass) {
  const auto folder = engine::Resources::Folder() / "CrossPromotion";
  int clips = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".ogv")) {
      const std::string clip = name.substr(0, name.rfind('_'));
      // The 5 taken off is the underscore and ".ogv". For "crumb_portrait.ogv", 18 - 5 - 5 leaves
      // the 8 letters of "portrait", which is the key into the clip's JSON. A clip's name must
      // therefore hold an underscore.
      const std::string orientation = name.substr(clip.size() + 1, name.size() - clip.size() - 5);
      const JsonValue facts = ParseJson(ReadFile(folder / (clip + ".json")))[orientation];
      const std::string bytes = ReadFile(entry.path());
      EXPECT_LT(bytes.size(), 3u << 20) << name;
      EXPECT_EQ(CheckVideo(bytes, facts["duration"].AsInt()), std::nullopt) << name;
      ++clips;
    }
    const bool isPicture = name.find('_') != std::string::npos && name.ends_with(".png");
    if (isPicture) {
      const bool small = name.ends_with("_icon.png") || name.ends_with("_button.png");
      EXPECT_EQ(CheckPicture(ReadFile(entry.path()), small ? kLargestIconSide : kLargestPictureSide), std::nullopt)
          << name;
    }
  }
  // The exact count keeps an empty folder from passing, and has to change with the number of clips
  // shipped.
  EXPECT_EQ(clips, 6);
}

}  // namespace
}  // namespace tobrin::ads::CrossPromotion
