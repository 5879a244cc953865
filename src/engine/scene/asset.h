#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/object.h"

namespace tobrin::engine {

class AssetLibrary;

// Something that is loaded once and shared: a texture, a sound, a template, a table of data. Held by shared_ptr.
class Asset : public Object {
 public:
  // For a data asset: once its fields are set.
  virtual void OnLoaded() {}

  std::string name;  // the last part of its path
};

struct AssetFile {
  std::string path;  // without the extension
  std::string bytes;
  AssetLibrary& library;  // where to load what the file refers to
};

// The mark of an asset type that has a file format of its own: `type.Mark(AssetFormat{".wav", &LoadClip})`.
// A type without one is a data asset, whose described fields are read from content/data/.
struct AssetFormat {
  std::string_view extension;
  std::shared_ptr<Asset> (*load)(const AssetFile& file) = nullptr;
  // In place of `load` for a file of the game's own folder, for a format that reads no more of it than it needs. Null
  // when the file cannot be read.
  std::shared_ptr<Asset> (*open)(const std::filesystem::path& file) = nullptr;
};

// A component or a data asset that can tell more about its content than the types of its fields do: that a sprite is in
// its atlas, say. The content test asks it, before any hook has run.
class ICheckedContent {
 public:
  virtual ~ICheckedContent() = default;
  // Throws what is wrong.
  virtual void CheckContent() const = 0;
};

}  // namespace tobrin::engine
