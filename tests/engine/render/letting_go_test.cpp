#include <chrono>
#include <thread>

#include "engine/gl/gl_device.h"
#include "engine/gl/gl_window.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/scene/time.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frame_fixture.h"

namespace tobrin {
namespace {

constexpr Color kRed = Color::FromRgb(0xFF0000), kGreen = Color::FromRgb(0x00FF00), kBlue = Color::FromRgb(0x0000FF);

class LettingGo : public FrameTest {
 protected:
  LettingGo() {
    Screen::SetWindowSize({100, 100});
    AddPixelCamera();
    Texture::SetDecodesAhead(GlDevice::ReadyForCard);
  }
  ~LettingGo() override { Texture::SetDecodesAhead(nullptr); }
};

// A small picture that the window's pictures have left out for the resting time lets go of its copy on the card, and
// one unpacked ahead for a part of the screen that stays hidden lets go of what was unpacked, as a hidden button's
// does; a large one stays. When they show again, the frame draws them whole at once, unpacked there and then, with
// nothing to wait for.
TEST_F(LettingGo, ASmallPictureLeftOutForLongGoesWholeAndIsDrawnAtOnceWhenItShowsAgain) {
  constexpr int kLargeSide = 600;
  static_assert(kLargeSide * kLargeSide > GlDevice::kMostPixelsLetGoWhole);
  constexpr size_t kLarge = 4 * (600 * 600 + 300 * 300 + 150 * 150);
  // Two colours, so that a copy turned over would show.
  Image picture({256, 256}, ToColor32(kGreen));
  picture.Paste(Image({256, 128}, ToColor32(kRed)), 0, 0);
  const auto small = Texture::FromEncoded(picture.EncodePng());
  const auto large = Texture::FromEncoded(Image({kLargeSide, kLargeSide}, ToColor32(kBlue)).EncodePng());
  const auto hidden = Texture::FromEncoded(Image({64, 64}, ToColor32(kRed)).EncodePng());
  while (!hidden->LevelsAreReady()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const Ref<MeshRenderer> left = AddQuad({0, 0, 50, 100}, Color::White());
  left->OwnMaterial().mainTexture = small;
  const Ref<MeshRenderer> right = AddQuad({50, 0, 50, 100}, Color::White());
  right->OwnMaterial().mainTexture = large;
  Step();
  const GlWindow context = GlWindow::Offscreen();
  GlDevice device(GlDevice::BestStrategy(), 64 * 1024);
  const auto frame = [&] { return device.Capture(loop.Picture(), GlDevice::Uploads::InBands); };
  frame();
  ASSERT_TRUE(device.HasWhole(*small));
  ASSERT_TRUE(device.HasWhole(*large));

  left->Owner().SetActive(false);
  right->Owner().SetActive(false);
  Step();
  frame();
  Time::Skip(GlDevice::kSecondsBeforeResting - 0.1);
  frame();
  EXPECT_TRUE(device.HasWhole(*small)) << "it went early";
  EXPECT_TRUE(hidden->IsUnpackingAhead()) << "it went early";
  Time::Skip(0.1);
  frame();
  EXPECT_FALSE(device.HasWhole(*small));
  EXPECT_FALSE(small->HasSmallerOnCard());
  EXPECT_FALSE(hidden->IsUnpackingAhead());
  EXPECT_TRUE(device.HasWhole(*large));
  EXPECT_EQ(device.TextureBytes(), kLarge);

  left->Owner().SetActive(true);
  right->Owner().SetActive(true);
  right->OwnMaterial().mainTexture = hidden;
  Step();
  EXPECT_FALSE(loop.Picture().WaitsForAWorker());
  const Image shown = frame();
  EXPECT_THAT(RgbAt(shown, 25, 25), IsRgb(0x00FF00));
  EXPECT_THAT(RgbAt(shown, 25, 75), IsRgb(0xFF0000));
  EXPECT_THAT(RgbAt(shown, 75, 50), IsRgb(0xFF0000));
  EXPECT_TRUE(device.HasWhole(*small));
  EXPECT_TRUE(device.HasWhole(*hidden));
}

// A picture loaded from a file's bytes for a window, as a friend's portrait, keeps only those bytes until a frame draws
// it, which unpacks it there and then and shows it as it would have.
TEST_F(LettingGo, ALoadedPictureKeepsOnlyItsFileUntilAFrameDrawsIt) {
  Image picture({64, 64}, ToColor32(kGreen));
  picture.Paste(Image({64, 32}, ToColor32(kRed)), 0, 0);
  const auto portrait = std::make_shared<Texture>();
  ASSERT_TRUE(portrait->LoadImage(picture.EncodePng()));
  EXPECT_TRUE(portrait->IsEncoded());
  EXPECT_FALSE(portrait->IsUnpackingAhead());
  EXPECT_EQ(portrait->Size(), (PixelSize{64, 64}));
  EXPECT_EQ(portrait->ToImage(), picture);

  AddQuad({0, 0, 100, 100}, Color::White())->OwnMaterial().mainTexture = portrait;
  Step();
  EXPECT_FALSE(loop.Picture().WaitsForAWorker());
  const GlWindow context = GlWindow::Offscreen();
  GlDevice device;
  const Image shown = device.Capture(loop.Picture(), GlDevice::Uploads::InBands);
  EXPECT_THAT(RgbAt(shown, 50, 25), IsRgb(0x00FF00));
  EXPECT_THAT(RgbAt(shown, 50, 75), IsRgb(0xFF0000));
  EXPECT_TRUE(device.HasWhole(*portrait));
}

}  // namespace
}  // namespace tobrin
