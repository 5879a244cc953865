/*
 * Drives the developer view's cheats and reads the values they leave behind. A confirmed erase
 * quits the game, so that part plays in a child process, and the parent then opens the same folder
 * to see what was stored. The inventory, piece and flag cheats run directly in the test process.
 */
#include "features/developer/developer_view.h"

#include <gmock/gmock.h>

#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "engine/storage/preferences.h"
#include "engine/system/application.h"
#include "features/types.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/economy/die_and_restart.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frames.h"
#include "platform/storage/player_prefs.h"
#include "puzzle/databases/pieces_database.h"
#include "views/dialogs/stock_views.h"
#include "views/localization/localization_system.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {
namespace {

struct DeveloperViewTest : testing::Test {
  static void SetUpTestSuite() {
    RegisterSaveGameTypes();
    RegisterFeaturesTypes(TypeRegistry::Global());
    views::LocalizationSystemBuilder::Build({});
  }
};

// The erase box closed with that result: whether the stored values were erased and the game quit.
bool ErasedAfter(int result) {
  TemporaryFolder folder;
  PlayInAChildThatDies([&] {
    Preferences::Instance().Open(folder.path);
    QuorvelPlayerPrefs::SetInt("Stars", 3);
    // Puts the stars on disk before the box opens. Without this the parent would miss them
    // whatever button was pressed, and the "Keep" case would read as erased.
    CommittedFrame();
    const auto viewManager = views::UIViewManager::CreateInstance(nullptr, false, 0, 0.5f);
    Fiber fiber;
    fiber.Start(DeveloperView::EraseStars());
    // EraseStars is a routine, so its box exists only after some frames. Closing it earlier would
    // go through an empty view.
    StepUntil([] { return views::UIViewManager::Instance().FindView<views::MessageBoxView>().Get() != nullptr; });
    views::UIViewManager::Instance().FindView<views::MessageBoxView>()->Close(result);
    StepUntil([&] { return fiber.IsTerminated(); });
    // What the quit would still write is kept nowhere.
    if (Application::IsQuitting()) QuorvelPlayerPrefs::SetInt("Written at the quit", 1);
    // After an erase no frame is committed here, so storing the removal is left to the erase
    // itself.
    if (Preferences::Instance().HasKey("Stars")) CommittedFrame();
  });
  Preferences::Instance().Open(folder.path);
  // Both keys must be gone: a kept "Stars" means nothing was erased, and the other key would mean
  // a write during the quit reached the disk.
  const bool erased = !QuorvelPlayerPrefs::HasKey("Stars") && !QuorvelPlayerPrefs::HasKey("Written at the quit");
  Preferences::Instance().Close();
  return erased;
}

TEST_F(DeveloperViewTest, OnlyTheEraseButtonErasesAndTheQuitStoresNothingMore) {
  EXPECT_FALSE(ErasedAfter(0));  // "Keep", the close button and Escape
  EXPECT_TRUE(ErasedAfter(1));
}

TEST_F(DeveloperViewTest, TheCheatsChangeTheInventoryAndTheAnimatedShare) {
  SaveGame save;
  ManagerRepository repository;
  repository.Register(std::dynamic_pointer_cast<economy::InventoryManager>(save.inventory.inventoryManager));
  DeveloperView view;
  // Starts from zero so that the 200 below comes from the two gifts of 100 alone, not from what a
  // new save holds.
  view.ResetCoins();
  EXPECT_EQ(save.Facade().Coins(), 0);
  view.GiveCoins();
  view.GiveCoins();
  view.GiveTickets();
  EXPECT_EQ(save.Facade().Coins(), 200);
  for (const char* ticket : {"TicketBronze", "TicketSilver", "TicketGold"}) {
    EXPECT_EQ(save.Facade().GetAmount(ticket), 10) << ticket;
  }
  view.ResetCoins();
  EXPECT_EQ(save.Facade().Coins(), 0);

  // Two clicks up from 0.95 end at 1.05, while a click down from 0.1 leaves the share at 0.1.
  puzzle::PiecesDatabase::AnimatedPiecesPercentage = 0.95f;
  view.AnimPiecesIncrementClicked();
  view.AnimPiecesIncrementClicked();
  EXPECT_FLOAT_EQ(puzzle::PiecesDatabase::AnimatedPiecesPercentage, 1.05f);
  puzzle::PiecesDatabase::AnimatedPiecesPercentage = 0.1f;
  view.AnimPiecesReductionClicked();
  EXPECT_FLOAT_EQ(puzzle::PiecesDatabase::AnimatedPiecesPercentage, 0.1f);

  QuorvelPlayerPrefs::SetBool("XperiaUserRewarded", true);
  view.SonyReset();
  EXPECT_FALSE(QuorvelPlayerPrefs::GetBool("XperiaUserRewarded"));
}

}  // namespace
}  // namespace tobrin::features
