#include <atomic>
#include <chrono>
#include <thread>

#include "base/files.h"
#include "engine/assets/resources.h"
#include "engine/gl/gl_device.h"
#include "engine/gl/gl_window.h"
#include "engine/render/cached_drawing.h"
#include "engine/render/clip_rect.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frame_fixture.h"

namespace tobrin {
namespace {

constexpr Color kRed = Color::FromRgb(0xFF0000), kGreen = Color::FromRgb(0x00FF00), kBlue = Color::FromRgb(0x0000FF);
constexpr Rect kEverywhere{0, 0, 100, 100};

std::shared_ptr<Texture> Plain(Color color) { return std::make_shared<Texture>(Image({1, 1}, ToColor32(color))); }

class Pixels : public FrameTest {
 protected:
  Pixels() {
    Screen::SetWindowSize({100, 100});
    camera = AddPixelCamera();
  }
  // Pictures are unpacked when drawn again, as on a new device before its window opens.
  ~Pixels() override { Texture::SetDecodesAhead(nullptr); }

  uint32_t Middle() { return RgbAt(Screenshot(), 50, 50); }

  // The lean draw list's picture is the plain one's, at every STRIDE-th pixel of each way.
  static void ExpectTheSame(const Image& lean, const Image& plain, int stride = 1) {
    for (int y = 0; y < 100; y += stride) {
      for (int x = 0; x < 100; x += stride) {
        ASSERT_THAT(RgbAt(lean, x, y), IsRgb(RgbAt(plain, x, y))) << x << ", " << y;
      }
    }
  }
  void ExpectTheSameAsPlain() {
    const Image lean = Screenshot();
    ExpectTheSame(lean, loop.PlainScreenshot());
  }

  Ref<Camera> camera;
};

TEST_F(Pixels, SortByQueueThenDepthThenHierarchy) {
  const auto red = AddQuad(kEverywhere, kRed), green = AddQuad(kEverywhere, kGreen);
  EXPECT_THAT(Middle(), IsRgb(0x00FF00));
  green->Owner().SetSiblingIndex(0);
  EXPECT_THAT(Middle(), IsRgb(0xFF0000));
  green->Owner().SetLocalPosition({0, 0, -200});
  EXPECT_THAT(Middle(), IsRgb(0x00FF00));
  green->OwnMaterial().renderQueue = 0;
  EXPECT_THAT(Middle(), IsRgb(0xFF0000));
}

TEST_F(Pixels, SortFromFarToNearAcrossZero) {
  const std::vector<float> depths = {-0.001f, 250, -2, 0, 1e-6f, -250, 2, -2.001f, 2.001f};
  for (const float z : depths) AddQuad({z / 10 + 30, 0, 10, 10}, kRed, z);
  Step();
  EXPECT_EQ(loop.Picture().Vertices().size(), 4 * depths.size());
  std::vector<float> lefts;
  for (size_t i = 0; i < depths.size(); ++i) lefts.push_back(loop.Picture().Vertices()[4 * i].x);
  EXPECT_TRUE(std::ranges::is_sorted(lefts, std::greater()));
}

TEST_F(Pixels, LeaveOutWhatTheCameraCannotSee) {
  const std::vector<std::function<void(MeshRenderer&)>> waysToHide = {
      [](auto& quad) { quad.SetEnabled(false); },
      [](auto& quad) { quad.Owner().SetActive(false); },
      [](auto& quad) { quad.Owner().Destroy(); },
      [](auto& quad) { quad.DestroyComponentImmediate(); },
      [](auto& quad) { quad.Owner().SetLayer(63); },
      [](auto& quad) { quad.Owner().SetLocalPosition({0, 0, -301}); },
      [](auto& quad) { quad.Owner().SetLocalPosition({0, 0, 301}); },
      [](auto& quad) { quad.Owner().SetLocalPosition(Vec3(NAN)); },
      [](auto& quad) { quad.Owner().SetLocalScale(Vec3(0)); },
      [](auto& quad) { quad.SetSharedMaterial(nullptr); },
  };
  camera->cullingMask = ~LayerBit(63);
  for (const auto& hide : waysToHide) {
    SCOPED_TRACE(&hide - waysToHide.data());
    const auto quad = AddQuad(kEverywhere, kRed);
    EXPECT_THAT(Middle(), IsRgb(0xFF0000));
    hide(*quad);
    EXPECT_THAT(Middle(), IsRgb(0));
  }
}

TEST_F(Pixels, CamerasStackByDepthInsideTheirViewports) {
  camera->backgroundColor = kBlue;
  camera->cullingMask = 0;
  const auto upper = AddPixelCamera();
  upper->depth = 0.05f;
  upper->rect = {0, 0.5f, 1, 1};  // overhangs, so it is squeezed into the upper half
  upper->clearFlags = CameraClearFlags::Depth;
  AddQuad({0, -500, 100, 1000}, kRed);

  const Image image = Screenshot();
  EXPECT_THAT(RgbAt(image, 50, 50), IsRgb(0xFF0000));
  EXPECT_THAT(RgbAt(image, 50, 49), IsRgb(0x0000FF));
  EXPECT_THAT(RgbAt(image, 25, 75), IsRgb(0xFF0000));
  EXPECT_THAT(RgbAt(image, 24, 75), IsRgb(0x0000FF));
  upper->depth = -0.05f;
  EXPECT_THAT(Middle(), IsRgb(0x0000FF));
}

TEST_F(Pixels, ClipsCutTheirSubtreeAndNest) {
  const auto addClip = [](Rect area, const Ref<SceneObject>& parent) {
    const Ref<ClipRect> clip = SceneObject::Create("Clip", parent)->AddComponent<ClipRect>();
    clip->center = area.Center();
    clip->size = area.Size();
    return Ref(clip->Owner());
  };
  const auto outer = addClip({20, 20, 60, 60}, nullptr), inner = addClip({50, 0, 50, 100}, outer);
  AddQuad(kEverywhere, kRed, 0, outer);
  AddQuad(kEverywhere, kGreen, -1, inner);
  AddQuad({0, 0, 10, 10}, kBlue);

  const Image image = Screenshot();
  for (const auto [x, y, rgb] : std::vector<std::array<int, 3>>{{19, 50, 0},
                                                                {20, 50, 0xFF0000},
                                                                {49, 50, 0xFF0000},
                                                                {50, 50, 0x00FF00},
                                                                {79, 79, 0x00FF00},
                                                                {80, 50, 0},
                                                                {60, 80, 0},
                                                                {60, 19, 0},
                                                                {5, 5, 0x0000FF}}) {
    EXPECT_THAT(RgbAt(image, x, y), IsRgb(rgb)) << x << ", " << y;
  }
}

TEST_F(Pixels, ShadersBlendOverWhatIsBehind) {
  struct Case {
    Shader shader;
    Color texture, tint;
    uint32_t expected;
  };
  const Color grey{0.5f, 0.5f, 0.5f, 1};
  camera->backgroundColor = kBlue;
  for (const auto& [shader, texture, tint, expected] : std::vector<Case>{
           {Shader::TransparentColored, kRed.WithAlpha(0.5f), grey, 0x400080},
           {Shader::TransparentColored, kRed, Color::White().WithAlpha(0.25f), 0x4000BF},
           {Shader::Font, kRed.WithAlpha(0.5f), kGreen, 0x008080},
           {Shader::Overbright, Color::FromRgb(0x804020), grey, 0x804020},
           {Shader::Overbright, Color::FromRgb(0xA04020), Color::White(), 0xFF8040},
           {Shader::Opaque, kRed, Color::Clear(), 0xFF0000},
           {Shader::Additive, kRed, grey, 0x8000FF},
           {Shader::MaskOverlay, grey, Color::White(), 0x000080},
       }) {
    const auto quad = AddQuad(kEverywhere, tint);
    quad->SetSharedMaterial(std::make_shared<Material>(shader, Plain(texture)));
    EXPECT_THAT(Middle(), IsRgb(expected)) << ShaderName(shader);
    quad->Owner().Destroy();
  }
}

TEST_F(Pixels, TexturesStandUprightWithoutDarkFringes) {
  Image picture({1, 2});  // the lower pixel is transparent black
  picture.At(0, 0) = {255, 0, 0, 255};
  camera->backgroundColor = Color::White();
  AddQuad(kEverywhere, Color::White())->OwnMaterial().mainTexture = Texture::FromEncoded(picture.EncodePng());

  const Image image = Screenshot();
  EXPECT_THAT(RgbAt(image, 50, 95), IsRgb(0xFF0000));
  EXPECT_THAT(RgbAt(image, 50, 50), IsRgb(0xFF7D7D));
  EXPECT_THAT(RgbAt(image, 50, 5), IsRgb(0xFFFFFF));
}

// Red and blue pixels in turn, as a picture file holds them.
std::string Checkerboard(int side) {
  Image picture({side, side});
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) picture.At(x, y) = (x + y) % 2 ? Color32{0, 0, 255, 255} : Color32{255, 0, 0, 255};
  }
  return picture.EncodePng();
}

