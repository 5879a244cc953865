#include "map/ftue/first_time_user_experience.h"

#include "base/error.h"
#include "base/type_builder.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/screen.h"
#include "level/story/cinematic_view.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::map {
namespace {

std::shared_ptr<FirstTimeUserExperienceManager>& TheInstance() {
  static std::shared_ptr<FirstTimeUserExperienceManager> instance;
  return instance;
}

}  // namespace

void FirstTimeUserExperienceManager::Describe(TypeBuilder<FirstTimeUserExperienceManager>& type) {
  type.FullName("TobrinNomwick.FirstTimeUserExperienceManager");
}

std::shared_ptr<FirstTimeUserExperienceManager> FirstTimeUserExperienceManager::CreateInstance() {
  auto& instance = TheInstance();
  if (instance) throw InvalidOperationError("Instance of FirstTimeUserExperienceManager already created!");
  instance.reset(new FirstTimeUserExperienceManager());
  // Kept loaded for the map's first look.
  Resources::Load<Template>(ANIMATION_PATH);
  return instance;
}

FirstTimeUserExperienceManager& FirstTimeUserExperienceManager::Instance() {
  if (!TheInstance()) {
    throw InvalidOperationError(
        "FirstTimeUserExperienceManager not intialized yet! Please call CreateInstance before accessing");
  }
  return *TheInstance();
}

bool FirstTimeUserExperienceManager::HasInstance() { return TheInstance() != nullptr; }

void FirstTimeUserExperienceManager::Run() {
  IsRunning = true;
  ForcePortraitOrientation();
  UIViewManager::Instance().ShowView<level::CinematicView>();
}

void FirstTimeUserExperienceManager::ForcePortraitOrientation() {
  Screen::autorotateToPortrait = Screen::autorotateToPortraitUpsideDown = true;
  Screen::autorotateToLandscapeLeft = Screen::autorotateToLandscapeRight = false;
  Screen::SetOrientation(ScreenOrientation::AutoRotation);
}

// TODO(map): the character's run along the first twenty dots, with the map view's streamer giving their places.
// Until the map view is there the first look at the map has no animation, and the flag is cleared at once.
Routine FirstTimeUserExperienceManager::RunMapLevelsAnimation(int, float, float) {
  IsRunning = false;
  co_return;
}

}  // namespace tobrin::map
