#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_library.h"

namespace tobrin::engine {

// A package of assets that can be downloaded: a zip archive of baked files, made from content/bundles/<name>/.
class AssetBundle : public Object {
 public:
  // Null when the file is missing or is no whole archive.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& file);
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::string_view bytes, std::string name = "");

  AssetBundle(std::string name, std::shared_ptr<AssetLibrary> library);
  ~AssetBundle() override { Unload(); }

  // An asset's name is its path or the last part of that, in any case, with or without the extension.
  bool Contains(std::string_view assetName) const { return !PathsOf(assetName).empty(); }
  // The paths, without extensions.
  std::vector<std::string> GetAllAssetNames() const;

  // Null when there is none of that type.
  template <class T>
  std::shared_ptr<T> LoadAsset(std::string_view assetName) const {
    return std::static_pointer_cast<T>(LoadAsset(assetName, TypeOf<std::remove_const_t<T>>()));
  }
  std::shared_ptr<Asset> LoadAsset(std::string_view assetName, const Type& type) const;

  template <class T>
  std::vector<std::shared_ptr<T>> LoadAllAssets() const {
    std::vector<std::shared_ptr<T>> assets;
    for (const std::string& path : GetAllAssetNames()) {
      if (auto asset = library->Load<T>(path)) assets.push_back(std::move(asset));
    }
    return assets;
  }

  // Leaves it empty. The assets that were taken from it go on working.
  void Unload();
  bool IsLoaded() const { return library != nullptr; }
  // Null once it is unloaded.
  AssetLibrary* Library() const { return library.get(); }

  const std::string name;

 private:
  std::vector<std::string> PathsOf(std::string_view assetName) const;

  std::shared_ptr<AssetLibrary> library;
};

}  // namespace tobrin::engine