// Its mipmaps are made beside the picture, on a worker when the window decodes ahead: drawn at a quarter of its size,
// the picture is an even purple, where one without mipmaps would show one of its colours.
TEST_F(Pixels, APictureDrawnSmallShowsTheMeanOfItsPixels) {
  for (const bool ahead : {false, true}) {
    Texture::SetDecodesAhead(ahead ? GlDevice::ReadyForCard : nullptr);
    const auto quad = AddQuad({42, 42, 16, 16}, Color::White());
    quad->OwnMaterial().mainTexture = Texture::FromEncoded(Checkerboard(64));
    const uint32_t middle = Middle();
    for (const int shift : {16, 8, 0}) EXPECT_NEAR(middle >> shift & 0xFF, shift == 8 ? 0 : 128, 2) << ahead;
    quad->Owner().Destroy();
  }
}

// White whose alpha runs down the rows and across the columns, as a font's glyphs are. An odd width, so that its rows
// do not fall on the card's usual four bytes.
Image WhiteAlphas(PixelSize size, int seed) {
  Image picture(size);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x)
      picture.At(x, y) = {255, 255, 255, static_cast<uint8_t>((x * 37 + y * 11 + seed) % 256)};
  }
  return picture;
}

// One byte a pixel on the card and in memory, drawn as the same premultiplied white: what the picture in full colour
// shows, in the shaders that draw text, whole and small through its mipmaps, after a few rows change and after it
// grows. What a texture offers, it does as one in full colour would.
TEST_F(Pixels, AnAlphaTextureDrawsWhatItsPictureInFullColourWould) {
  const PixelSize size{31, 24};
  const auto alphas = std::make_shared<AlphaTexture>(size);
  const auto colours = std::make_shared<Texture>(WhiteAlphas(size, 0));
  alphas->Paste(WhiteAlphas(size, 0), 0, 0);
  EXPECT_EQ(alphas->ToImage(), colours->ToImage());
  EXPECT_FALSE(alphas->IsOpaque());
  alphas->mipmaps = colours->mipmaps = true;
  camera->backgroundColor = kBlue;
  const auto pictureOf = [&](const std::shared_ptr<Texture>& texture, Shader shader, Rect place) {
    const auto quad = AddQuad(place, kRed.WithAlpha(0.75f));
    quad->SetSharedMaterial(std::make_shared<Material>(shader, texture));
    const Image picture = Screenshot();
    quad->Owner().Destroy();
    return picture;
  };
  const auto drawTheSame = [&](const std::string& when) {
    for (const Shader shader : {Shader::Font, Shader::TransparentColored}) {
      for (const Rect place : {kEverywhere, Rect{40, 40, 9, 7}}) {
        EXPECT_EQ(pictureOf(alphas, shader, place), pictureOf(colours, shader, place))
            << when << ", " << ShaderName(shader) << " at " << place.width;
      }
    }
  };
  drawTheSame("new");

  for (Texture* texture : {static_cast<Texture*>(alphas.get()), colours.get()}) {
    texture->Paste(WhiteAlphas({12, 5}, 99), 3, 17);
  }
  EXPECT_EQ(alphas->ToImage(), colours->ToImage());
  EXPECT_EQ(alphas->TakeImage({17, 22}), colours->TakeImage({17, 22}));
  drawTheSame("changed");

  alphas->Resize({62, 24});
  Image larger({62, 24});
  larger.Paste(colours->ToImage(), 0, 0);
  for (Color32& pixel : std::span(larger.Data(), larger.Width() * larger.Height())) pixel.r = pixel.g = pixel.b = 255;
  colours->SetImage(larger);
  EXPECT_EQ(alphas->ToImage(), colours->ToImage());
  drawTheSame("grown");

  const std::string picture = WhiteAlphas({20, 9}, 5).EncodePng();
  for (Texture* texture : {static_cast<Texture*>(alphas.get()), colours.get()}) {
    ASSERT_TRUE(texture->LoadImage(picture));
  }
  EXPECT_EQ(alphas->Size(), (PixelSize{20, 9}));
  EXPECT_EQ(alphas->ToImage(), colours->ToImage());
  drawTheSame("loaded");

  alphas->Clear();
  EXPECT_EQ(alphas->ToImage(), Image({20, 9}, {255, 255, 255, 0}));
  EXPECT_THROW(alphas->Paste(WhiteAlphas({4, 4}, 0), 18, 0), IndexError);
}

