#include "engine/assets/asset_library.h"

#include "engine/assets/atlas.h"
#include "engine/assets/resources.h"
#include "engine/assets/text_asset.h"
#include "engine/assets/value_plan.h"

namespace tobrin::engine {
namespace {

constexpr int kMaxNesting = 32;

std::vector<std::string_view> ExtensionsOf(const Type& type) {
  if (type.Is<TextAsset>()) return {".txt", ".json", ".csv"};
  const auto* format = type.marks.Find<AssetFormat>();
  return {format ? format->extension : ".data"};
}

class Nested {
 public:
  explicit Nested(int& depth) : depth(depth) {
    if (depth == kMaxNesting) throw FormatError("Assets name each other too deeply.");
    ++depth;
  }
  ~Nested() { --depth; }

 private:
  int& depth;
};

}  // namespace

std::shared_ptr<Asset> AssetLibrary::Load(std::string_view path, const Type& type) {
  if (type.Is<Sprite>()) return LoadSprite(path);
  const auto* format = type.marks.Find<AssetFormat>();
  Loaded& slot = loaded[{std::string(path), format}];
  if (const auto known = slot.asset.lock()) return format || Instance::Of(known).CastTo(type) ? known : nullptr;

  const Nested nested(nesting);
  if (const auto* folder = dynamic_cast<const FolderLibrary*>(this); folder && format && format->open) {
    const auto file = folder->PathOf(std::string(path).append(format->extension));
    if (const std::shared_ptr<Asset> asset = file ? format->open(*file) : nullptr) {
      Keep(asset, path, slot);
      return asset;
    }
  }
  for (const std::string_view extension : ExtensionsOf(type)) {
    std::optional<std::string> bytes = ReadFile(std::string(path).append(extension));
    if (!bytes) continue;
    const AssetFile file{std::string(path), *std::move(bytes), *this};
    if (!format) return LoadData(file, type, slot);
    const std::shared_ptr<Asset> asset = format->load(file);
    Keep(asset, path, slot);
    return asset;
  }
  return nullptr;
}

std::shared_ptr<Asset> AssetLibrary::LoadDependency(std::string_view path, const Type& type) {
  const std::shared_ptr<Asset> own = Load(path, type);
  return own ? own : Resources::Library().Load(path, type);
}

std::vector<std::shared_ptr<Asset>> AssetLibrary::LoadAll(std::string_view folder, const Type& type) {
  if (folder.ends_with('/')) folder.remove_suffix(1);
  const std::vector<std::string_view> extensions = ExtensionsOf(type);
  std::vector<std::shared_ptr<Asset>> assets;
  for (std::filesystem::path file : Files()) {
    if (file.parent_path() != folder || std::ranges::count(extensions, file.extension().string()) == 0) continue;
    if (auto asset = Load(file.replace_extension().string(), type)) assets.push_back(std::move(asset));
  }
  return assets;
}

void AssetLibrary::UnloadUnused() {
  for (bool freedAny = true; std::exchange(freedAny, false);) {
    for (auto& [key, slot] : loaded) {
      if (slot.kept.use_count() != 1) continue;
      slot.kept = nullptr;
      freedAny = true;
    }
  }
}

void AssetLibrary::StopKeeping(const Asset& asset) {
  for (auto& [key, slot] : loaded) {
    if (slot.kept.get() == &asset) slot.kept = nullptr;
  }
}

void AssetLibrary::StopKeeping() {
  keeps = false;
  for (auto& [key, slot] : loaded) slot.kept = nullptr;
}

std::shared_ptr<Asset> AssetLibrary::LoadData(const AssetFile& file, const Type& type, Loaded& slot) {
  const ContentNode root = ContentNode::Decode(file.bytes);
  const Type& named = FindContentType(root["class"]);
  if (!named.IsA(TypeOf<Asset>())) root["class"].Fail(named.name + " is not described as being an Asset");
  if (!named.IsA(type)) return nullptr;

  const Instance made = named.Create();
  const auto asset = made.As<Asset>();
  // Known before its fields are read, so that data assets can name each other.
  Keep(asset, file.path, slot);
  try {
    PlanFields(named, root, {*this})(made.object.get(), {});
    asset->OnLoaded();
  } catch (...) {
    slot = {};
    throw;
  }
  return asset;
}

std::shared_ptr<Asset> AssetLibrary::LoadSprite(std::string_view path) {
  const size_t slash = path.rfind('/');
  const auto atlas = slash == path.npos ? nullptr : Load<Atlas>(path.substr(0, slash));
  return atlas ? atlas->Find(path.substr(slash + 1)) : nullptr;
}

void AssetLibrary::Keep(const std::shared_ptr<Asset>& asset, std::string_view path, Loaded& slot) const {
  asset->name = path.substr(path.rfind('/') + 1);
  slot = {asset, keeps ? asset : nullptr};
}

}  // namespace tobrin::engine
