#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "economy/inventory/inventory_item.h"
#include "engine/scene/component.h"
#include "platform/assets/singleton_asset.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"

namespace tobrin::economy {

// The widget of one reward: an icon, an amount and, for unlimited items, an infinity sign.
class ItemDatabaseItem final : public Component {
 public:
  static void Describe(TypeBuilder<ItemDatabaseItem>& type);

  // The icon comes from the default atlas.
  void Initialize(const InventoryItemMetaData& metadata, std::string_view amountText, bool isUnlimited);
  void Initialize(std::string_view spriteName, std::string_view amountText, bool isUnlimited);
  void SetAmount(std::string_view amountText, bool isUnlimited);
  void SetFontStyle(std::shared_ptr<UIFontStyle> fontStyle);
  void SetSpriteSize(float size);
  void SetAmountVisible(bool visible);

  Ref<UILabel> label;
  Ref<UISprite> infinitySprite;
  Ref<UISprite> sprite;
};

// Makes reward widgets from content/templates/ItemDatabase/RewardItem.yaml and the item definitions.
class ItemDatabase final : public SingletonAsset<ItemDatabase> {
 public:
  static constexpr std::string_view kSingletonAssetPath = "Assets/[Database]/Resources/ItemDatabase.asset";
  static constexpr std::string_view PACK_BOOSTERS = "Booster";
  static constexpr std::string_view PACK_TICKETS = "Ticket";
  static constexpr std::string_view PACK_COINS = "Coin";
  static constexpr std::string_view PACK_LIVES = "Life";
  static constexpr std::string_view PACK_STARS = "Star";
  static constexpr std::string_view ItemObjectPath = "ItemDatabase/RewardItem";

  enum class ItemSubtype { Unknown = 0, Coin = 1, Star = 2, Booster = 3, Ticket = 4, Life = 5 };

  struct Pack {
    static void Describe(TypeBuilder<Pack>& type);
    std::string itemSubtype;  // the name of an ItemSubtype
    std::string spriteName;
  };

  static void Describe(TypeBuilder<ItemDatabase>& type);

  Ref<ItemDatabaseItem> GetItemObject(const ItemAmount& item, const Ref<SceneObject>& parent) const;
  Ref<ItemDatabaseItem> GetItemObjectAsPack(ItemSubtype subtype, int amount, const Ref<SceneObject>& parent) const;
  std::string GetSpriteNameForSubtype(ItemSubtype subtype) const;
  static bool IsInventoryItemBooster(std::string_view item);
  // "1", "1.5" and the hour sign for unlimited lives, given in seconds; the amount as it is for anything else.
  static std::string AmountText(const ItemAmount& item);

  std::vector<Pack> packs;
};

}  // namespace tobrin::economy
