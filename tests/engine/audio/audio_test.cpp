#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "base/files.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/time.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frames.h"

namespace tobrin::engine {
namespace {

// A second long, a hundred samples a frame, each as high as its own number.
Ref<AudioSource> RampSource() {
  std::vector<AudioFrame> frames(6000);
  for (int16_t i = 0; AudioFrame & frame : frames) frame = {i++, 0};
  const Ref<AudioSource> source = SceneObject::Create("Ramp")->AddComponent<AudioSource>();
  source->SetClip(std::make_shared<AudioClip>(frames, 6000));
  return source;
}

using AudioSourceTest = EmptySceneTest;

TEST_F(AudioSourceTest, MovesAtItsPitchWhateverTheTimeScaleAndEnds) {
  const Ref<AudioSource> source = RampSource();
  Time::SetTimeScale(0);
  source->Play();
  StepFrames(30);
  EXPECT_NEAR(source->Seconds(), 0.5, 0.001);
  source->SetPitch(2);
  StepFrames(14);
  EXPECT_TRUE(source->IsPlaying());
  StepFrames(2);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ResumesAfterAPauseAndOtherwiseStartsOver) {
  const Ref<AudioSource> source = RampSource();
  source->Play();
  StepFrames(10);
  source->Pause();
  StepFrames(10);
  source->Play();
  EXPECT_NEAR(source->TimeSamples(), 1000, 1);
  source->Play();
  EXPECT_EQ(source->TimeSamples(), 0);
  source->Owner().SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ShowsWhatItPlayedLastAlsoAcrossALoop) {
  const Ref<AudioSource> source = RampSource();
  source->SetLoop(true);
  source->SetVolume(0.5f);
  source->Play();
  std::vector<float> output(200);
  StepFrames(1);
  source->GetOutputData(output, 0);
  EXPECT_EQ(output.front(), 0);
  EXPECT_NEAR(output.back() * 65536, 99, 1);
  StepFrames(60);
  source->GetOutputData(output, 0);
  EXPECT_NEAR(output.front() * 65536, 5900, 1);
}

TEST(AudioClip, RefusesWhatIsNoSoundFile) {
  for (const std::string& bytes : {std::string(), std::string("RIFF"), std::string("OggS\0\4", 6)}) {
    EXPECT_THROW(AudioClip{bytes}, FormatError);
  }
}

// The game's own sounds are read from their files when they are first heard, and sound the same as when they are
// kept: music a piece at a time, an effect whole, which is then decoded and lets its file go.
TEST(AudioClip, LeavesItsFileWhereItIsUntilHeard) {
  const auto library = std::make_shared<FolderLibrary>(Resources::Folder());
  const auto same = [](AudioFrame a, AudioFrame b) { return a.left == b.left && a.right == b.right; };
  const auto sounds = [](const std::vector<AudioFrame>& frames) {
    return std::ranges::any_of(frames, [](AudioFrame frame) { return frame.left != 0; });
  };
  for (const auto& [name, streamed] :
       {std::pair("Sounds/Music/Drizzle", true), std::pair("Sounds/Results/levelFailedMusic", false),
        std::pair("Sounds/Board/foodPop", false)}) {
    SCOPED_TRACE(name);
    const auto clip = library->Load<AudioClip>(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->IsStreamed(), streamed);
    EXPECT_FALSE(clip->IsInMemory());

    const AudioClip kept(*library->ReadFile(std::string(name) + ".ogg"));
    const int64_t first = std::min(clip->Samples() / 2, 44100);
    std::vector<AudioFrame> heard(4096), expected(4096);
    clip->Read(first, heard, false);
    kept.Read(first, expected, false);
    EXPECT_EQ(clip->IsInMemory(), streamed);
    EXPECT_EQ(kept.IsInMemory(), streamed);
    EXPECT_TRUE(sounds(heard));
    EXPECT_TRUE(std::ranges::equal(heard, expected, same));
  }
}

// A file that is gone by the time its sound is first heard plays silence, and says so once.
TEST(AudioClip, WhoseFileWentPlaysSilence) {
  const TemporaryFolder folder;
  const FolderLibrary library(Resources::Folder());
  WriteFile(folder / "Pop.ogg", *library.ReadFile("Sounds/Board/foodPop.ogg"));
  const auto clip = std::make_shared<FolderLibrary>(folder.path)->Load<AudioClip>("Pop");
  ASSERT_TRUE(clip);
  std::filesystem::remove(folder / "Pop.ogg");
  testing::internal::CaptureStderr();
  std::vector<AudioFrame> heard(256, AudioFrame{1, 1});
  clip->Read(0, heard, false);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("can no longer be read"));
  EXPECT_TRUE(std::ranges::all_of(heard, [](AudioFrame frame) { return frame.left == 0 && frame.right == 0; }));
}

// A clip is known from the first and the last page of its file, and is then what the whole file makes of it.
TEST(AudioClip, OpenedFromItsFileIsWhatItsBytesMake) {
  const FolderLibrary library(Resources::Folder());
  for (const std::string name : {"Sounds/Music/Drizzle", "Sounds/Results/levelFailedMusic", "Sounds/Board/foodPop"}) {
    SCOPED_TRACE(name);
    const auto opened = AudioClip::Open(*library.PathOf(name + ".ogg"));
    const AudioClip whole(*library.ReadFile(name + ".ogg"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->Frequency(), whole.Frequency());
    EXPECT_EQ(opened->Samples(), whole.Samples());
    EXPECT_FALSE(opened->IsInMemory());
  }

  const TemporaryFolder folder;
  const std::string music = *library.ReadFile("Sounds/Music/Drizzle.ogg");
  WriteFile(folder / "Cut.ogg", music.substr(0, music.size() / 2));
  WriteFile(folder / "Short.ogg", music.substr(0, 100));
  const auto damaged = std::make_shared<FolderLibrary>(folder.path);
  EXPECT_THROW(damaged->Load<AudioClip>("Cut"), FormatError);
  EXPECT_THROW(damaged->Load<AudioClip>("Short"), FormatError);
  EXPECT_EQ(damaged->Load<AudioClip>("Missing"), nullptr);
}

// The sound library settles its driver and settings once a process, so each of these opens the device in a new
// process, whose environment is its own.
TEST(AudioDevice, WithoutOneTheGameSaysSoInOneLineAndSourcesPlayAllTheSame) {
  InItsOwnProcess([] {
    // As in a container: the one way out is a card that is not there, which ALSA searches its configuration for.
    const TemporaryFolder folder;
    WriteFile(folder / "asound.conf", "pcm.!default { type hw card \"NoSuchCard\" }\n");
    setenv("ALSA_CONFIG_PATH", (folder / "asound.conf").c_str(), true);
    setenv("ALSOFT_DRIVERS", "alsa", true);
    unsetenv("ALSOFT_LOGLEVEL");
    testing::internal::CaptureStderr();
    EXPECT_EQ(AudioDevice::Open(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "warning: No sound device was found, so the game plays without sound.\n");
    const Ref<AudioSource> source = RampSource();
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
  });
}

TEST(AudioDevice, ALoopIsHeardWithoutGapsAndMayOutliveTheDevice) {
  InItsOwnProcess([] {
    const TemporaryFolder folder;
    WriteFile(folder / "conf", "drivers=wave\nfrequency=44100\nsample-type=int16\ndither=false\n[wave]\nfile=" +
                                   (folder / "out").string() + "\n");
    setenv("ALSOFT_CONF", (folder / "conf").c_str(), true);
    std::shared_ptr<AudioDevice> device = AudioDevice::Open();
    ASSERT_NE(device, nullptr);

    const Ref<AudioSource> source = SceneObject::Create("Hum")->AddComponent<AudioSource>();
    source->SetClip(std::make_shared<AudioClip>(std::vector<AudioFrame>(1000, {8000, 8000}), 44100));
    source->SetLoop(true);
    source->SetVolume(0.5f);
    source->Play();
    // Two seconds: longer than all that a voice queues at once.
    constexpr size_t kWanted = 2 * 2 * 44100;
    // A machine busy with other work may hold up the mixer or the game for longer than that now and then. A fault in
    // feeding the voice leaves its gap in every window, so one clean window of three is enough.
    bool clean = false;
    for (int window = 0; window < 3 && !clean; ++window) {
      const size_t before = std::filesystem::file_size(folder / "out");
      size_t size = before;
      while (size < before + 2 * kWanted + 50'000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        StepFrames();
        size = std::filesystem::file_size(folder / "out");
      }
      const std::string bytes = ReadFile(folder / "out");
      std::vector<int16_t> heard(kWanted);
      std::memcpy(heard.data(), bytes.data() + (size & ~size_t{1}) - 2 * kWanted, 2 * kWanted);
      const auto [quietest, loudest] = std::ranges::minmax(heard);
      clean = std::abs(quietest - 4000) <= 50 && std::abs(loudest - 4000) <= 50;
    }
    device.reset();
    StepFrames();
    source->Stop();
    EXPECT_TRUE(clean);
  });
}

}  // namespace
}  // namespace tobrin::engine
