#pragma once

#include <memory>
#include <string>

#include "liveops/data/feature_handler.h"
#include "liveops/data/feature_manager_interface.h"
#include "liveops/manager/feature_manager.h"
#include "map/popups/map_popup_manager.h"
#include "map/sidebuttons/side_buttons_area.h"
#include "ui/text/ui_label.h"

// The shared base of live features that have a map of their own: the player joins, plays the feature's map until it
// ends, and comes back to the main map.
namespace tobrin::map {

// What every map feature keeps of an instance.
struct MapFeatureInstanceCustomData : liveops::FeatureInstanceCustomData {
  static void Describe(TypeBuilder<MapFeatureInstanceCustomData>& type);

  bool RewardClaimed = false;    // the final reward has been claimed
  bool IsParticipating = false;  // the player has entered the feature's map at least once
};

// The game's services that a concrete map feature supplies.
class IMapFeatureProvider {
 public:
  virtual ~IMapFeatureProvider() = default;
  // Both changes of screen pass a moment when the screen is hidden.
  virtual void SwitchToFeatureMapView() = 0;
  virtual void SwitchToMainMapView() = 0;
  virtual Routine ShowFeatureEndedView() = 0;
  // True when the player chose to join.
  virtual Routine ShowFeatureStartView(EnumeratorResult<bool> viewClosingResult) = 0;
  // True when the player chose to go to the feature.
  virtual Routine ShowFeatureStartSessionView(EnumeratorResult<bool> viewClosingResult) = 0;
  virtual void Save() = 0;
};

// What the map's popups and side button know of a map feature's handler.
class MapFeatureHandler {
 public:
  virtual ~MapFeatureHandler() = default;
  virtual bool IsParticipating() = 0;
  virtual void SwitchToFeatureMapView() = 0;
  virtual void SwitchToMainMapView() = 0;
  virtual Routine ShowEndPopup() = 0;
  virtual Routine ShowStartPopup(EnumeratorResult<bool> viewClosingResult) = 0;
  virtual Routine ShowStartSessionPopup(EnumeratorResult<bool> viewClosingResult) = 0;
  // The time left, as the feature shows it.
  virtual std::string GetTimeLeftAsText() = 0;
  // The same handler as the feature manager knows it.
  virtual liveops::HandlerPtr TypeHandler() = 0;
};

// The base of each map feature's handler: T its instance custom data, U its meta data, V its type custom data.
template <std::derived_from<MapFeatureInstanceCustomData> T, std::derived_from<liveops::FeatureMetaData> U,
          std::derived_from<liveops::FeatureTypeCustomData> V>
class MapFeatureHandlerOf : public Object, public MapFeatureHandler, public liveops::IFeatureTypeHandlerOf<T, U, V> {
 public:
  explicit MapFeatureHandlerOf(liveops::IFeatureManager& featureManager) : featureManager(featureManager) {}

  virtual IMapFeatureProvider& MapFeatureProvider() = 0;
  // The moments, while the screen is hidden, of the switches; they do nothing unless a feature needs them.
  virtual void FadedToBlackSwitchingToFeatureMapView() {}
  virtual void FadedToBlackSwitchingToMainMapView() {}
  virtual void MergeFeatureInstanceStatesImplementor(T& toMerge, const T* current, const T* cloud) = 0;
  virtual void MergeFeatureTypeStateImplementor(V& toMerge, const V* current, const V* cloud) = 0;

  // Of the active instance; null without one.
  std::shared_ptr<T> MapFeatureCustomData() { return liveops::GetFeatureInstanceCustomData(featureManager, *this); }

  bool IsParticipating() override {
    const auto data = MapFeatureCustomData();
    return data && data->IsParticipating;
  }

  // Only with an activated instance: the player joins, which is saved before the screen changes.
  void SwitchToFeatureMapView() override {
    const auto data = MapFeatureCustomData();
    if (!data) return;
    data->IsParticipating = true;
    MapFeatureProvider().Save();
    MapFeatureProvider().SwitchToFeatureMapView();
    isSwitchingToFeatureMapView = true;
  }

  void SwitchToMainMapView() override {
    MapFeatureProvider().SwitchToMainMapView();
    isSwitchingToMainMapView = true;
  }

