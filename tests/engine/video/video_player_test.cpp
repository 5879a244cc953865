/*
 * Encodes a short film in memory and checks that it comes back right, first from VideoDecoder
 * alone and then from a VideoPlayer in a running scene. TestFilm paints each picture so that its
 * pixels tell the frame's number and which way up it is. The decoder tests compare pictures and
 * sound with what was painted, and feed in broken bytes. The player tests write the film to a
 * temporary folder, step the frames and compare clock, screenshot and events.
 */
#include "engine/video/video_player.h"

#include <cmath>

#include "bake/clips/ogv_writer.h"
#include "base/files.h"
#include "engine/audio/audio_source.h"
#include "engine/render/screen.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frame_fixture.h"

namespace tobrin::engine {
namespace {

// At 12 frames a second, 24 frames last two seconds, which the waits in the player tests rely on.
constexpr int kFrames = 24;
constexpr int kRate = 12;
constexpr Color32 kSea{30, 60, 200, 255};

// Its upper half grows lighter with every frame, and its lower half stays blue, so both the frame and which way up it
// is can be read from a pixel.
Color32 GreyOf(int frame) {
  // The levels run from 20 to 227 and so fit in a byte. Neighbouring frames are 9 apart, more than
  // the 6 that Near allows, so a picture shown one frame off is noticed. Longer films repeat the
  // greys.
  const auto level = static_cast<uint8_t>(20 + 9 * (frame % kFrames));
  return {level, level, level, 255};
}

bake::Film TestFilm(bool withSound = true) {
  bake::Film film{.size = {40, 30}, .framesPerSecond = kRate, .frameCount = kFrames, .quality = 63};
  // The size is captured by value, because the function outlives the local film when that is
  // returned.
  film.drawFrame = [size = film.size](int frame) {
    Image image(size, kSea);
    for (int y = 0; y < size.height / 2; ++y) {
      for (int x = 0; x < size.width; ++x) image.At(x, y) = GreyOf(frame);
    }
    // A speck that moves keeps every frame from being a copy of the last.
    image.At(frame % 8, size.height - 1) = {255, 255, 0, 255};
    return image;
  };
  if (withSound) {
    film.soundFrequency = 22050;
    // Two seconds of a sine with a peak of 8000, the same on both sides, as long as the pictures
    // last.
    for (int i = 0; i < 2 * 22050; ++i) {
      const auto level = static_cast<int16_t>(8000 * std::sin(i * 0.05));
      film.sound.push_back({level, level});
    }
  }
  return film;
}

// The encoding loses some detail, so each colour may be off by 6. The sums are computed as int and
// do not wrap around near 0 or 255. Alpha is not compared.
testing::Matcher<Color32> Near(Color32 expected) {
  return testing::AllOf(
      testing::Field(&Color32::r, testing::AllOf(testing::Ge(expected.r - 6), testing::Le(expected.r + 6))),
      testing::Field(&Color32::g, testing::AllOf(testing::Ge(expected.g - 6), testing::Le(expected.g + 6))),
      testing::Field(&Color32::b, testing::AllOf(testing::Ge(expected.b - 6), testing::Le(expected.b + 6))));
}

TEST(VideoDecoder, ReadsBackWhatWasEncoded) {
  VideoDecoder decoder(bake::EncodeOgv(TestFilm()));
  const VideoFacts& facts = decoder.Facts();
  EXPECT_EQ(facts.size, (PixelSize{40, 30}));
  EXPECT_DOUBLE_EQ(facts.framesPerSecond, kRate);
  EXPECT_EQ(facts.frameCount, kFrames);
  EXPECT_DOUBLE_EQ(facts.Seconds(), 2);
  EXPECT_TRUE(facts.hasSound);
  EXPECT_EQ(facts.soundFrequency, 22050);
  for (int frame = 0; frame < kFrames; ++frame) {
    const std::optional<Image> picture = decoder.NextFrame();
    ASSERT_TRUE(picture) << frame;
    EXPECT_EQ(picture->Size(), facts.size);
    // Row 5 lies in the grey half and row 25 in the blue one, both away from the moving speck in
    // the last row.
    EXPECT_THAT(picture->At(20, 5), Near(GreyOf(frame))) << frame;
    EXPECT_THAT(picture->At(20, 25), Near(kSea)) << frame;
  }
  EXPECT_FALSE(decoder.NextFrame());
  const std::vector<AudioFrame> sound = decoder.DecodeSound();
  // The length of the sound may differ a little from what went in, so 2048 samples are allowed
  // either way.
  EXPECT_NEAR(static_cast<double>(sound.size()), 2 * 22050, 2048);
  EXPECT_GT(std::ranges::max(sound, {}, &AudioFrame::left).left, 6000);
}

TEST(VideoDecoder, AFilmWithoutSoundHasNone) {
  VideoDecoder decoder(bake::EncodeOgv(TestFilm(false)));
  EXPECT_FALSE(decoder.Facts().hasSound);
  EXPECT_TRUE(decoder.DecodeSound().empty());
  EXPECT_EQ(decoder.Facts().frameCount, kFrames);
}

TEST(VideoDecoder, RefusesWhatIsNoFilmAndMeasuresACutOneShort) {
  const std::string film = bake::EncodeOgv(TestFilm());
  // Nothing at all, the right first letters with nonsense behind them, plain noise, a film that
  // stops after 200 bytes and one that lacks its first 60.
  for (const std::string& bytes : {std::string(), std::string("OggS not really"), std::string(1000, '\x7f'),
                                   film.substr(0, 200), film.substr(60)}) {
    EXPECT_THROW(VideoDecoder{bytes}, FormatError) << bytes.size() << " of " << film.size();
  }
  // A film of many pages, cut in the middle: its last page of pictures is gone, and so are its last frames.
  bake::Film longer = TestFilm(false);
  longer.frameCount = 240;
  const std::string whole = bake::EncodeOgv(longer);
  VideoDecoder cut(whole.substr(0, whole.size() / 2));
  EXPECT_GT(cut.Facts().frameCount, 0);
  EXPECT_LT(cut.Facts().frameCount, 200);
  // A damaged page is skipped like a lost one, so the film shows fewer pictures but never garbage.
  std::string damaged = film;
  damaged[damaged.size() * 9 / 10] ^= 0x55;
  // The decoder is built outside the try, so the film must still open. Only reading its pictures
  // may end in an error.
  VideoDecoder read(damaged);
  int shown = 0;
  try {
    while (read.NextFrame()) ++shown;
  } catch (const FormatError&) {
  }
  EXPECT_LE(shown, kFrames);
}

struct VideoPlayerTest : FrameTest {
  VideoPlayerTest() {
    WriteFile(folder / "film.ogv", bake::EncodeOgv(TestFilm()));
    VideoPlayer::SetWaitsForFrames(true);
    player = SceneObject::Create("Video")->AddComponent<VideoPlayer>();
    player->targetCamera = AddPixelCamera();
    player->url = (folder / "film.ogv").string();
    ended = player->LoopPointReached.Subscribe([this] { ++ends; });
    failed = player->ErrorReceived.Subscribe([this](const std::string& error) { errors.push_back(error); });
  }

