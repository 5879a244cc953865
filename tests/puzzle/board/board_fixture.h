#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "fixtures/engine/test_content.h"
#include "puzzle/board/game_board.h"

namespace tobrin::puzzle {

// The level session and the screen, as little as a board needs of them.
class FakeHost final : public Component, public IBoardHost {
 public:
  static void Describe(TypeBuilder<FakeHost>& type) { type.Base<Component>(); }

  SessionState State() const override { return state; }
  void SetState(SessionState newState) override { state = newState; }
  bool HasReachedGoal() const override { return goalReached; }
  void UseMove() override { ++movesUsed; }
  void UpdateTimer() override {}
  PieceColor GetRandomColor() override;
  bool ConsumePresent() override { return presents > 0 && presents-- > 0; }
  bool WantToDropFlowerThisTurn(const GameBoard&) const override { return wantDrops; }
  void FlowerDropped() override { ++flowersDropped; }
  bool IsInAfterMath() const override { return false; }
  Routine ResolveAfterMath() override;
  Routine AnimateCollectedObjective(CollectedObjectiveAnimationType type, Vec3 from) override;
  Routine ExplainPresents() override;
  Vec3 BusyBeeFlyoutPosition() const override { return {}; }
  Vec3 PiecesSpawnPosition() const override { return spawnPosition; }
  Vec3 MovesCounterPosition() const override { return {}; }
  Ref<SceneObject> BoosterMessageBackground() const override { return nullptr; }
  Vec3 ScreenToWorld(Vec2 screenPos) const override { return {screenPos, 0}; }
  float ScreenAspect() const override { return aspect; }

  float aspect = 1.5f;
  Vec3 spawnPosition{};

  std::vector<PieceColor> colours{PieceColor::Red, PieceColor::Green, PieceColor::Blue, PieceColor::Yellow};
  SessionState state = SessionState::Initiating;
  bool goalReached = false;
  bool wantDrops = false;
  int presents = 0;
  int movesUsed = 0;
  int flowersDropped = 0;
  std::vector<CollectedObjectiveAnimationType> collected;
};

// A level file whose board is these rows at the bottom, from the top down, under rows of chocolate or under stripes of
// snacks of two colours (blue and yellow unless said otherwise); `more` adds other keys of the file.
std::string UnderChocolate(const std::vector<std::string>& lowestRows, const std::string& more = "");
std::string UnderStripes(const std::vector<std::string>& lowestRows, const std::string& more = "",
                         std::string_view colours = "by");
// A picture of the file whose nine rows are all `row`.
std::string SameRows(const std::string& key, const std::string& row);

// A board on a level drawn in characters, with a record of what it tells the game.
class BoardTest : public testing::Test {
 protected:
  BoardTest();
  ~BoardTest() override;

  void Load(const std::string& yaml);
  Ref<Hex> At(int x, int y) const;
  // Drags through the cells, named "x,y", and lets go; then waits for the move to end.
  void Play(const std::vector<std::string>& cells);
  void Drag(const std::vector<Ref<Hex>>& cells);
  void WaitForMove();
  // The board in the characters of a level file.
  std::string Picture() const;
  std::vector<GameEventType> EventTypes() const;
  int PointsGiven() const;
  void ForgetEvents() { events.clear(); }

  // The rules play bare pieces and no effects: nothing of the shipped content is looked for.
  const InstalledLibrary noContent{NoContent()};
  std::shared_ptr<GameEventManager> eventManager = GameEventManager::CreateInstance();
  Subscription eventLog;
  std::vector<GameEvent> events;
  Ref<FakeHost> host;
  Ref<GameBoard> board;
};

}  // namespace tobrin::puzzle
