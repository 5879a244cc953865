#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "base/ordered_map.h"
#include "base/text.h"
#include "core/tools/paths.h"
#include "engine/assets/resources.h"

namespace tobrin::core {

// Looks up the data asset that describes an item. An item is a text, or has a `ToString()` that names its asset.
template <class Item, class MetaData>
class IManagerWithMetaData {
 public:
  virtual ~IManagerWithMetaData() = default;

  // Null, with an error, when the item has no asset.
  virtual std::shared_ptr<MetaData> GetMetaData(const Item& item) const = 0;
  virtual std::vector<std::shared_ptr<MetaData>> GetAllMetaData() const = 0;

  // Also null, but silently, when the asset is of another class.
  template <class T>
  std::shared_ptr<T> GetMetaData(const Item& item) const {
    return std::dynamic_pointer_cast<T>(GetMetaData(item));
  }

  template <class T>
  std::vector<std::shared_ptr<T>> GetAllMetaDataOf() const {
    std::vector<std::shared_ptr<T>> matches;
    for (const auto& asset : GetAllMetaData()) {
      if (auto match = std::dynamic_pointer_cast<T>(asset)) matches.push_back(std::move(match));
    }
    return matches;
  }
};

// Keeps the assets of one resource folder, each named after its item.
template <class Item, class MetaData>
class ManagerWithMetaData : public IManagerWithMetaData<Item, MetaData> {
 public:
  using IManagerWithMetaData<Item, MetaData>::GetMetaData;

  std::shared_ptr<MetaData> GetMetaData(const Item& item) const override {
    const std::string name = FormatArgument(item).ToString();
    if (const auto* asset = cachedMetaDataPerItem.Find(name)) return *asset;
    ReportError(fmt::format("No meta data asset found for '{}' in folder '{}'", name, folder));
    return nullptr;
  }

  std::vector<std::shared_ptr<MetaData>> GetAllMetaData() const override {
    const auto assets = cachedMetaDataPerItem.Values();
    return {assets.begin(), assets.end()};
  }

  const std::string& MetaDataAssetFolder() const { return folder; }
  int MetaDataCount() const { return static_cast<int>(cachedMetaDataPerItem.size()); }

  void CacheAllMetaData() {
    for (const auto& asset : Resources::LoadAll<MetaData>(AssetPathUtility::BelowResources(folder))) {
      cachedMetaDataPerItem.Set(asset->name, asset);
    }
  }

 protected:
  // For instance "Assets/[ShopItems]/Resources/ShopItemMetaData".
  explicit ManagerWithMetaData(std::string metaDataAssetFolder) : folder(std::move(metaDataAssetFolder)) {
    CacheAllMetaData();
  }

 private:
  std::string folder;
  OrderedMap<std::string, std::shared_ptr<MetaData>> cachedMetaDataPerItem;
};

}  // namespace tobrin::core
