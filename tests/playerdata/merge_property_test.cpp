#include <random>

#include <gmock/gmock.h>

#include "fixtures/economy/save_game.h"
#include "fixtures/playerdata/two_devices.h"
#include "playerdata/settings/common_settings.h"

namespace tobrin::playerdata {
namespace {

// What one device keeps between its starts.
struct Device : DeviceTables {
  int ownCoins = 0;  // earned here and not yet spent here, so that no spend needs another device's coins
  int ownBoosters = 0;
};

// Runs `act` on a start of the device's game, and keeps what it stored.
template <class Act>
void PlayOn(Device& device, Act act) {
  OnDevice(device, [&] {
    SaveGame game;
    act(game);
  });
}

struct Totals {
  int coins = 0, boosters = 0, tickets = 0, unlimitedSeconds = 0;
  bool likeConsumed = false;
};

TEST(MergePropertyTest, RandomHistoriesOfTwoDevicesLoseNothingAndCountNothingTwice) {
  RegisterSaveGameTypes();
  for (unsigned seed = 1; seed <= 24; ++seed) {
    std::mt19937 random(seed);
    const auto below = [&](int bound) { return static_cast<int>(random() % static_cast<unsigned>(bound)); };
    Device devices[2];
    CloudCopy cloud;
    Totals expected;
    std::string history;
    // A device joins the account with its first synchronisation; which save to keep when both already had progress
    // is the player's choice at sign-in, not a merge's.
    for (Device& device : devices) PlayOn(device, [&](SaveGame& game) { cloud.Synchronize(*game.store); });

    for (int step = 0; step < 30; ++step) {
      const int which = below(2);
      Device& device = devices[which];
      const int action = below(7);
      history += std::to_string(which) + ":" + std::to_string(action) + " ";
      PlayOn(device, [&](SaveGame& game) {
        economy::IInventoryService& inventory = game.Inventory();
        switch (action) {
          case 0: {
            const int earned = 1 + below(300);
            inventory.Add("Coin", earned, "level");
            device.ownCoins += earned;
            expected.coins += earned;
            break;
          }
          case 1: {
            if (device.ownCoins == 0) break;
            const int spent = 1 + below(device.ownCoins);
            ASSERT_GE(inventory.GetAmount("Coin"), spent);
            inventory.Consume("Coin", spent, "shop");
            device.ownCoins -= spent;
            expected.coins -= spent;
            break;
          }
          case 2:
            inventory.Add("ExtraMoves", 1, "reward");
            ++device.ownBoosters;
            ++expected.boosters;
            break;
          case 3:
            if (device.ownBoosters == 0) break;
            inventory.Consume("ExtraMoves", 1, "level");
            --device.ownBoosters;
            --expected.boosters;
            break;
          case 4:
            inventory.Add("TicketGold", 1, "prize");
            inventory.Add("UnlimitedLives", 900, "prize");
            ++expected.tickets;
            expected.unlimitedSeconds += 900;
            break;
          case 5:
            game.store->GetSettings<PrivateUserSettings>()->LikeUsFreeBeeConsumed = true;
            game.store->SaveLocalSettings();
            expected.likeConsumed = true;
            break;
          default: cloud.Synchronize(*game.store); break;
        }
      });
    }
    // Each device synchronises twice more, and then both agree with everything that happened on either.
    for (int round = 0; round < 2; ++round) {
      for (Device& device : devices) PlayOn(device, [&](SaveGame& game) { cloud.Synchronize(*game.store); });
    }
    for (Device& device : devices) {
      PlayOn(device, [&](SaveGame& game) {
        const economy::IInventoryService& inventory = game.Inventory();
        SCOPED_TRACE("seed " + std::to_string(seed) + ", history " + history);
        EXPECT_EQ(inventory.GetAmount("Coin"), expected.coins);
        EXPECT_EQ(inventory.GetAmount("ExtraMoves"), expected.boosters);
        EXPECT_EQ(inventory.GetAmount("TicketGold"), expected.tickets);
        EXPECT_EQ(inventory.GetAmount("UnlimitedLives"), expected.unlimitedSeconds);
        EXPECT_EQ(game.store->GetSettings<PrivateUserSettings>()->LikeUsFreeBeeConsumed, expected.likeConsumed);
      });
    }
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace tobrin::playerdata