  TemporaryFolder folder;
  Ref<VideoPlayer> player;
  int ends = 0;
  std::vector<std::string> errors;
  // Declared last and so destroyed first, before the counter and the list that their callbacks
  // write to.
  Subscription ended, failed;
};

TEST_F(VideoPlayerTest, ShowsTheFrameThatTheClockHasReachedOverTheCamerasView) {
  player->Play();
  // The clock is measured only once the film is playing, so the time it takes to open does not
  // count.
  ASSERT_TRUE(StepUntil([&] { return player->IsPlaying(); }, 5));
  EXPECT_EQ(player->FrameCount(), kFrames);
  EXPECT_FLOAT_EQ(player->FrameRate(), kRate);
  Wait(1);
  EXPECT_NEAR(player->Time(), 1, 0.05);
  // One second at 12 frames a second is frame 12, give or take one.
  EXPECT_NEAR(static_cast<double>(player->Frame()), 12, 1);
  const Image shot = Screenshot();
  const Vec2 screen = Screen::Size();
  // The screenshot counts its rows from the bottom, so three quarters of the height is the film's
  // upper half.
  const auto upper = RgbAt(shot, static_cast<int>(screen.x / 2), static_cast<int>(screen.y * 3 / 4));
  // The expected grey comes from the frame that the player reports, so the picture must match that
  // number exactly even if the clock is a frame off. Frame 12 has the level 20 + 9 * 12 = 128.
  const Color32 grey = GreyOf(static_cast<int>(player->Frame()));
  EXPECT_THAT(upper, IsRgb(grey.r << 16 | grey.g << 8 | grey.b));
  EXPECT_THAT(RgbAt(shot, static_cast<int>(screen.x / 2), static_cast<int>(screen.y / 4)), IsRgb(0x1e3cc8));

  const Ref<AudioSource> sound = player->Owner().GetComponent<AudioSource>();
  ASSERT_TRUE(sound);
  EXPECT_TRUE(sound->IsPlaying());
  EXPECT_NEAR(sound->Clip()->Length(), 2, 0.1);
  EXPECT_EQ(ends, 0);
  // Together with the second before it this passes the film's two seconds. The end is reported
  // once, and the player stops on its last frame, 23.
  Wait(1.1);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(player->Frame(), kFrames - 1);
  EXPECT_THAT(errors, testing::IsEmpty());
}

TEST_F(VideoPlayerTest, StopsAndStartsOverWithNothingShown) {
  player->Play();
  Wait(0.5);
  player->Stop();
  EXPECT_FALSE(player->IsPlaying());
  // -1 means that no frame is shown, as 0 is already the first picture.
  EXPECT_EQ(player->Frame(), -1);
  EXPECT_EQ(player->Time(), 0);
  player->Play();
  Wait(0.5);
  // Half a second gives frame 6 again, so the film began anew. Had it gone on from where it was
  // stopped, this would be near 12.
  EXPECT_NEAR(static_cast<double>(player->Frame()), 6, 1);
  player->Owner().Destroy();
  Step();
  // Neither stopping nor destroying the player counts as reaching the end.
  EXPECT_EQ(ends, 0);
}

TEST_F(VideoPlayerTest, AFilmThatCannotBeReadEndsInOneError) {
  WriteFile(folder / "page.ogv", "<html>no film here</html>");
  // One file exists but holds no film, the other does not exist. Both come out the same way, as
  // one reported error and a player that shows nothing.
  for (const auto& file : {folder / "page.ogv", folder / "missing.ogv"}) {
    errors.clear();
    player->url = file.string();
    player->Play();
    Wait(0.5);
    EXPECT_EQ(errors.size(), 1u) << file;
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->Frame(), -1);
  }
}

}  // namespace
}  // namespace tobrin::engine