// A picture loaded long before it shows waits packed until it is asked for, with what it waits for, or drawn, and one
// kept packed until it is drawn, whoever asks; once the card has it, no unpacked copy stays behind, and asking again
// unpacks nothing.
TEST_F(Pixels, APictureWhoseUnpackingWaitsIsUnpackedWhenAskedForOrDrawn) {
  Texture::SetDecodesAhead(GlDevice::ReadyForCard);
  std::shared_ptr<Texture> asked, drawnFirst, kept, afterTheFirstScreen;
  {
    const Texture::DeferUnpacking deferred;
    asked = Texture::FromEncoded(Checkerboard(64));
    drawnFirst = Texture::FromEncoded(Checkerboard(64));
    const Texture::KeepPacked packed;
    kept = Texture::FromEncoded(Checkerboard(64));
  }
  {
    const Texture::DeferUnpacking deferred(Texture::Until::TheFirstScreen);
    afterTheFirstScreen = Texture::FromEncoded(Checkerboard(64));
  }
  const auto atOnce = Texture::FromEncoded(Checkerboard(64));
  EXPECT_TRUE(atOnce->IsUnpackingAhead());
  EXPECT_FALSE(asked->IsUnpackingAhead());
  EXPECT_FALSE(drawnFirst->IsUnpackingAhead());
  EXPECT_FALSE(afterTheFirstScreen->IsUnpackingAhead());

  const auto draw = [&](const std::shared_ptr<Texture>& texture) {
    const auto quad = AddQuad({42, 42, 16, 16}, Color::White());
    quad->OwnMaterial().mainTexture = texture;
    const uint32_t middle = Middle();
    for (const int shift : {16, 8, 0}) EXPECT_NEAR(middle >> shift & 0xFF, shift == 8 ? 0 : 128, 2);
    quad->Owner().Destroy();
    EXPECT_FALSE(texture->IsUnpackingAhead());
  };
  draw(drawnFirst);
  Texture::UnpackDeferred();
  EXPECT_TRUE(asked->IsUnpackingAhead());
  EXPECT_FALSE(drawnFirst->IsUnpackingAhead());
  EXPECT_FALSE(kept->IsUnpackingAhead());
  EXPECT_FALSE(afterTheFirstScreen->IsUnpackingAhead()) << "it waits for something else";
  Texture::UnpackDeferred(Texture::Until::TheFirstScreen);
  EXPECT_TRUE(afterTheFirstScreen->IsUnpackingAhead());
  for (const auto& texture : {asked, atOnce, drawnFirst, kept, afterTheFirstScreen}) {
    draw(texture);
    texture->UnpackAhead();
    EXPECT_FALSE(texture->IsUnpackingAhead());
  }
}

// A frame that draws a picture which a worker still unpacks says so, so that a window goes on showing the last picture
// instead of waiting, as it does when a popup brings an atlas page; one with a stand-in to draw meanwhile does not
// wait.
std::atomic<bool> unpackingMayEnd = false;
Texture::Levels UnpackWhenAllowed(Image image) {
  while (!unpackingMayEnd) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return GlDevice::ReadyForCard(std::move(image));
}

TEST_F(Pixels, AFrameSaysWhenItsPictureWaitsForAWorker) {
  unpackingMayEnd = false;
  Texture::SetDecodesAhead(UnpackWhenAllowed);
  const auto coming = Texture::FromEncoded(Checkerboard(64)), standing = Texture::FromEncoded(Checkerboard(64));
  standing->standIn = Plain(kRed);
  const auto quad = AddQuad({0, 0, 50, 50}, Color::White());
  quad->OwnMaterial().mainTexture = standing;
  Step();
  EXPECT_FALSE(loop.Picture().WaitsForAWorker());
  quad->OwnMaterial().mainTexture = coming;
  Step();
  EXPECT_TRUE(loop.Picture().WaitsForAWorker());
  unpackingMayEnd = true;
  while (!coming->LevelsAreReady() || !standing->LevelsAreReady())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Step();
  EXPECT_FALSE(loop.Picture().WaitsForAWorker());
}

// The card keeps a compressed picture in storage of a fixed size, which a new picture of another size replaces.
TEST_F(Pixels, APictureGivenAnotherSizeIsDrawnAnew) {
  const auto texture = Texture::FromEncoded(Checkerboard(8));
  AddQuad(kEverywhere, Color::White())->OwnMaterial().mainTexture = texture;
  Screenshot();
  texture->SetImage(Image({3, 5}, ToColor32(kGreen)));
  EXPECT_THAT(Middle(), IsRgb(0x00FF00));
}

// A big picture with a stand-in reaches the card in bands, within the frame's budget, and the stand-in is drawn until
// the last band is there; a still picture waits for all of it. One without a stand-in goes whole in its first frame.
TEST_F(Pixels, APictureWithAStandInComesInBandsAndShowsItsStandInUntilWhole) {
  // 256 rows and their mipmaps, 344,064 bytes in all: five frames of 64 KiB and a sixth with the rest.
  constexpr size_t kBudget = 64 * 1024, kWhole = 4 * (256 * 256 + 128 * 128 + 64 * 64);
  const auto Big = [](Color color) { return Texture::FromEncoded(Image({256, 256}, ToColor32(color)).EncodePng()); };
  const auto banded = Big(kGreen), alone = Big(kBlue);
  banded->standIn = Plain(kRed);
  const Ref<MeshRenderer> left = AddQuad({0, 0, 50, 100}, Color::White());
  left->OwnMaterial().mainTexture = banded;
  AddQuad({50, 0, 50, 100}, Color::White())->OwnMaterial().mainTexture = alone;
  Step();
  const GlWindow context = GlWindow::Offscreen();
  GlDevice device(GlDevice::BestStrategy(), kBudget);
  std::vector<uint32_t> shown;
  size_t sent = 0;
  while (!device.HasWhole(*banded) && shown.size() < 10) {
    const Image frame = device.Capture(loop.Picture(), GlDevice::Uploads::InBands);
    shown.push_back(RgbAt(frame, 25, 50));
    EXPECT_THAT(RgbAt(frame, 75, 50), IsRgb(0x0000FF));
    EXPECT_LE(device.BandBytesOfLastFrame(), kBudget);
    sent += device.BandBytesOfLastFrame();
  }
  EXPECT_THAT(shown, testing::ElementsAre(0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0x00FF00));
  EXPECT_EQ(sent, kWhole);
  EXPECT_TRUE(device.HasWhole(*alone));
  device.Capture(loop.Picture(), GlDevice::Uploads::InBands);
  EXPECT_EQ(device.BandBytesOfLastFrame(), 0u) << "a whole picture is not sent again";

  const auto later = Big(kBlue);
  later->standIn = Plain(kRed);
  left->OwnMaterial().mainTexture = later;
  Step();
  EXPECT_THAT(RgbAt(device.Capture(loop.Picture()), 25, 50), IsRgb(0x0000FF));
  EXPECT_TRUE(device.HasWhole(*later));
}

