/*
 * Unpacks a zip archive from memory into a map of file names to bytes, and finds assets in it by
 * path or by bare name. Loading from a file goes through loading from memory, which unpacks
 * everything before it makes a bundle, so a broken archive gives nullptr and no half-filled
 * bundle. A bundle reaches its files through its library alone; once Unload has dropped that,
 * lookups find nothing.
 */
#include "engine/assets/asset_bundle.h"

#include <zip.h>

#include "base/files.h"
#include "base/text.h"

namespace tobrin::engine {
namespace {

// Of all its files together, so that a small download cannot unpack into all of the memory.
constexpr uint64_t kMaxUnpackedSize = 256 << 20;

using FileMap = std::map<std::string, std::string>;

class MemoryLibrary : public AssetLibrary {
 public:
  explicit MemoryLibrary(FileMap files) : files(std::move(files)) {
    // The parameter of the same name has been moved from by now, hence `this->`.
    for (const auto& [name, bytes] : this->files) names.push_back(name);
  }

  const std::vector<std::string>& Files() const override { return names; }

  std::optional<std::string> ReadFile(const std::string& file) const override {
    const auto found = files.find(file);
    return found == files.end() ? std::nullopt : std::optional(found->second);
  }

 private:
  FileMap files;
  std::vector<std::string> names;
};

// Reads to the very end, which is when the checksum is compared.
std::optional<std::string> Unpack(zip_t* archive, int64_t index, uint64_t& allowance) {
  const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive, index, 0), zip_fclose);
  if (!file) return std::nullopt;
  std::string bytes;
  for (std::array<char, 16384> piece;;) {
    const int64_t count = zip_fread(file.get(), piece.data(), piece.size());
    if (count == 0) return bytes;
    // The allowance is shared by the archive's files and shrinks with each piece: with 20000 bytes
    // left, a full piece of 16384 leaves 3616, and a second full one is refused. A negative count
    // is a read error, and is ruled out before the subtraction.
    if (count < 0 || std::cmp_greater(count, allowance)) return std::nullopt;
    allowance -= count;
    bytes.append(piece.data(), count);
  }
}

std::optional<FileMap> Unzip(std::string_view bytes) {
  // The source does not copy the bytes, which must stay in place until the archive is closed at
  // the end of this function.
  zip_source_t* source = bytes.empty() ? nullptr : zip_source_buffer_create(bytes.data(), bytes.size(), 0, nullptr);
  if (!source) return std::nullopt;
  const std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open_from_source(source, ZIP_RDONLY, nullptr),
                                                               zip_discard);
  if (!archive) {
    // An archive that opened owns its source and frees it; after a failure it is still ours.
    zip_source_free(source);
    return std::nullopt;
  }
  FileMap files;
  uint64_t allowance = kMaxUnpackedSize;
  for (int64_t i = 0; i < zip_get_num_entries(archive.get(), 0); ++i) {
    const char* name = zip_get_name(archive.get(), i, 0);
    std::optional<std::string> content = Unpack(archive.get(), i, allowance);
    if (!name || !content) return std::nullopt;
    // Names that end in a slash are folders and hold no content.
    if (!std::string_view(name).ends_with('/')) files[name] = *std::move(content);
  }
  return files;
}

}  // namespace

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& file) {
  return LoadFromMemory(TryReadFile(file).value_or(""), file.stem());
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string_view bytes, std::string name) {
  std::optional<FileMap> files = Unzip(bytes);
  if (!files) return nullptr;
  return std::make_shared<AssetBundle>(std::move(name), std::make_shared<MemoryLibrary>(*std::move(files)));
}

AssetBundle::AssetBundle(std::string name, std::shared_ptr<AssetLibrary> library)
    : name(std::move(name)), library(std::move(library)) {}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  if (!library) return {};
  std::set<std::string> paths;
  // The set merges files that differ only in their extension: icon.png and icon.json both become
  // icon.
  for (std::filesystem::path file : library->Files()) paths.insert(file.replace_extension());
  return {paths.begin(), paths.end()};
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view assetName, const Type& type) const {
  if (!library) return nullptr;
  // The name as given comes first; then each matching path is tried in the library's order until
  // one loads as the wanted type.
  if (auto exact = library->Load(assetName, type)) return exact;
  for (const std::string& path : PathsOf(assetName)) {
    if (auto asset = library->Load(path, type)) return asset;
  }
  return nullptr;
}

void AssetBundle::Unload() {
  if (library) std::exchange(library, nullptr)->StopKeeping();
}

std::vector<std::string> AssetBundle::PathsOf(std::string_view assetName) const {
  if (!library) return {};
  std::vector<std::string> paths;
  for (const std::filesystem::path file : library->Files()) {
    const std::filesystem::path path = std::filesystem::path(file).replace_extension();
    const auto isNamed = [&](const std::filesystem::path& name) { return EqualsIgnoreCase(name.native(), assetName); };
    // A file ui/Icon.png answers to ui/icon.png, ui/icon, icon.png and icon, but not to a part of
    // a name such as con.
    if (isNamed(file) || isNamed(path) || isNamed(file.filename()) || isNamed(path.filename())) paths.push_back(path);
  }
  return paths;
}

}  // namespace tobrin::engine
