#pragma once

#include <memory>

#include "events/featuremaps/feature_level_map.h"
#include "events/treasurehunt/treasure_hunt_manager.h"

namespace tobrin::events {

// The treasure island: a win opens the next level's start view on arrival, the chest claims the rewards once it is
// reached, and a hunt whose time is up ends here with a message.
class TreasureHuntMapView final : public FeatureLevelMapView {
 public:
  static void Describe(TypeBuilder<TreasureHuntMapView>& type);

  static std::shared_ptr<TreasureHuntManager> Manager();
  std::shared_ptr<IFeatureMap> Feature() const override { return Manager(); }
  level::LevelType FeatureLevelType() const override { return level::LevelType::TreasureHunt; }

  void OnApplicationWillEnterForeground() override { StartTryEnd(); }
  Routine StartupSequence() override;
  progression::MapIdentifier MapIdentifierOfStreamer() const override {
    return progression::MapIdentifier::TreasureHunt;
  }
  views::UIViewState ShowMapButtonView() override;

  // A player without lives gets the map's way to more instead.
  void TryShowLevelStartView(const progression::LevelProxy& levelProxy);
  // The time is up, and the chest was not reached.
  static bool ShouldEndFeature();
  Routine TryEnd();
  // Unless the start-up sequence still runs.
  void StartTryEnd();

 protected:
  void StartNextLevel(const progression::LevelProxy& next) override { TryShowLevelStartView(next); }
};

// A dot of the treasure map, at the level of the hunt's tier and group.
class TreasureHuntMapDot : public FeatureMapDot {
 public:
  static void Describe(TypeBuilder<TreasureHuntMapDot>& type);

  void Initialize() override {}

 protected:
  std::shared_ptr<IFeatureMap> Feature() const override { return TreasureHuntMapView::Manager(); }
};

class TreasureHuntLevelDot final : public TreasureHuntMapDot, public FeatureLevelDotParts {
 public:
  static void Describe(TypeBuilder<TreasureHuntLevelDot>& type);

  void Initialize() override { UpdateUI(); }
  // Throws for a level whose metadata is no normal level's.
  void UpdateUI() override { Show(*this); }
};

// The chest at the end of the treasure map: its tap claims it once reached, and otherwise shows what it holds.
class TreasureHuntChest final : public TreasureHuntMapDot {
 public:
  static void Describe(TypeBuilder<TreasureHuntChest>& type);

  void Clicked(const UIEvent& e);
  // Its looks are its template's.
  void UpdateUI() override {}
};

// Over the island: the time left, the lives and the way back through the hunt, which takes its theme down.
class TreasureHuntMapButtonView final : public FeatureMapButtonView {
 public:
  static void Describe(TypeBuilder<TreasureHuntMapButtonView>& type);

 protected:
  std::shared_ptr<IFeatureMap> Feature() const override { return TreasureHuntMapView::Manager(); }
};

// The main map's side button into a running hunt, with its time left.
class TreasureHuntMapButton final : public FeatureMapSideButton<TreasureHuntManager> {
 public:
  static void Describe(TypeBuilder<TreasureHuntMapButton>& type);
};

}  // namespace tobrin::events