// A map tile that scrolls away leaves its storage on the card for the next tile of its size, which shows its own
// stand-in until its own last band is there, never the picture that went; one of another size makes its own. A storage
// that no tile takes soon lets go.
TEST_F(Pixels, ATileThatGoesLeavesItsStorageToTheNextTileOfItsSize) {
  constexpr size_t kBudget = 64 * 1024, kWhole = 4 * (256 * 256 + 128 * 128 + 64 * 64);
  constexpr size_t kOtherWhole = 4 * (128 * 128 + 64 * 64 + 32 * 32), kStandIn = 4;
  const auto Tile = [](int side, Color color, Color standIn) {
    auto tile = Texture::FromEncoded(Image({side, side}, ToColor32(color)).EncodePng());
    tile->standIn = Plain(standIn);
    tile->mipmaps = true;
    return tile;
  };
  std::shared_ptr<Texture> tile = Tile(256, kGreen, kRed);
  const Ref<MeshRenderer> quad = AddQuad(kEverywhere, Color::White());
  quad->OwnMaterial().mainTexture = tile;
  Step();
  const GlWindow context = GlWindow::Offscreen();
  GlDevice device(GlDevice::BestStrategy(), kBudget);
  const auto frame = [&] { return RgbAt(device.Capture(loop.Picture(), GlDevice::Uploads::InBands), 50, 50); };
  // The colours that the frames show until the tile is whole, the one that shows it whole last.
  const auto comingIn = [&](const Texture& coming) {
    std::vector<uint32_t> shown;
    while (!device.HasWhole(coming) && shown.size() < 10) shown.push_back(frame());
    return shown;
  };
  EXPECT_EQ(comingIn(*tile).back(), 0x00FF00u);

  const struct {
    int side;
    Color color, standIn;
    uint32_t rgb, standInRgb;
    size_t whole;
  } next[] = {
      {256, kBlue, kRed, 0x0000FF, 0xFF0000, kWhole},
      {256, kRed, kGreen, 0xFF0000, 0x00FF00, kWhole},
      {128, kGreen, kBlue, 0x00FF00, 0x0000FF, kOtherWhole},
  };
  for (const auto& n : next) {
    const std::shared_ptr<Texture> coming = Tile(n.side, n.color, n.standIn);
    quad->OwnMaterial().mainTexture = coming;
    tile.reset();
    Step();
    const std::vector<uint32_t> shown = comingIn(*coming);
    ASSERT_GE(shown.size(), 2u) << n.side;
    EXPECT_THAT(std::vector(shown.begin(), shown.end() - 1), testing::Each(n.standInRgb)) << n.side;
    EXPECT_EQ(shown.back(), n.rgb) << n.side;
    tile = coming;
    // The stand-ins of the tiles that went have gone with them.
    const size_t kept = n.side == 256 ? 0 : kWhole;
    EXPECT_EQ(device.TextureBytes(), n.whole + kStandIn + kept) << n.side;
  }

  // The storage of the last tile of the first size stays a while for the next, and then goes.
  Time::Skip(GlDevice::kSecondsSpareKept - 0.1);
  frame();
  EXPECT_EQ(device.TextureBytes(), kOtherWhole + kStandIn + kWhole);
  Time::Skip(0.1);
  frame();
  EXPECT_EQ(device.TextureBytes(), kOtherWhole + kStandIn);
}

// A big picture that rests when undrawn leaves the card once the window's pictures have left it out for a while, but
// for a copy half its size; drawn again, it shows that copy while the whole comes back from a worker and in bands. A
// still picture waits for the whole, and a picture that is not marked so stays. The while is time, however few pictures
// the window showed in it: one that the window kept on the screen all along, as it keeps one that did not change, drew
// it until the next.
TEST_F(Pixels, APictureUndrawnForLongRestsAtHalfItsSizeAndComesBackWhole) {
  Texture::SetDecodesAhead(GlDevice::ReadyForCard);
  constexpr size_t kBudget = 64 * 1024, kHalf = 4 * (128 * 128 + 64 * 64), kWhole = 4 * 256 * 256 + kHalf;
  // Two colours, so that a copy turned over would show.
  Image picture({256, 256}, ToColor32(kGreen));
  picture.Paste(Image({256, 128}, ToColor32(kRed)), 0, 0);
  const auto resting = Texture::FromEncoded(picture.EncodePng());
  // Made in memory, it cannot be unpacked again, and stays on the card.
  const auto staying = std::make_shared<Texture>(Image({256, 256}, ToColor32(kBlue)));
  staying->mipmaps = true;
  resting->restsWhenUndrawn = true;
  const Ref<MeshRenderer> left = AddQuad({0, 0, 50, 100}, Color::White());
  left->OwnMaterial().mainTexture = resting;
  const Ref<MeshRenderer> right = AddQuad({50, 0, 50, 100}, Color::White());
  right->OwnMaterial().mainTexture = staying;
  Step();
  const GlWindow context = GlWindow::Offscreen();
  GlDevice device(GlDevice::BestStrategy(), kBudget);
  const auto frames = [&](uint64_t count) {
    Image last;
    for (uint64_t i = 0; i < count; ++i) last = device.Capture(loop.Picture(), GlDevice::Uploads::InBands);
    return last;
  };
  const auto showsThePicture = [](const Image& frame) {
    EXPECT_THAT(RgbAt(frame, 25, 25), IsRgb(0x00FF00));
    EXPECT_THAT(RgbAt(frame, 25, 75), IsRgb(0xFF0000));
    EXPECT_THAT(RgbAt(frame, 75, 50), IsRgb(0x0000FF));
  };
  showsThePicture(frames(1));
  ASSERT_TRUE(device.HasWhole(*resting));
  EXPECT_EQ(device.TextureBytes(), 2 * kWhole);

  // A picture without them, shown for that long, and one more.
  const auto hideFor = [&](double seconds) {
    left->Owner().SetActive(false);
    right->Owner().SetActive(false);
    Step();
    frames(1);
    Time::Skip(seconds);
    frames(1);
    left->Owner().SetActive(true);
    right->Owner().SetActive(true);
    Step();
  };
  hideFor(GlDevice::kSecondsBeforeResting - 0.1);
  EXPECT_TRUE(device.HasWhole(*resting)) << "it rested early";
  showsThePicture(frames(1));
  Time::Skip(2 * GlDevice::kSecondsBeforeResting);
  showsThePicture(frames(1));
  EXPECT_TRUE(device.HasWhole(*resting)) << "it rested while a kept picture showed it";
  hideFor(GlDevice::kSecondsBeforeResting);
  EXPECT_FALSE(device.HasWhole(*resting));
  EXPECT_TRUE(device.HasWhole(*staying));
  EXPECT_EQ(device.TextureBytes(), kWhole + kHalf);
  EXPECT_FALSE(resting->IsUnpackingAhead());

  // A window need not hold its picture back while the whole comes back: the card draws the copy that it kept.
  EXPECT_TRUE(resting->HasSmallerOnCard());
  unpackingMayEnd = false;
  Texture::SetDecodesAhead(UnpackWhenAllowed);
  resting->UnpackAhead();
  Step();
  EXPECT_FALSE(loop.Picture().WaitsForAWorker());
  showsThePicture(frames(1));
  unpackingMayEnd = true;
  Texture::SetDecodesAhead(GlDevice::ReadyForCard);

  int frameCount = 0;
  for (; !device.HasWhole(*resting) && frameCount < 50; ++frameCount) showsThePicture(frames(1));
  EXPECT_TRUE(device.HasWhole(*resting));
  EXPECT_EQ(device.TextureBytes(), 2 * kWhole);

  hideFor(GlDevice::kSecondsBeforeResting);
  EXPECT_FALSE(device.HasWhole(*resting));
  showsThePicture(device.Capture(loop.Picture()));
  EXPECT_TRUE(device.HasWhole(*resting));
}

