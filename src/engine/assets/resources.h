#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/assets/asset_library.h"

namespace tobrin::engine {

// The assets that ship with the game. A path is that of the source below its kind's folder in content/, without the
// extension: content/templates/Views/Shop.yaml is "Views/Shop". docs/content.md has the kinds.
class Resources {
 public:
  // Null when there is none.
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return Library().Load<T>(path);
  }

  // Throws KeyError when there is none.
  template <class T>
  static std::shared_ptr<T> Require(std::string_view path) {
    return std::static_pointer_cast<T>(Require(path, TypeOf<std::remove_const_t<T>>()));
  }
  static std::shared_ptr<Asset> Require(std::string_view path, const Type& type);

  template <class T>
  static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<T>> assets;
    for (const auto& asset : Library().LoadAll(folder, TypeOf<std::remove_const_t<T>>())) {
      assets.push_back(std::static_pointer_cast<T>(asset));
    }
    return assets;
  }

  static void UnloadUnusedAssets() { Library().UnloadUnused(); }

  // Where the baked files are: assets/ beside the program. The bundles that ship with the game are in its bundles/.
  static std::filesystem::path Folder();

  static AssetLibrary& Library();
  static void SetLibrary(std::shared_ptr<AssetLibrary> library);
};

// The baked files below a folder, which stays as it is while the game runs.
class FolderLibrary : public AssetLibrary {
 public:
  explicit FolderLibrary(std::filesystem::path folder) : folder(std::move(folder)) {}

  // Walks the folder once: each list of a folder's assets asked for all of it, a quarter of the boot's work.
  const std::vector<std::string>& Files() const override;
  std::optional<std::string> ReadFile(const std::string& file) const override;
  // Where a file is on the disk; null for a name that would lead out of the folder.
  std::optional<std::filesystem::path> PathOf(const std::string& file) const;

 private:
  std::filesystem::path folder;
  mutable std::once_flag walked;
  mutable std::vector<std::string> files;
};

}  // namespace tobrin::engine
