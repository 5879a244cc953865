#pragma once

#include <memory>

#include "core/tools/paths.h"
#include "engine/assets/resources.h"

namespace tobrin::platform {

// The base of a data asset that exists once, which names its place:
//
//   class ItemDatabase : public SingletonAsset<ItemDatabase> {
//    public:
//     static constexpr std::string_view kSingletonAssetPath = "Assets/[Database]/Resources/ItemDatabase.asset";
//
// That one is content/data/ItemDatabase.yaml.
template <class T>
class SingletonAsset : public Asset {
 public:
  // Loaded at first use and kept. Throws KeyError while it is missing.
  static T& Instance() {
    if (!instance) instance = Resources::Require<T>(AssetPathUtility::AssetPathToResourcePath(T::kSingletonAssetPath));
    return *instance;
  }

  // For tests.
  static void SetInstance(std::shared_ptr<T> replacement) { instance = std::move(replacement); }

 private:
  static inline std::shared_ptr<T> instance;
};

}  // namespace tobrin::platform
