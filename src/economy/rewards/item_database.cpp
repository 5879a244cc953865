/*
 * Builds the widgets that show a reward, either for one inventory item or for a whole subtype.
 * Both ways instantiate the same template through CreateWidget and then fill in icon and amount.
 * An item's icon comes from the inventory metadata, a subtype's from the `packs` list of the
 * asset, matched by the subtype's name as text.
 */
#include "economy/rewards/item_database.h"

#include <cmath>

#include "base/text.h"
#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "ui/elements/ui_element.h"
#include "ui/settings/ui_project_settings.h"
#include "views/localization/l.h"

namespace tobrin::economy {
namespace {

// These names are compared with Pack::itemSubtype, so they have to match the asset's text exactly.
// A value without a case here becomes "Unknown".
std::string_view NameOf(ItemDatabase::ItemSubtype subtype) {
  using enum ItemDatabase::ItemSubtype;
  switch (subtype) {
    case Coin: return "Coin";
    case Star: return "Star";
    case Booster: return "Booster";
    case Ticket: return "Ticket";
    case Life: return "Life";
    case Unknown: break;
  }
  return "Unknown";
}

Ref<ItemDatabaseItem> CreateWidget(const Ref<SceneObject>& parent) {
  const auto itemTemplate = Resources::Require<Template>(ItemDatabase::ItemObjectPath);
  const Ref<ItemDatabaseItem> widget = itemTemplate->Instantiate<ItemDatabaseItem>(parent);
  // Applied to the children as well, so that label and sprites share the parent's layer. Without a
  // parent the template's layer stays.
  if (parent) widget->Owner().SetLayerRecursively(parent->Layer());
  widget->Owner().SetLocalPosition({0, 0, -1});
  return widget;
}

}  // namespace

void ItemDatabaseItem::Describe(TypeBuilder<ItemDatabaseItem>& type) {
  using T = ItemDatabaseItem;
  type.Base<Component>().Field("label", &T::label).Field("infinitySprite", &T::infinitySprite);
  type.Field("sprite", &T::sprite);
}

void ItemDatabaseItem::Initialize(const InventoryItemMetaData& metadata, std::string_view amountText,
                                  bool isUnlimited) {
  // The atlas goes in before the sprite name, so that the name is set against the right one.
  // Without settings the sprite keeps the atlas it has.
  if (const auto settings = UIProjectSettings::Get()) sprite->SetAtlas(settings->defaultAtlas);
  sprite->SetSpriteName(metadata.IconSpriteName);
  SetAmount(amountText, isUnlimited);
}

// Leaves the atlas alone, so the name has to exist in the one that the sprite already uses.
void ItemDatabaseItem::Initialize(std::string_view spriteName, std::string_view amountText, bool isUnlimited) {
  sprite->SetSpriteName(spriteName);
  SetAmount(amountText, isUnlimited);
}

void ItemDatabaseItem::SetAmount(std::string_view amountText, bool isUnlimited) {
  label->SetText(amountText);
  infinitySprite->Owner().SetActive(isUnlimited);
}

void ItemDatabaseItem::SetFontStyle(std::shared_ptr<UIFontStyle> fontStyle) {
  label->SetFontStyle(std::move(fontStyle));
}

void ItemDatabaseItem::SetSpriteSize(float size) {
  if (const Ref<UIElement> element = sprite->Element()) element->SetSize({size, size});
}

// Switches the label's object and not its text, so SetAmount can still change the amount while it
// is hidden.
void ItemDatabaseItem::SetAmountVisible(bool visible) { label->Owner().SetActive(visible); }

void ItemDatabase::Pack::Describe(TypeBuilder<Pack>& type) {
  type.Field("itemSubtype", &Pack::itemSubtype).Field("spriteName", &Pack::spriteName);
}

void ItemDatabase::Describe(TypeBuilder<ItemDatabase>& type) {
  type.Base<Asset>().Field("packs", &ItemDatabase::packs);
}

std::string ItemDatabase::AmountText(const ItemAmount& item) {
  if (item.ItemId != InventoryItem::UnlimitedLives) return std::to_string(item.Amount);
  // Dividing by a floating-point number keeps part hours: 5400 seconds give 1.5, where
  // whole-number division would give 1.
  const double hours = item.Amount / 3600.0;
  return L::FormatDecimal(hours) + L::GetOrSource(L::Source("h"));
}

Ref<ItemDatabaseItem> ItemDatabase::GetItemObject(const ItemAmount& item, const Ref<SceneObject>& parent) const {
  const Ref<ItemDatabaseItem> widget = CreateWidget(parent);
  const auto metadata = ManagerRepository::Get<InventoryManager>().GetMetaData(item.ItemId);
  const bool isUnlimited = item.ItemId == InventoryItem::UnlimitedLives;
  if (metadata) {
    widget->Initialize(*metadata, AmountText(item), isUnlimited);
  } else {
    // An item without metadata still shows its amount, beside whatever icon the template has.
    widget->SetAmount(AmountText(item), isUnlimited);
  }
  return widget;
}

Ref<ItemDatabaseItem> ItemDatabase::GetItemObjectAsPack(ItemSubtype subtype, int amount,
                                                        const Ref<SceneObject>& parent) const {
  const Ref<ItemDatabaseItem> widget = CreateWidget(parent);
  // Only boosters are filled in; for another subtype the widget is returned as the template made
  // it.
  if (subtype == ItemSubtype::Booster) {
    widget->Initialize(GetSpriteNameForSubtype(ItemSubtype::Booster), std::to_string(amount), false);
  }
  return widget;
}

std::string ItemDatabase::GetSpriteNameForSubtype(ItemSubtype subtype) const {
  // The first matching pack wins, and a subtype without a pack gives an empty name.
  const auto found = std::ranges::find(packs, NameOf(subtype), &Pack::itemSubtype);
  return found == packs.end() ? std::string() : found->spriteName;
}

bool ItemDatabase::IsInventoryItemBooster(std::string_view item) {
  using namespace InventoryItem;
  // A fixed list: a new booster counts as one only once it is added here.
  return item == PiecePainter || item == PowerPieces || item == ExtraMoves || item == ColorDestroyer ||
         item == RadiusDestroyer;
}

}  // namespace tobrin::economy
