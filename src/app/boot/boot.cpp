#include "app/boot/boot.h"

#include "analytics/crashes/crash_capture.h"
#include "analytics/privacy/age_info.h"
#include "analytics/privacy/player_consents.h"
#include "app/boot/initialization_objects.h"
#include "app/boot/system_builders.h"
#include "base/player_text.h"
#include "boot/fibers/fiber_ctrl.h"
#include "engine/app/first_screen.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/texture.h"
#include "level/session/level_session.h"
#include "level/story/first_time_user_experience.h"
#include "level/title/intro_view.h"
#include "map/popups/player_consent_popup.h"
#include "playerdata/timing/time_stamp_manager.h"
#include "progression/main/main_progression.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::app {
namespace {

constexpr int kLongestWaitForAScreen = 600;  // frames

// What the start put off runs in the frame after the first that showed the player a view: the title, the age gate or
// the story. A start that shows none lets it run a while later all the same.
Routine RunWhatWaitedForTheFirstScreen() {
  const auto aViewShows = [] { return UIViewManager::HasInstance() && UIViewManager::Instance().GetTopLayerView(); };
  for (int frame = 0; frame < kLongestWaitForAScreen && !aViewShows(); ++frame) co_yield kNextFrame;
  co_yield kNextFrame;
  FirstScreen::Shown();
}

}  // namespace

void Boot::Describe(TypeBuilder<Boot>& type) { type.Base<BootBase>().Mark(MainBoot{}); }

bool Boot::IsGamePlaying() {
  const auto* session = ManagerRepository::Find<level::LevelSession>();
  return session && session->State() == puzzle::SessionState::Playing;
}

void Boot::InitializeCrashReporter() { analytics::AppCenterCrashesSystemBuilder::ConstructCrashReporter(); }

std::vector<const Type*> Boot::GetTypesToBoot() const { return SystemBuilders(); }

std::vector<Instance> Boot::GetInitializationObjects() const { return InitializationObjects(); }

void Boot::BootCompleted() {
  const auto timing = ManagerRepository::GetShared<playerdata::ITimingManager>();
  const auto timeStamps = std::dynamic_pointer_cast<playerdata::TimeStampManager>(timing);
  if (!timeStamps) {
    throw WithPlayerText<NullError>({{PlayerTextSource("The timing manager is no TimeStampManager."), {}}});
  }
  timeStamps->BeginUpdateLoop();
  FiberCtrl::Pool().Run(TryShowAgeDialog());
  FiberCtrl::Pool().Run(RunWhatWaitedForTheFirstScreen());
}

// The title's pictures take the workers a while to unpack, and began to while the window opened (LoadAhead). The
// planned template holds them until the title shows, even should a view that closes before it let go of unused assets.
// Showing the title reports whatever is wrong with it.
void Boot::PrepareFirstScreen(const ManagerRegistrar& registrar) {
  try {
    const auto mainProgression = registrar.GetBuildResult<progression::IMainProgression>();
    if (!mainProgression || mainProgression->GetFarthestUnlockedLevelIndex() < 1) {
      // A new player's first screens, the consents and the story, draw from the atlas of the title's buttons at once.
      Texture::UnpackDeferred(Texture::Until::TheFirstScreen);
      return;
    }
    firstScreen = Resources::Load<Template>("Views/IntroView");
    if (firstScreen) firstScreen->FindComponentType(TypeOf<level::IntroView>());
  } catch (const std::exception&) {
    firstScreen = nullptr;
  }
}

Routine Boot::TryShowAgeDialog() {
  const bool isNewPlayer = ManagerRepository::Get<progression::IMainProgression>().GetFarthestUnlockedLevelIndex() < 1;

  using namespace analytics::PlayerConsent;
  const auto presenter = BuildResults().GetBuildResult<IPlayerConsentsPresenter>();
  if (isNewPlayer) {
    BuildResults().GetBuildResult<IPlayerConsentRegistry>()->AddConsent(
        std::make_shared<analytics::AgeInfo::AgeInfoPlayerConsent>(
            ManagerRepository::GetShared<analytics::AgeInfo::AgeInfoManager>()));
  }
  co_yield presenter->Show();
  // Consents that become due later are offered among the map's popups.
  BuildResults().GetBuildResult<map::IMapPopupManager>()->RegisterPopupObject(
      std::make_shared<map::PlayerConsentPopup>(presenter));

  if (isNewPlayer) {
    level::FirstTimeUserExperienceManager::Instance().Run();
    // The title was read ahead for the pictures that the story has taken now; it comes at a later start.
    if (const auto title = Resources::Load<Template>("Views/IntroView")) Resources::Library().StopKeeping(*title);
  } else {
    UIViewManager::Instance().ShowView<level::IntroView>();
  }
  firstScreen = nullptr;
  co_return;
}

}  // namespace tobrin::app
