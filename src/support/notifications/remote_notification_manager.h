#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/event.h"
#include "base/object.h"
#include "base/ref.h"
#include "base/routine.h"
#include "base/type_builder.h"
#include "platform/notifications/push_notification.h"

namespace tobrin::economy {
class IInventoryManager;
}  // namespace tobrin::economy
namespace tobrin::progression {
class IGateManager;
}  // namespace tobrin::progression
namespace tobrin::events {
class TournamentManager;
}  // namespace tobrin::events
namespace tobrin::features {
class CelebrationManager;
}  // namespace tobrin::features
namespace tobrin::map {
class MapView;
}  // namespace tobrin::map

// The rewards that a push carries: coins, lives, tournament lives, boosters and a gate unlock, granted once for each
// push and celebrated by the map.
namespace tobrin::support {

class RemoteNotificationManager final : public Object {
 public:
  static void Describe(TypeBuilder<RemoteNotificationManager>& type);

  enum class ReceivedItems {
    Coins = 0,
    Life = 1,
    TournamentLife = 2,
    GateUnlocker = 3,
    PiecePainter = 4,
    PowerPieces = 5,
    ExtraMoves = 6,
    ColorDestroyer = 7,
    RadiusDestroyer = 8,
  };

  static constexpr std::string_view kRewardKey = "RemoteNotificationManagerNotificationReward";
  // The gate that a push unlocks, kept until the map has unlocked it.
  static constexpr std::string_view kPendingGateKey = "RemoteNotificationManagerPendingGate";

  // The tournament may be missing, and its lives are then not given.
  RemoteNotificationManager(platform::IPushNotification& push, economy::IInventoryManager& inventory,
                            progression::IGateManager& gates, events::TournamentManager* tournament);

  // What was granted and not yet celebrated. A pending gate unlock is there again after a restart.
  const std::map<ReceivedItems, int>& GetPendingItems();
  void ClearPendingItems();

  // The map's part: celebrates what is pending, unlocks the gate that a push unlocked, and clears the list.
  Routine CelebratePendingItems(std::shared_ptr<features::CelebrationManager> celebrations);

  Event<> OnNotificationReceivedWithReward;

 private:
  void OnPushReceived(const platform::PushNotificationData& data);
  void RestorePendingGate();
  // Adds to what waits to be celebrated, up to the largest amount that an int holds.
  void Owe(ReceivedItems item, int amount);

  economy::IInventoryManager& inventory;
  progression::IGateManager& gates;
  events::TournamentManager* tournament;
  std::map<ReceivedItems, int> itemsToGive;
};

std::string_view NameOf(RemoteNotificationManager::ReceivedItems item);

// A push's rewards on the main map. What arrived while the player was away is celebrated as the map comes in; what
// arrives while it has shown, once the map's own arrival is over, and not during a level, after which the arrival
// celebrates it. The boot makes one and adds CelebrateOnArrival to the map's arrival.
class PushRewardsOnMainMap final : public Object {
 public:
  explicit PushRewardsOnMainMap(RemoteNotificationManager& manager);

  static Routine CelebrateOnArrival(Ref<map::MapView> map);

 private:
  static Routine CelebrateWhenTheMapIsFree(Ref<map::MapView> map);

  Subscription pushRewards;
};

}  // namespace tobrin::support
