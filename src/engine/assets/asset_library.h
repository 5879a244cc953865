#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/type_builder.h"
#include "engine/scene/asset.h"

namespace tobrin::engine {

// Baked files by name, and the assets made from them: the game's own resources, or those of a bundle. Main thread only,
// but for the loading ahead while the window opens, when the main thread leaves the assets alone.
class AssetLibrary : public std::enable_shared_from_this<AssetLibrary> {
 public:
  virtual ~AssetLibrary() = default;

  // Null when there is no such asset of that type; a file that is there but wrong throws. While anybody holds an asset,
  // its path gives the same one again.
  std::shared_ptr<Asset> Load(std::string_view path, const Type& type);
  // For what one asset names of another: what a bundle does not hold is one of the game's own resources.
  std::shared_ptr<Asset> LoadDependency(std::string_view path, const Type& type);
  // Those directly in a folder, in the order of their names.
  std::vector<std::shared_ptr<Asset>> LoadAll(std::string_view folder, const Type& type);

  template <class T>
  std::shared_ptr<T> Load(std::string_view path) {
    return std::static_pointer_cast<T>(Load(path, TypeOf<std::remove_const_t<T>>()));
  }

  // Lets go of the assets that nobody else holds.
  void UnloadUnused();
  // From now on that one asset lasts only as long as others hold it.
  void StopKeeping(const Asset& asset);
  // From now on an asset lasts only as long as others hold it.
  void StopKeeping();

  // Sorted, with their folders and extensions.
  virtual std::vector<std::string> Files() const = 0;
  virtual std::optional<std::string> ReadFile(const std::string& file) const = 0;

 private:
  struct Loaded {
    std::weak_ptr<Asset> asset;
    std::shared_ptr<Asset> kept;
  };

  std::shared_ptr<Asset> LoadData(const AssetFile& file, const Type& type, Loaded& slot);
  std::shared_ptr<Asset> LoadSprite(std::string_view path);
  void Keep(const std::shared_ptr<Asset>& asset, std::string_view path, Loaded& slot) const;

  std::map<std::pair<std::string, const void*>, Loaded> loaded;  // by path and format
  int nesting = 0;
  bool keeps = true;
};

}  // namespace tobrin::engine
