#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "engine/scene/animation_curve.h"
#include "level/flow/map_view_init_data.h"
#include "level/gates/gate_views.h"
#include "level/story/first_play_animation.h"
#include "level/story/first_time_user_experience.h"
#include "liveops/data/feature_data.h"
#include "map/avatar/map_avatar_controller.h"
#include "map/buttons/map_view_buttons.h"
#include "map/doodads/map_power_up_doodad.h"
#include "map/popups/map_popup_manager.h"
#include "map/streaming/map_streamer.h"
#include "progression/levels/level_proxy.h"
#include "puzzle/level/start_booster_type.h"
#include "views/manager/view_state.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UICamera;
class UIScrollablePanel;
}  // namespace tobrin::ui

namespace tobrin::map {

class MapDotBase;
class LevelDot;

// The frame shared by every map: the main map and the maps of live events. It owns the streamer on its template,
// places the camera and the player's avatar from the init data, and runs one start-up sequence each time it appears.
// The level source, the button layer, the sequence itself and the dot click are its subclasses'.
class MapViewBase : public views::UIView {
 public:
  static void Describe(TypeBuilder<MapViewBase>& type);

  ui::UIScrollablePanel& ScrollPanel() const;
  Ref<views::UIView> ButtonView() const;

  // The focus puts the dot at the panel's middle, or as near it as leaves the dot and the two after it clear of the
  // map's own layers over it, the buttons and the coin bar.
  void FocusOnLevel(int dotIndex);
  Routine FocusOnLevel(int dotIndex, float duration, AnimationCurve curve);
  // How far above the dot the focus puts the panel's middle for that, looking first at that lift and then ever
  // farther from it; that lift where nothing covers the dots there, or nothing can.
  float ClearFocusLift(int dotIndex, float from = 0) const;
  // Every dot below the view, inactive ones too.
  void UpdateDots();
  void InitializeDots();
  Routine HandleOutOfLives();
  void UpdatePlayerAvatar(int overrideId);
  void UpdateOtherAvatars(int overrideId = -1);
  void UpdateAllAvatars();
  Routine MoveAvatar(int source, int dest, Ref<MapAvatar> avatar);
  Routine MovePlayerAvatar(int source, int dest);
  void ResetLevelInitializationData();
  void RefocusCamera();
  void RunStartupSequence();
  bool IsStartupSequenceRunning() const { return !startupSequenceFiber.IsTerminated(); }

  Vec2 CalculateViewSizeForScreen(Vec2 screenSize) const override;

  virtual bool ClampScrollTop() const { return false; }
  virtual bool ClampScrollBottom() const { return true; }
  virtual void OnApplicationWillEnterForeground() {}
  virtual Routine ShowCrossPromotionView();
  virtual void UpdateAll();
  virtual progression::LevelProxy FarthestUnlockedLevel() const = 0;
  virtual progression::LevelProxy FarthestCompletedLevel() const = 0;
  virtual void OnAndroidBackButton() = 0;
  virtual void HandleScrollPanelClicked(MapDotBase& dot) = 0;
  virtual Routine StartupSequence() = 0;
  virtual bool LastPlayedLevelBelongsToCurrentMap() const = 0;
  virtual IMapStreamerCollection& MapStreamerCollection() = 0;
  virtual views::UIViewState ShowMapButtonView() = 0;
  virtual std::shared_ptr<const MapAvatarController::IDataRetriever> GetMapAvatarDataRetriever() = 0;
  virtual const MapStreamer::IDataProvider* GetMapStreamerDataProvider() const { return nullptr; }
  virtual progression::MapIdentifier MapIdentifierOfStreamer() const { return mapStreamer->GetMapIdentifier(); }
  // None when no view could be opened.
  virtual views::UIViewState ShowNoMoreLivesView() = 0;

  const progression::LevelProxy& LevelToShowAtStartup() const { return levelToShowAtStartup; }
  const progression::LevelProxy& LevelToFocus() const { return levelToFocus; }
  bool DidProgress() const { return didProgress; }
  const std::string& LastLevelPlayedType() const { return lastLevelPlayedType; }
  bool AllLevelsCompleted() const { return allLevelsCompleted; }

  Ref<MapStreamer> mapStreamer;
  Ref<MapAvatarController> mapAvatarController;  // may be empty: a map without avatars

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ViewDidAppear() override;
  void ViewWillDisappear() override;
  void OnDestroy() override;
  virtual void OnUpdate() override {}
  // Until the player moves the map, the focus of its appearance follows the layers over it as they come in.
  void OnLateUpdate() override;

