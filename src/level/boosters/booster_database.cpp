/*
 * Turns a booster kind into its name, its catalogue entry and its unlock level. The kind's numeric
 * value is the index into the name table, the catalogue and the list of unlock levels, so all
 * three must keep the same order. MainMapBoosterUnlockLevels joins that data with the main
 * progression, which may not exist yet, and then answers -1 for level queries.
 */
#include "level/boosters/booster_database.h"

#include <array>

#include <fmt/format.h>

#include "base/type_builder.h"
#include "platform/database/database.h"
#include "ui/settings/ui_project_settings.h"
#include "ui/sprites/ui_atlas.h"

namespace tobrin::level {

using puzzle::StartBoosterType;

namespace {

// Position is meaning here: value 3 gives PowerPieces. A new kind needs its name at its own value,
// and CheckContent then expects one more catalogue entry.
constexpr std::array<std::string_view, 8> kNames = {
    "None", "ColorDestroyer", "PiecePainter", "PowerPieces", "RadiusDestroyer", "ExtraMoves", "Continue", "ResetBombs"};

}  // namespace

std::string_view BoosterName(StartBoosterType kind) {
  // The unsigned cast turns a negative value into a huge index, so the one upper bound check
  // covers both ends.
  const auto index = static_cast<size_t>(kind);
  if (index >= kNames.size()) throw IndexError(fmt::format("No booster kind {}", static_cast<int>(kind)));
  return kNames[index];
}

void BoosterDatabase::BoosterInfo::Describe(TypeBuilder<BoosterInfo>& type) {
  type.Field("title", &BoosterInfo::title)
      .Field("spriteName", &BoosterInfo::spriteName)
      .Field("description", &BoosterInfo::description)
      .Field("unlockGiftAmount", &BoosterInfo::unlockGiftAmount);
}

void BoosterDatabase::Describe(TypeBuilder<BoosterDatabase>& type) {
  type.Base<Asset>()
      .Field("startBoosters", &BoosterDatabase::startBoosters)
      .Field("progress", &BoosterDatabase::progress);
}

const BoosterDatabase::BoosterInfo& BoosterDatabase::GetStartBoosterInfo(StartBoosterType kind) const {
  const auto index = static_cast<size_t>(kind);
  if (index >= startBoosters.size()) {
    throw IndexError(fmt::format("The booster catalogue has no kind {}", static_cast<int>(kind)));
  }
  return startBoosters[index];
}

void BoosterDatabase::CheckContent() const {
  // The catalogue needs an entry for None too, in slot 0, which makes 8 in total.
  if (startBoosters.size() != kNames.size()) {
    throw ArgumentError(
        fmt::format("the booster catalogue lists {} kinds, not {}", startBoosters.size(), kNames.size()));
  }
  const auto settings = UIProjectSettings::Get();
  const std::shared_ptr<UIAtlas> atlas = settings ? settings->defaultAtlas : nullptr;
  // Without settings or a default atlas the sprite names go unchecked, though the count has been
  // checked by now.
  if (!atlas) return;
  for (const BoosterInfo& info : startBoosters) {
    // An empty sprite name is allowed and means no lookup; any other name must be in the atlas.
    if (!info.spriteName.empty() && !atlas->GetSprite(info.spriteName)) {
      throw KeyError(fmt::format("the atlas '{}' has no sprite '{}'", atlas->name, info.spriteName));
    }
  }
}

int MainMapBoosterUnlockLevels::HumanNumberOfMainLevel(int levelIndex) const {
  if (!progression::MainProgressionManager::HasInstance()) return -1;
  const auto database = progression::MainProgressionManager::Instance().GetDatabase();
  const progression::LevelProxy level = database ? database->GetLevel(levelIndex) : progression::LevelProxy::Invalid();
  return level.IsValid() ? level.HumanNumber() : -1;
}

int MainMapBoosterUnlockLevels::FarthestUnlockedLevelIndex() const {
  return progression::MainProgressionManager::HasInstance()
             ? progression::MainProgressionManager::Instance().GetFarthestUnlockedLevelIndex()
             : -1;
}

StartBoosterType MainMapBoosterUnlockLevels::BoosterUnlockingAt(int humanNumber) const {
  return static_cast<StartBoosterType>(
      platform::Database::Get<BoosterDatabase>().progress.GetBoosterUnlockingAt(humanNumber));
}

int MainMapBoosterUnlockLevels::UnlockLevelForBooster(StartBoosterType kind) const {
  const std::vector<int>& levels = platform::Database::Get<BoosterDatabase>().progress.boosterUnlocksAtLevel;
  const auto index = static_cast<size_t>(kind);
  // A kind beyond the list gets level 0, which every valid human number from 0 up satisfies, while
  // the -1 of a missing level does not.
  return index < levels.size() ? levels[index] : 0;
}

}  // namespace tobrin::level
