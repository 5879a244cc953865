#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ordered_map.h"
#include "engine/scene/asset.h"

namespace tobrin::economy {

// An item is a plain identifier with an integer amount. These are the ones that code names; which identifiers the
// store accepts is up to the item definitions.
namespace InventoryItem {
inline constexpr std::string_view UnlimitedLives = "UnlimitedLives";  // seconds of unlimited lives
inline constexpr std::string_view PiecePainter = "PiecePainter";
inline constexpr std::string_view PowerPieces = "PowerPieces";
inline constexpr std::string_view ExtraMoves = "ExtraMoves";
inline constexpr std::string_view ColorDestroyer = "ColorDestroyer";
inline constexpr std::string_view RadiusDestroyer = "RadiusDestroyer";
inline constexpr std::string_view TicketGold = "TicketGold";
inline constexpr std::string_view TicketSilver = "TicketSilver";
inline constexpr std::string_view TicketBronze = "TicketBronze";
inline constexpr std::string_view BoosterBomb = "";  // names no item, so the store drops it
inline constexpr std::string_view Coin = "Coin";
inline constexpr std::string_view Life = "Life";

// The identifiers above that name an item.
std::vector<std::string> GetInventoryItems();
}  // namespace InventoryItem

// The rank of a ticket tournament, and of the ticket that pays for it. The numbers are those of the service's
// tournament types.
enum class TournamentRank { None = 0, Bronze = 1, Silver = 2, Gold = 3 };
void Describe(TypeBuilder<TournamentRank>& type);
// "TicketBronze", "TicketSilver", "TicketGold"; "" for none. Both the item and the sprite of a ticket.
std::string_view TicketItemOf(TournamentRank rank);

// An amount of one item, as shop items, rewards and configuration name it.
struct ItemAmount {
  static void Describe(TypeBuilder<ItemAmount>& type);

  std::string ItemId;
  int Amount = 0;

  // The amount of the first entry of that item, else 0.
  static int GetAmount(const std::vector<ItemAmount>& list, std::string_view item);
  // One entry per item, in the order of first appearance, with the amounts summed.
  static std::vector<ItemAmount> GetMergedItems(const std::vector<ItemAmount>& list);
  bool operator==(const ItemAmount&) const = default;
};

struct ItemPackage {
  static void Describe(TypeBuilder<ItemPackage>& type);
  std::vector<ItemAmount> Items;
  bool operator==(const ItemPackage&) const = default;
};

// One change of one item.
struct ItemChangeInfo {
  std::string Item;
  // What was added, minus what was consumed, or the new amount for a set or a merge notice.
  int ChangeByAmount = 0;
  std::optional<std::string> ProductOrCause;  // the analytics tag; without one nothing is logged
  std::optional<std::string> PurchaseSessionId;
  std::optional<std::string> TransactionId;
};

// What the game shows of an item. Its name is the item's identifier.
class InventoryItemMetaData : public Asset {
 public:
  static void Describe(TypeBuilder<InventoryItemMetaData>& type);

  const std::string& Id() const { return name; }
  // "x5".
  virtual std::string GetFormattedString(int value) const;
  std::string FormattedQuantity(int value) const { return GetFormattedString(value); }

  std::string Title;
  std::string Description;
  std::string IconSpriteName;  // in the atlas "UI"
};

// A timed item, whose amount is seconds of another item's unlimited use.
class UnlimitedItemMetaData final : public InventoryItemMetaData {
 public:
  static void Describe(TypeBuilder<UnlimitedItemMetaData>& type);
  // "1:30:00".
  std::string GetFormattedString(int value) const override;

  std::string CorrespondingItem;
};

class IInventoryItemsDefinitions {
 public:
  virtual ~IInventoryItemsDefinitions() = default;
  virtual void Initialize() = 0;
  virtual std::shared_ptr<const InventoryItemMetaData> GetItemMetaData(std::string_view item) const = 0;
  virtual std::vector<std::shared_ptr<const InventoryItemMetaData>> GetAllItemsMetaData() const = 0;
  bool HasItem(std::string_view item) const { return GetItemMetaData(item) != nullptr; }
};

// The shipped list of items, content/data/InventoryItemsDefinition.yaml. An identifier exists when it is listed.
class InventoryItemsDefinitions final : public Asset, public IInventoryItemsDefinitions {
 public:
  static constexpr std::string_view kResourcePath = "InventoryItemsDefinition";
  static void Describe(TypeBuilder<InventoryItemsDefinitions>& type);

  // A later item of the same name replaces an earlier one.
  void Initialize() override;
  std::shared_ptr<const InventoryItemMetaData> GetItemMetaData(std::string_view item) const override;
  std::vector<std::shared_ptr<const InventoryItemMetaData>> GetAllItemsMetaData() const override;

  std::vector<std::shared_ptr<InventoryItemMetaData>> items;

 private:
  std::optional<OrderedMap<std::string, std::shared_ptr<const InventoryItemMetaData>>> dictionary;
};

}  // namespace tobrin::economy
