#include "level/story/first_time_user_experience.h"

#include "base/error.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "level/story/cinematic_view.h"
#include "level/story/first_play_animation.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::level {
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

void FirstTimeUserExperienceManager::ResetInstance() { TheInstance().reset(); }

void FirstTimeUserExperienceManager::Run() {
  IsRunning = true;
  ForcePortraitOrientation();
  UIViewManager::Instance().ShowView<CinematicView>();
  // The story leads into the first level, whose pictures are unpacked meanwhile.
  Texture::UnpackDeferred();
}

void FirstTimeUserExperienceManager::ForcePortraitOrientation() {
  Screen::autorotateToPortrait = Screen::autorotateToPortraitUpsideDown = true;
  Screen::autorotateToLandscapeLeft = Screen::autorotateToLandscapeRight = false;
  Screen::SetOrientation(ScreenOrientation::AutoRotation);
}

namespace {

// The main map: the top-most view that is one.
Ref<IFirstPlayMap> MainMap() {
  return UIViewManager::HasInstance() ? UIViewManager::Instance().FindView<IFirstPlayMap>() : nullptr;
}

}  // namespace

Routine FirstTimeUserExperienceManager::RunMapLevelsAnimation(int cameraFocusLevelIndex, float focusCameraSpeed,
                                                              float characterSpeed) {
  const auto prefab = Resources::Load<Template>(ANIMATION_PATH);
  const Ref<SceneObject> instance = prefab ? prefab->Instantiate() : nullptr;
  const Ref<FirstPlayAnimation> animation = instance ? instance->GetComponent<FirstPlayAnimation>() : nullptr;
  const Ref<IFirstPlayMap> map = MainMap();
  const Ref<SceneObject> root = map ? Ref<SceneObject>(map->SpawnedContentRoot()) : nullptr;
  // Without its template, or without a map to run on, the first look has no run and the map goes on at once. It
  // still ends as a run would, so that the dots and doodads that hid for it show again.
  if (!animation || !root) {
    if (instance) instance->Destroy();
    IsRunning = false;
    FirstPlayAnimation::OnCompleted.Raise();
    co_return;
  }
  co_yield boot::Fiber::OnExit{[instance] {
    if (instance) instance->Destroy();
  }};

  // The second to the twenty-first level, however many the map has.
  std::vector<Vec2> positions;
  for (int dot = 1; dot <= 20; ++dot) {
    const Vec3 position = map->FirstPlayDotPosition(dot);
    positions.emplace_back(position.x, position.y);
  }
  instance->SetParent(root, Keep::Local);
  instance->SetLocalPosition({positions.front(), 0});
  instance->SetLayerRecursively(root->Layer());

  co_yield animation->StartAnimation(positions, cameraFocusLevelIndex, focusCameraSpeed, characterSpeed);
  Instance().IsRunning = false;
}

}  // namespace tobrin::level