// A picture that rests when undrawn, unpacked ahead for a screen that did not come (the board's art for a level start
// view, while the player stays on the map), lets go of what it unpacked after the same while: the card keeps only the
// copy half its size, as though the picture had rested there, which a frame draws at once when it is shown and in
// its place while the whole comes back. Unpacked again for nothing, it lets go again and keeps that copy.
TEST_F(Pixels, APictureUnpackedAheadForNothingRestsOnTheCard) {
  Texture::SetDecodesAhead(GlDevice::ReadyForCard);
  constexpr size_t kHalf = 4 * (128 * 128 + 64 * 64);
  Image picture({256, 256}, ToColor32(kGreen));
  picture.Paste(Image({256, 128}, ToColor32(kRed)), 0, 0);
  std::shared_ptr<Texture> waiting;
  {
    const Texture::DeferUnpacking packed;
    waiting = Texture::FromEncoded(picture.EncodePng());
  }
  waiting->restsWhenUndrawn = true;
  Texture::UnpackDeferred();
  // One still being unpacked is left to its worker.
  while (!waiting->LevelsAreReady()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const Ref<MeshRenderer> quad = AddQuad(kEverywhere, Color::White());
  quad->OwnMaterial().mainTexture = Plain(kBlue);
  Step();
  const GlWindow context = GlWindow::Offscreen();
  GlDevice device(GlDevice::BestStrategy(), 64 * 1024);
  const auto frame = [&] { return device.Capture(loop.Picture(), GlDevice::Uploads::InBands); };
  frame();
  const size_t others = device.TextureBytes();
  // Frames that leave it out, that long apart.
  const auto untouchedFor = [&](double seconds) {
    frame();
    Time::Skip(seconds);
    frame();
  };
  untouchedFor(GlDevice::kSecondsBeforeResting - 0.1);
  EXPECT_TRUE(waiting->IsUnpackingAhead()) << "it rested early";
  untouchedFor(0.1);
  EXPECT_FALSE(waiting->IsUnpackingAhead());
  EXPECT_TRUE(waiting->HasSmallerOnCard());
  EXPECT_EQ(device.TextureBytes(), others + kHalf);

  quad->OwnMaterial().mainTexture = waiting;
  waiting->UnpackAhead();
  Step();
  EXPECT_FALSE(loop.Picture().WaitsForAWorker());
  const auto showsThePicture = [](const Image& shown) {
    EXPECT_THAT(RgbAt(shown, 50, 25), IsRgb(0x00FF00));
    EXPECT_THAT(RgbAt(shown, 50, 75), IsRgb(0xFF0000));
  };
  showsThePicture(frame());
  for (int frames = 0; !device.HasWhole(*waiting) && frames < 50; ++frames) showsThePicture(frame());
  EXPECT_TRUE(device.HasWhole(*waiting));

  quad->OwnMaterial().mainTexture = Plain(kBlue);
  Step();
  untouchedFor(GlDevice::kSecondsBeforeResting);
  ASSERT_FALSE(device.HasWhole(*waiting));
  const size_t rested = device.TextureBytes();
  waiting->UnpackAhead();
  while (!waiting->LevelsAreReady()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  untouchedFor(GlDevice::kSecondsBeforeResting);
  EXPECT_FALSE(waiting->IsUnpackingAhead());
  EXPECT_TRUE(waiting->HasSmallerOnCard());
  EXPECT_EQ(device.TextureBytes(), rested);
  quad->OwnMaterial().mainTexture = waiting;
  Step();
  showsThePicture(device.Capture(loop.Picture()));
  EXPECT_TRUE(device.HasWhole(*waiting));
}

TEST_F(Pixels, OneDrawCallTakesEightTextures) {
  const auto shade = [](int i) { return static_cast<uint32_t>(i * 12 << 16); };
  for (int i = 0; i < 20; ++i) {
    AddQuad({i * 5.f, 0, 5, 100}, Color::White())->OwnMaterial().mainTexture = Plain(Color::FromRgb(shade(i)));
  }
  const Image image = Screenshot();
  for (int i = 0; i < 20; ++i) EXPECT_THAT(RgbAt(image, i * 5 + 2, 50), IsRgb(shade(i)));
  EXPECT_EQ(loop.Picture().DrawCalls(), 3);
}

// The simple programs leave out what a piece does not need: blending where it covers, and the texture where it has
// only the plain white one. Each shader is drawn with and without a texture, in translucent and in opaque colours.
TEST_F(Pixels, BothStrategiesOfTheDeviceDrawTheSame) {
  camera->backgroundColor = kBlue;
  constexpr int kShaders = static_cast<int>(Shader::MaskBlobUncolored) + 1;
  for (int i = 0; i < 4 * kShaders; ++i) {
    const auto shader = static_cast<Shader>(i % kShaders);
    const bool textured = i / kShaders % 2 == 0, opaque = i / kShaders / 2 == 1;
    AddQuad({i * 2.5f, 0, 2.5f, 100}, {0.4f, 0.6f, 0.8f, opaque ? 1 : 0.7f})
        ->SetSharedMaterial(
            std::make_shared<Material>(shader, textured ? Plain({i / 40.f, 0.5f, 0.2f, opaque ? 1 : 0.8f}) : nullptr));
  }
  Step();
  const GlWindow context = GlWindow::Offscreen();
  const Image onCard = GlDevice(GlDevice::Strategy::FewCalls).Capture(loop.Picture());
  const Image inSoftware = GlDevice(GlDevice::Strategy::SimplePrograms).Capture(loop.Picture());
  for (int i = 0; i < 4 * kShaders; ++i) {
    const int x = static_cast<int>(i * 2.5f + 1.25f);
    EXPECT_THAT(RgbAt(inSoftware, x, 50), IsRgb(RgbAt(onCard, x, 50)))
        << ShaderName(static_cast<Shader>(i % kShaders)) << " " << i;
  }
}

// The driver's compiler goes once the programs of the first frames are built, and comes back for a shader met later.
TEST_F(Pixels, TheDeviceLetsItsShaderCompilerGoWhileNoProgramIsBuiltAndBuildsTheNextAsBefore) {
  AddQuad({0, 0, 50, 100}, Color::White())->OwnMaterial().mainTexture = Plain(kGreen);
  Step();
  const GlWindow context = GlWindow::Offscreen();
  GlDevice device(GlDevice::Strategy::SimplePrograms);
  // Frames of a window, each shown: the first builds the programs.
  const auto show = [&] {
    const Image shown = device.Capture(loop.Picture(), GlDevice::Uploads::InBands);
    device.AfterShow();
    return shown;
  };
  EXPECT_THAT(RgbAt(show(), 25, 50), IsRgb(0x00FF00));
  for (uint64_t frame = 1; frame < GlDevice::kFramesBeforeCompilerGoes; ++frame) show();
  EXPECT_TRUE(device.HoldsCompiler());
  // A still picture is no frame of the window.
  device.Capture(loop.Picture());
  device.AfterShow();
  EXPECT_TRUE(device.HoldsCompiler());
  show();
  EXPECT_FALSE(device.HoldsCompiler());

  AddQuad({50, 0, 50, 100}, {0.5f, 0.5f, 0.5f, 1})
      ->SetSharedMaterial(std::make_shared<Material>(Shader::Overbright, Plain(kRed)));
  Step();
  const Image after = device.Capture(loop.Picture());
  EXPECT_TRUE(device.HoldsCompiler());
  const Image fresh = GlDevice(GlDevice::Strategy::SimplePrograms).Capture(loop.Picture());
  for (const int x : {25, 75}) EXPECT_THAT(RgbAt(after, x, 50), IsRgb(RgbAt(fresh, x, 50))) << x;
  EXPECT_THAT(RgbAt(after, 75, 50), IsRgb(0xFF0000));
}

TEST_F(Pixels, ClippedAndUnclippedNeighboursShareADrawCallWhileNothingIsCut) {
  const Ref<ClipRect> clip = SceneObject::Create("Clip")->AddComponent<ClipRect>();
  for (int i = 0; i < 20; ++i) AddQuad({10, 10, 10, 10}, kRed, i, i % 2 ? &clip->Owner() : nullptr);
  Step();
  EXPECT_EQ(loop.Picture().DrawCalls(), 1);
}

TEST_F(Pixels, ARenderTextureKeepsWhatAPostRenderHookDrew) {
  const auto buffer = std::make_shared<RenderTexture>(PixelSize{32, 32});
  const Ref<Camera> painter = SceneObject::Create("Painter")->AddComponent<Camera>();
  painter->targetTexture = buffer;
  painter->cullingMask = 0;
  painter->orthographicSize = 1;
  painter->backgroundColor = kGreen;
  Mesh blob;
  blob.AddQuad({-0.5f, -0.5f, 1, 1}, {0, 0, 1, 1}, kRed);
  const Subscription hook = painter->OnPostRender.Subscribe([&](CameraCanvas& canvas) {
    canvas.DrawMesh(blob, Material(), {0.5f, 0.5f, 1});
    painter->Owner().SetActive(false);
  });
  AddQuad(kEverywhere, Color::White())->OwnMaterial().mainTexture = buffer;

  Step(3);
  const Image image = Screenshot();
  EXPECT_THAT(RgbAt(image, 75, 75), IsRgb(0xFF0000));
  EXPECT_THAT(RgbAt(image, 75, 25), IsRgb(0x00FF00));
  EXPECT_THAT(RgbAt(image, 25, 75), IsRgb(0x00FF00));
}

TEST_F(Pixels, CameraConversionsAgreeWithEachOther) {
  camera->rect = {0.2f, 0.1f, 0.5f, 2};
  camera->Owner().SetLocalEulerAngles({0, 0, 30});
  const Vec3 world(12, -7, 40);
  EXPECT_LT(distance(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(world)), world), 1e-3);
  EXPECT_LT(distance(camera->WorldToViewportPoint(camera->Owner().Position()), Vec3(0.5f, 0.5f, 0)), 1e-5);
}

TEST(Screen, ALockedOrientationTakesTheMiddleOfAWindowOfTheOtherShape) {
  Screen::SetWindowSize({2000, 1136});
  EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft);
  Screen::autorotateToLandscapeLeft = Screen::autorotateToLandscapeRight = false;
  EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
  EXPECT_EQ(Screen::Pixels(), (PixelSize{640, 1136}));
  EXPECT_EQ(Screen::Origin(), Vec2(680, 0));
}

