/*
 * Answers level database calls for the daily chain out of DailyQuestManager's count of completed
 * quests. GetLevelData looks the manager up on each call, compares the level's index with that
 * count and wraps the outcome in a new accomplishment object. Save goes the other way and passes
 * the request on to the manager, whose state holds the progress.
 */
#include "features/dailyquests/daily_quest_level_database.h"

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "features/dailyquests/daily_quest_manager.h"

namespace tobrin::features {
namespace {

// A result made up on each call from the chain's progress; setting it changes nothing.
class QuestAccomplishment final : public progression::ILevelAccomplishment {
 public:
  explicit QuestAccomplishment(bool completed) : stars(completed ? 1 : 0), points(completed ? 1 : 0) {}
  int Stars() const override { return stars; }
  void SetStars(int value) override { stars = value; }
  int Points() const override { return points; }
  void SetPoints(int value) override { points = value; }

 private:
  int stars;
  int points;
};

}  // namespace

void DailyQuestLevelDatabase::Describe(TypeBuilder<DailyQuestLevelDatabase>& type) {
  // The bake names a map's database class after the map, and the level data names it so.
  type.FullName("DailyLevelDatabase").Base<progression::LevelDatabase>();
}

progression::LevelProxy DailyQuestLevelDatabase::GetLevel(int levelIndex) const {
  return {progression::MapIdentifier::Daily, {levelIndex}};
}

// One key serves all levels, since nothing is stored per quest.
std::string DailyQuestLevelDatabase::GetPersistedKey(const progression::LevelProxy&) const {
  return std::string(kPersistedKey);
}

void DailyQuestLevelDatabase::Save() {
  if (auto* quests = ManagerRepository::Find<DailyQuestManager>()) quests->Save();
}

std::shared_ptr<progression::ILevelAccomplishment> DailyQuestLevelDatabase::GetLevelData(
    bool, const progression::LevelProxy& levelProxy) {
  const auto* quests = ManagerRepository::Find<DailyQuestManager>();
  const int current = quests ? quests->GetCompletedQuestNumber() : 0;
  // With 5 quests completed, index 4 gets one star and one point and index 5 gets none. Without a
  // manager the count is 0, so no quest reads as won.
  return std::make_shared<QuestAccomplishment>(levelProxy.Index() < current);
}

void DailyQuestLevelDatabase::RemoveLevelData(const progression::LevelProxy&) {}

double DailyQuestLevelDatabase::GetGateProgress(const progression::LevelProxy&) const { return 0; }

}  // namespace tobrin::features
