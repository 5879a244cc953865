#pragma once

#include <memory>
#include <optional>

#include "events/featuremaps/feature_level_databases.h"
#include "level/flow/game_flow.h"

namespace tobrin::events {

// One level of an event's own map: the start view, the play, then what the event makes of the result. No aftermath
// and no result view of the level screens: the event's map shows the result itself.
class FeatureMapGameFlow : public level::GameFlow {
 public:
  static void Describe(TypeBuilder<FeatureMapGameFlow>& type);

  // Makes the levels of that type playable by flows of that class, each with the running instance of the handler's
  // event as its related feature.
  template <class Flow, class Handler>
  static void Register(level::LevelType levelType) {
    SetFlowFactory(levelType, [](level::LevelFlowParameters& data) {
      auto* features = ManagerRepository::Find<liveops::IFeatureManager>();
      const auto handler = FindFeatureHandler<Handler>();
      if (features && handler) {
        if (auto instance = features->GetActivatedFeature(*handler)) data.featuresRelatedToFlow = {std::move(instance)};
      }
      return std::make_shared<Flow>();
    });
  }

  void StartFlow(std::shared_ptr<level::LevelFlowParameters> data, std::function<void()> onFlowEndCallback) override;

 protected:
  virtual level::LevelType FeatureLevelType() const = 0;
  // The event's map, where every level returns to.
  virtual views::ViewKey FeatureMap() const = 0;
  // After the play, which the player started.
  virtual Routine LevelPlayed(level::GameResult result) = 0;

  Routine DoGameFlow() final;
  // Back onto the event's map, through the clouds.
  void ReturnToFeatureMap(std::optional<level::MapViewInitData> initData);
  // As the map is opened after a win: the avatar walks to `next`, whose start view then opens.
  level::MapViewInitData Progressed(const progression::LevelProxy& next) const;
  static void UseLife();
};

}  // namespace tobrin::events
