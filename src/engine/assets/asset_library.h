#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/type_builder.h"
#include "engine/scene/asset.h"

namespace tobrin::engine {

// Baked files by name, and the assets made from them: the game's own resources, or those of a bundle. Main thread only,
// but for the loading ahead while the window opens, when the main thread leaves the assets alone.
class AssetLibrary : public std::enable_shared_from_this<AssetLibrary> {
 public:
  virtual ~AssetLibrary() = default;

  // What Load makes of a data file that names no class, or one that no registered type has.
  enum class UnknownClass { Throws, IsNone };

  // Null when there is no such asset of that type; a file that is there but wrong throws. While anybody holds an asset,
  // its path gives the same one again.
  std::shared_ptr<Asset> Load(std::string_view path, const Type& type, UnknownClass unknown = UnknownClass::Throws);
  // For what one asset names of another: what a bundle does not hold is one of the game's own resources.
  std::shared_ptr<Asset> LoadDependency(std::string_view path, const Type& type);
  // Those directly in a folder, in the order of their names.
  std::vector<std::shared_ptr<Asset>> LoadAll(std::string_view folder, const Type& type);

  template <class T>
  std::shared_ptr<T> Load(std::string_view path, UnknownClass unknown = UnknownClass::Throws) {
    return std::static_pointer_cast<T>(Load(path, TypeOf<std::remove_const_t<T>>(), unknown));
  }

  class Gathered;
  class Gathering;

  // Lets go of the assets that nobody else holds; with a type, only of those of that type.
  void UnloadUnused();
  void UnloadUnused(const Type& type);
  // From now on that one asset lasts only as long as others hold it.
  void StopKeeping(const Asset& asset);
  // From now on an asset lasts only as long as others hold it.
  void StopKeeping();

  // Sorted, with their folders and extensions.
  virtual const std::vector<std::string>& Files() const = 0;
  // Those of Files() below a folder, at any depth.
  std::span<const std::string> FilesBelow(std::string_view folder) const;
  virtual std::optional<std::string> ReadFile(const std::string& file) const = 0;

 private:
  using Key = std::pair<std::string, const void*>;  // the path and the format
  struct Loaded {
    std::weak_ptr<Asset> asset;
    std::shared_ptr<Asset> kept;
  };

  // Forgets the paths whose assets have gone, and those that held none: a path met once, such as a level's, would
  // otherwise stay for the rest of the run, and with it the memory of an asset that was made in one piece with its
  // count.
  void ForgetGone();
  std::shared_ptr<Asset> LoadData(const AssetFile& file, const Type& type, UnknownClass unknown, Loaded& slot);
  std::shared_ptr<Asset> LoadSprite(std::string_view path);
  void Keep(const std::shared_ptr<Asset>& asset, const Key& key, Loaded& slot);

  std::map<Key, Loaded> loaded;
  int pathsAdded = 0;  // since the last ForgetGone
  int nesting = 0;
  bool keeps = true;
};

// Assets that one use brought into their libraries, which keep them until it lets go of them, when it goes.
class AssetLibrary::Gathered {
 public:
  Gathered() = default;
  Gathered(Gathered&& other) noexcept : entries(std::exchange(other.entries, {})) {}
  Gathered& operator=(Gathered&& other) noexcept;
  ~Gathered() { LetGo(); }

  // Takes over what another use gathered, to let go of it with its own.
  void Add(Gathered&& other);
  // From now on they last only as long as others hold them.
  void LetGo();

 private:
  friend AssetLibrary;
  struct Entry {
    std::weak_ptr<AssetLibrary> library;
    Key key;
    std::weak_ptr<Asset> asset;
  };
  std::vector<Entry> entries;
};

// While it lives, the assets of one type that are loaded anew on its thread, from any library, are gathered in it, so
// that whatever brought them in can let go of them with itself. The innermost one of an asset's type gathers it: a
// template that a plan brings in is the plan's, and the rig that the plan names goes on to a gathering of rigs around
// it.
class AssetLibrary::Gathering {
 public:
  explicit Gathering(const Type& type);
  Gathering(const Gathering&) = delete;
  Gathering& operator=(const Gathering&) = delete;
  ~Gathering();

  Gathered Take() { return std::move(gathered); }

 private:
  friend AssetLibrary;
  static thread_local Gathering* current;

  const Type& type;
  Gathering* outer;
  Gathered gathered;
};

}  // namespace tobrin::engine
