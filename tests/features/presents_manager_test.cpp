/*
 * Feeds cleared pieces and moves to the presents manager and checks the count, the bonus claims,
 * the spawn countdown and the merge of two devices' states. The fixture owns one event manager,
 * one configuration and one save game, and builds a manager over them. Cleared pieces reach that
 * manager as events, while claims and moves are direct calls. The last test builds its own save
 * games on a folder, once in a child process that dies around the claim and once after it.
 */
#include "features/presents/presents_manager.h"

#include <gmock/gmock.h>

#include "engine/storage/preferences.h"
#include "features/celebrations/celebration_manager.h"
#include "features/types.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/economy/die_and_restart.h"
#include "fixtures/economy/save_game.h"
#include "platform/storage/player_prefs.h"
#include "puzzle/game_events.h"
#include "puzzle/pieces/piece.h"
#include "puzzle/types.h"
#include "views/localization/localization_system.h"

namespace tobrin::features {
namespace {

using State = PresentsManager::PersistableState;

struct PresentsTest : testing::Test {
  static void SetUpTestSuite() {
    RegisterSaveGameTypes();
    puzzle::RegisterPuzzleTypes(TypeRegistry::Global());
    RegisterFeaturesTypes(TypeRegistry::Global());
    views::LocalizationSystemBuilder::Build({});
  }
  // The member initializers have already built the manager when this body runs, so the
  // configuration reaches it only because it is read when needed.
  PresentsTest() {
    configuration.SetConfig(PresentsConfig{.PresentsSpawnIntervalInMoves = 15, .PresentsRequiredForBonus = 5});
  }

  // Takes the save game as a parameter so that the kill test can build managers over save games
  // other than the fixture's.
  std::unique_ptr<PresentsManager> Make(SaveGame& game) {
    return std::make_unique<PresentsManager>(*events, *game.store, configuration, game.Facade(), celebrations);
  }
  // Sums the five kinds because a claim may give any of them; the tests check only how many were
  // given.
  int Boosters(SaveGame& game) const {
    int boosters = 0;
    for (const char* booster : {"PowerPieces", "PiecePainter", "ColorDestroyer", "RadiusDestroyer", "ExtraMoves"}) {
      boosters += game.Facade().GetAmount(booster);
    }
    return boosters;
  }
  // The component is a Present whatever the type passed in, so clearing a Normal one shows that
  // the manager goes by the Type field and not by the class.
  void Clear(puzzle::PieceType type) {
    const Ref<SceneObject> object = SceneObject::Create("Piece");
    const Ref<puzzle::Present> piece = object->AddComponent<puzzle::Present>();
    piece->Type = type;
    events->Emit(puzzle::GameEventType::ClearedPiece,
                 Any(puzzle::ClearedPieceArgs{.piece = Ref<puzzle::Piece>(piece.Get())}));
    // Comes after the event because the arguments refer to the piece while the listeners run.
    object->Destroy();
  }

