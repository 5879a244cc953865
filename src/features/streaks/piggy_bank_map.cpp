/*
 * Puts the coin jar on the map: a side button with its animated icon, a short-lived view of the
 * jar catching coins, and a marker on the dot of the next free opening. All of it reads the jar's
 * state through the registered manager and holds no copy of the coins. The button redraws whenever
 * the manager raises ContentUpdated. The marker is placed when the main map is ready, dropped in
 * after a camera pan on request, and destroyed at a fade to black or a transition in, so the next
 * placement builds a new one.
 */
#include "features/streaks/piggy_bank_map.h"

#include "base/error.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "engine/assets/resources.h"
#include "map/views/map_view.h"
#include "platform/database/database.h"
#include "ui/common/shown.h"
#include "ui/elements/ui_element.h"
#include "ui/input/ui_camera.h"
#include "ui/scrolling/ui_scrollable_panel.h"
#include "views/animation/camera_shaker.h"
#include "views/animation/transition_animation.h"

namespace tobrin::features {

namespace {

// Looked up at each call and not cached; callers test the pointer before they use it.
PiggyBankManager* Manager() { return ManagerRepository::Find<PiggyBankManager>(); }

// Also false when no manager is registered, so one test covers both a missing jar and an inactive
// one.
bool IsActive() {
  const PiggyBankManager* manager = Manager();
  return manager && manager->IsActive();
}

// The map dot of a main level's human number, or none past the last level that is out.
std::optional<int> AvailableDotIndex(int humanNumber) {
  const auto* progression = ManagerRepository::Find<progression::IMainProgression>();
  // The limits are checked in both numberings: human numbers start at 1, dots at 0. If the last
  // available human number is 200, then 0 and 201 both give no dot.
  if (!progression || humanNumber < 1 || humanNumber > progression->MaxAvailableLevelHumanNumber()) {
    return std::nullopt;
  }
  const int index = progression::MainLevelDatabaseUtility::GetIndexFromHumanNumber(humanNumber);
  if (index < 0 || index > progression->MaxAvailableLevel()) return std::nullopt;
  return index;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------------
// The icon and the button

void PiggyBankIcon::Describe(TypeBuilder<PiggyBankIcon>& type) {
  type.FullName("TobrinNomwick.PiggyBank.PiggyBankIcon").Base<Component>().Field("piggyRig", &PiggyBankIcon::piggyRig);
}

// Does nothing until the rig has a skeleton. A one-shot starts over at each call, while a loop
// that is already running is left alone; the button depends on this, as it asks for its loop again
// at every coin update.
void PiggyBankIcon::Play(std::string_view animation, bool loop) {
  if (!piggyRig || !piggyRig->HasSkeleton()) return;
  // A loop that plays already goes on where it is.
  if (loop && piggyRig->AnimationName() == animation) return;
  piggyRig->State().SetAnimation(0, animation, loop);
}

void PiggyBankIcon::PlayCollectCoin() { Play("JumpAndCollect", false); }
void PiggyBankIcon::PlayBankOneFrameLock() { Play("LockedPiggyIdle", true); }
void PiggyBankIcon::PlayBankOneFrameLockAttention() { Play("LockedPiggyShaking", true); }
void PiggyBankIcon::PlayBankOneFrameFree() { Play("UnlockedPiggyIdle", true); }

void PiggyBankSideMapButton::Describe(TypeBuilder<PiggyBankSideMapButton>& type) {
  using T = PiggyBankSideMapButton;
  type.FullName("QuorvelModules.PuzzleGame.PiggyBank.UI.PiggyBankSideMapButton")
      .Base<map::SideMapButton>()
      .Field("piggyBankBadge", &T::piggyBankBadge)
      .Field("contentLabel", &T::contentLabel);
}

void PiggyBankSideMapButton::OnCreate() {
  // Without a manager there is no subscription, and UpdateButton and the click handler each return
  // early on their own.
  if (PiggyBankManager* jar = Manager()) {
    contentUpdated = jar->ContentUpdated.Subscribe([this] { UpdateButton(); });
  }
  Clicked.Add(this, [this](map::SideMapButton&) { ShowPiggyBankView(); });
}

void PiggyBankSideMapButton::Setup() { UpdateButton(); }

// The subscription's callback captures this button, so it has to end with the button.
void PiggyBankSideMapButton::Destroy() { contentUpdated.Cancel(); }

// Disabling the button also ends the fiber that runs the jar's popup, since the button owns that
// fiber.
void PiggyBankSideMapButton::OnDisable() { showViewFiber.Terminate(); }

bool PiggyBankSideMapButton::VisibilityChecker(const std::any&) const { return IsActive(); }

Vec2 PiggyBankSideMapButton::Size() const { return ui::GetElementSize(*this); }

// Runs at setup and after every change of coins or capacity. With 30 coins in a jar of 100 the
// label reads "30 / 100"; the badge shows only when the jar can be opened, free or paid.
void PiggyBankSideMapButton::UpdateButton() {
  const PiggyBankManager* jar = Manager();
  if (!jar) return;
  if (contentLabel) {
    contentLabel->SetText(std::to_string(jar->CollectedCoins()) + " / " + std::to_string(jar->Capacity()));
  }
  const PiggyBankState state = jar->GetCurrentState();
  ShowState(state);
  SetShown(piggyBankBadge, state == PiggyBankState::FreeOpening || state == PiggyBankState::PaidOpening);
}

void PiggyBankSideMapButton::ShowPiggyBankView() {
  PiggyBankManager* jar = Manager();
  // Tested again at the click, because the jar may have changed since the button's visibility was
  // last checked.
  if (!jar || !jar->IsActive()) return;
  showViewFiber.Start(jar->RunPiggyBankViewController());
}

void PiggyBankMapButton::Describe(TypeBuilder<PiggyBankMapButton>& type) {
  type.FullName("TobrinNomwick.PiggyBank.PiggyBankMapButton")
      .Base<PiggyBankSideMapButton>()
      .Field("piggyBankIcon", &PiggyBankMapButton::piggyBankIcon);
}

void PiggyBankMapButton::Setup() { PiggyBankSideMapButton::Setup(); }

void PiggyBankMapButton::ShowState(PiggyBankState state) {
  if (!piggyBankIcon) return;
  // Both kinds of opening get the shaking loop; inactive, tutorial and locked jars all get the
  // idle one.
  if (state == PiggyBankState::FreeOpening || state == PiggyBankState::PaidOpening) {
    piggyBankIcon->PlayBankOneFrameLockAttention();
  } else {
    piggyBankIcon->PlayBankOneFrameLock();
  }
}

// ---------------------------------------------------------------------------------------------------------------------
// The collector

void PiggyBankCollectorView::Describe(TypeBuilder<PiggyBankCollectorView>& type) {
  using T = PiggyBankCollectorView;
  type.FullName("TobrinNomwick.PiggyBank.PiggyBankCollectorView")
      .Base<views::UIView>()
      .Field("piggyBankIconTop", &T::piggyBankIconTop)
      .Field("piggyBankIconBottom", &T::piggyBankIconBottom);
}

void PiggyBankCollectorView::ViewLoad(const views::ViewParameters& parameters) {
  // The first parameter is the flag that PiggyBankCollectorController::Show passes; without it the
  // bottom icon is used.
  const bool top = parameters.GetOr<bool>(0, false);
  const Ref<PiggyBankIcon>& shown = top ? piggyBankIconTop : piggyBankIconBottom;
  const Ref<PiggyBankIcon>& hidden = top ? piggyBankIconBottom : piggyBankIconTop;
  // The icons' parents are switched, not the icons themselves, so whatever else sits under the
  // same parent shows and hides with the icon.
  if (hidden && hidden->Owner().Parent()) hidden->Owner().Parent()->SetActive(false);
  if (shown && shown->Owner().Parent()) shown->Owner().Parent()->SetActive(true);
  if (shown) shown->PlayCollectCoin();
}

void PiggyBankCollectorView::ViewDidAppear() {
  UIView::ViewDidAppear();
  animationFiber.Start(CloseLater());
}

Routine PiggyBankCollectorView::CloseLater() {
  co_yield boot::FiberHelper::Wait(3);
  // The view may have begun to close during the wait; the test keeps it from being closed a second
  // time.
  if (!IsClosing()) Close(0);
}

void PiggyBankCollectorView::ViewWillDisappear() {
  UIView::ViewWillDisappear();
  // Stops a wait that is still pending, so CloseLater doesn't act on a view that is already
  // leaving.
  animationFiber.Terminate();
}

void PiggyBankCollectorController::Show(bool top) {
  if (!viewManager || !IsActive()) return;
  viewManager->ShowView<PiggyBankCollectorView>(top);
}

// ---------------------------------------------------------------------------------------------------------------------
// The marker

void PiggyBankVisualSettings::Describe(TypeBuilder<PiggyBankVisualSettings>& type) {
  using T = PiggyBankVisualSettings;
  type.FullName("PiggyBankVisualSettings")
      .Base<Asset>()
      .Field("PiggyBankLevelDotIndicator", &T::PiggyBankLevelDotIndicator)
      .Field("DropIndicatorCurve", &T::DropIndicatorCurve);
}

std::shared_ptr<const PiggyBankVisualSettings> PiggyBankVisualSettings::Get() {
  return Resources::Load<PiggyBankVisualSettings>("PiggyBankVisualSettings");
}

PiggyBankLevelIndicatorController::PiggyBankLevelIndicatorController(views::IUIViewManager* viewManager)
    : viewManager(viewManager) {
  map::MapView::MainMapViewReady.Add(this, [this] { MainMapViewReady(); });
  // The view manager may be null; then only the map's ready event is observed, and nothing here
  // clears the marker at a fade.
  if (viewManager) {
    viewManager->OnFadedToBlack.Add(this, [this] { FadedToBlack(); });
    views::TransitionAnimation::OnAnyTransitionIn.Add(this, [this] { FadedToBlack(); });
  }
}

void PiggyBankLevelIndicatorController::MainMapViewReady() {
  if (const PiggyBankManager* jar = Manager(); jar && jar->IsActive()) {
    SpawnLevelDotIndicator(jar->GetNextFreeOpenLevelHumanNumber());
  }
}

void PiggyBankLevelIndicatorController::FadedToBlack() {
  if (levelDotIndicator) levelDotIndicator->Destroy();
  // Clearing the reference makes SpawnLevelDotIndicator create a new marker instead of moving the
  // destroyed one.
  levelDotIndicator = nullptr;
}

void PiggyBankLevelIndicatorController::SpawnLevelDotIndicator(int humanNumber) {
  // A level without an available dot is a normal case and returns quietly, before the map is
  // looked up. A missing map for an available dot throws, and so does a missing view manager.
  if (!AvailableDotIndex(humanNumber)) return;
  const Ref<map::MapView> mapView = viewManager ? viewManager->FindView<map::MapView>() : nullptr;
  if (!mapView)
    throw InvalidOperationError("PiggyBankLevelIndicatorController::SpawnLevelIndicator - Failed to find MainMapView");
  // One marker is kept and moved from dot to dot; it is instantiated only when there is none.
  // Without the settings or their prefab, no marker appears and nothing is thrown.
  if (!levelDotIndicator) {
    const auto settings = PiggyBankVisualSettings::Get();
    if (!settings || !settings->PiggyBankLevelDotIndicator) return;
    levelDotIndicator = settings->PiggyBankLevelDotIndicator->Instantiate(Ref(&mapView->SpawnedContentRoot()));
    levelDotIndicator->name = "PiggyBankLevelMarker";
  }
  PlaceOnDot(humanNumber);
}

// Needs an existing marker, which both callers make sure of. Unlike SpawnLevelDotIndicator, it
// throws when the dot has no position.
void PiggyBankLevelIndicatorController::PlaceOnDot(int humanNumber) {
  const Ref<map::MapView> mapView = viewManager ? viewManager->FindView<map::MapView>() : nullptr;
  if (!mapView)
    throw InvalidOperationError("PiggyBankLevelIndicatorController::SpawnLevelIndicator - Failed to find MainMapView");
  const std::optional<int> dot = AvailableDotIndex(humanNumber);
  Vec3 position;
  if (!dot || !mapView->mapStreamer || !mapView->mapStreamer->TryGetDotPosition(*dot, position)) {
    throw InvalidOperationError(
        "PiggyBankLevelIndicatorController::SpawnLevelIndicator - Failed to retrieve level dot position!");
  }
  // The parent is set first because the position below is local to it.
  levelDotIndicator->SetParent(Ref(&mapView->SpawnedContentRoot()), Keep::Local);
  levelDotIndicator->SetLayerRecursively(mapView->ScrollPanel().Owner().Layer());
  // Offset by 25 along z from the dot: a dot at z 0 puts the marker at z -25.
  levelDotIndicator->SetLocalPosition({position.x, position.y, position.z - 25});
  // Also brings back a marker that an earlier pan hid for want of an available dot.
  levelDotIndicator->SetActive(true);
}

Routine PiggyBankLevelIndicatorController::PanCameraAndDropLevelDotIndicator(int humanNumber) {
  if (!IsActive()) co_return;
  const std::optional<int> dot = AvailableDotIndex(humanNumber);
  // When the next opening lies past the last available level, the old marker is hidden and the
  // camera stays put. This return and the throw below come before input is disabled, so neither
  // has to restore it.
  if (!dot) {
    SetShown(levelDotIndicator, false);
    co_return;
  }
  const Ref<map::MapView> mapView = viewManager ? viewManager->FindView<map::MapView>() : nullptr;
  if (!mapView) {
    throw InvalidOperationError(
        "PiggyBankLevelIndicatorController::PanCameraAndDropLevelDotIndicator - Failed to find MainMapView");
  }
  // However the pan ends, thrown or cut short, input comes back once.
  ui::UICamera::DisableInput();
  co_yield boot::Fiber::OnExit{[] { ui::UICamera::EnableInput(); }};
  const AnimationCurve easeInOut = platform::Database::Curves().easeInOut;
  // The steps run one after another: pan to the dot, drop the marker, then pan back to the
  // farthest unlocked level in half the time, 1.5 against 3.
  co_yield mapView->FocusOnLevel(*dot, 3, easeInOut);
  co_yield DropIndicator(humanNumber);
  // The map is tested again because it may have gone while the fiber waited.
  if (mapView) co_yield mapView->FocusOnLevel(mapView->FarthestUnlockedLevel().Index(), 1.5f, easeInOut);
}

Routine PiggyBankLevelIndicatorController::DropIndicator(int humanNumber) {
  if (!levelDotIndicator) {
    SpawnLevelDotIndicator(humanNumber);
  } else {
    PlaceOnDot(humanNumber);
  }
  // Still empty when the prefab couldn't be loaded; the drop is skipped and the caller goes on to
  // pan back.
  if (!levelDotIndicator) co_return;
  // PlaceOnDot has just put the marker at its final place, so that position is read back as the
  // landing point. A landing at (10, 200, -25) starts the fall from (10, 700, -25).
  const Vec3 landing = levelDotIndicator->LocalPosition();
  const Vec3 above = landing + Vec3(0, 500, 0);
  // Hidden while it is moved up, so that it isn't seen on the dot before it falls.
  levelDotIndicator->SetActive(false);
  levelDotIndicator->SetLocalPosition(above);
  levelDotIndicator->SetActive(true);
  const auto& curves = platform::Database::Curves();
  co_yield boot::FiberHelper::RunParallel(
      boot::FiberAnimation::MoveLocalTransform(levelDotIndicator, above, landing, curves.itemDropCurve, 0.3f),
      boot::FiberAnimation::ScaleTransform(levelDotIndicator, Vec3(1, 1, 1), Vec3(1, 1, 1), curves.itemDropScaleCurve,
                                           0.3f));
  // Starts only after the parallel move and scale have ended, so the shake falls on the landing.
  co_yield views::CameraShaker::ShakeDecreasing(0.3f, 10, 30, 0, false);
}

}  // namespace tobrin::features
