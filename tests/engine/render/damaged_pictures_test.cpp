#include <string>

#include "base/error.h"
#include "engine/gl/gl_device.h"
#include "engine/render/image.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frame_fixture.h"

namespace tobrin {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Colours that change from pixel to pixel, so that the file holds a good deal of packed pixels.
std::string Picture(int side = 64) {
  Image picture({side, side});
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) picture.At(x, y) = {static_cast<uint8_t>(x * 37 ^ y * 11), 0, 255, 255};
  }
  return picture.EncodePng();
}

TEST(DamagedPictures, OnlyAFileThatCameWholeIsWhole) {
  const std::string png = Picture();
  std::string changed = png;
  changed[png.size() / 2] ^= 0x10;
  const std::string jpeg = std::string("\xFF\xD8\xFF\xDB\x00\x43", 6) + std::string(64, '\x10') + "\xFF\xD9";
  const struct {
    const char* what;
    std::string bytes;
    bool whole;
  } cases[] = {
      {"a PNG", png, true},
      {"a PNG with padding after its end", png + "\n\n", true},
      {"a PNG cut in its pixels", png.substr(0, png.size() / 2), false},
      {"a PNG without its end", png.substr(0, png.size() - 12), false},
      {"a PNG with a byte changed", changed, false},
      {"the signature alone", png.substr(0, 8), false},
      {"a JPEG", jpeg, true},
      {"a JPEG cut short", jpeg.substr(0, jpeg.size() - 10), false},
      {"a page of the server's", "<html>Not found</html>", false},
      {"nothing", "", false},
  };
  for (const auto& [what, bytes, whole] : cases) EXPECT_EQ(Image::IsWhole(bytes), whole) << what;
}

class DamagedPicture : public FrameTest {
 protected:
  DamagedPicture() {
    Screen::SetWindowSize({100, 100});
    AddPixelCamera();
  }
  ~DamagedPicture() override { Texture::SetDecodesAhead(nullptr); }
};

// A picture whose header promises pixels that never came draws nothing where it stands, frame after frame, whether
// the window unpacks it ahead on a worker or when it is first drawn; the damage is told once, as a warning.
TEST_F(DamagedPicture, ACutShortPictureDrawsNothingAndIsToldOnce) {
  const std::string png = Picture();
  for (const bool ahead : {false, true}) {
    Texture::SetDecodesAhead(ahead ? GlDevice::ReadyForCard : nullptr);
    const CapturedDiagnostics diagnostics;
    const auto behind = AddQuad({0, 0, 100, 100}, Color::FromRgb(0x00FF00), 1);
    const auto quad = AddQuad({0, 0, 100, 100}, Color::White());
    const auto texture = Texture::FromEncoded(png.substr(0, png.size() / 2));
    quad->OwnMaterial().mainTexture = texture;
    for (int frame = 0; frame < 3; ++frame) EXPECT_THAT(RgbAt(Screenshot(), 50, 50), IsRgb(0x00FF00)) << ahead;
    EXPECT_EQ(texture->ToImage(), Image({64, 64}));

    EXPECT_THAT(diagnostics.Messages(Severity::Warning), ElementsAre(HasSubstr("damaged"))) << ahead;
    EXPECT_THAT(diagnostics.Messages(Severity::Error), IsEmpty());
    behind->Owner().Destroy();
    quad->Owner().Destroy();
  }
}

TEST(DamagedPictures, BytesThatAreNoPictureAtAllMakeNoTexture) {
  EXPECT_THROW(Texture::FromEncoded("<html>Not found</html>"), FormatError);
  EXPECT_THROW(Texture::FromEncoded(""), FormatError);
}

}  // namespace
}  // namespace tobrin
