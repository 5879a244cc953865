#include "map/views/map_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "accounts/account/account.h"
#include "ads/interstitial/interstitial_presenter.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "cloud/sync/cloud_synchronizable.h"
#include "economy/inventory/inventory_manager.h"
#include "economy/inventory/user_care_manager.h"
#include "engine/assets/clone.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "engine/skeleton/rig_asset.h"
#include "level/flow/game_flow.h"
#include "level/game/game_view.h"
#include "level/gates/gate_views.h"
#include "level/session/level_session.h"
#include "level/story/first_play_animation.h"
#include "level/story/first_time_user_experience.h"
#include "level/title/intro_view.h"
#include "liveops/data/feature_manager_interface.h"
#include "map/avatar/main_map_avatar_data.h"
#include "map/bundles/texture_streamer.h"
#include "map/dots/map_dot.h"
#include "map/streaming/map_streamer_collection.h"
#include "map/views/clear_focus.h"
#include "map/views/feature_map_view.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/database/database.h"
#include "platform/facade/puzzle_game.h"
#include "platform/lifecycle/activity_manager.h"
#include "platform/session/game_session_manager.h"
#include "platform/sound/game_music_manager.h"
#include "playerdata/settings/user_settings.h"
#include "playerdata/timing/time_stamp_manager.h"
#include "progression/gates/gate_manager.h"
#include "progression/levels/level_database_collection.h"
#include "progression/main/main_level_database.h"
#include "progression/main/main_progression.h"
#include "progression/release/level_release.h"
#include "puzzle/effects/effect_manager.h"
#include "puzzle/game_events.h"
#include "shop/lives/no_more_lives_view.h"
#include "shop/overlay/currency_overlay.h"
#include "shop/placements/placements.h"
#include "social/facebook/facebook_cache.h"
#include "ui/input/ui_camera.h"
#include "ui/scrolling/ui_scrollable_panel.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/ui_widget.h"
#include "views/animation/transition_animation.h"
#include "views/dialogs/stock_views.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::map {
namespace {

using progression::LevelProxy;
using progression::MainProgressionManager;
using views::L;
using views::UIViewManager;
namespace Animation = boot::FiberAnimation;
namespace FiberHelper = boot::FiberHelper;

MainProgressionManager* Progression() {
  return MainProgressionManager::HasInstance() ? &MainProgressionManager::Instance() : nullptr;
}

std::shared_ptr<progression::MainLevelDatabase> MainDatabase() {
  auto* collection = ManagerRepository::Find<progression::ILevelDatabaseCollection>();
  return collection ? collection->GetLevelDatabase<progression::MainLevelDatabase>(progression::MapIdentifier::Main)
                    : nullptr;
}

int InventoryLives() {
  const auto* inventory = economy::InventoryManager::Instance();
  return inventory ? inventory->Lives() : PuzzleGame::PlayerState().Lives();
}

bool IsPortrait() { return Screen::Height() > Screen::Width(); }

// The first object of that name anywhere in the scene, depth first from each root.
Ref<SceneObject> FindObjectNamed(SceneObject& object, std::string_view name) {
  if (object.name == name) return &object;
  for (const auto& child : object.Children()) {
    if (Ref<SceneObject> found = FindObjectNamed(*child, name)) return found;
  }
  return nullptr;
}

Ref<SceneObject> FindObjectNamed(std::string_view name) {
  for (const auto& root : Scene::Current().Roots()) {
    if (Ref<SceneObject> found = FindObjectNamed(*root, name)) return found;
  }
  return nullptr;
}

// The screen that the map replaces leaves the scene at the end of the frame in which the map loads; what it alone
// held, such as the title's stage and cast, then leaves memory. A screen that comes later loads its pictures anew.
Routine UnloadAssetsLeftUnused() {
  co_yield kNextFrame;
  Resources::UnloadUnusedAssets();
}

// Back from a level, what only the level and the screens shown since held of templates and their rigs leaves memory,
// once they have gone: a template loaded by a screen for a moment, a present's or a prize's, would stay for the rest
// of the run. Its pictures stay, for the next level to show at once.
Routine UnloadPlansLeftUnused() {
  co_yield kNextFrame;
  for (const Type* type : {&TypeOf<Template>(), &TypeOf<RigAsset>()}) Resources::Library().UnloadUnused(*type);
}

// The texture streamer checks its bundles to fetch ahead against the farthest completed level at its next poll.
void MarkTexturesForUpdate() {
  if (auto* textures = TextureStreamerAssetBundleManager::Instance(); textures && textures->DataProvider()) {
    textures->DataProvider()->SetPendingDoUpdateAssetBundles(true);
  }
}

void AllowEveryOrientation() {
  Screen::autorotateToPortrait = Screen::autorotateToPortraitUpsideDown = true;
  Screen::autorotateToLandscapeLeft = Screen::autorotateToLandscapeRight = true;
  Screen::SetOrientation(ScreenOrientation::AutoRotation);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------------
// MapViewBase

void MapViewBase::Describe(TypeBuilder<MapViewBase>& type) {
  type.FullName("TobrinNomwick.MapViewBase")
      .Base<views::UIView>()
      .Field("mapStreamer", &MapViewBase::mapStreamer)
      .Field("mapAvatarController", &MapViewBase::mapAvatarController, MayBeEmpty());
}

ui::UIScrollablePanel& MapViewBase::ScrollPanel() const { return mapStreamer->ScrollPanel(); }

Ref<views::UIView> MapViewBase::ButtonView() const {
  return buttonLayerViewState ? buttonLayerViewState.View() : nullptr;
}

Vec2 MapViewBase::CalculateViewSizeForScreen(Vec2 screenSize) const {
  const float aspect = screenSize.y == 0 ? 0 : screenSize.x / screenSize.y;
  const float width = aspect > 1 ? 960.f : 640.f;
  return {width, aspect == 0 ? 0 : width / aspect};
}

void MapViewBase::FocusOnLevel(int dotIndex) { mapStreamer->FocusCameraOnLevel(dotIndex, ClearFocusLift(dotIndex)); }

Routine MapViewBase::FocusOnLevel(int dotIndex, float duration, AnimationCurve curve) {
  const float lift = ClearFocusLift(dotIndex);
  co_yield mapStreamer->FocusCameraOnLevel(dotIndex, duration, std::move(curve), lift);
}

namespace {

// The focused dot and the two after it stand clear.
constexpr int kClearDots = 3;
// How far the focus of an appearance moves at the least as the layers over the map come in.
constexpr float kLeastFocusMove = 4;
constexpr float kFocusMoveSeconds = 0.3f;

// The rectangle around those corners of a plane, through that matrix and camera onto the screen.
Rect OnScreen(const Camera& camera, const Mat4& toWorld, Rect local) {
  Vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  for (const Vec2 corner : {local.Min(), local.Max(), Vec2(local.x, local.YMax()), Vec2(local.XMax(), local.y)}) {
    const Vec2 point = camera.WorldToScreenPoint(toWorld * Vec4(corner, 0, 1));
    low = glm::min(low, point);
    high = glm::max(high, point);
  }
  return Rect::FromMinMax(low, high);
}

// A layer's camera that draws now: one of a view put away draws nothing.
bool Draws(const Ref<UICamera>& camera) {
  return camera && camera->CachedCamera() && camera->CachedCamera()->IsActiveAndEnabled();
}

// What the view draws, on the screen, but for a backdrop that fills it.
void AddDrawn(const SceneObject& view, Rect screen, std::vector<Rect>& drawn) {
  if (!view.IsActiveInHierarchy() || !UIViewManager::HasInstance()) return;
  for (const Ref<ui::UIWidget>& widget : view.GetComponentsInChildren<ui::UIWidget>()) {
    const SceneObject& object = widget->Owner();
    const Ref<MeshRenderer> renderer = object.GetComponent<MeshRenderer>();
    if (!renderer || !renderer->IsActiveAndEnabled() || renderer->mesh.IsEmpty() || widget->Alpha() <= 0) continue;
    const Ref<UICamera> camera = UIViewManager::Instance().FindCameraFromObjectLayer(object.Layer());
    if (!Draws(camera)) continue;
    const Rect rect = OnScreen(*camera->CachedCamera(), object.LocalToWorld(), renderer->mesh.LocalBounds().Face());
    if (rect.width < screen.width * 0.9f || rect.height < screen.height * 0.9f) drawn.push_back(rect);
  }
}

// All that the object and what it holds draw, on the screen.
Rect DrawnExtent(const SceneObject& object) {
  Rect extent;
  for (const Ref<MeshRenderer>& renderer : object.GetComponentsInChildren<MeshRenderer>()) {
    if (!renderer->IsActiveAndEnabled() || renderer->mesh.IsEmpty()) continue;
    const Ref<UICamera> camera = UIViewManager::Instance().FindCameraFromObjectLayer(renderer->Owner().Layer());
    if (!Draws(camera)) continue;
    const Rect rect =
        OnScreen(*camera->CachedCamera(), renderer->Owner().LocalToWorld(), renderer->mesh.LocalBounds().Face());
    extent = extent.width <= 0
                 ? rect
                 : Rect::FromMinMax(glm::min(extent.Min(), rect.Min()), glm::max(extent.Max(), rect.Max()));
  }
  return extent;
}

}  // namespace

float MapViewBase::ClearFocusLift(int dotIndex, float from) const {
  if (!mapStreamer || !mapStreamer->IsInitialized() || !UIViewManager::HasInstance()) return from;
  const Ref<SceneObject> content = mapStreamer->SpawnedContentRoot();
  const Ref<UICamera> uiCamera =
      content ? UIViewManager::Instance().FindCameraFromObjectLayer(content->Layer()) : nullptr;
  const Camera* camera = uiCamera ? uiCamera->CachedCamera().Get() : nullptr;
  if (!camera) return from;
  const Rect screen = camera->PixelArea();
  std::vector<Rect> covers;
  const Ref<views::UIView> buttons = ButtonView();
  if (buttons) AddDrawn(buttons->Owner(), screen, covers);
  // The coin bar where this map's buttons hold it, and not where another map's, put away beneath, left it.
  const Ref<shop::CurrencyOverlay> coins = UIViewManager::Instance().FindOverlay<shop::CurrencyOverlay>();
  if (coins && buttons && coins->Owner().Layer() == buttons->Owner().Layer()) AddDrawn(coins->Owner(), screen, covers);
  if (covers.empty()) return from;
  // The dots as the focus with the lift to start from would show them.
  const float middle = -ScrollPanel().ActualScrollOffset().y;
  Vec3 focused;
  mapStreamer->TryGetDotPosition(dotIndex, focused);
  const Vec2 size = mapStreamer->DotSize();
  std::vector<Rect> dots;
  for (int index = dotIndex; index < dotIndex + kClearDots; ++index) {
    Vec3 dot;
    mapStreamer->TryGetDotPosition(index, dot);
    if (index > dotIndex && dot == focused) break;  // past the last dot
    const Vec2 at(dot.x, dot.y - focused.y - from + middle);
    Rect clear = OnScreen(*camera, content->LocalToWorld(), Rect::FromCenter(at, size));
    // What an event stands on the dot, as a present of the level rush with its parcel above the dot, stays clear
    // with it: as drawn now, moved as far as the dot.
    const Rect now = OnScreen(*camera, content->LocalToWorld(), Rect::FromCenter(Vec2(dot), size));
    for (const auto& standing : ScrollPanel().ScrollRoot().Children()) {
      if (standing.get() == content.Get() || !standing->IsActiveInHierarchy() ||
          glm::length(Vec2(standing->LocalPosition()) - Vec2(dot)) > 1) {
        continue;
      }
      Rect drawn = DrawnExtent(*standing);
      if (drawn.width <= 0 || drawn.height <= 0) continue;
      drawn.y += clear.Center().y - now.Center().y;
      clear = Rect::FromMinMax(glm::min(clear.Min(), drawn.Min()), glm::max(clear.Max(), drawn.Max()));
    }
    dots.push_back(clear);
  }
  // The texts of what stands on the map, as the focus with that lift would show them.
  const Mat4 toWorld = content->LocalToWorld();
  const float moved = OnScreen(*camera, toWorld, Rect::FromCenter(Vec2(focused.x, middle - from), size)).Center().y -
                      OnScreen(*camera, toWorld, Rect::FromCenter(Vec2(focused), size)).Center().y;
  std::vector<Rect> texts;
  for (const auto& standing : ScrollPanel().ScrollRoot().Children()) {
    if (standing.get() == content.Get() || !standing->IsActiveInHierarchy()) continue;
    for (const Ref<ui::UILabel>& label : standing->GetComponentsInChildren<ui::UILabel>()) {
      Rect drawn = DrawnExtent(label->Owner());
      if (drawn.width <= 0 || drawn.height <= 0) continue;
      drawn.y += moved;
      texts.push_back(drawn);
    }
  }
  const float shift = ClearFocusShift(dots, covers, screen, texts);
  // Pixels on the screen to content upwards, whichever way the screen counts.
  const float perUnit = camera->WorldToScreenPoint(content->TransformPoint({0, 1, 0})).y -
                        camera->WorldToScreenPoint(content->TransformPoint({0, 0, 0})).y;
  return perUnit == 0 ? from : from - shift / perUnit;
}

void MapViewBase::OnLateUpdate() {
  if (!keptFocus || !mapStreamer || !mapStreamer->IsInitialized()) return;
  ui::UIScrollablePanel& panel = ScrollPanel();
  // The player took the map, or something else scrolls it.
  if (panel.IsAnimating()) {
    if (!keptFocus->moving) keptFocus.reset();
    return;
  }
  keptFocus->moving = false;
  if (std::abs(panel.ActualScrollOffset().y - keptFocus->scroll) > 0.5f) {
    keptFocus.reset();
    return;
  }
  keptFocus->checkIn -= Time::UnscaledDeltaTime();
  if (keptFocus->checkIn > 0 && !keptFocus->first) return;
  keptFocus->checkIn = KeptFocus::kCheckSeconds;
  keptFocus->followFor -= KeptFocus::kCheckSeconds;
  if (keptFocus->followFor <= 0) {
    keptFocus.reset();
    return;
  }
  // From where the map stands: a placement that is clear stays, however the layers over it pulse.
  Vec3 dot;
  mapStreamer->TryGetDotPosition(keptFocus->dotIndex, dot);
  const float target = -(dot.y + ClearFocusLift(keptFocus->dotIndex, -keptFocus->scroll - dot.y));
  const bool first = std::exchange(keptFocus->first, false);
  if (std::abs(target - keptFocus->scroll) < kLeastFocusMove) return;
  const Vec2 to{panel.ActualScrollOffset().x, target};
  // The frame after the appearance is still behind its fade.
  if (first) {
    panel.SetScroll(to);
  } else {
    panel.SetScrollAnimated(to, kFocusMoveSeconds);
    keptFocus->moving = true;
  }
  keptFocus->scroll = first ? panel.ActualScrollOffset().y : target;
}

void MapViewBase::UpdateDots() {
  for (const Ref<MapDotBase>& dot : Owner().GetComponentsInChildren<MapDotBase>(Inactive::Include)) dot->UpdateUI();
}

void MapViewBase::InitializeDots() {
  for (const Ref<MapDotBase>& dot : Owner().GetComponentsInChildren<MapDotBase>(Inactive::Include)) dot->Initialize();
}

Routine MapViewBase::ShowCrossPromotionView() { co_return; }

void MapViewBase::UpdateAll() {
  UpdateDots();
  UpdateAllAvatars();
}

void MapViewBase::UpdatePlayerAvatar(int overrideId) {
  if (mapAvatarController) mapAvatarController->UpdatePlayerAvatar(overrideId);
}

void MapViewBase::UpdateOtherAvatars(int overrideId) {
  if (mapAvatarController) mapAvatarController->UpdateOtherAvatars(overrideId);
}

void MapViewBase::UpdateAllAvatars() {
  if (mapAvatarController) mapAvatarController->UpdateAllAvatars();
}

Routine MapViewBase::MoveAvatar(int source, int dest, Ref<MapAvatar> avatar) {
  if (!mapAvatarController) co_return;
  co_yield mapAvatarController->MoveAvatar(source, dest, std::move(avatar));
}

Routine MapViewBase::MovePlayerAvatar(int source, int dest) {
  if (!mapAvatarController) co_return;
  co_yield mapAvatarController->MoveAvatar(source, dest, mapAvatarController->PlayerAvatar());
}

Routine MapViewBase::HandleOutOfLives() {
  const views::UIViewState view = ShowNoMoreLivesView();
  if (!view) co_return;
  co_yield view.WaitForClose();
  if (PuzzleGame::PlayerState().Lives() < 1) co_yield ShowCrossPromotionView();
}

void MapViewBase::ResetLevelInitializationData() {
  levelToShowAtStartup = LevelProxy::Invalid();
  levelToFocus = LevelProxy::Invalid();
  didProgress = false;
  lastLevelPlayedType.clear();
}

void MapViewBase::RefocusCamera() {
  const LevelProxy& level = levelToShowAtStartup.IsValid() && LastPlayedLevelBelongsToCurrentMap()
                                ? levelToShowAtStartup
                            : levelToFocus.IsValid() ? levelToFocus
                                                     : FarthestUnlockedLevel();
  FocusOnLevel(level.Index());
  keptFocus = KeptFocus{.dotIndex = level.Index(), .scroll = ScrollPanel().ActualScrollOffset().y};
}

MapViewBase::ArrivalInputLock::ArrivalInputLock(MapViewBase& map) {
  if (!UIViewManager::HasInstance()) return;
  const UIViewManager& manager = UIViewManager::Instance();
  for (const Ref<views::UIView>& view : {Ref<views::UIView>(&map), map.ButtonView()}) {
    const Ref<views::UIViewLayer> layer = view ? manager.GetViewLayerWithView(view) : nullptr;
    const Ref<ui::UICamera> input = layer ? layer->GetUICamera() : nullptr;
    if (!input || !input->IsEnabled()) continue;
    input->SetEnabled(false);
    locked.push_back(input);
  }
}

MapViewBase::ArrivalInputLock::~ArrivalInputLock() {
  for (const Ref<ui::UICamera>& input : locked) {
    if (input) input->SetEnabled(true);
  }
}

void MapViewBase::RunStartupSequence() { startupSequenceFiber.Start(StartupSequenceRunner()); }

Routine MapViewBase::StartupSequenceRunner() {
  // The lock that the appearance took, or one of its own for an arrival that a new session brings.
  std::optional<ArrivalInputLock> lock = std::exchange(arrivalInputLock, std::nullopt);
  if (!lock) lock.emplace(*this);
  // The init data serves exactly one sequence, also one that is stopped half way.
  co_yield Fiber::OnExit{[view = Ref<MapViewBase>(this)] {
    if (!view) return;
    view->ResetLevelInitializationData();
    // A walk that was stopped, or never came, leaves the avatar on its dot all the same.
    if (view->mapAvatarController) view->mapAvatarController->StartupSequenceEnded();
  }};
  co_yield StartupSequence();
}

void MapViewBase::TakeInitData(const views::ViewParameters& parameters) {
  if (const auto data = parameters[0].TryAs<level::MapViewInitData>()) {
    levelToShowAtStartup = data->levelToShowAtStartup;
    levelToFocus = data->levelToFocus;
    lastLevelPlayedType = data->lastLevelPlayedType;
    didProgress = data->didProgress;
    return;
  }
  levelToShowAtStartup = LevelProxy::Invalid();
  levelToFocus = FarthestUnlockedLevel();
  lastLevelPlayedType.clear();
  didProgress = false;
}

void MapViewBase::RecomputeAllLevelsCompleted() {
  allLevelsCompleted = FarthestUnlockedLevel() == FarthestCompletedLevel();
}

void MapViewBase::SubscribeDotClicks() {
  dotClicks = mapStreamer->MapDotClicked.Subscribe([this](MapDotBase& dot) { OnDotClicked(dot); });
  foreground = ActivityManager::OnResumeEvent().Subscribe([this] { OnApplicationWillEnterForeground(); });
}

void MapViewBase::UnsubscribeDotClicks() {
  dotClicks.Cancel();
  foreground.Cancel();
}

void MapViewBase::BaseViewLoad(const views::ViewParameters& parameters) {
  if (auto* levels = ManagerRepository::Find<progression::ILevelDatabaseCollection>()) {
    levels->UpdateLevelDatabasesIfAvailable();
  }
  IMapStreamerCollection& collection = MapStreamerCollection();
  collection.UpdateLevelDatabasesIfAvailable();
  mapStreamer->Initialize(MapIdentifierOfStreamer(), collection, GetMapStreamerDataProvider());
  SubscribeDotClicks();
  if (mapAvatarController) mapAvatarController->Initialize(GetMapAvatarDataRetriever());
  TakeInitData(parameters);
  RecomputeAllLevelsCompleted();
  // The map never scrolls further up than half its own height.
  ui::UIScrollablePanel& panel = ScrollPanel();
  panel.CustomScrollChecker = [panel = Ref<ui::UIScrollablePanel>(&panel)](Vec2 value) {
    return panel ? Vec2(value.x, std::min(value.y, -.5f * panel->Size().y)) : value;
  };
  progression::LevelStub::UnloadAllLevels();
  FiberCtrl::Pool().Run(UnloadAssetsLeftUnused());
}

void MapViewBase::ViewLoad(const views::ViewParameters& parameters) { BaseViewLoad(parameters); }

void MapViewBase::ViewWillAppear() {
  if (auto* account = ManagerRepository::Find<accounts::IAccount>()) {
    friendsSynced = account->FriendsAndSettingsSynced.Subscribe([this] { UpdateAll(); });
  }
  UpdateDots();
  buttonLayerViewState = ShowMapButtonView();
  // From its first frame on screen, the map waits for its arrival.
  arrivalInputLock.emplace(*this);
  ScrollPanel().pixelPerfectCamera = ViewCamera();
  // After progress the avatar waits on the level before the new one, for the start-up sequence to walk it on.
  if (didProgress && LastPlayedLevelBelongsToCurrentMap() && !allLevelsCompleted) {
    const LevelProxy& reached = levelToShowAtStartup.IsValid() ? levelToShowAtStartup : levelToFocus;
    UpdatePlayerAvatar(reached.PreviousLevel().Index());
    if (mapAvatarController) mapAvatarController->LockPlayerAvatarPositionUntilAnimation();
  } else {
    UpdatePlayerAvatar(-1);
  }
  UpdateOtherAvatars(-1);
  RefocusCamera();
}

void MapViewBase::ViewDidAppear() {
  if (startupSequenceFiber.IsTerminated()) RunStartupSequence();
  // An arrival that was running already holds a lock of its own.
  arrivalInputLock.reset();
  InitializeDots();
}

void MapViewBase::ViewWillDisappear() {
  friendsSynced = {};
  UnsubscribeDotClicks();
  startupSequenceFiber.Terminate();
  arrivalInputLock.reset();
}

void MapViewBase::OnDestroy() {
  startupSequenceFiber.Terminate();
  arrivalInputLock.reset();
  views::UIView::OnDestroy();
}

// ---------------------------------------------------------------------------------------------------------------------
// MapView

// What a popup run asks of the main map: its configuration, and the avatar's walk to the newly unlocked level.
class MapView::PopupManagerProvider final : public IPopupManagerProvider {
 public:
  explicit PopupManagerProvider(Ref<MapView> view) : view(std::move(view)) {}

  Routine AnimateProgress() override {
    if (!view || view->AllLevelsCompleted() || !view->LastPlayedLevelBelongsToCurrentMap()) return EndAtOnce();
    const int farthest = view->FarthestUnlockedLevel().Index();
    return view->MovePlayerAvatar(farthest - 1, farthest);
  }

  std::shared_ptr<const map::PopupConfig> PopupConfig() const override {
    const auto* configuration = ManagerRepository::Find<IConfigurationManager>();
    return configuration ? configuration->GetConfig<map::PopupConfig>() : nullptr;
  }

 private:
  static Routine EndAtOnce() { co_return; }

  Ref<MapView> view;
};

namespace {

// By the name of the feature that registered it, in the order of registration.
template <class Step>
using Named = std::vector<std::pair<std::string, Step>>;

// An empty step takes the feature's out.
template <class Step>
void Put(Named<Step>& steps, std::string name, Step step) {
  const auto found = std::ranges::find(steps, name, &std::pair<std::string, Step>::first);
  if (found == steps.end()) {
    if (step) steps.emplace_back(std::move(name), std::move(step));
  } else if (step) {
    found->second = std::move(step);
  } else {
    steps.erase(found);
  }
}

// What the features registered for the arrival.
struct ArrivalSteps {
  Named<MapView::ArrivalStep> returned;
  Named<MapView::PromptStep> prompts;
  std::map<std::string, MapView::ArrivalStep, std::less<>> levelReturns;
  Named<MapView::LevelStartGift> levelStartGifts;
};

ArrivalSteps& Steps() {
  static ArrivalSteps steps;
  return steps;
}

}  // namespace

void MapView::SetReturnStep(std::string feature, ArrivalStep step) {
  Put(Steps().returned, std::move(feature), std::move(step));
}
void MapView::SetPromptStep(std::string feature, PromptStep step) {
  Put(Steps().prompts, std::move(feature), std::move(step));
}
void MapView::SetLevelReturn(std::string levelType, ArrivalStep step) {
  if (step) {
    Steps().levelReturns[std::move(levelType)] = std::move(step);
  } else {
    Steps().levelReturns.erase(levelType);
  }
}
void MapView::SetLevelStartGift(std::string feature, LevelStartGift gift) {
  Put(Steps().levelStartGifts, std::move(feature), std::move(gift));
}

void MapView::Describe(TypeBuilder<MapView>& type) {
  type.FullName("TobrinNomwick.MapView")
      .Base<MapViewBase>()
      .Field("wakeParticle", &MapView::wakeParticle, MayBeEmpty())
      .Field("playerAvatarMapLocation", &MapView::playerAvatarMapLocation, MayBeEmpty());
}

bool MapView::FirstTimeExperienceRunning() {
  return level::FirstTimeUserExperienceManager::HasInstance() &&
         level::FirstTimeUserExperienceManager::Instance().IsRunning;
}

int MapView::MaxAvailableLevel() const {
  const auto* progression = Progression();
  return progression ? progression->MaxAvailableLevel() : 0;
}

LevelProxy MapView::FarthestUnlockedLevel() const {
  const auto* progression = Progression();
  return progression ? progression->GetFarthestUnlockedLevelProxy() : LevelProxy::Invalid();
}

LevelProxy MapView::FarthestCompletedLevel() const {
  const auto* progression = Progression();
  return progression ? progression->GetFarthestCompletedLevelProxy() : LevelProxy::Invalid();
}

IMapStreamerCollection& MapView::MapStreamerCollection() { return CurrentMapStreamerCollection(); }

views::UIViewState MapView::ShowMapButtonView() {
  // A build whose content has no button layer shows the map alone.
  if (!Resources::Load<Template>("Views/MapViewButtons")) return {};
  return UIViewManager::Instance().ShowView<MapViewButtons>(Ref<IMapViewButtonsHost>(this));
}

std::shared_ptr<const MapAvatarController::IDataRetriever> MapView::GetMapAvatarDataRetriever() {
  return std::make_shared<MainMapAvatarDataRetriever>(Ref<ui::UIScrollablePanel>(&ScrollPanel()),
                                                      [streamer = mapStreamer](int dotIndex) {
                                                        Vec3 position(0);
                                                        if (streamer) streamer->TryGetDotPosition(dotIndex, position);
                                                        return position;
                                                      });
}

SceneObject& MapView::DoodadRoot() { return *mapStreamer->SpawnedContentRoot(); }

Vec3 MapView::FirstPlayDotPosition(int dotIndex) const {
  Vec3 position(0);
  mapStreamer->TryGetDotPosition(dotIndex, position);
  return position;
}

views::UIViewState MapView::ShowNoMoreLivesView() {
  return UIViewManager::Instance().ShowView<shop::NoMoreLivesView>();
}

void MapView::ViewLoad(const views::ViewParameters& parameters) {
  if (PoolingAmount < 1) {
    BaseViewLoad(parameters);
  } else {
    PooledViewLoad(parameters);
  }
  MarkTexturesForUpdate();
  // Behind the change of screen, what the level start view and the levels show is unpacked while the map settles.
  Texture::UnpackDeferred();
  // What the cloud fetched since the last screen reaches its owners now.
  if (auto* distributor = ManagerRepository::Find<cloud::ICloudSynchronizableDataDistributor>()) {
    distributor->Deliver();
  }
}

void MapView::PooledViewLoad(const views::ViewParameters& parameters) {
  if (!IsMapStreamerInitialized) {
    BaseViewLoad(parameters);
    ScrollPanel().UpdateCellVisibility(true);
    // Newly released levels need a full load, so the map leaves the pool once a release is taken into use.
    if (auto* release = ManagerRepository::Find<progression::ILevelReleaseFeatureActivation>()) {
      levelReleaseActivated = release->FeatureActivatedEvent().Subscribe(
          [this](const liveops::InstancePtr&) { HandleLevelReleaseActivated(); });
    }
    IsMapStreamerInitialized = true;
    return;
  }
  SubscribeDotClicks();
  TakeInitData(parameters);
  // Progress made since the first showing counts: the avatar walk depends on it.
  RecomputeAllLevelsCompleted();
  mapStreamer->HandleMainMapViewBackFromPool();
  // As on the first load: the level just played, and any other shown since, leave memory with their stubs.
  progression::LevelStub::UnloadAllLevels();
  FiberCtrl::Pool().Run(UnloadPlansLeftUnused());
}

void MapView::HandleLevelReleaseActivated() {
  UIViewManager::Instance().RemoveViewFromPooling(typeid(MapView));
  if (const auto database = MainDatabase()) database->Save();
}

void MapView::ViewWillAppear() {
  MapViewBase::ViewWillAppear();
  if (FirstTimeExperienceRunning()) {
    if (const auto buttons = ButtonView().As<MapViewButtons>()) buttons->HideUI();
    ScrollPanel().SetScroll({0, -159});
  }
  if (playerAvatarMapLocation) playerAvatarMapLocation->Initialize(GetMapAvatarDataRetriever());
  ScreenSizeChanged();
  if (auto* session = ManagerRepository::Find<level::LevelSession>();
      session && session->State() != level::SessionState::InActive) {
    session->SetState(level::SessionState::InActive);
  }
  puzzle::GameEventManager::Instance().Emit(puzzle::GameEventType::MapViewWillAppear);
  if (auto* timing = ManagerRepository::Find<playerdata::ITimingManager>()) timing->PerformSaveIfNeeded();
  if (auto* sessions = ManagerRepository::Find<IGameSessionManager>()) {
    newSession = sessions->NewSessionStarted.Subscribe([this] { TryStartStartupSequence(); });
  }
  if (auto* features = ManagerRepository::Find<liveops::IFeatureManager>()) {
    featureDeactivated = features->OnFeatureDeactivated.Subscribe(
        [this](const liveops::InstancePtr& instance) { OnFeatureDeactivated(instance); });
  }
  if (auto* settings = ManagerRepository::Find<playerdata::IUserSettings>()) {
    settingsSynced = settings->SettingsSynced.Subscribe([this] { UserSettingsSyncedHandler(); });
  }
  // Friends come onto the map with a sign-in to the social network and leave it with a sign-out.
  if (auto* social = ManagerRepository::Find<social::IFacebookSynchronizerEvents>()) {
    socialLoggedIn = social->LoggedIn.Subscribe([this] { UpdateAllAvatars(); });
    socialLoggedOut = social->LoggedOut.Subscribe([this] { UpdateAllAvatars(); });
  }
  if (PoolingAmount >= 1) ScrollPanel().viewCamera = ViewCamera();
  MarkTexturesForUpdate();
  MainMapViewWillAppear.Raise(*this);
  const auto* progression = Progression();
  const int completed = progression ? progression->GetFarthestCompletedLevelHumanNumber() : 0;
  showDoodads = completed >= 2 && !(completed == 2 && didProgress);
}

void MapView::ViewDidAppear() {
  MapViewBase::ViewDidAppear();
  MainMapViewReady.Raise();
}

void MapView::OnFeatureDeactivated(const liveops::InstancePtr& instance) {
  // The dots of levels that were hard only for the event are plain again.
  if (instance && instance->FeatureData() && instance->FeatureData()->Type == kHardLevelsFeatureType) UpdateDots();
}

void MapView::ViewWillDisappear() {
  MapViewBase::ViewWillDisappear();
  MainMapViewWillDisappear.Raise(*this);
  newSession.Cancel();
  featureDeactivated.Cancel();
  settingsSynced.Cancel();
}

void MapView::UserSettingsSyncedHandler() {
  // Friends' progress came with the save game.
  UpdateOtherAvatars(-1);
}

void MapView::OnUpdate() {
  const Ref<views::UIView> buttons = ButtonView();
  if (buttons && UIViewManager::Instance().IsEscapeKeyDownAndAvailable(buttons->Owner().Layer())) {
    OnAndroidBackButton();
  }
}

void MapView::OnAndroidBackButton() {
  const Ref<views::TransitionAnimation> transition = views::TransitionAnimation::Instance();
  if (transition && transition->IsRunning) return;
  UIViewManager::Instance().FadeAndSwitchView<level::IntroView>();
}

void MapView::TryStartStartupSequence() {
  const Ref<views::UIView> top = UIViewManager::Instance().GetTopLayerView();
  const auto consumeNewSession = [] {
    if (MapPopupManager::HasInstance()) MapPopupManager::Instance().ConsumeNewSession();
  };
  // A new session met with a screen above the map has its popups another time.
  if (top.Get() != this && !top.As<MapViewButtons>()) return consumeNewSession();
  if (startupSequenceFiber.IsTerminated()) {
    RunStartupSequence();
  } else {
    consumeNewSession();
  }
}

void MapView::ToggleAvatar(bool enabled) {
  if (!mapAvatarController) return;
  SceneObject& controller = mapAvatarController->Owner();
  if (controller.IsActiveSelf() && enabled) return;
  controller.SetActive(enabled);
  mapAvatarController->SetPlayerAvatarActive(enabled);
  if (!enabled) return;
  UpdatePlayerAvatar(-1);
  UpdateOtherAvatars(-1);
  mapAvatarController->UpdatePlayerAvatarPosition(-1);
}

void MapView::RefocusCameraOnLevel(int direction) {
  const auto database = MainDatabase();
  const int last = database ? database->NumberOfAvailableLevels() - 1 : 0;
  const int target = currentlyFocusedLevel + direction * kRefocusStep;
  const int index = direction >= 1 ? std::min(target, last) : std::max(target, 0);
  FocusOnLevel(index);
  currentlyFocusedLevel = index;
}

std::optional<Vec2> MapView::WayOnScreen() const {
  const std::optional<Vec2> span = mapStreamer && mapStreamer->IsInitialized() ? mapStreamer->WaySpan() : std::nullopt;
  const Ref<SceneObject> content = span ? mapStreamer->SpawnedContentRoot() : nullptr;
  const Ref<UICamera> camera = content && UIViewManager::HasInstance()
                                   ? UIViewManager::Instance().FindCameraFromObjectLayer(content->Layer())
                                   : nullptr;
  if (!camera || !camera->CachedCamera()) return std::nullopt;
  const auto across = [&](float x) {
    return camera->CachedCamera()->WorldToScreenPoint(content->TransformPoint({x, 0, 0})).x;
  };
  return Vec2(across(span->x), across(span->y));
}

Routine MapView::StartupSequence() {
  const auto completedNumber = [] {
    const auto* p = Progression();
    return p ? p->GetFarthestCompletedLevelHumanNumber() : 0;
  };
  if (FirstTimeExperienceRunning() || (didProgress && completedNumber() == 2)) ToggleAvatar(false);
  co_yield views::TransitionAnimation::AnimateOut(false);
  if (FirstTimeExperienceRunning()) {
    GameMusicManager::Instance().SetBackgroundMusic(nullptr);
    co_yield FirstPlayMapAnimation();
    if (const auto buttons = ButtonView().As<MapViewButtons>()) co_yield buttons->ShowUI();
  }
  if (level::FirstTimeUserExperienceManager::HasInstance()) {
    level::FirstTimeUserExperienceManager& experience = level::FirstTimeUserExperienceManager::Instance();
    experience.IsRunning = false;
  }
  // The first look at the map is over: the map turns with the device again.
  AllowEveryOrientation();
  GameMusicManager::Instance().SetBackgroundMusic(platform::Database::Sounds().MenuMusic);

  if (auto* care = ManagerRepository::Find<economy::UserCareManager>(); care && care->CrashedInLastSession()) {
    const auto box = UIViewManager::Instance().ShowView<views::MessageBoxLargeView>(
        L::Get("Whoops!"),
        L::Get("Looks like Tobrin Nomwick crashed the last time you played. But don't worry, we have returned any "
               "coins and boosters you might have lost!"),
        L::Get("OK"));
    co_yield box.WaitForClose();
    if (auto* again = ManagerRepository::Find<economy::UserCareManager>()) again->ResetCrashCheck();
  }
  for (const auto& [feature, step] : Named<ArrivalStep>(Steps().returned)) co_yield step(Ref<MapView>(this));

  if (!FirstTimeExperienceRunning()) {
    co_yield AnimateStarsOnMap();
    co_yield FiberHelper::Wait(.1f);
  }
  views::TransitionAnimation::Clear();

  // Back from a level of a feature's own kind, such as a daily quest, the feature ends the arrival: no start view
  // follows, the level is not one of this map's.
  if (const auto found = Steps().levelReturns.find(lastLevelPlayedType); found != Steps().levelReturns.end()) {
    const ArrivalStep levelReturn = found->second;
    co_yield levelReturn(Ref<MapView>(this));
    co_return;
  }
  if (didProgress && completedNumber() == 2) co_yield DropDoodads();
  ToggleAvatar(true);
  // A gate that is complete while the player still stands on it lost its celebration to an ending of the game (its
  // keys are stored before the progression saves): it plays now, and moves the player on past the gate. The
  // progression's first step moves the farthest unlocked level past the gate, so nothing plays it a second time,
  // and it ends with the popups and the start view that this arrival would have shown. Back from a gate quest, the
  // quests view that this arrival opens plays it instead.
  if (const auto* gates = ManagerRepository::Find<progression::IGateManager>();
      lastLevelPlayedType != "Gate" && gates && gates->PlayerOnGate() && gates->CurrentGateComplete()) {
    co_yield level::GateHelper::DoUnlockedProgression();
    co_return;
  }
  promptShown = false;
  for (const auto& [feature, step] : Named<PromptStep>(Steps().prompts)) {
    EnumeratorResult<bool> shown;
    co_yield step(Ref<MapView>(this), shown);
    promptShown = promptShown || shown.Value();
  }
  if (auto* placements = ManagerRepository::Find<shop::Placements::IPlacementRunner>()) {
    co_yield placements->Run(shop::Placements::PlacementIdentifier::PreAnimateAvatar);
  }
  // When a level was unlocked, the avatar walks on inside the popup run.
  co_yield RunPopups();
  if (!promptShown) {
    if (auto* interstitials = ManagerRepository::Find<ads::IInterstitialPresenter>()) {
      co_yield interstitials->ShowInterstitial();
    }
  }
  // A start view opens only when the arrival asks for one: after a level the player chose to play on from, after a
  // gate, or for a player who has not finished the first level. Dismissing a result keeps the player on the map.
  if (PopupsLetTheStartViewOpen() && WillShowLevelStartView()) co_yield ShowLevelStartView();
}

Routine MapView::ResolveRemainingPopups() {
  co_yield RunPopups();
  if (PopupsLetTheStartViewOpen() && WillShowLevelStartView()) co_yield ShowLevelStartView();
}

Routine MapView::RunPopups() {
  popupResult = nullptr;
  if (!MapPopupManager::HasInstance()) co_return;
  MapPopupManager& popups = MapPopupManager::Instance();
  const auto* progression = Progression();
  const int unlocked = didProgress && progression ? progression->GetFarthestUnlockedLevelIndex() : -1;
  co_yield popups.Run(std::make_shared<PopupManagerProvider>(Ref<MapView>(this)), WillShowLevelStartView(), unlocked);
  if (MapPopupManager::HasInstance()) popupResult = MapPopupManager::Instance().popupResult();
}

bool MapView::PopupsLetTheStartViewOpen() const {
  return !popupResult || (!popupResult->startViewBlocked && !popupResult->popupsBlocked && !popupResult->flowBroken);
}

Routine MapView::DropDoodads() { co_yield map::DropDoodads(Ref<IDoodadDropMap>(this)); }

Routine MapView::FirstPlayMapAnimation() {
  const Subscription completed = level::FirstPlayAnimation::OnCompleted.Subscribe([view = Ref<MapView>(this)] {
    if (!view) return;
    if (level::FirstTimeUserExperienceManager::HasInstance())
      level::FirstTimeUserExperienceManager::Instance().IsRunning = false;
    view->ToggleAvatar(true);
  });
  if (!level::FirstTimeUserExperienceManager::HasInstance()) co_return;
  co_yield level::FirstTimeUserExperienceManager::Instance().RunMapLevelsAnimation(12, 4, .2f);
}

bool MapView::WillShowLevelStartView() const {
  if (levelToShowAtStartup.IsValid()) return true;
  if (lastLevelPlayedType == "Gate" && didProgress) return true;
  const auto* progression = Progression();
  return progression && progression->GetFarthestUnlockedLevelIndex() < 1;
}

Routine MapView::ShowLevelStartView() {
  const auto* progression = Progression();
  if (!progression) co_return;
  const LevelProxy target = levelToShowAtStartup.IsValid() ? levelToShowAtStartup : FarthestUnlockedLevel();
  const auto* gates = ManagerRepository::Find<progression::IGateManager>();
  const LevelProxy gate = gates ? gates->GetCurrentGate() : LevelProxy::Invalid();
  // Back from a quest the player sees the gate's quests; arriving at a gate, what opens it.
  if (lastLevelPlayedType == "Gate" && gate.IsValid()) {
    co_yield UIViewManager::Instance().ShowView<level::PlayQuestsInfoView>().WaitForClose();
    co_return;
  }
  if (progression::IsGate(target)) {
    if (gate.IsValid())
      co_yield UIViewManager::Instance().ShowView<level::UnlockMoreLevelsView>(gate.Index()).WaitForClose();
    co_return;
  }
  if (!target.IsValid() || !progression::IsLevel(target)) co_return;
  // Never a level beyond what is released, such as "next" after the last released level.
  if (target.Index() > progression->MaxAvailableLevel()) co_return;
  if (InventoryLives() <= 0) {
    co_yield HandleOutOfLives();
    if (InventoryLives() <= 0) co_return;
  }
  LevelProxy level = target;
  if (FarthestUnlockedLevel().Index() < 1) {
    if (const auto database = MainDatabase()) level = database->GetLevel(0);
  }
  StartNewNormalLevelGame(level, level.Index());
}

void MapView::HandleScrollPanelClicked(MapDotBase& dot) {
  FiberCtrl::Pool().Run(DotClicked(Ref<MapDotBase>(&dot)), false);
}

Routine MapView::DotClicked(Ref<MapDotBase> dot) {
  if (InventoryLives() < 1) {
    co_yield HandleOutOfLives();
    if (InventoryLives() < 1) co_return;
  }
  if (!dot) co_return;
  const auto database = MainDatabase();
  if (!database) co_return;
  const LevelProxy level = database->GetLevel(dot->LevelId());
  if (!dot->IsUnlocked()) co_return;
  platform::Database::Sounds().buttonTap.Play();
  if (progression::IsGate(level)) {
    // A gate already passed does nothing; the one the player stands at offers its three ways past.
    if (!dot->IsCompleted()) views::UIViewManager::Instance().ShowView<level::UnlockMoreLevelsView>(dot->LevelId());
    co_return;
  }
  if (!progression::IsLevel(level)) throw InvalidOperationError("LevelProxy is neither gate nor level!");
  if (level.Index() != 0) {
    StartNewNormalLevelGame(level, dot->LevelId());
    co_return;
  }
  // The first level is the first-time experience's: upright, after a breath.
  level::FirstTimeUserExperienceManager::ForcePortraitOrientation();
  co_yield FiberHelper::Wait(.5f);
  if (level::FirstTimeUserExperienceManager::HasInstance()) level::FirstTimeUserExperienceManager::Instance().Run();
}

void MapView::StartNewNormalLevelGame(LevelProxy proxy, int levelId) {
  auto parameters = std::make_shared<level::LevelFlowParameters>();
  parameters->levelProxy = proxy;
  parameters->levelIndex = levelId;
  parameters->titleText = base::Format(L::Get("Level {0}"), proxy.DisplayName());
  parameters->numberOfStars = proxy.Stars();
  parameters->previousPoints = proxy.Points();
  parameters->levelType = level::LevelType::Normal;
  // Free start boosters that features give on this level, such as the welcome-back gift's extra moves.
  for (const auto& [feature, gift] : Steps().levelStartGifts) {
    for (const puzzle::StartBoosterType booster : gift(levelId)) parameters->boosters.push_back(booster);
  }
  level::GameFlow::StartNewGameFlow(std::move(parameters));
}

Routine MapView::AnimateStarsOnMap() {
  const Ref<SceneObject> pivot = FindObjectNamed("StarsPivot");
  if (!pivot) co_return;
  // The result's stars never outlive the flight, whether or not a dot takes them.
  co_yield Fiber::OnExit{[pivot] {
    if (pivot) pivot->Destroy();
  }};
  auto* session = ManagerRepository::Find<level::LevelSession>();
  if (!session) co_return;
  const int achieved = std::clamp(session->StarsAchieved(), 0, LevelDot::kStarCount);
  const int levelId = session->LevelId;
  Ref<LevelDot> dot;
  for (const Ref<LevelDot>& candidate : Scene::Current().FindComponents<LevelDot>()) {
    if (candidate->LevelId() == levelId) {
      dot = candidate;
      break;
    }
  }
  if (!dot) co_return;
  dot->UpdateUI();
  for (int i = 0; i < achieved; ++i) dot->ShowEmptyStar(i);

  if (IsPortrait()) {
    const Ref<views::TransitionAnimation> transition = views::TransitionAnimation::Instance();
    const Ref<Camera> transitionCamera = transition ? transition->TransitionCam() : nullptr;
    const Ref<Camera> mapCamera = ViewCamera();
    if (transitionCamera && mapCamera) {
      const float from = transitionCamera->orthographicSize;
      const float to = mapCamera->orthographicSize;
      const float s = 0.0857143f + 0.00190476f * to;
      const Vec3 start = pivot->LocalPosition();
      co_yield Animation::Animate(.05f, [pivot, transitionCamera, from, to, s, start](float t) {
        if (!pivot || !transitionCamera) return;
        pivot->SetLocalScale(Animation::LerpNoClamp(Vec3(1), Vec3(s, s, 1), t));
        transitionCamera->orthographicSize = from + (to - from) * t;
        pivot->SetLocalPosition(start - Vec3(0, 10 * t, 0));
      });
    }
  }

  // Taken before the flight: a star that has landed leaves the pivot at once.
  std::vector<Ref<SceneObject>> stars = pivot->ChildRefs();
  stars.resize(std::min(stars.size(), static_cast<size_t>(LevelDot::kStarCount)));
  for (int i = 0; i < achieved && i < static_cast<int>(stars.size()); ++i) {
    const Ref<SceneObject> star = stars[static_cast<size_t>(i)];
    if (!star) continue;
    if (!FindObjectNamed("ScrollRoot")) break;
    if (wakeParticle) {
      const Ref<SceneObject> wake = Clone(*wakeParticle, star);
      wake->SetLocalPosition(Vec3(0));
      wake->SetActive(true);
    }
    co_yield FlyStar(star, dot->StarsEmpty().at(static_cast<size_t>(i)), i);
    if (i == 2 && star) puzzle::EffectManager::SpawnConfettiLevelDot(star->Position(), 20);
    if (star) star->Destroy();
    if (dot) dot->ActiveStar(i);
  }
}

Routine MapView::FlyStar(Ref<SceneObject> star, Ref<SceneObject> socket, int index) {
  const AnimationCurve& curve = platform::Database::Curves().StarsOnLevelDot;
  const Vec3 from = star->Position();
  Vec3 to = socket ? socket->Position() : from;
  // The stars ride on the transition's layer, whose camera need not stand where the map's does: they land where the
  // socket shows on the screen.
  const Ref<views::TransitionAnimation> transition = views::TransitionAnimation::Instance();
  const Ref<Camera> starCamera = transition ? transition->TransitionCam() : nullptr;
  const Ref<Camera> mapCamera = ViewCamera();
  if (socket && starCamera && mapCamera && starCamera != mapCamera) {
    to = starCamera->ScreenToWorldPoint(mapCamera->WorldToScreenPoint(to));
    to.z = from.z;
  }
  co_yield FiberHelper::RunParallel(StarSoundDelayed(.2f, index), Animation::MoveTransform(star, from, to, curve, .5f),
                                    Animation::ScaleTransform(star, star->LocalScale(), Vec3(.19f), curve, .5f),
                                    Animation::RotateTransform(star, Vec3(0), Vec3(0, 0, 720), {}, .5f));
}

Routine MapView::StarSoundDelayed(float delay, int starIndex) {
  co_yield FiberHelper::Wait(delay);
  auto& sounds = platform::Database::Sounds();
  if (starIndex == 0) {
    sounds.resultStar1.Play();
  } else if (starIndex == 1) {
    sounds.resultStar2.Play();
  } else {
    sounds.resultStar3.Play();
    sounds.levelDotConfetti.Play();
  }
}

bool IsAnyMapViewOpen() {
  return views::UIViewManager::HasInstance() && views::UIViewManager::Instance().FindView<MapViewBase>();
}

void RegisterViewTypes(TypeRegistry& types) { types.Add<MapViewBase, MapView, FeatureMapView>(); }

}  // namespace tobrin::map
