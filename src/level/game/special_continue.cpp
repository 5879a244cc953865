/*
 * Decides whether a lost level gets the special offer. IsAvailable goes through the refusals in
 * turn, from the configured percentage and the count of losses to the booster's unlock level and
 * the level's goal. A request that passes them is granted outright the first time, which a stored
 * flag remembers, and by a random draw after that. The settings are fetched anew at each use, so
 * no copy is kept here.
 */
#include "level/game/special_continue.h"

#include <algorithm>

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "engine/scene/random.h"
#include "level/session/level_session.h"
#include "platform/storage/player_prefs.h"
#include "progression/levels/level_metadata.h"

namespace tobrin::level {

void SpecialContinueConfig::Describe(TypeBuilder<SpecialContinueConfig>& type) {
  using T = SpecialContinueConfig;
  type.Mark(ConfigProvider{"SpecialContinue"})
      .Json("NeedToFailXTimes", &T::NeedToFailXTimes)
      .Json("Probability", &T::Probability);
}

void SpecialContinueManager::Describe(TypeBuilder<SpecialContinueManager>& type) { type.Base<Object>(); }

SpecialContinueManager::SpecialContinueManager(IConfigurationManager& configurationManager,
                                               progression::ILevelDatabaseCollection& levelDatabaseCollection,
                                               progression::IMainProgression& mainProgressionManager,
                                               std::shared_ptr<const progression::ProgressDatabase> progressDatabase)
    : configurationManager(configurationManager),
      levelDatabaseCollection(levelDatabaseCollection),
      mainProgressionManager(mainProgressionManager),
      progressDatabase(std::move(progressDatabase)) {}

// Without a configured record the defaults stand in, and their Probability of 0 makes IsAvailable
// refuse.
std::shared_ptr<const SpecialContinueConfig> SpecialContinueManager::Config() const {
  const auto config = configurationManager.GetConfig<SpecialContinueConfig>();
  return config ? config : std::make_shared<const SpecialContinueConfig>();
}

int SpecialContinueManager::NeedToFailTimes() const { return Config()->NeedToFailXTimes; }

int SpecialContinueManager::Probability() const { return Config()->Probability; }

bool SpecialContinueManager::HasFailedEnoughTimes() const {
  const auto* session = ManagerRepository::Find<LevelSession>();
  // The 1 stands for the present loss, on top of the session's count: with 2 counted and
  // NeedToFailXTimes at 3, the test passes.
  const int failsInARow = (session ? session->GetContinuousFailsForThisLevel() : 0) + 1;
  return failsInARow >= NeedToFailTimes();
}

bool SpecialContinueManager::IsPainterBeeUnlocked(const LevelFlowParameters& parameters) const {
  if (!progressDatabase) return false;
  int levelIndex = parameters.levelIndex;
  // For these types the level's own index is not used; the player's farthest unlocked main level
  // is measured instead.
  if (parameters.levelType == LevelType::DailyQuest || parameters.levelType == LevelType::Gate ||
      parameters.levelType == LevelType::Tournament) {
    levelIndex = mainProgressionManager.GetFarthestUnlockedLevelIndex();
  }
  const auto main = levelDatabaseCollection.GetLevelDatabase(progression::MapIdentifier::Main);
  if (!main) return false;
  const int humanNumber = main->GetHumanNumber(main->GetLevel(levelIndex));
  const int painter = static_cast<int>(puzzle::StartBoosterType::PiecePainter);
  const auto& unlocks = progressDatabase->boosterUnlocksAtLevel;
  // A list too short to hold the booster means locked. With an unlock at 20, level number 20
  // passes and 19 does not.
  return painter < static_cast<int>(unlocks.size()) && humanNumber >= unlocks[static_cast<size_t>(painter)];
}

bool SpecialContinueManager::ShouldShowBasedOnProbability() const {
  const float chance = std::clamp(static_cast<float>(Probability()) * 0.01f, 0.f, 1.f);
  return Random::Value() < chance;
}

bool SpecialContinueManager::IsAvailable(const LevelFlowParameters& parameters) {
  if (Probability() < 1 || !HasFailedEnoughTimes()) return false;
  if (parameters.levelProxy.IsValid() && parameters.levelProxy.IsCompleted()) return false;
  if (!IsPainterBeeUnlocked(parameters)) return false;
  const auto* session = ManagerRepository::Find<LevelSession>();
  if (session && session->Level() && session->Level()->goalType == GoalType::CollectPieces) return false;
  // Asking is what writes the flag, so this test stays behind the refusals above; placed earlier,
  // a refused request would use up the first offer.
  if (!QuorvelPlayerPrefs::GetBool(kOfferDidShow, false)) {
    // The first eligible failure on a device always gets the offer.
    QuorvelPlayerPrefs::SetBool(kOfferDidShow, true);
    return true;
  }
  return ShouldShowBasedOnProbability();
}

}  // namespace tobrin::level