  // The load that builds the streamer, for the first showing of a pooled view and for every unpooled one.
  void BaseViewLoad(const views::ViewParameters& parameters);
  // The four values of the init data, or their defaults for a showing without one.
  void TakeInitData(const views::ViewParameters& parameters);
  void RecomputeAllLevelsCompleted();
  // The dot taps, and the return to the foreground.
  void SubscribeDotClicks();
  void UnsubscribeDotClicks();

  progression::LevelProxy levelToShowAtStartup = progression::LevelProxy::Invalid();
  progression::LevelProxy levelToFocus = progression::LevelProxy::Invalid();
  bool didProgress = false;
  std::string lastLevelPlayedType;
  views::UIViewState buttonLayerViewState;
  Fiber startupSequenceFiber;
  bool allLevelsCompleted = false;

 private:
  // For as long as it lives, the map and its button layer take no touch: while the arrival pans the camera, opens dots
  // and flies rewards in, a tap there would open something that the arrival's start view then covers. The views that
  // open above them meanwhile, the arrival's own popups among them, take their touches as ever.
  class ArrivalInputLock {
   public:
    explicit ArrivalInputLock(MapViewBase& map);
    ArrivalInputLock(ArrivalInputLock&&) = default;
    ArrivalInputLock& operator=(ArrivalInputLock&&) = delete;
    ~ArrivalInputLock();

   private:
    std::vector<Ref<ui::UICamera>> locked;
  };

  Routine StartupSequenceRunner();
  void OnDotClicked(MapDotBase& dot) { HandleScrollPanelClicked(dot); }

