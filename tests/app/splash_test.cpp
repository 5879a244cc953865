/*
 * Checks which splash picture a screen density selects, how large it appears, when a picture
 * unpacked ahead is let go, and in which of the first frames something new is drawn. Several tests
 * share a helper that boots the game, measures the splash and then undoes its changes to the
 * process, so that boots can follow each other. The last test lets the boot go on and so needs a
 * process of its own.
 */
#include "app/game.h"
#include "app/splash/android_splash.h"
#include "engine/app/frame_loop.h"
#include "engine/assets/resources.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/system/application.h"
#include "fixtures/base/fixtures.h"
#include "sdk/activity/desktop_activity.h"

namespace tobrin::app {
namespace {

TEST(Splash, EachDensityTakesThePictureBakedNearestToIt) {
  const struct {
    int densityDpi;
    std::string_view qualifier, picture;
  } kCases[] = {
      {0, "ldpi", "Splash/mdpi"},     {139, "ldpi", "Splash/mdpi"},    {140, "mdpi", "Splash/mdpi"},
      {179, "mdpi", "Splash/mdpi"},   {180, "hdpi", "Splash/hdpi"},    {259, "hdpi", "Splash/hdpi"},
      {260, "xhdpi", "Splash/xhdpi"}, {559, "xxhdpi", "Splash/xhdpi"}, {560, "xxxhdpi", "Splash/xhdpi"},
  };
  for (const auto& [densityDpi, qualifier, picture] : kCases) {
    EXPECT_EQ(AndroidDensity::GetDensityQualifier(densityDpi), qualifier) << densityDpi;
    EXPECT_EQ(AndroidSplash::GetImagePath(qualifier), picture) << densityDpi;
  }
}

struct Shown {
  float pixelsPerTexel = 0;  // how many of the window's pixels each of the picture's covers
  std::shared_ptr<Texture> picture;
};

// The splash in the boot's first frame, in a window of that size.
Shown SplashIn(PixelSize window) {
  // Set before the start, since the splash is measured against this window without another frame
  // in between.
  Screen::SetWindowSize(window);
  const TemporaryFolder data;
  StartGame({.dataFolder = data.path});
  const Ref<SceneObject> image = Scene::Current().Find("AndroidSplash/SplashScreen/Texture");
  const Ref<SceneObject> screen = Scene::Current().Find("AndroidSplash/SplashScreen");
  Shown shown;
  // An ASSERT cannot be used in a function that returns a value, and the shutdown below has to
  // happen in any case. The caller then gets an empty picture.
  EXPECT_TRUE(image && screen);
  if (image && screen) {
    const Ref<SpriteRenderer> sprite = image->GetComponent<SpriteRenderer>();
    shown.picture = sprite->SharedMaterial()->mainTexture;
    // An orthographic camera's size is half the height it shows. With a size of 5 it shows 10
    // units, so a sprite 10 units high fills the window, and a window of 1136 pixels over a
    // picture of 1136 texels gives 1.
    const float visibleHeight = 2 * screen->GetComponent<Camera>()->orthographicSize;
    const float shownHeight = sprite->WorldBounds().size.y / visibleHeight * static_cast<float>(Screen::Height());
    shown.pixelsPerTexel = shownHeight / static_cast<float>(shown.picture->Height());
  }
  Application::Shutdown();
  // Without this the process would still count as shut down when the next test boots the game. The
  // window's size is put back for the same reason.
  Application::ForgetShutdown();
  Screen::SetWindowSize(Screen::kDefaultSize);
  return shown;
}

TEST(Splash, FillsTheGamesOwnWindowPixelForPixel) {
  const Shown shown = SplashIn(Screen::kDefaultSize);
  ASSERT_TRUE(shown.picture);
  EXPECT_EQ(shown.picture->Height(), 1136);
  EXPECT_NEAR(shown.pixelsPerTexel, 1, 1e-3);
}

// A run asks for the screen's density and rotation once, so the other screens are asked here without a splash.
TEST(Splash, APictureIsNeverMuchSmallerThanTheScreensOfItsDensity) {
  const struct {
    PixelSize screen;
    float leastCovered;  // of the screen's longer side
  } kCases[] = {{{360, 640}, 1},      {{640, 1136}, 1},  {{1136, 640}, 1},
                {{720, 1280}, 0.88f}, {{1080, 1920}, 1}, {{1440, 2560}, 0.79f}};
  for (const auto& [screen, leastCovered] : kCases) {
    const int densityDpi = sdk::DesktopActivity::DisplayOf(screen.width, screen.height).densityDpi;
    const std::string path = AndroidSplash::GetImagePath(AndroidDensity::GetDensityQualifier(densityDpi));
    const auto picture = Resources::Require<Texture>(path);
    // The longer side counts, so 640 by 1136 and 1136 by 640 ask for the same picture height. For
    // 720 by 1280 the least is 0.88 of 1280, about 1126.
    const int longerSide = std::max(screen.width, screen.height);
    EXPECT_GE(static_cast<float>(picture->Height()), leastCovered * static_cast<float>(longerSide)) << path;
  }
}

TEST(Splash, ShowsThePictureUnpackedAheadForItsScreenAndLetsGoOfOneForAnother) {
  AndroidSplash::Prefetch("hdpi");
  // Held weakly, so that the test itself does not keep the picture alive.
  const std::weak_ptr<Texture> right = Resources::Load<Texture>("Splash/hdpi");
  EXPECT_EQ(SplashIn(Screen::kDefaultSize).picture, right.lock());

  AndroidSplash::Prefetch("xhdpi");
  const std::weak_ptr<Texture> wrong = Resources::Load<Texture>("Splash/xhdpi");
  // The picture must still be held before the boot, or its absence afterwards would prove nothing.
  ASSERT_FALSE(wrong.expired());
  EXPECT_EQ(SplashIn(Screen::kDefaultSize).picture->Height(), 1136);
  EXPECT_TRUE(wrong.expired());
}

// The boot goes on behind those frames, and what it builds lives for the process: the test runs in one of its own.
TEST(Splash, TheFramesThatWaitForTheBootLeaveItsPictureOnTheScreen) {
  InItsOwnProcess([] {
    const TemporaryFolder data;
    StartGame({.dataFolder = data.path});
    FrameLoop loop;
    std::vector<bool> drewSomethingNew;
    for (int frame = 0; frame < 5; ++frame) {
      loop.Step();
      drewSomethingNew.push_back(loop.DrewSomethingNew());
    }
    // The first frame draws the splash, the next two leave it standing, and from the fourth on
    // there is something new.
    EXPECT_THAT(drewSomethingNew, testing::ElementsAre(true, false, false, true, true));
    Application::Shutdown();
  });
}

}  // namespace
}  // namespace tobrin::app
