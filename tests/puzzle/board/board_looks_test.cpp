#include <array>
#include <optional>
#include <set>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/screen.h"
#include "engine/scene/random.h"
#include "engine/scene/scene_object.h"
#include "engine/skeleton/animated_rig.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/rig_asset.h"
#include "engine/skeleton/skeleton.h"
#include "fixtures/engine/frame_fixture.h"
#include "fixtures/engine/test_content.h"
#include "fixtures/puzzle/board_types.h"
#include "platform/database/database.h"
#include "puzzle/board/board_fixture.h"
#include "puzzle/board/piece_spawner.h"
#include "puzzle/cells/board_cell_mesh.h"
#include "puzzle/databases/pieces_database.h"
#include "puzzle/effects/effect_pool.h"
#include "puzzle/level/hex_grid.h"
#include "puzzle/level/level_file.h"
#include "puzzle/pieces/destroyers.h"
#include "puzzle/pieces/monsters.h"
#include "puzzle/pieces/muffin.h"
#include "puzzle/pieces/power_piece.h"
#include "puzzle/pieces/time_bomb.h"
#include "puzzle/types.h"
#include "ui/elements/ui_element.h"
#include "views/animation/trail_mesh.h"
#include "views/types.h"

namespace tobrin::puzzle {
namespace {

// Every kind of piece, and plain snacks of all five colours around them.
constexpr std::string_view kEveryKind = R"(enabledColours: [Red, Green, Blue, Yellow, Pink]
board: |
  r r r y p r g b y
  . . . . . . . . .
  R G B Y P d * . .
  . o . w c x . t .
  . . f . . . m . .
  . j w . k . . s .
  . . . . . . . . h
  . . . . . . . . .
  p y b g r p y b g
fill: |
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . 3 . . . . . . .
  . . 2 . . . 3 . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
)";

// A board dressed from the shipped templates, in the middle of a tall screen.
class DressedBoard : public FrameTest {
 protected:
  DressedBoard() {
    RegisterBoardTypes();
    Screen::SetWindowSize({640, 1136});
    Random::Generator().Seed(7);
    AddPixelCamera();
    AddQuad({0, 0, 640, 1136}, Color::FromRgb(0x2FA8F0), 20);
  }

  ~DressedBoard() override {
    if (board) board->Owner().DestroyImmediate();
    if (host) host->Owner().DestroyImmediate();
  }

  void Load(std::string_view yaml) {
    Build(yaml);
    entrance.Start(board->PlayPiecesSpawnAnimation());
    Wait(2);
    host->state = SessionState::Playing;
  }

  // The board with its pieces still hidden, waiting for an entrance.
  void Build(std::string_view yaml) {
    const auto level = ReadLevel(ContentNode::Decode(BakedYaml(std::string(yaml), "levels/Test.yaml")));
    host = SceneObject::Create("Host")->AddComponent<FakeHost>();
    host->colours = level->enabledColours;
    // The board of the in-level screen, with its cells, its shades and its rope.
    board = Resources::Require<Template>("Game/Board")->Instantiate()->GetComponent<GameBoard>();
    board->Owner().SetLocalPosition({320, 600, 0});
    board->Owner().SetLocalScale({0.75f, 0.75f, 1});
    board->pieceLooks = Resources::Require<PiecesDatabase>("Database/PiecesDatabase");
    board->Initialize({.levelAsset = level}, host);
  }

  Ref<Hex> At(int x, int y) const {
    return board->BoardCells().at(static_cast<size_t>(HexGridUtils::GetIndexFromCoord(9, x, y)));
  }