  // First made and last gone: each test starts from a new device's store.
  FreshPreferences freshPreferences;
  std::shared_ptr<puzzle::GameEventManager> events = puzzle::GameEventManager::CreateInstance();
  FakeConfiguration configuration;
  CelebrationManager celebrations;
  SaveGame save;
  // Declared last: its initializer uses the events, configuration, celebrations and save game
  // above.
  std::unique_ptr<PresentsManager> presents = Make(save);
};

// Each claim takes 5: 12 becomes 7 through the popup and 2 through the direct claim, and the next
// claim is refused because 2 is less than 5.
TEST_F(PresentsTest, ClearedPresentsCountAndEachClaimTakesItsShare) {
  for (int i = 0; i < 12; ++i) Clear(puzzle::PieceType::Present);
  Clear(puzzle::PieceType::Normal);
  // An event without arguments is ignored and does not change the count.
  events->Emit(puzzle::GameEventType::ClearedPiece);
  EXPECT_EQ(presents->NumPresents(), 12);
  EXPECT_TRUE(presents->ShouldShowPopup());

  RunToEnd(presents->ShowPopup());
  EXPECT_EQ(presents->NumPresents(), 7);
  EXPECT_EQ(Boosters(save), 1);
  EXPECT_TRUE(presents->ClaimBooster());
  EXPECT_EQ(presents->NumPresents(), 2);
  EXPECT_FALSE(presents->ClaimBooster());
  EXPECT_EQ(Boosters(save), 2);
  EXPECT_FALSE(presents->ShouldShowPopup());

  // Off, the count is kept and nothing is shown.
  configuration.SetConfig(PresentsConfig{.PresentsSpawnIntervalInMoves = 0, .PresentsRequiredForBonus = 5});
  // With an interval of 0 the feature is off, yet a cleared present still counts: 2 + 1 = 3.
  Clear(puzzle::PieceType::Present);
  EXPECT_EQ(presents->NumPresents(), 3);
  EXPECT_FALSE(presents->ArePresentsEnabled());
  views::PopupFlow flow(*presents);
  presents->SetNumPresents(10);
  // 10 presents would be enough for a bonus, so the empty flow is due to the feature being off.
  presents->TryShowPopup(-1, flow);
  EXPECT_FALSE(flow.NeedsToRun());
}

TEST_F(PresentsTest, TheFirstPresentComesAfterThreeMovesAndThenEveryInterval) {
  std::vector<int> due;
  for (int move = 1; move <= 33; ++move) {
    if (presents->CountQualifyingMove()) due.push_back(move);
  }
  // The first present is due after 3 moves and the following ones 15 apart: 3, 18, 33. Move 33 has
  // just restarted the countdown, which is why 15 is stored.
  EXPECT_EQ(due, (std::vector<int>{3, 18, 33}));
  // The countdown lives on the device across visits.
  EXPECT_EQ(QuorvelPlayerPrefs::GetInt(PresentsManager::kMovesUntilPresentKey), 15);
  configuration.SetConfig(PresentsConfig{});
  EXPECT_FALSE(presents->CountQualifyingMove());
  // While the feature is off a move does not touch the countdown, so it goes on from here later.
  EXPECT_EQ(QuorvelPlayerPrefs::GetInt(PresentsManager::kMovesUntilPresentKey), 15);
}

// With an older common copy the other device's change is added, 4 + (5 - 3) = 6, and the result is
// not let below zero: 1 + (0 - 6) gives 0. Without one the larger count is kept.
TEST_F(PresentsTest, TheMergeKeepsBothDevicesPresents) {
  const struct {
    int local;
    int otherNew;
    std::optional<int> otherOld;
    int expected;
  } cases[] = {{4, 5, 3, 6}, {4, 5, std::nullopt, 5}, {1, 0, 6, 0}, {7, 2, std::nullopt, 7}};
  const auto copy = [](int presents, bool seen = false) {
    State state;
    state.NumPresents = presents;
    state.HasSeenExplanation = seen;
    return state;
  };
  for (const auto& merge : cases) {
    State local = copy(merge.local);
    const State otherNew = copy(merge.otherNew, true);
    const std::optional<State> otherOld = merge.otherOld ? std::optional(copy(*merge.otherOld)) : std::nullopt;
    local.MergeFromOther(otherNew, otherOld ? &*otherOld : nullptr);
    EXPECT_EQ(local.NumPresents, merge.expected) << merge.local << " " << merge.otherNew;
    EXPECT_TRUE(local.HasSeenExplanation);
  }
}

// The fill stays between 0.05 and 0.95 even when more presents are held than required, and a
// requirement of 0 gives the lowest fill instead of a division by zero.
TEST_F(PresentsTest, TheViewShowsTheShareAndTheCount) {
  EXPECT_FLOAT_EQ(GotPresentsView::ProgressFill(0, 5), 0.05f);
  EXPECT_FLOAT_EQ(GotPresentsView::ProgressFill(5, 5), 0.95f);
  EXPECT_FLOAT_EQ(GotPresentsView::ProgressFill(9, 5), 0.95f);
  EXPECT_FLOAT_EQ(GotPresentsView::ProgressFill(2, 0), 0.05f);
  EXPECT_EQ(GotPresentsView::CollectedTitle(1), "1 Present Collected");
  EXPECT_EQ(GotPresentsView::CollectedTitle(2), "2 Presents Collected");
}

// The bonus popup killed before and after the frame of its claim: the booster is there once with the presents
// taken, or the presents are all still there.
TEST_F(PresentsTest, AKilledBonusPopupGivesTheBoosterOnceOrKeepsThePresents) {
  // Returns the presents and boosters that a new start finds after the kill; commit decides
  // whether the frame of the claim is stored before the process dies.
  const auto restartAfter = [&](bool commit) {
    TemporaryFolder folder;
    PlayInAChildThatDies([&] {
      Preferences::Instance().Open(folder.path);
      {
        SaveGame game;
        auto manager = Make(game);
        manager->SetNumPresents(6);
        manager->Save();
        // Stores the 6 presents before the popup starts, so that a kill without a further commit
        // falls back to them.
        CommittedFrame();
        Fiber fiber;
        // Starting the popup already makes the claim, but only in memory; it is stored by the
        // commit of the next line.
        fiber.Start(manager->ShowPopup());
        if (commit) CommittedFrame();
      }
      _exit(0);
    });
    Preferences::Instance().Open(folder.path);
    std::pair<int, int> outcome;
    {
      SaveGame game;
      outcome = {Make(game)->NumPresents(), Boosters(game)};
    }
    Preferences::Instance().Close();
    return outcome;
  };
  EXPECT_EQ(restartAfter(false), std::make_pair(6, 0));
  // 6 - 5 leaves 1 present with 1 booster: both changes are stored by the same commit.
  EXPECT_EQ(restartAfter(true), std::make_pair(1, 1));
}

}  // namespace
}  // namespace tobrin::features
