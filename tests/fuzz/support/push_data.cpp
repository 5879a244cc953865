// Reads any text as the data of pushes, as the game reads a push that arrives: the rewards that it carries (coins,
// lives, boosters, a gate unlock), each granted once for its "notificationId", and support's news of unread messages.
// The text is one push's data, a JSON object, or a list of them that arrive one after the other. Nothing may be
// thrown, and no amount may overflow (the sanitizer's report) the inventory or the rewards that wait to be celebrated.
// Start from a copy of tests/fuzz/support/pushes/.

#include <cstdlib>
#include <string>

#include "base/diagnostics.h"
#include "base/error.h"
#include "economy/inventory/inventory_manager.h"
#include "economy/inventory/inventory_service.h"
#include "economy/inventory/inventory_state.h"
#include "engine/storage/preferences.h"
#include "progression/gates/gate_manager.h"
#include "support/notifications/remote_notification_manager.h"
#include "support/user_support/conversation_requests.h"

namespace tobrin::support {
namespace {

// The push service, which here only hands on what the fuzzer sends.
class StandInPush final : public platform::IPushNotification {
 public:
  bool ShouldAskForPermission() const override { return false; }
  bool IsRegisteredForNotifications() const override { return true; }
  std::string GetPlayerId() const override { return "fuzzed"; }
  void RegisterForPush() override {}
  void RegisterTagsProvider(std::shared_ptr<platform::IPushTagProvider>) override {}
  void EnableSubscription() override {}
  void DisableSubscription() override {}
};

// The inventory's store over the save game's own record of the items, all of which exist here.
class Items final : public economy::IInventoryService {
 public:
  void Add(std::string_view item, int amount, std::optional<std::string>, std::optional<std::string>,
           std::optional<std::string>) override {
    if (amount < 0) throw ArgumentError("Should not Add Negative amount");
    state.Add(item, amount);
  }
  void Consume(std::string_view item, int amount, std::optional<std::string>) override { state.Consume(item, amount); }
  int GetAmount(std::string_view item) const override { return state.Get(item); }
  void Set(std::string_view item, int amount, std::optional<std::string>) override { state.Set(item, amount); }
  bool DoesItemExist(std::string_view) const override { return true; }
  std::shared_ptr<const economy::InventoryItemMetaData> FindItemMetaData(std::string_view) const override {
    return nullptr;
  }
  std::vector<std::shared_ptr<const economy::InventoryItemMetaData>> AllItemsMetaData() const override { return {}; }

 private:
  economy::PersistableState state;
};

// A player who stands on the map's first gate.
class OnAGate final : public progression::IGateManager {
 public:
  int CurrentFriendsGateKeys() const override { return 0; }
  bool CurrentGateComplete() const override { return false; }
  int CurrentGateKeys() const override { return 1; }
  progression::LevelProxy CurrentGateLevel() const override { return progression::LevelProxy::Invalid(); }
  bool HasPendingKey() const override { return false; }
  void SetHasPendingKey(bool) override {}
  bool NextPlayReady() const override { return true; }
  bool PlayerOnGate() const override { return true; }
  int SecondsUntilNextPlay() const override { return 0; }
  bool AddKey(const std::string&) override { return true; }
  void Developer_SetTimerNow() override {}
  progression::LevelProxy GetCurrentGate() const override { return progression::LevelProxy::Invalid(); }
  int GetCurrentGateIndex() const override { return 0; }
  std::string GetFormattedTimeUntilNextPlay() const override { return "00:00:00"; }
  bool IsUserAlreadyAGateKeyGiver(const std::string&) const override { return false; }
  void ResetGateState() override {}
  void ResetTimer() override {}
  void UnlockGate() override {}
  void UnlockGateWithoutNotification() override {}
  void UpdateGate() override {}
};

void Exercise(const std::string& text) {
  const JsonValue pushes = ParseJson(text);
  if (!pushes.IsMap() && !pushes.IsList()) return;
  // A new device for each input, whose preferences remember which pushes it has rewarded.
  engine::Preferences::Instance().DeleteAll();
  StandInPush push;
  economy::InventoryManager inventory(std::make_shared<Items>());
  OnAGate gates;
  RemoteNotificationManager rewards(push, inventory, gates, nullptr);
  UserSupport::PushNotificationsHandler fromSupport(push);
  const auto arrive = [&](const JsonValue& data) {
    if (!data.IsMap()) return;
    const platform::PushNotificationData arrived{
        .payload = {.title = "A gift", .body = "Open the game", .additionalData = data.AsMap().Clone()}};
    push.PushNotificationReceived.Raise(arrived);
  };
  if (pushes.IsMap()) {
    arrive(pushes);
  } else {
    for (const JsonValue& data : pushes.AsList()) arrive(data);
  }
  for (const auto& [item, amount] : rewards.GetPendingItems()) {
    if (amount < 1) std::abort();
    (void)NameOf(item);
  }
  rewards.ClearPendingItems();
}

}  // namespace
}  // namespace tobrin::support

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tobrin::SetPrintedSeverity(std::nullopt);
  tobrin::support::Exercise({reinterpret_cast<const char*>(data), size});
  return 0;
}