  std::shared_ptr<GameEventManager> events = GameEventManager::CreateInstance();
  Ref<FakeHost> host;
  Ref<GameBoard> board;
  Fiber entrance;
};

TEST_F(DressedBoard, EveryKindOfPieceIsACopyOfItsTemplate) {
  Load(kEveryKind);
  Screenshot();
  const PiecesDatabase& looks = *board->pieceLooks;
  int kinds = 0;
  std::set<PieceType> seen;
  for (const Ref<Piece>& piece : board->GetAllPieces()) {
    SCOPED_TRACE(static_cast<int>(piece->Type));
    ASSERT_TRUE(looks.GetPrefabForType(piece->Type));
    EXPECT_TRUE(piece->GetType().IsA(*looks.GetPrefabForType(piece->Type)->FindComponentType(TypeOf<Piece>())));
    EXPECT_FALSE(piece->Owner().Children().empty()) << "a bare piece shows nothing";
    if (seen.insert(piece->Type).second) ++kinds;
    if (piece->Type != PieceType::Normal) continue;
    // A plain snack shows the one rig of its colour.
    int shown = 0;
    for (const Ref<AnimatedRig>& rig : piece->Owner().GetComponentsInChildren<AnimatedRig>()) {
      ++shown;
      static constexpr std::array<std::string_view, 5> kRigs{"PieceRed", "PieceGreen", "PieceBlue", "PieceYellow",
                                                             "PiecePink"};
      EXPECT_EQ(rig->GetRig()->name, kRigs.at(static_cast<size_t>(piece->GetPieceColor())));
    }
    EXPECT_EQ(shown, 1);
  }
  EXPECT_GE(kinds, 14);
}

// A hundred levels meet every kind of piece, and the map holds none of them: a level that is left lets go of the plans
// of its pieces and of the rigs that they loaded, and the next level plans its own again.
TEST_F(DressedBoard, ALevelLeftLetsGoOfItsPiecesPlansAndRigs) {
  // What other tests loaded and left is not this board's to let go of.
  Resources::UnloadUnusedAssets();
  const auto rigsOf = [&](PieceType type) {
    std::vector<std::weak_ptr<RigAsset>> rigs;
    for (const Ref<Piece>& piece : board->GetAllPieces()) {
      if (piece->Type != type) continue;
      for (const Ref<AnimatedRig>& rig : piece->Owner().GetComponentsInChildren<AnimatedRig>()) {
        rigs.push_back(rig->GetRig());
      }
    }
    return rigs;
  };
  const PieceType kinds[] = {PieceType::JumperMonster, PieceType::Muffin, PieceType::StompMonster, PieceType::Fridge};
  Load(kEveryKind);
  std::vector<std::weak_ptr<RigAsset>> rigs;
  for (const PieceType kind : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    const std::vector<std::weak_ptr<RigAsset>> shown = rigsOf(kind);
    ASSERT_FALSE(shown.empty());
    rigs.insert(rigs.end(), shown.begin(), shown.end());
  }

  board->Clear();
  Step();
  for (const std::weak_ptr<RigAsset>& rig : rigs) EXPECT_TRUE(rig.expired());

  board->Owner().DestroyImmediate();
  host->Owner().DestroyImmediate();
  Load(kEveryKind);
  for (const PieceType kind : kinds) EXPECT_FALSE(rigsOf(kind).empty()) << static_cast<int>(kind);
}

// With SHOTS=DIR, the frames of a drag over five snacks, its clear and the fall after it.
TEST_F(DressedBoard, ADragClearsAndTheBoardFallsIntoPlace) {
  Load(kEveryKind);
  std::vector<std::string> effects;
  const Subscription spawned = EffectPool::Instance().EffectSpawned.Subscribe(
      [&](std::string_view name, const Ref<SpawnedEffect>&) { effects.emplace_back(name); });
  const std::vector<Ref<Hex>> chain{At(0, 8), At(1, 8), At(2, 8)};
  board->OnPress(true);
  for (const Ref<Hex>& cell : chain) {
    board->DragOver(cell);
    Step(5);
    Screenshot();
  }
  board->OnPress(false);
  for (int frame = 0; frame < 8; ++frame) {
    Step(4);
    Screenshot();
  }
  EXPECT_TRUE(StepUntil([&] { return !board->IsResolving(); }, 10));
  Screenshot();
  EXPECT_GE(std::ranges::count(effects, std::string(EffectPool::BlastEffect)), 3) << "each cleared snack bursts";
  EXPECT_TRUE(StepUntil([] { return !EffectPool::Instance().AnyEffectsPlaying(); }, 3)) << "every effect goes back";
  for (const Ref<Hex>& cell : board->BoardCells()) {
    if (!cell->Disabled()) EXPECT_TRUE(cell->piece) << cell->LocalPosition().x << "," << cell->LocalPosition().y;
  }
}

// With SHOTS=DIR, the frames of each monster as it is hit: the jumper and the slug hop away reeling, with stars round
// their heads, and the stomp monster leaps.
TEST_F(DressedBoard, MonstersHopAwayReelingWhenHit) {
  Load(kEveryKind);
  ASSERT_EQ(board->allJumperMonsters.size(), 1u);
  ASSERT_EQ(board->allCoffees.size(), 1u);
  ASSERT_EQ(board->allDestroyerMonsters.size(), 1u);
  const Ref<JumperMonsterPiece> jumper = board->allJumperMonsters[0];
  const Ref<Coffee> slug = board->allCoffees[0];
  jumper->JumpTo(At(2, 3), true, false, 0);
  slug->JumpTo(At(5, 3), true, false, 0);
  Fiber stomp(board->allDestroyerMonsters[0]->AnimateJumpTo(At(6, 4), 0));
  for (int frame = 0; frame < 8; ++frame) {
    Step(4);
    Screenshot();
  }
  EXPECT_EQ(jumper->CurrentCell, At(2, 3));
  EXPECT_EQ(slug->CurrentCell, At(5, 3));
  for (const Ref<Piece> monster : {Ref<Piece>(jumper), Ref<Piece>(slug)}) {
    const Ref<SceneObject> stars = monster->Owner().Find("Stars");
    ASSERT_TRUE(stars);
    EXPECT_TRUE(stars->IsActiveSelf()) << "a monster that was hit sees stars";
    EXPECT_EQ(stars->Children().size(), 4u);
  }
  EXPECT_TRUE(stomp.IsTerminated());
}

// With SHOTS=DIR, the frames of a chain through a power piece: its blast runs along its axis and the cells there burst
// one after the other, then the board falls into place.
TEST_F(DressedBoard, APowerPieceBlastsAlongItsAxis) {
  Load(kEveryKind);
  std::vector<std::string> effects;
  const Subscription spawned = EffectPool::Instance().EffectSpawned.Subscribe(
      [&](std::string_view name, const Ref<SpawnedEffect>&) { effects.emplace_back(name); });
  for (const Ref<Hex>& cell : {At(0, 7), At(0, 5)}) cell->piece->SetPieceColor(PieceColor::Red);
  board->OnPress(true);
  for (const Ref<Hex>& cell : {At(0, 7), At(0, 6), At(0, 5)}) board->DragOver(cell);
  Step(5);
  Screenshot();
  EXPECT_TRUE(std::ranges::any_of(board->BoardCells(), [](const Ref<Hex>& cell) { return cell->Highlighted(); }))
      << "the cells that the blast will reach are lit before the finger lets go";
  board->OnPress(false);
  for (int frame = 0; frame < 10; ++frame) {
    Step(3);
    Screenshot();
  }
  EXPECT_TRUE(StepUntil([&] { return !board->IsResolving(); }, 10));
  Screenshot();
  EXPECT_EQ(std::ranges::count(effects, std::string(EffectPool::PowerBlastEffect)), 1);
  EXPECT_GE(std::ranges::count(effects, std::string(EffectPool::BlastEffect)), 6) << "the chain and the axis burst";
}

// No two cells that touch share a shade, and the rim runs along exactly those edges that face out of the playing area.
TEST_F(DressedBoard, CellsTakeThreeShadesAndARimWhereThePlayingAreaEnds) {
  Load(R"(board: |
  . . . . . . . . .
  . . . . . . . . .
  . . . # # # . . .
  . . # # . # # . .
  . . . # # # . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
)");
  for (const Ref<Hex>& cell : board->BoardCells()) {
    if (cell->Disabled()) continue;
    ASSERT_TRUE(cell->cellMesh);
    int expected = 0;
    for (const Direction dir : kAllDirections) {
      const Ref<Hex> neighboor = cell->GetActiveNeighboor(dir);
      if (!neighboor) expected |= 1 << static_cast<int>(dir);
      if (neighboor) EXPECT_NE(neighboor->cellMesh->GetColor(), cell->cellMesh->GetColor()) << cell->Index();
    }
    EXPECT_EQ(cell->cellMesh->SideBits(), expected) << cell->Index();
  }
  EXPECT_EQ(At(4, 5)->cellMesh->SideBits(), 0b111111) << "a cell among disabled ones has a rim all round";
  EXPECT_EQ(At(5, 0)->cellMesh->SideBits(), 1 << static_cast<int>(Direction::Down)) << "odd columns stand higher";
}

// The rope lies on the cells of the chain, in the board's own space, however the board is scaled and placed.
TEST_F(DressedBoard, TheRopeRunsThroughTheChainAndGoesWithIt) {
  Load(kEveryKind);
  const Ref<views::SimpleTrailMesh> rope = board->Owner().Find("Trail")->GetComponent<views::SimpleTrailMesh>();
  ASSERT_TRUE(rope);
  EXPECT_FALSE(rope->Owner().IsActiveSelf());
  board->OnPress(true);
  const std::vector<Ref<Hex>> chain{At(0, 8), At(1, 8), At(2, 8)};
  for (const Ref<Hex>& cell : chain) board->DragOver(cell);
  ASSERT_EQ(rope->Points().size(), 3u);
  for (size_t i = 0; i < chain.size(); ++i) {
    EXPECT_NEAR(rope->Points()[i].x, chain[i]->LocalPosition().x, 0.01f);
    EXPECT_NEAR(rope->Points()[i].y, chain[i]->LocalPosition().y, 0.01f);
  }
  board->DragOver(At(1, 8));  // back one cell
  EXPECT_EQ(rope->Points().size(), 2u);
  board->OnPress(false);
  EXPECT_TRUE(rope->Points().empty());
  EXPECT_FALSE(rope->Owner().IsActiveSelf());
}

// With SHOTS=DIR, the frames of a chain of six: the power piece that it earns pops out of the chain, waits beside the
// board and flies in onto a snack while the board refills.
TEST_F(DressedBoard, ALongChainEarnsAPowerPieceThatFliesIn) {
  Load(kEveryKind);
  std::vector<Ref<Hex>> chain;
  for (int x = 0; x < 6; ++x) {
    chain.push_back(At(x, 8));
    chain.back()->piece->SetPieceColor(PieceColor::Red);
  }
  const size_t before = board->GetCellsWithPieceType(PieceType::PowerPiece).size();
  board->OnPress(true);
  for (const Ref<Hex>& cell : chain) board->DragOver(cell);
  EXPECT_TRUE(At(5, 8)->ShowBusyBeeForming()) << "the sixth cell shows where a power piece forms";
  Step(6);
  Screenshot();
  board->OnPress(false);
  for (int frame = 0; frame < 14; ++frame) {
    Step(4);
    Screenshot();
  }
  EXPECT_TRUE(StepUntil([&] { return !board->IsResolving(); }, 10));
  Screenshot();
  EXPECT_EQ(board->GetCellsWithPieceType(PieceType::PowerPiece).size(), before + 1);
  EXPECT_FALSE(At(5, 8)->ShowBusyBeeForming());
}

// The name of what a piece's rig plays on a track, or "" when it plays nothing there.
std::string Playing(Piece& piece, int track = 0) {
  const Ref<AnimatedRig> rig = piece.Rig();
  if (!rig) return "no rig";
  const std::shared_ptr<TrackEntry>& entry = rig->State().GetCurrent(track);
  return entry ? entry->animation->name : "";
}

// The picture that a slot of a piece's rig draws.
std::string Drawn(Piece& piece, std::string_view slotName) {
  const Slot* slot = piece.Rig()->GetSkeleton().FindSlot(slotName);
  if (!slot || !slot->GetAttachment()) return "";
  const auto* region = std::get_if<RegionAttachment>(&slot->GetAttachment()->shape);
  return region ? region->path : "";
}

template <class T>
Ref<T> First(GameBoard& board, PieceType type) {
  const Cells cells = board.GetCellsWithPieceType(type);
  return cells.empty() ? nullptr : cells.front()->piece->Owner().GetComponent<T>();
}

// Each rig's animations play when the rules call for them, and the ones played once give way to the idle loop.
TEST_F(DressedBoard, EveryRigPlaysItsAnimationsAndReturnsToItsIdle) {
  Load(kEveryKind);
  const Ref<Piece> snack = At(0, 8)->piece;
  ASSERT_EQ(Playing(*snack), "idle");
  snack->SetSelected(true);
  EXPECT_EQ(Playing(*snack), "selected") << "a snack in a chain wobbles";
  const Ref<AnimatedRig> red = snack->Rig();
  snack->SetPieceColor(PieceColor::Unknown);
  EXPECT_EQ(snack->Rig(), red) << "a colour without a rig keeps the one shown";
  snack->SetPieceColor(PieceColor::Red);
  snack->SetSelected(false);
  EXPECT_EQ(Playing(*snack), "idle");
  snack->PlayRandomExpression();
  EXPECT_EQ(Playing(*snack), "random");
  Wait(1);
  EXPECT_NE(Playing(*snack), "random") << "the little play happens once, and the snack idles again";
  snack->PlayWinExpression(true);
  EXPECT_EQ(Playing(*snack), "win");
  EXPECT_FALSE(snack->Rig()->State().GetCurrent(0)->loop) << "the hop at a win happens once";

  const Ref<TimeBomb> bomb = First<TimeBomb>(*board, PieceType::TimeBomb);
  ASSERT_TRUE(bomb);
  const struct {
    int turns;
    std::string_view animation;
  } kTurns[] = {{9, "idle_01"}, {4, "idle_01"}, {3, "idle_03"}, {1, "idle_03"}};
  for (const auto& [turns, animation] : kTurns) {
    bomb->SetTurnsLeft(turns);
    EXPECT_EQ(Playing(*bomb), animation) << turns << " turns left";
  }
  bomb->SetPieceColor(PieceColor::Blue);
  EXPECT_EQ(Drawn(*bomb, "piece"), "Board/PieceBlue") << "a bomb is tied to a snack of its colour";

  const Ref<PowerPiece> power = First<PowerPiece>(*board, PieceType::PowerPiece);
  ASSERT_TRUE(power);
  EXPECT_EQ(Playing(*power), "idle");
  for (const auto& [color, picture] :
       {std::pair{PieceColor::Yellow, "Board/PieceYellow"}, std::pair{PieceColor::Red, "Board/PieceRed"},
        std::pair{PieceColor::Unknown, "Board/PieceRed"}}) {
    power->SetPieceColor(color);
    EXPECT_EQ(Drawn(*power, "piece"), picture) << static_cast<int>(color);
  }
  Fiber release(power->AnimateRemoval());
  Step(1);
  EXPECT_EQ(Playing(*power), "fly2") << "a power piece bursts as it fires";
  EXPECT_TRUE(StepUntil([&] { return release.IsTerminated(); }, 2));

  const Ref<ColorDestroyer> destroyer = First<ColorDestroyer>(*board, PieceType::ColorDestroyer);
  ASSERT_TRUE(destroyer);
  Fiber activation(destroyer->AnimateRemoval());
  Step(1);
  EXPECT_EQ(Playing(*destroyer, 1), "active") << "the swirl spins up as it fires";

  const Ref<Muffin> muffin = First<Muffin>(*board, PieceType::Muffin);
  ASSERT_TRUE(muffin);
  ASSERT_TRUE(StepUntil([&] { return Playing(*muffin) == "idle_open"; }, 3)) << "an open muffin idles open";
  const Ref<Hex> muffinCell = board->FindCellWithPiece(Ref<Piece>(muffin));
  std::vector<Ref<Hex>> chain;
  for (const Ref<Hex>& cell : muffinCell->GetActiveNeighboors()) {
    if (cell->piece && cell->piece->Type == PieceType::Normal) {
      cell->piece->SetPieceColor(PieceColor::Green);
      chain.push_back(cell);
      break;
    }
  }
  ASSERT_FALSE(chain.empty());
  chain.push_back(muffinCell);
  muffin->OnAddedToChain(chain);
  EXPECT_EQ(Playing(*muffin), "idle_open_green") << "in a chain it glows in the colour it paints";
  muffin->OnRemovedFromChain();
  EXPECT_EQ(Playing(*muffin), "idle_open");

  // Monsters of one board take up their idle loop, each at its own moment.
  for (const Ref<Piece> monster : {Ref<Piece>(board->allJumperMonsters.at(0)), Ref<Piece>(board->allCoffees.at(0)),
                                   Ref<Piece>(board->allDestroyerMonsters.at(0))}) {
    EXPECT_EQ(Playing(*monster), "idle");
    EXPECT_TRUE(monster->Rig()->State().GetCurrent(0)->loop);
  }
}

// Between loops of its idle a power piece now and then blinks, goes crazy or laughs, and idles on. Its blade shows the
// axis; the snack on it stays upright.
TEST_F(DressedBoard, APowerPieceHasALittlePlayOfItsOwnNowAndThenAndKeepsItsSnackUpright) {
  Load(kEveryKind);
  const Ref<PowerPiece> power = First<PowerPiece>(*board, PieceType::PowerPiece);
  ASSERT_TRUE(power);
  std::set<std::string> played;
  std::string last;
  EXPECT_TRUE(StepUntil(
      [&] {
        const std::string now = Playing(*power);
        if (now != "idle" && now != last) played.insert(now);
        last = now;
        return played.size() == 3 && now == "idle";
      },
      60));
  EXPECT_EQ(played, (std::set<std::string>{"Idle_blink", "Idle_crazy", "Idle_laugh"}));

  power->direction = Direction::UpRight;
  Fiber flight(power->AnimateFlyin(power->Owner().Position()));
  Wait(1);
  EXPECT_NEAR(power->Owner().LocalEulerAngles().z, 0, 1e-3) << "the piece itself does not turn";
  const Bone* turn = power->Rig()->GetSkeleton().FindBone("turn");
  ASSERT_TRUE(turn);
  EXPECT_NEAR(turn->Pose().rotation, -60, 1) << "the blade leans to the upper right";
}

// A loop of belts that carries waffles on two cells in a row. Each waffle sets off from the cell that held it, though
// the first one's new cell is the second one's old.
TEST_F(DressedBoard, WafflesOnABeltEachSetOffFromTheCellThatHeldThem) {
  Load(UnderStripes({"r y b y b y b y b", "r b y b y b y b y", "r y b y b y b y b"}, R"(belts: |
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . 3 . . . .
  . . . 9 . 2 . . .
  . . . 8 7 1 . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
waffles: |
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . 2 . . . .
  . . . . . 1 . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
  . . . . . . . . .
)"));
  // Along the loop: the first waffle goes on to the second's cell, and that one to the cell after.
  const std::vector<Ref<Hex>> loop{At(4, 5), At(5, 4), At(5, 3)};
  ASSERT_EQ(loop[0]->HoneyAmount(), 2);
  ASSERT_EQ(loop[1]->HoneyAmount(), 1);
  std::array<std::optional<Vec3>, 3> setOff;
  board->OnPress(true);
  for (const Ref<Hex>& cell : {At(0, 0), At(0, 1), At(0, 2)}) board->DragOver(cell);
  board->OnPress(false);
  EXPECT_TRUE(StepUntil(
      [&] {
        for (size_t i = 1; i < loop.size(); ++i) {
          const SceneObject& waffle = *loop[i]->honey;
          if (!setOff.at(i) && glm::length(Vec2(waffle.LocalPosition())) > 1) setOff.at(i) = waffle.Position();
        }
        return !board->IsResolving();
      },
      10));
  for (size_t i = 1; i < loop.size(); ++i) {
    ASSERT_TRUE(setOff.at(i)) << "the waffle that comes to cell " << i << " slides in";
    EXPECT_LT(glm::distance(Vec2(*setOff.at(i)), Vec2(loop[i - 1]->Position())), 1) << "from the cell before it";
    EXPECT_LT(glm::length(Vec2(loop[i]->honey->LocalPosition())), 1e-3f) << "and rests on its own";
  }
  EXPECT_EQ(loop[1]->HoneyAmount(), 2);
  EXPECT_EQ(loop[2]->HoneyAmount(), 1);
}

// A belt that runs off the board's edge: the tile of its last cell comes forward over the rim, yet the ring of a chain
// through the cell and the snack that rides onto it stay in sight.
TEST_F(DressedBoard, ABeltsLastTileAtTheEdgeHidesNeitherTheChainsRingNorTheRider) {
  Load(UnderStripes({"r y b y b y b y b", "r b y b y b y b y", "r y b y b y b y b"},
                    SameRows("belts", ". . . . . . . . 2")));
  const Ref<Hex> edge = At(8, 0);
  ASSERT_TRUE(edge->IsConveyerBelt());
  const Ref<SceneObject> tile = edge->Owner().Find("Belt/Tile");
  const Ref<SceneObject> rim = edge->Owner().Find("Cell");
  const Ref<SceneObject> ring = edge->Owner().Find("Lit");
  ASSERT_TRUE(tile && rim && ring && edge->piece);
  // Smaller z is nearer.
  EXPECT_LT(tile->Position().z, rim->Position().z) << "over the rim";
  EXPECT_GT(tile->Position().z, ring->Position().z) << "under the ring";
  const SceneObject& spawner = *edge->piece->Owner().Parent();
  EXPECT_GT(tile->Position().z, spawner.TransformPoint({0, 0, 2}).z) << "under a snack riding the belt";
}

// The basket of a drop-piece cell can be sent to another layer while it is hidden, and shows there.
TEST_F(DressedBoard, ABasketSentToAnotherLayerShowsThere) {
  Load(kEveryKind);
  const Ref<Hex> cell = At(4, 4);
  const Ref<SceneObject> basket = cell->Owner().Find("Basket");
  ASSERT_TRUE(basket);
  ASSERT_FALSE(cell->ShowArrow());
  cell->SetBasketLayer(12);
  cell->SetShowArrow(true);
  EXPECT_TRUE(basket->IsActiveSelf());
  EXPECT_EQ(basket->Layer(), 12);
}

// The first level's entrance, on a tall screen and on a wide one (height over width).
class FirstLevelEntrance : public DressedBoard, public testing::WithParamInterface<float> {};

// With SHOTS=DIR, its frames: the snacks pop out at the stage one after another and fly down to their cells.
TEST_P(FirstLevelEntrance, SnacksFlyFromTheStageToTheirCellsAndTheRestPopsUpInPlace) {
  const bool portrait = GetParam() >= 1;
  Build(kEveryKind);
  host->aspect = GetParam();
  host->spawnPosition = {480, 1050, -2};
  struct Flight {
    Ref<Piece> piece;
    Ref<Hex> cell;
    bool gathered = false;  // at the spawn point
    float aboveStart = 0, belowCell = 0;
  };
  std::vector<Flight> flights;
  std::vector<std::pair<Ref<Piece>, Vec3>> staying;
  for (const Ref<Piece>& piece : board->GetAllPieces()) {
    const Ref<Hex> cell = board->FindCellWithPiece(piece);
    if (piece->Type == PieceType::Normal && cell) {
      flights.push_back({piece, cell});
    } else {
      staying.emplace_back(piece, piece->Owner().LocalPosition());
    }
  }
  ASSERT_GT(flights.size(), 20u);
  ASSERT_GT(staying.size(), 10u);

  entrance.Start(board->PlayPiecesSpawnAnimationFirstLevel());
  for (int frame = 0; !entrance.IsTerminated() && frame < 300; ++frame) {
    Step();
    if (frame % 6 == 0) Screenshot();
    for (Flight& flight : flights) {
      const Vec3 at = flight.piece->Owner().Position();
      if (glm::distance(Vec2(at), Vec2(host->spawnPosition)) < 0.5f) flight.gathered = true;
      if (!flight.gathered) continue;
      flight.aboveStart = std::max(flight.aboveStart, at.y - host->spawnPosition.y);
      flight.belowCell = std::max(flight.belowCell, flight.cell->Owner().Position().y - at.y);
    }
    for (const auto& [piece, place] : staying) ASSERT_EQ(piece->Owner().LocalPosition(), place) << "only snacks fly";
  }
  ASSERT_TRUE(entrance.IsTerminated());
  Screenshot();

  int rising = 0, overshooting = 0;
  for (const Flight& flight : flights) {
    EXPECT_TRUE(flight.gathered) << "every snack starts at the stage";
    EXPECT_EQ(flight.piece->Owner().LocalPosition(), flight.cell->LocalPosition()) << "and rests on its cell";
    EXPECT_EQ(flight.piece->Owner().LocalScale(), Vec3(1));
    // A tall screen throws the snacks up before they fall; a wide one lets them swing past their cells and back. The
    // landing's squash alone sinks a snack less than 8.
    if (flight.aboveStart > 3) ++rising;
    if (flight.belowCell > 12) ++overshooting;
  }
  EXPECT_EQ(rising, portrait ? static_cast<int>(flights.size()) : 0);
  EXPECT_EQ(overshooting > static_cast<int>(flights.size()) / 2, !portrait);
  for (const auto& [piece, place] : staying) EXPECT_EQ(piece->Owner().LocalScale(), Vec3(1)) << "nothing stays hidden";
}

INSTANTIATE_TEST_SUITE_P(Screens, FirstLevelEntrance, testing::Values(1.775f, 0.5634f));

// A tutorial step shades the cells that are not to be played, and their tufts of grass go with the rest of them; the
// cells of the step look as they do in play. Wide screens show no grass at all.
TEST_F(DressedBoard, ATutorialStepShadesTheOtherCellsTuftsAndAll) {
  Build(std::string(kEveryKind) + R"(tutorialSteps:
  - activeCells: ["0,8", "1,8", "2,8"]
    fingerStart: "0,8"
  - activeCells: ["0,8", "1,8", "2,8"]
)");
  const auto grassShows = [&](bool masked) {
    int shown = 0;
    for (const Ref<Hex>& cell : board->BoardCells())
      if (!cell->Disabled() && cell->Masked() == masked && cell->GrassEnabled()) ++shown;
    return shown;
  };
  board->Tutorial().ApplyTutorialStep();
  EXPECT_TRUE(At(4, 4)->Masked());
  EXPECT_FALSE(At(1, 8)->Masked());
  EXPECT_EQ(grassShows(true), 0);
  EXPECT_EQ(grassShows(false), 3);
  // The screen turns: the board is fitted anew, and the shaded cells keep their grass hidden.
  const Ref<UIElement> box = SceneObject::Create("Box")->AddComponent<UIElement>();
  box->SetSize({600, 700});
  board->ScaleBoard(*box, true, 0);
  EXPECT_EQ(grassShows(true), 0);
  EXPECT_EQ(grassShows(false), 3);
  board->Tutorial().OnResolveDraggedChain();
  EXPECT_EQ(grassShows(false), static_cast<int>(std::ranges::count_if(
                                   board->BoardCells(), [](const Ref<Hex>& cell) { return !cell->Disabled(); })));

  host->aspect = 0.5634f;
  board->Tutorial().ApplyTutorialStep();
  board->Tutorial().OnResolveDraggedChain();
  EXPECT_EQ(grassShows(false), 0) << "lifting the shade brings no grass to a wide screen";
}

}  // namespace
}  // namespace tobrin::puzzle