  Subscription dotClicks, foreground, friendsSynced;
  // The dot that the appearance focused, and where that left the panel, while the focus follows the layers over it.
  struct KeptFocus {
    int dotIndex = 0;
    float scroll = 0;
    float checkIn = kCheckSeconds;
    float followFor = kFollowSeconds;  // the side buttons have slid in by then
    static constexpr float kFollowSeconds = 5;
    bool first = true;    // the frame after the appearance, once the layers over the map are laid out
    bool moving = false;  // the panel's scroll animation is the focus's own
    static constexpr float kCheckSeconds = 0.5f;
  };
  std::optional<KeptFocus> keptFocus;
  // Taken as the map starts to appear, and handed to the arrival that follows.
  std::optional<ArrivalInputLock> arrivalInputLock;
};

// The main map of the main levels, map "Main": its start-up sequence, the way into a level from a dot or from the
// sequence, the star flight after a level, and the view's reuse from the pool.
class MapView final : public MapViewBase,
                      public MapStreamer::IDataProvider,
                      public IMapViewButtonsHost,
                      public IDoodadDropMap,
                      public level::IGateMap,
                      public level::IMapFocus,
                      public level::IFirstPlayMap {
 public:
  static void Describe(TypeBuilder<MapView>& type);

  // Raised at the end of every appearance of the main map.
  static inline Event<> MainMapViewReady;
  // Raised as the main map starts to appear, after its own subscriptions, and as it starts to go. Live events and
  // features hang their parts of the map on them: their presents, their players' avatars, the scores that move
  // friends' avatars, the rewards that a push brings while the map shows.
  static inline Event<MapView&> MainMapViewWillAppear;
  static inline Event<MapView&> MainMapViewWillDisappear;

  // What features add to the arrival, registered at boot under the feature's name, so that a second boot in one run
  // replaces what the first registered. Every step ends before the arrival goes on, in the order of registration.
  using ArrivalStep = std::function<Routine(Ref<MapView> map)>;
  // After the map has come in and before the stars of the level just played fly to their dot.
  static void SetReturnStep(std::string feature, ArrivalStep step);
  // Before the placements and the popups; a step that shows the player something sets `shown`, and no interstitial
  // ends that arrival.
  using PromptStep = std::function<Routine(Ref<MapView> map, EnumeratorResult<bool> shown)>;
  static void SetPromptStep(std::string feature, PromptStep step);
  // Back from a level of a feature's own kind (the level type that the flow reports), the feature's step ends the
  // arrival in place of the stars' landing, the popups and the start view.
  static void SetLevelReturn(std::string levelType, ArrivalStep step);
  // The start boosters that a feature gives for free on a main level, by its index.
  using LevelStartGift = std::function<std::vector<puzzle::StartBoosterType>(int levelId)>;
  static void SetLevelStartGift(std::string feature, LevelStartGift gift);
  // Whether the power-up doodads show their slabs; it outlives the view.
  static inline bool showDoodads = false;
  static constexpr std::string_view kHardLevelsFeatureType = "hard-levels";
  // The levels that one step of the developer focus buttons jumps.
  static constexpr int kRefocusStep = 40;

  // What the map's popup flow asks of the map.
  class PopupManagerProvider;

  void StartNewNormalLevelGame(progression::LevelProxy proxy, int levelId);
  Routine ResolveRemainingPopups() override;
  bool WillShowLevelStartView() const;
  Routine ShowLevelStartView();
  void ToggleAvatar(bool enabled) override;
  void RefocusCameraOnLevel(int direction) override;
  std::optional<Vec2> WayOnScreen() const override;
  Routine AnimateStarsOnMap();
  Routine DropDoodads();
  Routine FirstPlayMapAnimation();
  void TryStartStartupSequence();

  int MaxAvailableLevel() const override;
  progression::LevelProxy FarthestUnlockedLevel() const override;
  progression::LevelProxy FarthestCompletedLevel() const override;
  void OnAndroidBackButton() override;
  void HandleScrollPanelClicked(MapDotBase& dot) override;
  Routine StartupSequence() override;
  bool LastPlayedLevelBelongsToCurrentMap() const override { return lastLevelPlayedType == "Normal"; }
  IMapStreamerCollection& MapStreamerCollection() override;
  views::UIViewState ShowMapButtonView() override;
  std::shared_ptr<const MapAvatarController::IDataRetriever> GetMapAvatarDataRetriever() override;

  // The doodads' drop, and the first run up the map.
  bool ShowDoodads() const override { return showDoodads; }
  void SetShowDoodads(bool show) override { showDoodads = show; }
  Routine FocusOnLevel(int dotIndex, float duration, AnimationCurve curve) override {
    return MapViewBase::FocusOnLevel(dotIndex, duration, std::move(curve));
  }
  using MapViewBase::FocusOnLevel;
  SceneObject& DoodadRoot() override;
  Vec3 FirstPlayDotPosition(int dotIndex) const override;
  SceneObject& SpawnedContentRoot() override { return DoodadRoot(); }
  const MapStreamer::IDataProvider* GetMapStreamerDataProvider() const override { return this; }
  progression::MapIdentifier MapIdentifierOfStreamer() const override { return progression::MapIdentifier::Main; }
  views::UIViewState ShowNoMoreLivesView() override;

  // The way on past a gate.
  std::vector<Ref<views::UIView>> ViewsToKeepOpen() override { return {Ref<views::UIView>(this), ButtonView()}; }
  void UpdateDots() override { MapViewBase::UpdateDots(); }
  void UpdatePlayerAvatar(int levelIndex) override { MapViewBase::UpdatePlayerAvatar(levelIndex); }
  void ResetLevelInitializationData() override { MapViewBase::ResetLevelInitializationData(); }
  Routine MovePlayerAvatar(int source, int dest) override { return MapViewBase::MovePlayerAvatar(source, dest); }

  Ref<SceneObject> wakeParticle;
  Ref<PlayerAvatarMapLocation> playerAvatarMapLocation;  // may be empty
  bool IsMapStreamerInitialized = false;
  int currentlyFocusedLevel = 0;
  bool promptShown = false;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ViewDidAppear() override;
  void ViewWillDisappear() override;
  void OnUpdate() override;

 private:
  void PooledViewLoad(const views::ViewParameters& parameters);
  void HandleLevelReleaseActivated();
  Routine DotClicked(Ref<MapDotBase> dot);
  Routine StarSoundDelayed(float delay, int starIndex);
  Routine FlyStar(Ref<SceneObject> star, Ref<SceneObject> socket, int index);
  Routine RunPopups();
  bool PopupsLetTheStartViewOpen() const;
  static bool FirstTimeExperienceRunning();
  void OnFeatureDeactivated(const liveops::InstancePtr& instance);
  void UserSettingsSyncedHandler();

  std::shared_ptr<const PopupResult> popupResult;
  Subscription newSession, featureDeactivated, levelReleaseActivated, settingsSynced;
  Subscription socialLoggedIn, socialLoggedOut;
  bool dotClicksSubscribedFromPool = false;
};

// Whether a map of the view framework is open, as the game session asks when the game comes back to the front.
bool IsAnyMapViewOpen();

void RegisterViewTypes(TypeRegistry& types);

}  // namespace tobrin::map
