/*
 * Puts the tournament on the map through popups and a side button. Each TryShowPopup checks the
 * manager's state and queues a routine or a silent action, which goes back to the manager for its
 * data because it may run later. StartedViewPresented ties them together: it is set after the
 * started screen, and the reminder, the flying stars, the result flow and the button all wait for
 * it.
 */
#include "events/startournament/star_tournament_popups.h"

#include "base/error.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "events/startournament/star_tournament_manager.h"
#include "map/streaming/map_streamer.h"
#include "map/views/map_view.h"
#include "ui/input/ui_camera.h"
#include "ui/text/ui_label.h"
#include "views/animation/camera_shaker.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::events::startournament {

namespace FiberAnimation = boot::FiberAnimation;
namespace FiberHelper = boot::FiberHelper;
using views::L;

namespace {

// A started instance is the one that the device joined.
bool HasJoinedTheActiveInstance(StarTournamentManager& manager, const StarTournamentInstanceCustomData& data) {
  // An empty joined id means joined to none, so it is ruled out before the comparison.
  const auto instance = manager.ActiveInstance();
  return instance && !data.JoinedInstanceId.empty() && data.JoinedInstanceId == instance->Id();
}

// The dot of a main level on the shown map, or none. A level's index is that of its dot, gates counted.
std::optional<Vec3> DotOfLevel(int levelIndex, Ref<map::MapStreamer>& streamer) {
  // A position is returned only after streamer has been set, so a caller that gets one can use
  // both.
  if (!views::UIViewManager::HasInstance()) return std::nullopt;
  const Ref<map::MapView> mapView = views::UIViewManager::Instance().FindView<map::MapView>();
  if (!mapView || !mapView->mapStreamer) return std::nullopt;
  streamer = mapView->mapStreamer;
  Vec3 position;
  if (!streamer->TryGetDotPosition(levelIndex, position)) return std::nullopt;
  return position;
}

}  // namespace

StarTournamentPopup::StarTournamentPopup(std::shared_ptr<StarTournamentManager> manager) : manager(std::move(manager)) {
  if (!this->manager) throw ArgumentError("starTournamentManager");
}

void StarTournamentStartedPopup::Describe(TypeBuilder<StarTournamentStartedPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGames.StarTournament.StarTournamentStartedPopup").Base<views::IMapPopup>();
}

// Either offers the started screen for the joined instance or clears a join that belongs to
// another one. Joined to "a" while "b" is active, the second branch forgets "a"; with an empty id
// neither branch applies.
void StarTournamentStartedPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  const auto config = manager->Config();
  const auto data = manager->CustomInstanceData();
  // FeatureEnabled is false without a config, so this test has to come before
  // config->LevelRequired is read.
  if (!manager->FeatureEnabled() || !data) return;
  if (manager->FarthestUnlockedLevelNumber() >= config->LevelRequired && !manager->ShouldEndTournament() &&
      !data->StartedViewPresented && HasJoinedTheActiveInstance(*manager, *data)) {
    popupFlow.AddPopup(Show());
  } else if (!data->JoinedInstanceId.empty() && !HasJoinedTheActiveInstance(*manager, *data)) {
    // Joined on another instance: the next fade to black takes this one.
    popupFlow.AddSilentAction([manager = manager] {
      if (const auto stale = manager->CustomInstanceData()) {
        stale->JoinedInstanceId.clear();
        stale->StartedViewPresented = false;
      }
    });
  }
}

// The flag is set only after the view has finished, so a game closed in the middle of it can show
// the screen again.
Routine StarTournamentStartedPopup::Show() {
  co_yield manager->Provider().ShowStarTournamentStartedView(false);
  if (const auto data = manager->CustomInstanceData()) {
    data->StartedViewPresented = true;
    manager->Provider().SaveLocal();
  }
}

void StarTournamentStartSessionPopup::Describe(TypeBuilder<StarTournamentStartSessionPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGames.StarTournament.StarTournamentStartSessionPopup").Base<views::IMapPopup>();
}

// Needs StartedViewPresented set, while the started popup needs it unset, so the same data never
// qualifies for both.
void StarTournamentStartSessionPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  const auto data = manager->CustomInstanceData();
  if (!manager->FeatureEnabled() || !data || manager->ShouldEndTournament() || !data->StartedViewPresented) return;
  popupFlow.AddPopup(manager->Provider().ShowStarTournamentStartedView(true));
}

