#pragma once

#include <memory>

#include "level/session/level_flow_parameters.h"
#include "platform/configuration/configuration_manager.h"
#include "progression/levels/level_database_collection.h"
#include "progression/main/main_progression.h"

// Whether the level screen offers the special continue, with its bonus booster, when a level is lost.
namespace tobrin::level {

// The record "SpecialContinue".
struct SpecialContinueConfig {
  static void Describe(TypeBuilder<SpecialContinueConfig>& type);
  // Losses of the same level in a row, this one included, before the offer comes.
  int NeedToFailXTimes = 0;
  // In percent, once it has been offered; below 1 the offer is off.
  int Probability = 0;
};

class SpecialContinueManager final : public Object {
 public:
  static constexpr std::string_view kOfferDidShow = "SpecialContinueOfferDidShow";
  static void Describe(TypeBuilder<SpecialContinueManager>& type);

  // Without a progress database no booster counts as unlocked, and there is no special offer.
  SpecialContinueManager(IConfigurationManager& configurationManager,
                         progression::ILevelDatabaseCollection& levelDatabaseCollection,
                         progression::IMainProgression& mainProgressionManager,
                         std::shared_ptr<const progression::ProgressDatabase> progressDatabase = nullptr);

  int NeedToFailTimes() const;
  int Probability() const;

  bool IsAvailable(const LevelFlowParameters& levelFlowParameters);
  bool HasFailedEnoughTimes() const;
  bool IsPainterBeeUnlocked(const LevelFlowParameters& levelFlowParameters) const;
  bool ShouldShowBasedOnProbability() const;

 private:
  std::shared_ptr<const SpecialContinueConfig> Config() const;

  IConfigurationManager& configurationManager;
  progression::ILevelDatabaseCollection& levelDatabaseCollection;
  progression::IMainProgression& mainProgressionManager;
  std::shared_ptr<const progression::ProgressDatabase> progressDatabase;
};

}  // namespace tobrin::level
