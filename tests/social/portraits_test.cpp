#include "social/portraits/portraits.h"

#include <latch>
#include <thread>

#include <gmock/gmock.h>

#include "base/background_work.h"
#include "base/files.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"
#include "fixtures/ui/ui_fixture.h"
#include "platform/storage/player_prefs.h"
#include "social/types.h"

namespace tobrin::social {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// A small face, with a different colour in each corner.
std::shared_ptr<Texture> Face(Color32 corner) {
  Image image({3, 2}, {10, 20, 30, 255});
  image.At(0, 0) = corner;
  return std::make_shared<Texture>(std::move(image));
}

// The network, with the pictures that it was given; it answers within the step that asks.
struct Network final : IPortraitWebRequester {
  Routine RequestPortrait(std::string facebookId, PortraitResult result) override {
    asked.push_back(facebookId);
    if (const auto found = pictures.find(facebookId); found != pictures.end()) result.Set(found->second);
    co_return;
  }
  Routine RequestPortraitByUrl(std::string url, PortraitResult) override {
    asked.push_back(url);
    co_return;
  }

  std::map<std::string, std::shared_ptr<Texture>> pictures;
  std::vector<std::string> asked;
};

// The folder, where something else may happen once a file is asked for and before it is read.
struct Folder final : IPortraitDiskCache {
  explicit Folder(PortraitDiskCache& disk) : disk(disk) {}
  bool DoesPortraitExistOnDisk(const std::string& facebookId) const override {
    return disk.DoesPortraitExistOnDisk(facebookId);
  }
  std::shared_ptr<Texture> LoadPortraitFromDisk(const std::string& facebookId) const override {
    return disk.LoadPortraitFromDisk(facebookId);
  }
  void SavePortraitToDisk(const std::string& facebookId, const Texture& portrait) override {
    disk.SavePortraitToDisk(facebookId, portrait);
  }
  Routine LoadPortraitFromDiskAside(std::string facebookId, PortraitResult result) const override {
    if (meanwhile) std::exchange(meanwhile, nullptr)();
    co_yield disk.LoadPortraitFromDiskAside(std::move(facebookId), result);
  }

  PortraitDiskCache& disk;
  mutable std::function<void()> meanwhile;
};

// What a load answered.
struct Answer {
  std::optional<std::string> error;
  std::shared_ptr<Texture> texture;
  int frames = -1;
};

// Every background worker is busy while it lives, or until it lets them go, so that what a test hands them waits.
class BusyWorkers {
 public:
  BusyWorkers() {
    for (int worker = 0; worker < BackgroundWork::kWorkers; ++worker) {
      busy.push_back(BackgroundWork::Start([this] { mayGoOn.wait(); }));
    }
  }
  BusyWorkers(const BusyWorkers&) = delete;
  BusyWorkers& operator=(const BusyWorkers&) = delete;
  ~BusyWorkers() { LetGo(); }

  void LetGo() {
    if (busy.empty()) return;
    mayGoOn.count_down();
    for (const auto& work : busy) {
      while (!work->IsDone()) std::this_thread::yield();
    }
    busy.clear();
  }

 private:
  std::latch mayGoOn{1};
  std::vector<std::shared_ptr<BackgroundWork>> busy;
};

// On a stepped clock, as the driver plays: a file that a worker reads comes in the step that asks for it.
class Portraits : public testing::Test {
 protected:
  Portraits() { BackgroundWork::SetWaitsForWorkers(true); }
  ~Portraits() override { BackgroundWork::SetWaitsForWorkers(false); }

  Answer Load(const std::string& facebookId) {
    Answer answer;
    answer.frames =
        RunToEnd(loader.LoadPortrait(facebookId, [&](const std::optional<std::string>& error, auto texture) {
          answer.error = error;
          answer.texture = std::move(texture);
        }));
    return answer;
  }

  // A file that an earlier run kept, of a face that this run has not shown yet.
  void KeptLastRun(const std::string& facebookId, const Texture& face) {
    PortraitDiskCache(folder.path).SavePortraitToDisk(facebookId, face);
  }

  FreshPreferences preferences;
  TemporaryFolder folder;
  PortraitDiskCache disk{folder.path};
  Folder watched{disk};
  PortraitCache cache{watched};
  Network network;
  PortraitLoader loader{cache, network};
};

// A face read from the disk was held unpacked for the rest of the run, four times or more the size of its file.
TEST_F(Portraits, AFaceFromTheDiskStaysPackedAndOnceInMemoryAnswersInTheStepThatAsks) {
  const auto face = Face({200, 0, 0, 255});
  KeptLastRun("100011", *face);

  const Answer first = Load("100011");
  ASSERT_TRUE(first.texture);
  EXPECT_FALSE(first.error);
  EXPECT_TRUE(first.texture->IsEncoded());
  EXPECT_FALSE(first.texture->mipmaps);
  EXPECT_EQ(first.texture->Size(), face->Size());
  EXPECT_EQ(first.texture->ToImage().At(0, 0), (Color32{200, 0, 0, 255}));
  EXPECT_THAT(network.asked, IsEmpty());

  // From memory without a worker, in the step that asks, however busy the workers are.
  BusyWorkers workers;
  BackgroundWork::SetWaitsForWorkers(false);
  const Answer again = Load("100011");
  workers.LetGo();
  EXPECT_EQ(again.frames, 0);
  EXPECT_EQ(again.texture.get(), first.texture.get());
  EXPECT_EQ(cache.GetCachedPortrait("100011").get(), first.texture.get());

  // Read there and then, as a caller that cannot wait has it.
  const auto read = disk.LoadPortraitFromDisk("100011");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Size(), face->Size());
  EXPECT_FALSE(read->mipmaps);
  EXPECT_FALSE(disk.LoadPortraitFromDisk("100012"));
  EXPECT_FALSE(cache.GetCachedPortrait("100012"));
}

