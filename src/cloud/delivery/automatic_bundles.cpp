/*
 * Finds and loads bundles by identifier. An identifier is hashed to a key, a database turns the
 * key into a file name, and the file is then taken from the game's own files or from an address on
 * the host. UrlDatabaseRegistry does the lookup over several databases, and AutomaticAssetBundles
 * builds download requests, existence checks and immediate loads on top of it. A database must be
 * initialized before it is asked, because its index is filled only then.
 */
#include "cloud/delivery/automatic_bundles.h"

#include <algorithm>
#include <clocale>
#include <cwctype>

#include "base/text.h"
#include "core/json/json_serializer.h"
#include "engine/assets/bundle_cache.h"
#include "engine/assets/resources.h"
#include "engine/assets/text_asset.h"

namespace tobrin::cloud {
namespace {

// Accepts underscores, letters, digits and the combining marks U+0300 to U+036F. The fixed UTF-8
// locale keeps the answer independent of the process locale, which is used only if that locale
// cannot be created.
bool IsWordCharacter(char32_t codePoint) {
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  const bool isCombiningMark = codePoint >= 0x300 && codePoint <= 0x36F;
  return codePoint == '_' || isCombiningMark || (unicode ? iswalnum_l(codePoint, unicode) : std::iswalnum(codePoint));
}

// Replaces by code point, not by byte, so one accented or foreign symbol gives at most one
// underscore: "map segment/1" becomes "map_segment_1". Different texts can end up equal, as "a b"
// and "a/b" do.
std::string FileNameFriendly(std::string_view text) {
  std::u32string codePoints = ToCodePoints(text);
  std::ranges::replace_if(codePoints, std::not_fn(IsWordCharacter), U'_');
  return ToUtf8(codePoints);
}

// The content build keys its databases with this, so it is not the game's StringHash.
int32_t IdentifierHash(std::string_view text) {
  // Units at even positions go into the first lane and those at odd positions into the second: for
  // "abc", a and c go to the first and b to the second. The arithmetic is unsigned so that
  // overflow wraps. A change to any constant, or to hashing UTF-16 units, would miss the keys
  // already stored in databases.
  std::array<uint32_t, 2> lanes{0x15051505, 0x15051505};
  for (size_t index = 0; const char16_t unit : ToUtf16(text)) {
    uint32_t& lane = lanes[index++ % 2];
    lane = lane * 33 ^ unit;
  }
  return static_cast<int32_t>(lanes[0] + lanes[1] * 0x5D588B65);
}

struct LocalBundlesDatabase {
  static void Describe(TypeBuilder<LocalBundlesDatabase>& type) {
    type.Json("filenames", &LocalBundlesDatabase::Filenames);
  }

  std::vector<std::string> Filenames;
};

class UrlDatabaseRegistry final : public IUrlDatabaseRegistry {
 public:
  explicit UrlDatabaseRegistry(std::shared_ptr<IAssetBundleUrlDatabase> embedded) : embedded(std::move(embedded)) {}

  // The reference points into the database that knew the identifier, so don't hold it across a
  // change to that database or its removal.
  const AssetBundleDatabaseEntry& GetEntry(const AssetIdentifier& assetId) const override {
    if (const auto* database = FirstThatKnows(assetId)) return database->GetEntry(assetId);
    throw KeyError("No entry found in any database for asset ID " + assetId.GetFilenameId());
  }

  bool IdExists(const AssetIdentifier& assetId) const override { return FirstThatKnows(assetId) != nullptr; }

  // Here the last registration wins.
  std::vector<AssetBundleDatabaseEntry> Entries() const override {
    // Added from the shipped database to the newest registration, each overwriting the one before.
    // If registered A and then B both hold key 7, this list has B's entry while GetEntry returns
    // A's.
    OrderedMap<int32_t, AssetBundleDatabaseEntry> byId;
    const auto add = [&](const auto& database) {
      for (const auto& entry : database->Entries()) byId.Set(entry.AssetId, entry);
    };
    add(embedded);
    std::ranges::for_each(registered, add);
    return {byId.Values().begin(), byId.Values().end()};
  }

