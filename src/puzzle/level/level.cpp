/*
 * Describes level data to the type system and answers a few questions about a level's goal and
 * cells. The Describe functions pair a quoted name with each enum value or member, under full
 * names that are spelled out and do not follow the C++ namespace. The level type is also tied to
 * the .level extension and its loader. The remaining methods work on the cells: setting a piece,
 * copying a cell and counting what lies on the board.
 */
#include "puzzle/level/level.h"

#include <algorithm>

#include "base/error.h"
#include "base/type_builder.h"
#include "puzzle/level/level_file.h"

namespace tobrin::puzzle {

void Describe(TypeBuilder<LimitType>& type) {
  type.FullName("TobrinNomwick.LimitType").Values({{"Moves", LimitType::Moves}, {"None", LimitType::None}});
}

void Describe(TypeBuilder<TutorialDismissType>& type) {
  using enum TutorialDismissType;
  type.FullName("TobrinNomwick.TutorialDismissType")
      .Values({{"ConnectAll", ConnectAll},
               {"TapToContinue", TapToContinue},
               {"UseBoosterBomb", UseBoosterBomb},
               {"UseBoosterExtraMoves", UseBoosterExtraMoves}});
}

void Describe(TypeBuilder<TutorialFaceType>& type) {
  type.FullName("TobrinNomwick.TutorialFaceType")
      .Values({{"Normal", TutorialFaceType::Normal}, {"Happy", TutorialFaceType::Happy}});
}

void Describe(TypeBuilder<CellType>& type) {
  type.FullName("TobrinNomwick.CellType")
      .Values({{"Normal", CellType::Normal}, {"Disabled", CellType::Disabled}, {"Conveyor", CellType::Conveyor}});
}

// The quoted names are separate from the identifiers: renaming a member in C++ alone leaves the
// name it is registered under as it was.
void TutorialStep::Describe(TypeBuilder<TutorialStep>& type) {
  type.FullName("TobrinNomwick.TutorialStep")
      .Field("activeCells", &TutorialStep::activeCells)
      .Field("message", &TutorialStep::message)
      .Field("dismissType", &TutorialStep::dismissType)
      .Field("fingerStartIndex", &TutorialStep::fingerStartIndex)
      .Field("spawnBeeAtIndex", &TutorialStep::spawnBeeAtIndex)
      .Field("faceType", &TutorialStep::faceType);
}

void HardLevelParameters::Describe(TypeBuilder<HardLevelParameters>& type) {
  type.FullName("TobrinNomwick.HardLevelParameters")
      .Field("limit", &HardLevelParameters::limit)
      .Field("goalAmountToAd", &HardLevelParameters::goalAmountToAd);
}

// A new member needs its own entry here, and a decision in CopyFrom, which lists its members by
// hand too.
void Level::CellInfo::Describe(TypeBuilder<CellInfo>& type) {
  type.FullName("TobrinNomwick.Level.CellInfo")
      .Field("cellType", &CellInfo::cellType)
      .Field("conveyorLoop", &CellInfo::conveyorLoop)
      .Field("tunnelCellId", &CellInfo::tunnelCellId)
      .Field("dontSpawn", &CellInfo::dontSpawn)
      .Field("dontSpawnDrops", &CellInfo::dontSpawnDrops)
      .Field("dontSpawnBombs", &CellInfo::dontSpawnBombs)
      .Field("noJarCollect", &CellInfo::noJarCollect)
      .Field("pieceId", &CellInfo::pieceId)
      .Field("direction", &CellInfo::direction)
      .Field("fillAmount", &CellInfo::fillAmount)
      .Field("slimeAmount", &CellInfo::slimeAmount)
      .Field("startFill", &CellInfo::startFill)
      .Field("trapped", &CellInfo::trapped)
      .Field("spawnList", &CellInfo::spawnList)
      .Field("spawnProbabilities", &CellInfo::spawnProbabilities)
      .Field("maxAllowedForSpawn", &CellInfo::maxAllowedForSpawn)
      .Field("spawnDirection", &CellInfo::spawnDirection);
}

// Most members are bound directly; the star thresholds go through a pair of functions because they
// are exposed as a vector but held in a container of fixed size.
void Level::Describe(TypeBuilder<Level>& type) {
  type.FullName("TobrinNomwick.Level")
      .Base<LevelAssetBase>()
      .Mark(AssetFormat{".level", &LoadLevel})
      .Field("enabledColours", &Level::enabledColours)
      .Field("tutorialSteps", &Level::tutorialSteps)
      .Field("spawnTimeBombs", &Level::spawnTimeBombs)
      .Field("bombSpawnProbabilityPct", &Level::bombSpawnProbabilityPct)
      .Field("maxBombsOnBoard", &Level::maxBombsOnBoard)
      .Field("bombTime", &Level::bombTime)
      .Field("disablePowers", &Level::disablePowers)
      .Field("enableAftermath", &Level::enableAftermath)
      .Field("limitType", &Level::limitType)
      .Field("limit", &Level::limit)
      .Field("spawnWebAmount", &Level::spawnWebAmount)
      .Field("goalType", &Level::goalType)
      .Field("amountPerColor", &Level::amountPerColor)
      .Field("goalAmount", &Level::goalAmount)
      .Property(
          "starThresholds",
          [](const Level& level) { return std::vector<int>(level.starThresholds.begin(), level.starThresholds.end()); },
          [](Level& level, const std::vector<int>& thresholds) {
            // Checked before anything is written: a longer list would run past the end of the
            // fixed container, and a shorter one would leave old thresholds among the new. A
            // rejected list leaves the level's thresholds unchanged.
            if (thresholds.size() != level.starThresholds.size()) {
              throw ArgumentError("A level has a threshold for each of three stars.");
            }
            std::ranges::copy(thresholds, level.starThresholds.begin());
          })
      .Field("hardLevelParameters", &Level::hardLevelParameters)
      .Field("boosters", &Level::boosters)
      .Field("disabledBoosters", &Level::disabledBoosters)
      .Field("maxJarsOnBoard", &Level::maxJarsOnBoard)
      .Field("noRandomColorSeed", &Level::noRandomColorSeed)
      .Field("chanceForExtraMoveFreeBee", &Level::chanceForExtraMoveFreeBee)
      .Field("useSlowBuildupAnimations", &Level::useSlowBuildupAnimations)
      .Field("useSlowCollectionAnimations", &Level::useSlowCollectionAnimations);
}

// Changes the type and keeps the colour where the new type has one, or is Coffee; any other type
// gets Red. The colour is read before pieceId is overwritten.
void Level::CellInfo::SetType(PieceType type) {
  const PieceColor kept = HasColor(type) || type == PieceType::Coffee ? Color() : PieceColor::Red;
  pieceId = GetPieceId(type, kept);
}

// Copies what the cell is and holds, but not how it spawns: conveyorLoop, spawnList,
// spawnProbabilities, maxAllowedForSpawn and spawnDirection keep the values this cell had.
void Level::CellInfo::CopyFrom(const CellInfo& other) {
  cellType = other.cellType;
  tunnelCellId = other.tunnelCellId;
  dontSpawn = other.dontSpawn;
  dontSpawnDrops = other.dontSpawnDrops;
  dontSpawnBombs = other.dontSpawnBombs;
  noJarCollect = other.noJarCollect;
  pieceId = other.pieceId;
  direction = other.direction;
  fillAmount = other.fillAmount;
  slimeAmount = other.slimeAmount;
  startFill = other.startFill;
  trapped = other.trapped;
}

int Level::GoalAmountHardMode() const {
  // Only these two goals grow. With a goal of 20 and 5 to add they give 25, while any other goal
  // type stays at 20. Whether hard mode is on is not asked here, so that is for the caller to
  // decide.
  const bool adds = goalType == GoalType::Points || goalType == GoalType::CollectDropPieces;
  return adds ? goalAmount + hardLevelParameters.goalAmountToAd : goalAmount;
}

int Level::GetNumberOfPieceType(PieceType type) const {
  // A disabled cell can still carry a piece id, so it is left out explicitly.
  return static_cast<int>(std::ranges::count_if(
      cells, [type](const CellInfo& cell) { return cell.cellType != CellType::Disabled && cell.Type() == type; }));
}

int Level::GetNumberOfSlime() const {
  // Counts cells and not amounts: one cell with a slimeAmount of 3 adds 1. Unlike the count of
  // pieces, this one includes disabled cells.
  return static_cast<int>(std::ranges::count_if(cells, [](const CellInfo& cell) { return cell.slimeAmount > 0; }));
}

}  // namespace tobrin::puzzle