// The older face of the file replaced the one that the network had given while the file was being read.
TEST_F(Portraits, AFaceDownloadedWhileItsFileWasReadIsTheOneKept) {
  KeptLastRun("100011", *Face({200, 0, 0, 255}));
  const auto downloaded = Face({0, 200, 0, 255});
  watched.meanwhile = [&] { cache.UpdateCachedPortrait("100011", downloaded); };

  const Answer answer = Load("100011");
  EXPECT_EQ(answer.texture.get(), downloaded.get());
  EXPECT_EQ(cache.GetCachedPortrait("100011").get(), downloaded.get());
}

// A new week that emptied the folder while a face was read ended in the loader's error, without asking the network.
TEST_F(Portraits, TheNetworkIsAskedForAFaceOnlyWhenNoFileOfItIsLeft) {
  const auto networkFace = Face({0, 0, 200, 255});
  const struct {
    std::string_view what;
    std::optional<std::string> file;  // what the folder holds of the friend
    bool weekEndsWhileRead;
    bool networkHasAFace;
    bool answered;
    bool networkAsked;
  } cases[] = {
      {"a kept face", "face", false, true, true, false},
      {"bytes that are no picture", "<html>not a picture</html>", false, true, false, false},
      {"a face the new week took", "face", true, true, true, true},
      {"a face the new week took, of a friend with no picture of her own", "face", true, false, false, true},
      {"nothing kept", std::nullopt, false, true, true, true},
  };
  int friendId = 100100;
  for (const auto& test : cases) {
    const std::string id = std::to_string(++friendId);
    if (test.file == "face") {
      KeptLastRun(id, *Face({200, 0, 0, 255}));
    } else if (test.file) {
      disk.ValidateFbCache();
      WriteFile(folder / "fb_cache" / ("p" + id), *test.file);
    }
    if (test.weekEndsWhileRead) {
      watched.meanwhile = [&] {
        platform::QuorvelPlayerPrefs::SetInt("portraitsCacheId", 0);
        disk.ValidateFbCache();
      };
    }
    if (test.networkHasAFace) network.pictures[id] = networkFace;
    network.asked.clear();

    const Answer answer = Load(id);
    EXPECT_EQ(bool(answer.texture), test.answered) << test.what;
    EXPECT_EQ(answer.error, test.answered ? std::nullopt : std::optional<std::string>("Error loading portrait"))
        << test.what;
    EXPECT_EQ(network.asked, test.networkAsked ? std::vector{id} : std::vector<std::string>{}) << test.what;
    if (test.networkAsked && test.answered) {
      EXPECT_EQ(answer.texture.get(), networkFace.get()) << test.what;
      EXPECT_TRUE(disk.DoesPortraitExistOnDisk(id)) << test.what;
    }
  }
}

class PortraitWidget : public UiFixture {
 protected:
  PortraitWidget() {
    RegisterSocialTypes(TypeRegistry::Global());
    Build(
        "{size: 80, UITextureQuad: {}, FacebookPortraitWithProgress: {portrait: ., progress: Spinner},"
        " children: {Spinner: {size: 40, active: false}}}");
  }
  ~PortraitWidget() override { BackgroundWork::SetWaitsForWorkers(false); }

  std::shared_ptr<Texture> Shown() { return Get<UITextureQuad>().GetMaterial()->mainTexture; }
  bool Spins() { return root->Find("Spinner")->IsActiveSelf(); }

  FreshPreferences preferences;
  TemporaryFolder folder;
  PortraitDiskCache disk{folder.path};
  PortraitCache cache{disk};
  Network network;
  PortraitLoader loader{cache, network};
};

// A list of friends whose faces are in memory opens with them, never with a spinner; one whose face is on the disk
// spins until a worker has read it.
TEST_F(PortraitWidget, AFaceInMemoryShowsAtOnceAndOneOnTheDiskSpinsUntilItIsRead) {
  auto& widget = Get<FacebookPortraitWithProgress>();
  const auto remembered = Face({200, 0, 0, 255});
  cache.UpdateCachedPortrait("100011", remembered);
  PortraitDiskCache(folder.path).SavePortraitToDisk("100012", *Face({0, 200, 0, 255}));
  Step();
  const auto before = Shown();

  // On the game's own clock, with the workers busy: the face in memory shows at once, and the file comes a frame later
  // at least, here once the workers are free to read it, with the spinner until then.
  BusyWorkers workers;
  widget.Load(&loader, "100011");
  EXPECT_EQ(Shown().get(), remembered.get());
  EXPECT_FALSE(Spins());
  widget.Load(&loader, "100012");
  Step(2);
  EXPECT_EQ(Shown().get(), remembered.get());
  EXPECT_TRUE(Spins());
  workers.LetGo();
  BackgroundWork::SetWaitsForWorkers(true);
  Step();
  EXPECT_NE(Shown().get(), remembered.get());
  EXPECT_NE(Shown().get(), before.get());
  EXPECT_EQ(Shown()->ToImage().At(0, 0), (Color32{0, 200, 0, 255}));
  EXPECT_FALSE(Spins());
  EXPECT_THAT(network.asked, IsEmpty());
}

}  // namespace
}  // namespace tobrin::social