  void RegisterDatabase(std::shared_ptr<IAssetBundleUrlDatabase> database) override {
    // Runs before the database joins the list, so no lookup meets an empty index, and if it
    // throws, the registry is unchanged and nobody is notified.
    database->Initialize();
    registered.push_back(std::move(database));
    RegisteredUrlsChanged.Raise();
  }

  void UnregisterDatabase(const std::shared_ptr<IAssetBundleUrlDatabase>& database) override {
    // Compares pointers and removes every registration of this database. The event follows even
    // when nothing matched.
    std::erase(registered, database);
    RegisteredUrlsChanged.Raise();
  }

 private:
  // Asks registered databases in the order they were added, then the shipped one; null means that
  // none knows the identifier.
  const IAssetBundleUrlDatabase* FirstThatKnows(const AssetIdentifier& assetId) const {
    for (const auto& database : registered) {
      if (database->IdExists(assetId)) return database.get();
    }
    return embedded->IdExists(assetId) ? embedded.get() : nullptr;
  }

  std::shared_ptr<IAssetBundleUrlDatabase> embedded;
  std::vector<std::shared_ptr<IAssetBundleUrlDatabase>> registered;
};

// One object behind three interfaces, so they share the registry and the listing of shipped files.
// The downloader is held by reference and must outlive it.
class AutomaticAssetBundles final : public IDownloadRequestFactory,
                                    public IExistenceQuerier,
                                    public ISynchronousAssetBundleLoader {
 public:
  AutomaticAssetBundles(IAssetBundleDownloader& downloader, std::shared_ptr<IUrlDatabaseRegistry> databases,
                        AutomaticAssetBundlesParameters parameters)
      : downloader(downloader), databases(std::move(databases)), parameters(std::move(parameters)) {}

  DownloadRequest CreateRequest(const AssetIdentifier& assetId) override {
    const std::string& file = FileOf(assetId);
    return {downloader, assetId, IsBundleLocal(file) ? ShippedBundles::UrlOf(file) : CloudUrl(file)};
  }

  bool DoesAssetBundleExist(const AssetIdentifier& assetId) const override { return databases->IdExists(assetId); }

  bool IsAssetBundleCached(const AssetIdentifier& assetId) const override {
    return BundleCache::IsCached(FileOf(assetId));
  }

  std::shared_ptr<AssetBundle> Load(const AssetIdentifier& assetId) override {
    const std::string& file = FileOf(assetId);
    // A file that is not shipped can come only from the downloader's cache. The error text is
    // dropped here, and the caller sees just a null bundle.
    return IsBundleLocal(file) ? ShippedBundles::Load(file) : downloader.LoadAssetBundle(CloudUrl(file)).assetBundle;
  }

  bool IsReadyToLoad(const AssetIdentifier& assetId) const override {
    const std::string& file = FileOf(assetId);
    return IsBundleLocal(file) || downloader.IsAssetBundleCached(CloudUrl(file));
  }

 private:
  const std::string& FileOf(const AssetIdentifier& assetId) const { return databases->GetEntry(assetId).Filename; }

  // Host "h", game "g" and file "f" give "h/g/f". This address is also what the cache is asked for
  // in Load and IsReadyToLoad, so build it nowhere else.
  std::string CloudUrl(const std::string& file) const {
    return fmt::format("{}/{}/{}", parameters.Host, parameters.GameName, file);
  }

  bool IsBundleLocal(const std::string& file) const {
    // The listing is read on first need and kept, which is why the field is mutable. If the asset
    // is missing the list stays empty, so each file counts as remote and the asset is not looked
    // for again.
    if (!localBundles) {
      const auto listing = Resources::Load<TextAsset>("LocalBundlesDatabase");
      localBundles.emplace();
      if (listing) JsonSerializer::ApplyHashtableToObject(*localBundles, ParseJson(listing->text));
    }
    return std::ranges::find(localBundles->Filenames, file) != localBundles->Filenames.end();
  }

  IAssetBundleDownloader& downloader;
  std::shared_ptr<IUrlDatabaseRegistry> databases;
  AutomaticAssetBundlesParameters parameters;
  mutable std::optional<LocalBundlesDatabase> localBundles;
};

// Takes its arguments by value because the coroutine goes on after Download has returned.
Routine AnnounceThen(ProgressCallback onProgress, Routine download) {
  if (onProgress) onProgress(0);
  co_yield download;
}

}  // namespace

void AssetIdentifier::Describe(TypeBuilder<AssetIdentifier>& type) {
  type.Json("Id", &AssetIdentifier::Id).Json("Tags", &AssetIdentifier::Tags);
}

// An identifier without tags is valid; one empty tag makes it invalid.
bool AssetIdentifier::IsValid() const { return !Id.empty() && std::ranges::none_of(Tags, &std::string::empty); }

// XOR makes the tag order irrelevant. It also cancels pairs: tags "a" and "a" give the same key as
// no tags.
int32_t AssetIdentifier::GetHashCode() const {
  int32_t hash = IdentifierHash(Id);
  for (const std::string& tag : Tags) hash ^= IdentifierHash(tag);
  return hash;
}

std::string AssetIdentifier::GetFilenameId() const {
  std::vector<std::string> sorted = Tags;
  // Sorts a copy, by the raw tags and before they are cleaned. UTF-16 order differs from byte
  // order for symbols beyond U+FFFF, so the projection affects the resulting name.
  std::ranges::sort(sorted, {}, ToUtf16);
  std::string name = FileNameFriendly(Id);
  for (const std::string& tag : sorted) name += "-" + FileNameFriendly(tag);
  return name;
}

void AssetBundleDatabaseEntry::Describe(TypeBuilder<AssetBundleDatabaseEntry>& type) {
  using Self = AssetBundleDatabaseEntry;
  type.Field("AssetId", &Self::AssetId)
      .Field("Filename", &Self::Filename)
      .Field("IsLocal", &Self::IsLocal)
      .Field("Batch", &Self::Batch)
      .Field("FirstAssetName", &Self::FirstAssetName);
}

void AssetBundleUrlDatabase::Describe(TypeBuilder<AssetBundleUrlDatabase>& type) {
  // Only the entries are described; the index is not, so Initialize has to build it after loading.
  type.Base<Asset>().Field("entries", &AssetBundleUrlDatabase::entries);
}

const AssetBundleDatabaseEntry& AssetBundleUrlDatabase::GetEntry(const AssetIdentifier& assetId) const {
  return assetIdToEntry.At(assetId.GetHashCode());
}

bool AssetBundleUrlDatabase::IdExists(const AssetIdentifier& assetId) const {
  return assetIdToEntry.Contains(assetId.GetHashCode());
}

void AssetBundleUrlDatabase::Initialize() {
  // Allows a repeated call, as when an already initialized database is registered; keys of removed
  // entries would linger otherwise.
  assetIdToEntry.Clear();
  for (const AssetBundleDatabaseEntry& entry : entries) assetIdToEntry.Add(entry.AssetId, entry);
}

Routine DownloadRequest::Download(EnumeratorResult<DownloadResult> result, ProgressCallback onProgress) const {
  return AnnounceThen(onProgress, downloader.DownloadAssetBundle(url, assetId.GetFilenameId(), result, onProgress));
}

AutomaticAssetBundlesSystem AutomaticAssetBundlesSystemBuilder::Build(IAssetBundleDownloader& downloader,
                                                                      AutomaticAssetBundlesParameters& parameters) {
  // The shipped database is initialized here because the registry does that only for databases
  // passed to RegisterDatabase. Without the asset nothing is built and an Error is thrown.
  const auto shipped = Resources::Load<AssetBundleUrlDatabase>("AutomaticAssetBundleUrlDatabase");
  if (!shipped) throw Error("AssetBundleUrlDatabase could not be created");
  shipped->Initialize();
  const auto registry = std::make_shared<UrlDatabaseRegistry>(shipped);
  const auto bundles = std::make_shared<AutomaticAssetBundles>(downloader, registry, parameters);
  return {bundles, bundles, bundles, registry};
}

}  // namespace tobrin::cloud
