/*
 * Holds the library that the game's assets are loaded from and reads baked files from the disk.
 * Installed makes a FolderLibrary over Folder() on first use, and SetLibrary can put another in
 * its place. FolderLibrary lists its files once and passes each name through PathOf before it
 * reads anything.
 */
#include "engine/assets/resources.h"

#include <fmt/format.h>

#include "base/files.h"
#include "base/player_text.h"

namespace tobrin::engine {
namespace {

std::shared_ptr<AssetLibrary>& Installed() {
  // Never destroyed: assets are in use until the very end.
  static auto& library = *new std::shared_ptr<AssetLibrary>(std::make_shared<FolderLibrary>(Resources::Folder()));
  return library;
}

}  // namespace

std::shared_ptr<Asset> Resources::Require(std::string_view path, const Type& type) {
  std::shared_ptr<Asset> asset = Library().Load(path, type);
  if (!asset) {
    throw WithPlayerText<KeyError>(fmt::format("The resources hold no {} '{}'.", type.name, path),
                                   {{PlayerTextSource("The game's file {0} is missing."), {std::string(path)}}});
  }
  return asset;
}

std::filesystem::path Resources::Folder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets";
}

AssetLibrary& Resources::Library() { return *Installed(); }

void Resources::SetLibrary(std::shared_ptr<AssetLibrary> library) {
  std::exchange(Installed(), std::move(library))->StopKeeping();
}

const std::vector<std::string>& FolderLibrary::Files() const {
  std::call_once(walked, [this] {
    // With an error code, a missing folder gives an empty list instead of an exception.
    std::error_code missing;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, missing)) {
      if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(folder));
    }
    // The order of a directory walk is unspecified; sorting makes the list the same on each
    // machine.
    std::ranges::sort(files);
  });
  return files;
}

std::optional<std::string> FolderLibrary::ReadFile(const std::string& file) const {
  const std::optional<std::filesystem::path> path = PathOf(file);
  return path ? TryReadFile(*path) : std::nullopt;
}

std::optional<std::filesystem::path> FolderLibrary::PathOf(const std::string& file) const {
  // A path can come from a server or a bundle, and must not lead out of the folder.
  const std::filesystem::path path = std::filesystem::path(file).lexically_normal();
  // Normalising comes first: "Views/../../x" becomes "../x" and is refused, while "Views/../Shop"
  // becomes "Shop". An absolute path would replace `folder` in the join below.
  if (path.empty() || path.is_absolute() || *path.begin() == ".." || file.find('\0') != file.npos) return std::nullopt;
  return folder / path;
}

}  // namespace tobrin::engine