void StarTournamentStarsRewardPopup::Describe(TypeBuilder<StarTournamentStarsRewardPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGames.StarTournament.StarTournamentStarsRewardPopup").Base<views::IMapPopup>();
}

// StarsToShow is -1 when no win is waiting and 0 after one that gained nothing. A positive gain
// waits until Fly or the next recorded level start clears it.
void StarTournamentStarsRewardPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  const auto data = manager->CustomInstanceData();
  if (!manager->FeatureEnabled() || !manager->IsStarTournamentActive() || !data || !data->StartedViewPresented ||
      manager->CurrentActiveLevel().StarsToShow <= 0) {
    return;
  }
  popupFlow.AddPopup(Fly());
}

// The stars rise one by one from the level's dot into a row, then go one by one into the map
// button. OnLevelEnd has already submitted the gain, so this changes only what is shown.
Routine StarTournamentStarsRewardPopup::Fly() {
  ui::UICamera::DisableInput();
  // Gives input back on the early return below as well as at the normal end.
  co_yield Fiber::OnExit{[] { ui::UICamera::EnableInput(); }};
  ActiveLevel& level = manager->CurrentActiveLevel();
  const int count = level.StarsToShow;
  Ref<map::MapStreamer> streamer;
  const std::optional<Vec3> dot = DotOfLevel(level.LevelId, streamer);
  map::SideButtonsArea* area = manager->Provider().GetSideButtonsArea();
  const Ref<StarTournamentMapButton> button = area ? area->FindButton<StarTournamentMapButton>() : nullptr;
  const auto starTemplate = Resources::Load<Template>("CelebrationPrefabs/Star");
  // A dot at the origin is taken as no position. The gain is dropped here, so later passes do not
  // keep retrying an animation that has nowhere to start or land.
  if (!dot || *dot == Vec3() || !button || !starTemplate || count <= 0) {
    level.Reset();
    co_return;
  }
  // The template's width, measured on a star that goes again at once.
  const Ref<SceneObject> measured = starTemplate->Instantiate(streamer->SpawnedContentRoot());
  const float width = ui::GetElementSize(*measured).x;
  measured->Destroy();
  // Half the distance between the outer stars' centres, which centres the row on x 0. With a width
  // of 100, 3 stars give an offset of 100 and stand at -100, 0 and 100; 2 stars give 50 and stand
  // at -50 and 50.
  const int offset = static_cast<int>(width * 0.5f * static_cast<float>(count - 1));
  std::vector<Ref<SceneObject>> stars;
  for (int index = 0; index < count; ++index) {
    const Ref<SceneObject> star = starTemplate->Instantiate(streamer->SpawnedContentRoot());
    star->SetLayerRecursively(streamer->Owner().Layer());
    star->SetLocalPosition({dot->x, dot->y, -25});
    star->SetLocalScale(Vec3());
    // The dot's position is local to the content root. Placing the star there and reading its
    // world position converts it, which has to happen before the star is detached.
    const Vec3 dotWorld = star->Position();
    star->SetParent(nullptr);
    stars.push_back(star);
    const Vec3 to{width * static_cast<float>(index) - static_cast<float>(offset), 0, -100};
    co_yield FiberHelper::RunParallel(FiberAnimation::ScaleTransform(star, Vec3(), Vec3(1, 1, 1), {}, 0.2f),
                                      FiberAnimation::MoveTransform(star, dotWorld, to, {}, 0.2f));
    co_yield views::CameraShaker::ShakeDecreasing(0.15f, 5, 15, 0, false);
  }
  for (const Ref<SceneObject>& star : stars) {
    if (!star || !button) continue;
    const float worldZ = star->Position().z;
    star->SetParent(Ref<SceneObject>(&button->Owner()));
    // Read after the change of parent, since MoveLocalTransform needs its start in the button's
    // space.
    const Vec3 from = star->LocalPosition();
    co_yield FiberHelper::RunParallel(FiberAnimation::RotateTransform(star, Vec3(), Vec3(0, 0, 360), {}, 0.3f),
                                      FiberAnimation::ScaleTransform(star, star->LocalScale(), Vec3(), {}, 0.3f),
                                      FiberAnimation::MoveLocalTransform(star, from, Vec3(30, 0, worldZ), {}, 0.3f));
    co_yield FiberAnimation::ShakeDecreasingLocalPosition(Ref<SceneObject>(&button->Owner()), 0.2f, 5, 15, 0);
    star->Destroy();
  }
  // Without this the next pass would fly the same stars again.
  level.Reset();
}

