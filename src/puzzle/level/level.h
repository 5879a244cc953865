#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/direction.h"
#include "platform/database/goal_type.h"
#include "progression/levels/level_asset.h"
#include "puzzle/level/piece_type.h"
#include "puzzle/level/start_booster_type.h"

namespace tobrin::puzzle {

enum class CellType { Normal, Disabled, Conveyor };
void Describe(TypeBuilder<CellType>& type);

enum class LimitType { Moves, None };
void Describe(TypeBuilder<LimitType>& type);

enum class TutorialDismissType { ConnectAll, TapToContinue, UseBoosterBomb, UseBoosterExtraMoves };
void Describe(TypeBuilder<TutorialDismissType>& type);

enum class TutorialFaceType { Normal, Happy };
void Describe(TypeBuilder<TutorialFaceType>& type);

// Cells are named by their index on the board, and -1 is none.
struct TutorialStep {
  static void Describe(TypeBuilder<TutorialStep>& type);

  std::vector<int> activeCells;  // all others are masked; none masks nothing
  std::string message = "<Tutorial Message>";
  TutorialDismissType dismissType = TutorialDismissType::ConnectAll;
  int fingerStartIndex = -1;
  int spawnBeeAtIndex = -1;  // where a power piece that is earned in this step lands
  TutorialFaceType faceType = TutorialFaceType::Normal;
};

struct HardLevelParameters {
  static void Describe(TypeBuilder<HardLevelParameters>& type);

  int limit = 0;
  int goalAmountToAd = 0;
};

// One level as it was authored, in content/levels/. The game only reads it.
class Level : public progression::LevelAssetBase {
 public:
  static constexpr int kNumCellsX = 9;
  static constexpr int kNumCellsY = 9;
  static constexpr int kNumCells = kNumCellsX * kNumCellsY;

  struct CellInfo {
    static void Describe(TypeBuilder<CellInfo>& type);

    PieceType Type() const { return GetPieceType(pieceId); }
    PieceColor Color() const { return GetPieceColor(pieceId); }
    // The colour stays only where the new type has a use for one.
    void SetType(PieceType type);
    void SetColor(PieceColor color) { pieceId = GetPieceId(Type(), color); }
    // All but the portal and what belongs to a fridge.
    void CopyFrom(const CellInfo& other);

    CellType cellType = CellType::Normal;
    int conveyorLoop = -1;  // for a portal: the cell where its pieces come out
    int tunnelCellId = -1;
    bool dontSpawn = false;
    bool dontSpawnDrops = false;
    bool dontSpawnBombs = false;
    bool noJarCollect = false;
    int pieceId = GetPieceId(PieceType::Normal, PieceColor::Unknown);
    Direction direction = Direction::Up;  // of the belt, and of the piece
    int fillAmount = 0;                   // an obstacle's layers, a frozen piece's hits, a muffin's rest
    int slimeAmount = 0;                  // layers of waffle
    int startFill = 0;                    // the moves until a muffin first opens
    bool trapped = false;
    // What a fridge delivers, with the weight and the cap of each entry.
    std::vector<PieceType> spawnList;
    std::vector<float> spawnProbabilities;
    std::vector<int> maxAllowedForSpawn;
    Direction spawnDirection = Direction::Up;
  };

  static void Describe(TypeBuilder<Level>& type);

  // 0 without a limit.
  int MovesAvailable() const { return limitType == LimitType::Moves ? limit : 0; }
  int MovesAvailableHardMode() const { return limitType == LimitType::Moves ? hardLevelParameters.limit : 0; }
  int GoalAmountHardMode() const;
  int GetNumberOfPieceType(PieceType type) const;
  int GetNumberOfSlime() const;
  bool InTestMode() const { return false; }

  std::vector<CellInfo> cells;  // column by column, each from the bottom
  std::vector<PieceColor> enabledColours{PieceColor::Red, PieceColor::Green, PieceColor::Blue, PieceColor::Yellow};
  std::vector<TutorialStep> tutorialSteps;
  bool spawnTimeBombs = false;
  int bombSpawnProbabilityPct = 0;
  int maxBombsOnBoard = 2;
  int bombTime = 5;
  bool disablePowers = false;
  bool enableAftermath = true;
  LimitType limitType = LimitType::Moves;
  int limit = 20;
  int spawnWebAmount = 1;  // cells that each monster takes in a move
  GoalType goalType = GoalType::Points;
  std::vector<int> amountPerColor;
  int goalAmount = 10000;
  std::array<int, 3> starThresholds{1000, 2000, 3000};
  HardLevelParameters hardLevelParameters;
  std::vector<StartBoosterType> boosters{StartBoosterType::PowerPieces, StartBoosterType::PiecePainter,
                                         StartBoosterType::None};
  std::vector<StartBoosterType> disabledBoosters{3, StartBoosterType::None};
  int maxJarsOnBoard = 1;
  bool noRandomColorSeed = false;  // play with `enabledColours` themselves, not just with that many colours
  float chanceForExtraMoveFreeBee = 0.25f;
  std::vector<std::shared_ptr<Level>> questLevels;
  bool useSlowBuildupAnimations = false;
  bool useSlowCollectionAnimations = false;
};

}  // namespace tobrin::puzzle
