#include "app/boot/boot.h"

#include <future>

#include "app/boot/initialization_objects.h"
#include "app/game.h"
#include "engine/assets/atlas.h"
#include "engine/assets/resources.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/system/application.h"
#include "fixtures/base/fixtures.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/lifecycle/activity_manager.h"
#include "platform/session/game_session_manager.h"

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

TEST(Boot, BuildsBehindTheSplashAndCompletesInTheFourthFrame) {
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
  EXPECT_TRUE(ManagerRepository::Get<GameSessionManager>().HasPendingSessionForRecipient(this));
  Application::Shutdown();
  EXPECT_THAT(diagnostics.Messages(), testing::IsEmpty());
}

// What the window's opening leaves time for: the title's pictures start unpacking on the worker that reads them, and
// the board's, which the effect pools take along and nothing shows before a level, stay packed.
TEST(Boot, ReadsAheadOnAWorkerAndUnpacksOnlyWhatTheTitleShows) {
  Texture::SetDecodesAhead([](Image image) { return Texture::Levels{std::move(image)}; });
  std::async(std::launch::async, LoadAhead).get();
  EXPECT_TRUE(Resources::Require<Texture>("Stage/StageBackdrop")->IsUnpackingAhead());
  EXPECT_TRUE(Resources::Require<Texture>("Stage/Deck")->IsUnpackingAhead());
  EXPECT_FALSE(Resources::Require<Atlas>("Board")->texture->IsUnpackingAhead());

  const TemporaryFolder data;
  const CapturedDiagnostics diagnostics;
  const Ref<BootBase> boot = StartGame({.dataFolder = data.path});
  Step(4);
  EXPECT_EQ(boot->State(), BootState::Completed) << boot->FailureMessage();
  EXPECT_FALSE(Resources::Require<Atlas>("Board")->texture->IsUnpackingAhead()) << "until the map or the story";
  Application::Shutdown();
  Texture::SetDecodesAhead(nullptr);
  EXPECT_THAT(diagnostics.Messages(), testing::IsEmpty());
}

TEST(Boot, DeliversTheLinkItWasOpenedWith) {
  const TemporaryFolder data;
  StartGame({.dataFolder = data.path, .openUrl = "tobrinnomwick://hello"});
  std::vector<std::string> links;
  const Subscription listening =
      ActivityManager::OnOpenUrlEvent().Subscribe([&](std::string_view url) { links.emplace_back(url); });
  Step(10);
  EXPECT_THAT(links, testing::ElementsAre("tobrinnomwick://hello"));
  Application::Shutdown();
}

TEST(Boot, AFailureQuitsAndIsNeverAnnouncedAsComplete) {
  const CapturedDiagnostics diagnostics;
  const Ref<BrokenBoot> boot = SceneObject::Create("Boot")->AddComponent<BrokenBoot>();
  Step(10);
  EXPECT_EQ(boot->State(), BootState::Failed);
  EXPECT_THAT(boot->FailureMessage(), testing::HasSubstr("IConfigurationManager does not exist as a build result."));
  EXPECT_EQ(diagnostics.Messages(Severity::Exception).size(), 1u);
  EXPECT_TRUE(Application::IsQuitting());
}

}  // namespace
}  // namespace tobrin::app