void StarTournamentOldEndedPopup::Describe(TypeBuilder<StarTournamentOldEndedPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGames.StarTournament.StarTournamentOldEndedPopup").Base<views::IMapPopup>();
}

// A record that owes coins gets a message with its payment. One without coins is cleared and saved
// silently, or it would be picked up again on later passes.
void StarTournamentOldEndedPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (!manager->FeatureEnabled()) return;
  const auto typeData = manager->TypeCustomData();
  if (!typeData || !typeData->OldTournamentInfo || typeData->OldTournamentInfo->NeedToShowEndedViewOldTournament <= 0) {
    return;
  }
  if (typeData->OldTournamentInfo->RewardForOldTournament.Coins() > 0) {
    popupFlow.AddPopup(Pay());
    return;
  }
  popupFlow.AddSilentAction([manager = manager] {
    if (const auto data = manager->TypeCustomData(); data && data->OldTournamentInfo) {
      data->OldTournamentInfo->Reset();
      manager->Provider().SaveLocal();
    }
  });
}

Routine StarTournamentOldEndedPopup::Pay() {
  const auto typeData = manager->TypeCustomData();
  if (!typeData || !typeData->OldTournamentInfo) co_return;
  // A copy, because PayOldTournamentPrize resets the stored record and the message still needs the
  // amount.
  const OldStartTournamentInfo info = *typeData->OldTournamentInfo;
  // Paid and forgotten in one step, before the message says so.
  manager->PayOldTournamentPrize(info);
  co_yield manager->Provider().ShowStarTournamentEndedViewForOld(info);
}

void StarTournamentEndedPopup::Describe(TypeBuilder<StarTournamentEndedPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGames.StarTournament.StarTournamentEndedPopup").Base<views::IMapPopup>();
}

// If the player saw the start, nothing is queued until the final status has arrived, so the end
// flow does not pick its branch from earlier standings.
void StarTournamentEndedPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  const auto data = manager->CustomInstanceData();
  if (!manager->FeatureEnabled() || !data || !manager->ShouldEndTournament()) return;
  if (data->StartedViewPresented) {
    if (manager->LocalPersistedState().HasReceivedFinalStatus()) popupFlow.AddPopup(manager->PerformEndFlow());
    return;
  }
  // The player never saw it: it ends without a word.
  popupFlow.AddSilentAction([manager = manager] { manager->EndStarTournament(); });
}

void StarTournamentMapButton::Describe(TypeBuilder<StarTournamentMapButton>& type) {
  type.FullName("QuorvelModules.PuzzleGames.StarTournament.Views.StarTournamentMapButton")
      .Base<map::SideMapButton>()
      .Field("timerLabel", &StarTournamentMapButton::timerLabel)
      .Handler("StarTournamentButtonClicked", &StarTournamentMapButton::StarTournamentButtonClicked);
}

namespace {

// Looked up on each call and possibly null, which the callers check.
StarTournamentManager* Manager() { return ManagerRepository::Find<StarTournamentManager>(); }

}  // namespace

void StarTournamentMapButton::Setup() {
  Clicked.Add(this, [this](SideMapButton&) { StarTournamentButtonClicked(); });
}

// The argument is unused. The time left is not tested, so the button stays while a finished
// instance is still active, and its label then reads as ended.
bool StarTournamentMapButton::VisibilityChecker(const std::any&) const {
  StarTournamentManager* manager = Manager();
  if (!manager || !manager->FeatureEnabled() || !manager->ActiveInstance()) return false;
  const auto data = manager->CustomInstanceData();
  return data && data->StartedViewPresented;
}

void StarTournamentMapButton::UpdateOncePerSecond() {
  StarTournamentManager* manager = Manager();
  if (!manager || !timerLabel || !VisibilityChecker({})) return;
  timerLabel->SetText(manager->HasSentPresentRequest() ? L::Get("Loading...")
                                                       : manager->GetTimeRemainingForStarTournamentAsString());
}

Vec2 StarTournamentMapButton::Size() const { return ui::GetElementSize(*this); }

void StarTournamentMapButton::StarTournamentButtonClicked() {
  StarTournamentManager* manager = Manager();
  // Clicks during a running request or sync are ignored, so tapping repeatedly does not start
  // another one.
  if (!manager || !manager->FeatureEnabled() || manager->HasSentPresentRequest() || manager->Cloud().IsSyncing()) {
    return;
  }
  manager->Cloud().SyncStatus();
}

}  // namespace tobrin::events::startournament