// A shipped picture keeps no bytes in memory: each unpacking, ahead on a worker or when drawn, reads its file anew.
TEST_F(Pixels, APictureOfTheGamesFolderIsReadFromItsFileWhenUnpacked) {
  const TemporaryFolder folder;
  const auto write = [&](Color color) { WriteFile(folder / "Tile.png", Image({4, 4}, ToColor32(color)).EncodePng()); };
  write(kRed);
  const auto library = std::make_shared<FolderLibrary>(folder.path);
  const std::shared_ptr<Texture> texture = library->Load<Texture>("Tile");
  ASSERT_TRUE(texture);
  EXPECT_TRUE(texture->IsEncoded());
  EXPECT_EQ(texture->Size(), (PixelSize{4, 4}));

  write(kBlue);
  EXPECT_EQ(texture->ToImage(), Image({4, 4}, ToColor32(kBlue)));
  write(kGreen);
  Texture::SetDecodesAhead(GlDevice::ReadyForCard);
  texture->UnpackAhead();
  AddQuad(kEverywhere, Color::White())->OwnMaterial().mainTexture = texture;
  EXPECT_THAT(Middle(), IsRgb(0x00FF00));

  std::filesystem::remove(folder / "Tile.png");
  EXPECT_THROW(texture->ToImage(), IoError);
  EXPECT_FALSE(Texture::FromFile(folder / "Tile.png"));
  WriteFile(folder / "Tile.png", "<html>");
  EXPECT_THROW(Texture::FromFile(folder / "Tile.png"), FormatError);
}

// A picture that came as a file's bytes, as a friend's portrait does, keeps only those bytes once the card has it
// whole, and still gives, draws and takes a change as before. One that changed before the card took it keeps its
// pixels.
TEST_F(Pixels, ALoadedPictureKeepsOnlyItsFileOnceTheCardHasIt) {
  const Image picture({4, 4}, ToColor32(kBlue));
  const auto loaded = std::make_shared<Texture>(), pasted = std::make_shared<Texture>();
  ASSERT_TRUE(loaded->LoadImage(picture.EncodePng()));
  ASSERT_TRUE(pasted->LoadImage(picture.EncodePng()));
  pasted->Paste(Image({4, 2}, ToColor32(kGreen)), 0, 0);
  EXPECT_FALSE(loaded->IsEncoded());
  const auto quad = AddQuad({0, 0, 50, 100}, Color::White()), other = AddQuad({50, 0, 50, 100}, Color::White());
  quad->OwnMaterial().mainTexture = loaded;
  other->OwnMaterial().mainTexture = pasted;
  Image shot = Screenshot();
  EXPECT_THAT(RgbAt(shot, 25, 50), IsRgb(0x0000FF));
  EXPECT_THAT(RgbAt(shot, 75, 90), IsRgb(0x00FF00));  // the picture's top row stands at the quad's top
  EXPECT_THAT(RgbAt(shot, 75, 10), IsRgb(0x0000FF));
  EXPECT_TRUE(loaded->IsEncoded());
  EXPECT_FALSE(pasted->IsEncoded());
  EXPECT_EQ(loaded->ToImage(), picture);

  loaded->Paste(Image({2, 4}, ToColor32(kRed)), 0, 0);
  EXPECT_FALSE(loaded->IsEncoded());
  shot = Screenshot();
  EXPECT_THAT(RgbAt(shot, 10, 50), IsRgb(0xFF0000));
  EXPECT_THAT(RgbAt(shot, 40, 50), IsRgb(0x0000FF));
}

TEST(Texture, KeepsItsPictureWhenGivenADamagedFile) {
  const Image picture({3, 2}, {1, 2, 3, 4});
  const std::string png = picture.EncodePng();
  Texture texture;
  EXPECT_TRUE(texture.LoadImage(png));
  for (const std::string& bytes : {std::string(), std::string("<html>"), png.substr(0, png.size() / 2)}) {
    EXPECT_FALSE(texture.LoadImage(bytes));
  }
  EXPECT_EQ(texture.ToImage(), picture);
}

TEST(TextureLoad, UnpacksAFileOnAWorkerAndGivesNothingForOneThatIsNoWholePicture) {
  const TemporaryFolder folder;
  const Image picture({3, 2}, {1, 2, 3, 4});
  const std::string png = picture.EncodePng();
  WriteFile(folder / "whole.png", png);
  WriteFile(folder / "cut.png", png.substr(0, png.size() / 2));
  WriteFile(folder / "page.png", "<html>");
  TextureLoad::SetWaitsForWorkers(true);
  const std::vector<std::pair<std::string, bool>> files{
      {"whole.png", true}, {"cut.png", false}, {"page.png", false}, {"missing.png", false}};
  for (const auto& [name, whole] : files) {
    SCOPED_TRACE(name);
    const auto load = TextureLoad::Start(folder / name);
    ASSERT_TRUE(load->IsDone());  // at the first look, on a stepped clock
    const std::shared_ptr<Texture> texture = load->Take();
    ASSERT_EQ(texture != nullptr, whole);
    if (texture) EXPECT_EQ(texture->ToImage(), picture);
    EXPECT_FALSE(load->Take());
  }
  TextureLoad::SetWaitsForWorkers(false);
}

}  // namespace
}  // namespace tobrin

