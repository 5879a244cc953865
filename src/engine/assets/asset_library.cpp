#include "engine/assets/asset_library.h"

#include <algorithm>
#include <iterator>

#include "base/type_registry.h"
#include "engine/assets/atlas.h"
#include "engine/assets/resources.h"
#include "engine/assets/text_asset.h"
#include "engine/assets/value_plan.h"

namespace tobrin::engine {
namespace {

constexpr int kMaxNesting = 32;
// New paths between two looks for those that have gone: few enough that what has gone is a little, many enough that the
// looks cost nothing next to the loading.
constexpr int kPathsBetweenSweeps = 64;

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

// Whether a registered type answers to the class that a data file names; a file that names none does not. A name that
// two types answer to counts, and fails as the file is read.
bool NamesKnownClass(const ContentNode& root) {
  try {
    return TypeRegistry::Global().Find(root.Find("class").Text("")) != nullptr;
  } catch (const ArgumentError&) {
    return true;
  }
}

}  // namespace

std::shared_ptr<Asset> AssetLibrary::Load(std::string_view path, const Type& type, UnknownClass unknown) {
  if (type.Is<Sprite>()) return LoadSprite(path);
  // While an asset loads, what it names loads inside it and holds its slot: the paths are swept between loads only.
  if (nesting == 0 && pathsAdded >= kPathsBetweenSweeps) ForgetGone();
  const auto* format = type.marks.Find<AssetFormat>();
  const auto [found, isNew] = loaded.try_emplace(Key(path, format));
  const Key& key = found->first;
  Loaded& slot = found->second;
  pathsAdded += isNew;
  if (const auto known = slot.asset.lock()) return format || Instance::Of(known).CastTo(type) ? known : nullptr;

  const Nested nested(nesting);
  if (const auto* folder = dynamic_cast<const FolderLibrary*>(this); folder && format && format->open) {
    const auto file = folder->PathOf(std::string(path).append(format->extension));
    if (const std::shared_ptr<Asset> asset = file ? format->open(*file) : nullptr) {
      Keep(asset, key, slot);
      return asset;
    }
  }
  for (const std::string_view extension : ExtensionsOf(type)) {
    std::optional<std::string> bytes = ReadFile(std::string(path).append(extension));
    if (!bytes) continue;
    const AssetFile file{std::string(path), *std::move(bytes), *this};
    if (!format) return LoadData(file, type, unknown, slot);
    const std::shared_ptr<Asset> asset = format->load(file);
    Keep(asset, key, slot);
    return asset;
  }
  return nullptr;
}

std::shared_ptr<Asset> AssetLibrary::LoadDependency(std::string_view path, const Type& type) {
  const std::shared_ptr<Asset> own = Load(path, type);
  return own ? own : Resources::Library().Load(path, type);
}

std::span<const std::string> AssetLibrary::FilesBelow(std::string_view folder) const {
  if (folder.ends_with('/')) folder.remove_suffix(1);
  const std::vector<std::string>& files = Files();
  if (folder.empty()) return files;
  const std::string prefix = std::string(folder) + '/';
  const auto first = std::ranges::lower_bound(files, prefix);
  const auto end =
      std::find_if_not(first, files.end(), [&](const std::string& file) { return file.starts_with(prefix); });
  return {first, end};
}

std::vector<std::shared_ptr<Asset>> AssetLibrary::LoadAll(std::string_view folder, const Type& type) {
  if (folder.ends_with('/')) folder.remove_suffix(1);
  const std::vector<std::string_view> extensions = ExtensionsOf(type);
  std::vector<std::shared_ptr<Asset>> assets;
  for (const std::string& name : FilesBelow(folder)) {
    // Below the folder the list is cheap to walk; only the paths directly in it are taken apart.
    if (name.find('/', folder.empty() ? 0 : folder.size() + 1) != std::string::npos) continue;
    std::filesystem::path file = name;
    if (file.parent_path() != folder || std::ranges::count(extensions, file.extension().string()) == 0) continue;
    if (auto asset = Load(file.replace_extension().string(), type)) assets.push_back(std::move(asset));
  }
  return assets;
}

void AssetLibrary::UnloadUnused() { UnloadUnused(TypeOf<Asset>()); }

void AssetLibrary::UnloadUnused(const Type& type) {
  const bool any = &type == &TypeOf<Asset>();
  for (bool freedAny = true; std::exchange(freedAny, false);) {
    for (auto& [key, slot] : loaded) {
      if (slot.kept.use_count() != 1 || (!any && !Instance::Of(slot.kept).CastTo(type))) continue;
      slot.kept = nullptr;
      freedAny = true;
    }
  }
}

void AssetLibrary::ForgetGone() {
  std::erase_if(loaded, [](const auto& entry) { return !entry.second.kept && entry.second.asset.expired(); });
  pathsAdded = 0;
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

std::shared_ptr<Asset> AssetLibrary::LoadData(const AssetFile& file, const Type& type, UnknownClass unknown,
                                              Loaded& slot) {
  const ContentNode root = ContentNode::Decode(file.bytes);
  if (unknown == UnknownClass::IsNone && !NamesKnownClass(root)) return nullptr;
  const Type& named = FindContentType(root["class"]);
  if (!named.IsA(TypeOf<Asset>())) root["class"].Fail(named.name + " is not described as being an Asset");
  if (!named.IsA(type)) return nullptr;

  const Instance made = named.Create();
  const auto asset = made.As<Asset>();
  // Known before its fields are read, so that data assets can name each other.
  Keep(asset, {file.path, nullptr}, slot);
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

void AssetLibrary::Keep(const std::shared_ptr<Asset>& asset, const Key& key, Loaded& slot) {
  const std::string_view path = key.first;
  asset->name = path.substr(path.rfind('/') + 1);
  slot = {asset, keeps ? asset : nullptr};
  if (!keeps) return;
  for (Gathering* gathering = Gathering::current; gathering; gathering = gathering->outer) {
    if (!Instance::Of(asset).CastTo(gathering->type)) continue;
    gathering->gathered.entries.push_back({weak_from_this(), key, asset});
    return;
  }
}

AssetLibrary::Gathered& AssetLibrary::Gathered::operator=(Gathered&& other) noexcept {
  LetGo();
  entries = std::exchange(other.entries, {});
  return *this;
}

void AssetLibrary::Gathered::Add(Gathered&& other) {
  std::ranges::move(std::exchange(other.entries, {}), std::back_inserter(entries));
}

void AssetLibrary::Gathered::LetGo() {
  // Letting go of one may let go of what it gathered in turn, so the list is taken first.
  for (const Entry& entry : std::exchange(entries, {})) {
    const std::shared_ptr<AssetLibrary> library = entry.library.lock();
    const std::shared_ptr<Asset> asset = entry.asset.lock();
    if (!library || !asset) continue;
    // One that went and was loaded again since is another use's.
    if (const auto found = library->loaded.find(entry.key);
        found != library->loaded.end() && found->second.kept == asset) {
      found->second.kept = nullptr;
    }
    // Here the asset may go, and with it what it gathered.
  }
}

thread_local AssetLibrary::Gathering* AssetLibrary::Gathering::current = nullptr;

AssetLibrary::Gathering::Gathering(const Type& type) : type(type), outer(std::exchange(current, this)) {}

AssetLibrary::Gathering::~Gathering() { current = outer; }

}  // namespace tobrin::engine