  Routine ShowEndPopup() override { return MapFeatureProvider().ShowFeatureEndedView(); }
  Routine ShowStartPopup(EnumeratorResult<bool> result) override {
    return MapFeatureProvider().ShowFeatureStartView(std::move(result));
  }
  Routine ShowStartSessionPopup(EnumeratorResult<bool> result) override {
    return MapFeatureProvider().ShowFeatureStartSessionView(std::move(result));
  }

  void FadeToBlack() override {
    if (isSwitchingToMainMapView) FadedToBlackSwitchingToMainMapView();
    if (isSwitchingToFeatureMapView) FadedToBlackSwitchingToFeatureMapView();
    isSwitchingToMainMapView = isSwitchingToFeatureMapView = false;
  }

  // Joined on either side stays joined; the feature merges the rest.
  void MergeFeatureInstanceStates(T& toMerge, const T* current, const T* cloud) override {
    toMerge.IsParticipating = (current && current->IsParticipating) || (cloud && cloud->IsParticipating);
    MergeFeatureInstanceStatesImplementor(toMerge, current, cloud);
  }
  void MergeFeatureTypeState(V& toMerge, const V* current, const V* cloud) override {
    MergeFeatureTypeStateImplementor(toMerge, current, cloud);
  }

  liveops::HandlerPtr TypeHandler() override {
    return liveops::HandlerPtr(shared_from_this(), static_cast<liveops::IFeatureTypeHandler*>(this));
  }

 protected:
  liveops::IFeatureManager& featureManager;
  bool isSwitchingToFeatureMapView = false;
  bool isSwitchingToMainMapView = false;
};

// The three map popups of a map feature. Each is made with MakeMapFeaturePopup, which registers it with the map's
// popup manager; the concrete feature says when its own condition holds.
class MapFeaturePopup : public views::IMapPopup {
 public:
  MapFeaturePopup(liveops::IFeatureManager& featureManager, std::shared_ptr<MapFeatureHandler> featureHandler)
      : featureManager(featureManager), featureHandler(std::move(featureHandler)) {}
  virtual bool ShouldShowPopup() = 0;

 protected:
  liveops::IFeatureManager& featureManager;
  std::shared_ptr<MapFeatureHandler> featureHandler;
};

// Activates the feature as soon as the popup runs, then offers it; a player who declines stays out of it.
class MapFeatureStartPopup : public MapFeaturePopup {
 public:
  using MapFeaturePopup::MapFeaturePopup;
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  // The manager lives for the process.
  static Routine ShowPopup(liveops::IFeatureManager* featureManager, std::shared_ptr<MapFeatureHandler> handler,
                           liveops::FeaturePtr featureData);
};

// Reminds of a running feature at the start of a session.
class MapFeatureSessionStartPopup : public MapFeaturePopup {
 public:
  using MapFeaturePopup::MapFeaturePopup;
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  static Routine ShowPopup(std::shared_ptr<MapFeatureHandler> handler);
};

// Ends a feature that should end: with its ended view for a player who took part, silently otherwise.
class MapFeatureEndPopup : public MapFeaturePopup {
 public:
  using MapFeaturePopup::MapFeaturePopup;
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  static Routine ShowPopup(liveops::IFeatureManager* featureManager, std::shared_ptr<MapFeatureHandler> handler);
};

template <std::derived_from<MapFeaturePopup> Popup>
std::shared_ptr<Popup> MakeMapFeaturePopup(IMapPopupManager& popups, liveops::IFeatureManager& featureManager,
                                           std::shared_ptr<MapFeatureHandler> handler) {
  auto popup = std::make_shared<Popup>(featureManager, std::move(handler));
  popups.RegisterPopupObject(popup);
  return popup;
}

// The side button that leads into a running feature's map, with the time left on it.
class MapFeatureSideButton : public SideMapButton {
 public:
  static void Describe(TypeBuilder<MapFeatureSideButton>& type);

  virtual std::shared_ptr<MapFeatureHandler> FeatureHandler() const = 0;
  virtual bool VisibilityCheckerImplementor(const std::any& data) const = 0;

  AreaSide Side() const override { return AreaSide::Left; }
  bool VisibilityChecker(const std::any& data) const override;
  void UpdateOncePerSecond() override;
  Vec2 Size() const override;
  void Setup() override;
  void OnClicked();

  Ref<ui::UILabel> timerLabel;

 protected:
  static liveops::IFeatureManager& FeatureManager();
};

}  // namespace tobrin::map