namespace tobrin {
namespace {

// Ends every object but the camera's, for the next case of a table.
void RemoveAllBut(const Ref<Camera>& camera) {
  for (const auto& root : Scene::Current().Roots()) {
    if (root.get() != &camera->Owner()) root->Destroy();
  }
}

// What the card shades: each triangle's area inside its scissor, as often as it is drawn over.
TEST_F(Pixels, TheDrawListCountsThePixelsThatItsTrianglesCoverInsideTheirScissors) {
  struct Case {
    std::string what;
    std::function<void()> add;
    double pixels;
  };
  const std::vector<Case> cases{
      {"inside", [] { AddQuad({10, 10, 20, 30}, kRed); }, 600},
      {"twice over", [] { AddQuad({10, 10, 20, 30}, kRed), AddQuad({10, 10, 20, 30}, kGreen.WithAlpha(0.5f), -1); },
       1200},
      {"half off the screen", [] { AddQuad({-10, 90, 20, 20}, kRed); }, 100},
      {"cut by a clip",
       [] {
         const Ref<ClipRect> clip = SceneObject::Create("Clip")->AddComponent<ClipRect>();
         clip->center = {50, 50};
         clip->size = {20, 20};
         AddQuad(kEverywhere, kRed, 0, &clip->Owner());
       },
       400},
      {"turned across a corner",
       [] {
         // A square turned by 45 degrees around the corner of the screen: a quarter of it is inside.
         const auto quad = AddQuad({-10, -10, 20, 20}, kRed);
         quad->Owner().SetLocalRotation(FromEuler({0, 0, 45}));
       },
       100},
      {"off the screen", [] { AddQuad({200, 200, 10, 10}, kRed); }, 0},
      {"into a camera's own texture",
       [this] {
         // Its 16 by 16 pixels are shaded too, besides the screen's 20 by 20 that show them.
         const Ref<Camera> painter = AddPixelCamera();
         painter->targetTexture = std::make_shared<RenderTexture>(PixelSize{16, 16});
         painter->cullingMask = 1 << 5;
         camera->cullingMask = ~painter->cullingMask;
         AddQuad(kEverywhere, kRed)->Owner().SetLayer(5);
         AddQuad({10, 10, 20, 20}, Color::White())->OwnMaterial().mainTexture = painter->targetTexture;
       },
       400 + 256},
  };
  for (const auto& [what, add, pixels] : cases) {
    SCOPED_TRACE(what);
    add();
    Step();
    EXPECT_NEAR(loop.Picture().ShadedPixels(), pixels, 0.01);
    EXPECT_NEAR(loop.Picture().ScreensShaded(), pixels / 10000, 1e-6);
    RemoveAllBut(camera);
    Step();
  }
}

// A lean list leaves out what cannot be seen, and must show what the plain drawing of the same frame shows.
TEST_F(Pixels, WhatOpaquePiecesInFrontOrALaterClearHideWholeIsLeftOut) {
  struct Case {
    std::string what;
    std::function<void()> add;
    double pixels;  // of the lean list; the plain one draws every piece
  };
  const auto opaque = [](Rect area, float z, Shader shader = Shader::TransparentColored) {
    const auto quad = AddQuad(area, kGreen, z);
    quad->OwnMaterial().shader = shader;
    quad->OwnMaterial().mainTexture = Plain(kGreen);
    quad->OwnMaterial().renderQueue = Material::kTransparentQueue;  // with the others, whatever the shader
    return quad;
  };
  const std::vector<Case> cases{
      {"behind an opaque quad", [&] { AddQuad({20, 20, 10, 10}, kRed, 1), opaque({10, 10, 40, 40}, 0); }, 1600},
      {"behind two that meet off the pixel grid",
       [&] { AddQuad({20, 20, 10, 10}, kRed, 1), opaque({10, 10, 40, 15.3f}, 0), opaque({10, 25.3f, 40, 24.7f}, 0); },
       1600},
      {"behind a quad of the opaque shader, whatever its colour",
       [&] {
         AddQuad({20, 20, 10, 10}, kRed, 1);
         opaque({10, 10, 40, 40}, 0, Shader::Opaque)->mesh.SetColors(std::vector(4, Color::White().WithAlpha(0)));
       },
       1600},
      {"only partly behind, and cut to what is seen",
       [&] { AddQuad({20, 20, 10, 10}, kRed, 1), opaque({21, 10, 40, 40}, 0); }, 1610},
      {"off the pixel grid, only partly behind, and cut to what is seen",
       [&] { AddQuad({20.3f, 20.3f, 9.4f, 9.4f}, kRed, 1), opaque({21, 10, 40, 40}, 0); }, 1600 + 0.7 * 9.4},
      {"around an opaque one in its middle, in the parts that are seen",
       [&] { AddQuad({10, 10, 80, 80}, kRed, 1), opaque({25, 25, 50, 50}, 0); }, 6400},
      {"behind a picture's opaque middle, which the texture names",
       [&] {
         AddQuad({20, 20, 10, 10}, kRed, 1);
         Image picture({4, 4}, {0, 0, 0, 0});
         for (const int at : {5, 6, 9, 10}) picture.Data()[at] = {0, 255, 0, 255};
         const auto texture = std::make_shared<Texture>(std::move(picture));
         texture->filterMode = FilterMode::Point;
         texture->opaqueAreas = {{0.25f, 0.25f, 0.5f, 0.5f}};
         AddQuad({10, 10, 40, 40}, Color::White(), 0)->OwnMaterial().mainTexture = texture;
       },
       1600},
      {"behind a see-through one",
       [&] { AddQuad({20, 20, 10, 10}, kRed, 1), AddQuad({10, 10, 40, 40}, kBlue.WithAlpha(0.5f), 0); }, 1700},
      {"behind a picture with holes",
       [&] {
         AddQuad({20, 20, 10, 10}, kRed, 1);
         AddQuad({10, 10, 40, 40}, Color::White(), 0)->OwnMaterial().mainTexture =
             std::make_shared<Texture>(Image({2, 1}, {0, 255, 0, 0}));
       },
       1700},
      {"in front of an opaque one", [&] { AddQuad({20, 20, 10, 10}, kRed, -1), opaque({10, 10, 40, 40}, 0); }, 1700},
      {"behind one that a clip cuts",
       [&] {
         const Ref<ClipRect> clip = SceneObject::Create("Clip")->AddComponent<ClipRect>();
         clip->center = {30, 30};
         clip->size = {20, 8};
         AddQuad({20, 20, 10, 10}, kRed, 1);
         opaque({10, 10, 40, 40}, 0)->Owner().SetParent(&clip->Owner());
       },
       220},
      {"wholly transparent", [&] { AddQuad({20, 20, 10, 10}, kRed.WithAlpha(0), 0); }, 0},
      {"under a camera that clears the screen after it",
       [&] {
         AddQuad({20, 20, 10, 10}, kRed, 1);
         const auto later = AddPixelCamera();
         later->depth = 1;
         later->clearFlags = CameraClearFlags::SolidColor;
         later->cullingMask = 0;
         later->rect = {0, 0, 0.5f, 1};
       },
       0},
  };
  for (const auto& [what, add, pixels] : cases) {
    SCOPED_TRACE(what);
    add();
    const Image lean = Screenshot();
    EXPECT_NEAR(loop.Picture().ShadedPixels(), pixels, 0.01);
    ExpectTheSame(lean, loop.PlainScreenshot(), 3);
    RemoveAllBut(camera);
    Step();
  }
}

// A group of see-through layers that is drawn once into a picture and shown by it gives the screen of its parts, and
// is drawn anew only when one of them changes or moves.
TEST_F(Pixels, ACachedGroupIsDrawnOnceAndShowsWhatItsPartsWould) {
  camera->backgroundColor = kBlue;
  const auto behind = AddQuad({0, 0, 100, 40}, kRed, 5);
  const Ref<SceneObject> root = SceneObject::Create("Group");
  const Ref<CachedDrawing> group = root->AddComponent<CachedDrawing>();
  const auto lower = AddQuad({10.3f, 20.6f, 50, 50}, kGreen.WithAlpha(0.6f), 2, root);
  const auto upper = AddQuad({30.7f, 10.2f, 50, 30}, Color::FromRgb(0x808000, 0.45f), 1, root);
  const auto front = AddQuad({40, 40, 20, 20}, Color::White().WithAlpha(0.5f), 0);

  ExpectTheSameAsPlain();
  EXPECT_EQ(group->Redraws(), 1);
  // One quad over the group's pixels stands in for its two parts.
  EXPECT_EQ(loop.Picture().Vertices().size(), 4u * 3);
  Step(3);
  EXPECT_EQ(group->Redraws(), 1);

  const std::vector<std::pair<std::string, std::function<void()>>> changes{
      {"a part moves", [&] { lower->Owner().SetLocalPosition({2.5f, 0, 0}); }},
      {"the group moves", [&] { root->SetLocalPosition({-3, 1.25f, 0}); }},
      {"a part's colours change", [&] { upper->mesh.SetColors(std::vector(4, kRed.WithAlpha(0.3f))); }},
      {"a part's material changes", [&] { lower->OwnMaterial().mainTexture = Plain(kGreen); }},
      // A resting picture's smaller copy stood in on the card until now.
      {"the card's copy of a part's picture comes whole", [&] { lower->OwnMaterial().mainTexture->CameWhole(); }},
      {"a part goes", [&] { upper->Owner().SetActive(false); }},
  };
  for (int redraws = 2; const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    ExpectTheSameAsPlain();
    EXPECT_EQ(group->Redraws(), redraws++);
  }

  // Something in it that a picture cannot keep, such as added light, has the parts drawn themselves.
  upper->Owner().SetActive(true);
  upper->OwnMaterial().shader = Shader::Additive;
  ExpectTheSameAsPlain();
  EXPECT_EQ(loop.Picture().Vertices().size(), 4u * 4);
  EXPECT_TRUE(behind && front);
}

// A group that names its parts draws only those, each with all below it, into its picture: the rest of its subtree,
// such as the busy pieces on a board's still cells, is drawn as it is and may change without the picture being drawn
// anew.
TEST_F(Pixels, ACachedGroupThatNamesItsPartsDrawsTheRestOfItsSubtreeAsItIs) {
  camera->backgroundColor = kBlue;
  const Ref<SceneObject> root = SceneObject::Create("Board");
  const Ref<CachedDrawing> group = root->AddComponent<CachedDrawing>();
  group->partsNamed = {"Cell", "Frame"};
  AddQuad({0, 0, 60, 60}, kRed.WithAlpha(0.7f), 3, SceneObject::Create("Frame", root));
  const Ref<SceneObject> cell = SceneObject::Create("Cell", root);
  const auto face = AddQuad({20, 20, 50, 50}, kGreen.WithAlpha(0.6f), 2, cell);
  // Below a part, whatever its name.
  AddQuad({30, 10, 20, 70}, Color::White().WithAlpha(0.4f), 1.5f, SceneObject::Create("Rim", cell));
  const auto piece = AddQuad({40, 40, 30, 30}, Color::FromRgb(0x808000, 0.5f), 1, root);

  ExpectTheSameAsPlain();
  // The picture of the three parts, and the piece in front of it.
  EXPECT_EQ(loop.Picture().Vertices().size(), 4u * 2);
  EXPECT_EQ(group->Redraws(), 1);
  piece->Owner().SetLocalPosition({-25, 5, 0});
  ExpectTheSameAsPlain();
  EXPECT_EQ(group->Redraws(), 1) << "the piece moved";
  face->Owner().SetLocalPosition({5, -5, 0});
  ExpectTheSameAsPlain();
  EXPECT_EQ(group->Redraws(), 2) << "a part moved";
}

// Where a cached group's picture is opaque, the picture is drawn without blending there, and what is behind is left
// out, while every part is drawn in opaque vertex colours: a group that fades makes no such claim. A group says where
// that is, or, saying nothing, takes the opaque rectangles of its parts.
TEST_F(Pixels, ACachedGroupsOpaqueAreasHideWhatIsBehindThem) {
  camera->backgroundColor = kBlue;
  AddQuad(kEverywhere, kRed, 5);
  const Ref<SceneObject> root = SceneObject::Create("Group");
  const Ref<CachedDrawing> group = root->AddComponent<CachedDrawing>();
  const auto solid = AddQuad({20, 20, 60, 60}, kGreen, 1, root);
  // See-through by its picture, as the parts of a frame are at their edges.
  AddQuad({10, 10, 30, 30}, Color::White(), 0.5f, root)->OwnMaterial().mainTexture = Plain(kBlue.WithAlpha(0.5f));
  // Drawing the picture anew shades its two parts, 3600 and 900 pixels, in the frame that shows it first.
  constexpr double kRedrawn = 3600 + 900;
  struct Case {
    std::string what;
    std::vector<Rect> named;
    float alpha;
    double pixels;
  };
  const std::vector<Case> cases{
      // The red is drawn around the hole, and the picture is 4900 pixels, 3136 of them opaque.
      {"named, opaque", {{22, 22, 56, 56}}, 1, 10000 - 3136 + 4900},
      {"named, fading", {{22, 22, 56, 56}}, 0.99f, 10000 + 4900},
      // All of the green quad's 3600 pixels, though the see-through one is drawn over a corner of them.
      {"found, opaque", {}, 1, 10000 - 3600 + 4900},
      {"found, fading", {}, 0.99f, 10000 + 4900},
  };
  for (const auto& [what, named, alpha, pixels] : cases) {
    SCOPED_TRACE(what);
    group->opaqueAreas = named;
    solid->mesh.SetColors(std::vector(4, kGreen.WithAlpha(alpha)));
    Step();
    EXPECT_NEAR(loop.Picture().ShadedPixels(), pixels + kRedrawn, 0.01);
    const Image lean = Screenshot();
    EXPECT_NEAR(loop.Picture().ShadedPixels(), pixels, 0.01);
    ExpectTheSame(lean, loop.PlainScreenshot());
  }
}

}  // namespace
}  // namespace tobrin
