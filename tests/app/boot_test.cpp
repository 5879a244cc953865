#include "app/boot/boot.h"

#include <future>

#include "app/boot/initialization_objects.h"
#include "app/boot/system_builders.h"
#include "app/game.h"
#include "base/player_text.h"
#include "boot/generation/boot_generator.h"
#include "economy/purchasing/store.h"
#include "engine/app/frame_loop.h"
#include "engine/assets/atlas.h"
#include "engine/assets/resources.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/system/application.h"
#include "fixtures/base/file_writes.h"
#include "fixtures/base/fixtures.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/lifecycle/activity_manager.h"
#include "platform/session/game_session_manager.h"
#include "sdk/native/stand_in_state.h"
#include "ui/settings/ui_project_settings.h"
#include "ui/sprites/ui_atlas.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::app {
namespace {

void Step(int frames) {
  for (int frame = 0; frame < frames; ++frame) Scene::Current().Step();
}

// Builds game sessions, registers nothing but the life-cycle events, and then fails.
struct BrokenBoot : BootBase {
  void InitializeCrashReporter() override {}
  std::vector<const Type*> GetTypesToBoot() const override { return {&TypeOf<GameSessionSystemBuilder>()}; }
  std::vector<Instance> GetInitializationObjects() const override { return {Seed<GameSessionManagerProvider>()}; }
  void RegisterManagers(ManagerRegistrar& registrar,
                        const std::shared_ptr<IApplicationLifeCycleEvents>& events) override {
    events->BootCompleted.Add(this, [] { ADD_FAILURE() << "A failed boot was announced."; });
    registrar.RegisterInRepository<IConfigurationManager>();
  }
  void BootCompleted() override { ADD_FAILURE() << "A failed boot went on."; }
};

// What a boot builds lives for the process, so each test that boots runs in a process of its own.
TEST(Boot, BuildsBehindTheSplashAndCompletesInTheFourthFrame) {
  InItsOwnProcess([] {
    const TemporaryFolder data;
    const CapturedDiagnostics diagnostics;
    const Ref<BootBase> boot = StartGame({.dataFolder = data.path});
    Step(2);
    EXPECT_FALSE(ManagerRepository::Has<IConfigurationManager>());

    Step(1);
    ASSERT_EQ(boot->State(), BootState::Starting) << boot->FailureMessage();
    EXPECT_TRUE(Scene::Current().Find("AndroidSplash/SplashScreen/Texture"));
    int completed = 0;
    const Subscription counting =
        ManagerRepository::Get<IApplicationLifeCycleEvents>().BootCompleted.Subscribe([&] { ++completed; });

    Step(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(boot->State(), BootState::Completed);
    EXPECT_FALSE(Scene::Current().Find("AndroidSplash"));
    EXPECT_TRUE(ManagerRepository::Get<GameSessionManager>().HasPendingSessionForRecipient(&completed));
    // Nothing asks for the store by its interface: it is published under its own class alone.
    EXPECT_FALSE(ManagerRepository::Has<economy::IStore>());
    EXPECT_TRUE(ManagerRepository::Has<economy::Store>());
    Application::Shutdown();
    EXPECT_THAT(diagnostics.Messages(), testing::IsEmpty());
  });
}

// The reminders are for while the game is closed: a start places them anew once its first screen has shown, with one
// write of the phone's file, and none before. A game killed before that has changed none of them.
TEST(Boot, PlacesTheRemindersWithOneWriteOnceTheFirstScreenHasShown) {
  InItsOwnProcess([] {
    const TemporaryFolder data;
    {
      // The phone has the game's channels from its earlier starts.
      sdk::StandInState phone(data.path, "notifications");
      phone.values.Set("scheduled", Hashtable());
      phone.values.Set(
          "channels",
          Hashtable{
              {"default", Hashtable{{"name", "Default"}, {"description", "Normal notifications"}, {"importance", 4}}},
              {"unintrusive",
               Hashtable{{"name", "Unintrusive"}, {"description", "Unintrusive notifications"}, {"importance", 3}}}});
      phone.Save();
    }
    const auto scheduled = [&] { return sdk::StandInState(data.path, "notifications").values["scheduled"].AsMap(); };
    FileWrites writes(data / "stand-ins");
    StartGame({.dataFolder = data.path});
    FrameLoop loop;
    const auto aScreenShows = [] {
      return UIViewManager::HasInstance() && UIViewManager::Instance().GetTopLayerView();
    };
    for (int frame = 0; frame < 600 && !aScreenShows(); ++frame) loop.Step();
    ASSERT_TRUE(aScreenShows());
    EXPECT_EQ(writes.Take("notifications.json"), 0);
    EXPECT_THAT(scheduled().Keys(), testing::IsEmpty());

    loop.Step();
    loop.Step();
    EXPECT_EQ(writes.Take("notifications.json"), 1);
    const Hashtable placed = scheduled();
    ASSERT_THAT(placed.Keys(), testing::SizeIs(3));
    for (const std::string& number : placed.Keys()) {
      EXPECT_EQ(placed[number]["text"].AsString(), "Come back and join the Nomwick!");
    }
    Application::Shutdown();
    EXPECT_EQ(writes.Take("notifications.json"), 0);
  });
}

// What the window's opening leaves time for: the title's pictures start unpacking on the worker that reads them; the
// atlas of its buttons, which rise a while after its first frame, waits until a first screen has shown, or until the
// boot finds a new player, whose consents and story draw from it at once; and the board's, which the effect pools take
// along and nothing shows before a level, stays packed, as the stand-in portraits of the tournament's opponents do
// through the boot.
TEST(Boot, ReadsAheadOnAWorkerAndUnpacksOnlyWhatTheTitleShows) {
  InItsOwnProcess([] {
    Texture::SetDecodesAhead([](Image image) { return Texture::Levels{std::move(image)}; });
    std::async(std::launch::async, LoadAhead).get();
    EXPECT_TRUE(Resources::Require<Texture>("Stage/StageBackdrop")->IsUnpackingAhead());
    EXPECT_TRUE(Resources::Require<Texture>("Stage/Deck")->IsUnpackingAhead());
    const std::shared_ptr<Texture> buttons = ui::UIProjectSettings::Get()->defaultAtlas->GetTexture();
    EXPECT_FALSE(buttons->IsUnpackingAhead());
    EXPECT_FALSE(Resources::Require<Atlas>("Board")->texture->IsUnpackingAhead());

    const TemporaryFolder data;
    const CapturedDiagnostics diagnostics;
    const Ref<BootBase> boot = StartGame({.dataFolder = data.path});
    Step(4);
    EXPECT_EQ(boot->State(), BootState::Completed) << boot->FailureMessage();
    EXPECT_FALSE(Resources::Require<Atlas>("Board")->texture->IsUnpackingAhead()) << "until the map or the story";
    EXPECT_FALSE(Resources::Require<Texture>("Tournament/portrait-0")->IsUnpackingAhead()) << "until the map";
    EXPECT_TRUE(buttons->IsUnpackingAhead()) << "for the new player's consents";
    Application::Shutdown();
    Texture::SetDecodesAhead(nullptr);
    EXPECT_THAT(diagnostics.Messages(), testing::IsEmpty());
  });
}

TEST(Boot, DeliversTheLinkItWasOpenedWith) {
  InItsOwnProcess([] {
    const TemporaryFolder data;
    StartGame({.dataFolder = data.path, .openUrl = "tobrinnomwick://hello"});
    std::vector<std::string> links;
    const Subscription listening =
        ActivityManager::OnOpenUrlEvent().Subscribe([&](std::string_view url) { links.emplace_back(url); });
    Step(10);
    EXPECT_THAT(links, testing::ElementsAre("tobrinnomwick://hello"));
    Application::Shutdown();
  });
}

// What the boot built, in order: the test reaches it through a boot's own protected view.
struct BootResults : Boot {
  using BootBase::BuildResults;
};

std::vector<std::string> NamesOf(const std::vector<const Type*>& types) {
  std::vector<std::string> names;
  for (const Type* type : types) names.push_back(type->fullName);
  return names;
}

// The boot's generator makes the seeds outside the game, where no data folder is open, and orders the builders as the
// game's own bootstrapper builds them, so a game that boots through the generated source builds in the same order.
TEST(Boot, TheGeneratorNeedsNoRunningGameAndOrdersTheBuildersAsTheBootDoes) {
  InItsOwnProcess([] {
    LoadAhead();
    SystemBuilderRepository builders;
    builders.AddSystemBuilders(SystemBuilders());
    const std::vector<const Type*> generated =
        GetBootOrder(builders, Boot::GetAdditionalObjects(InitializationObjects(), Boot::GetDefaultObjects()));

    const TemporaryFolder data;
    const Ref<BootBase> boot = StartGame({.dataFolder = data.path});
    Step(4);
    ASSERT_EQ(boot->State(), BootState::Completed) << boot->FailureMessage();
    const BootBase& booted = *boot;
    EXPECT_EQ(NamesOf(generated), NamesOf((booted.*&BootResults::BuildResults)().GetBuildOrder()));
    Application::Shutdown();
  });
}

TEST(Boot, AFailureQuitsAndIsNeverAnnouncedAsComplete) {
  InItsOwnProcess([] {
    const CapturedDiagnostics diagnostics;
    const Ref<BrokenBoot> boot = SceneObject::Create("Boot")->AddComponent<BrokenBoot>();
    Step(10);
    EXPECT_EQ(boot->State(), BootState::Failed);
    EXPECT_THAT(boot->FailureMessage(), testing::HasSubstr("IConfigurationManager does not exist as a build result."));
    // The failure as it was thrown, with its words for the player.
    ASSERT_TRUE(boot->Failure());
    try {
      std::rethrow_exception(boot->Failure());
    } catch (const KeyError& error) {
      EXPECT_EQ(error.what(), boot->FailureMessage());
      EXPECT_EQ(InEnglish(PlayerTextOf(error)), boot->FailureMessage());
    }
    EXPECT_EQ(diagnostics.Messages(Severity::Exception).size(), 1u);
    EXPECT_TRUE(Application::IsQuitting());
  });
}

}  // namespace
}  // namespace tobrin::app
