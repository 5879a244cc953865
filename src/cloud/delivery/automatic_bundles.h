#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/delivery/bundle_downloader.h"

// Bundles that are asked for by what they hold. A shipped database knows their files, and each file is either among the
// game's own or on the bundle host.
namespace tobrin::cloud {

struct AssetIdentifier {
  static void Describe(TypeBuilder<AssetIdentifier>& type);

  bool IsValid() const;
  // Its key in a database. The order of the tags does not matter.
  int32_t GetHashCode() const;
  // "map_segment-a-b"
  std::string GetFilenameId() const;

  std::string Id;
  std::vector<std::string> Tags;
};

struct AssetBundleDatabaseEntry {
  static void Describe(TypeBuilder<AssetBundleDatabaseEntry>& type);

  int32_t AssetId = 0;
  std::string Filename;
  // Notes of the content build, which the game does not read.
  bool IsLocal = false;
  std::string Batch;
  std::string FirstAssetName;
};

class IAssetBundleUrlDatabase {
 public:
  virtual ~IAssetBundleUrlDatabase() = default;

  // Throws KeyError for an unknown identifier.
  virtual const AssetBundleDatabaseEntry& GetEntry(const AssetIdentifier& assetId) const = 0;
  virtual bool IdExists(const AssetIdentifier& assetId) const = 0;
  virtual std::vector<AssetBundleDatabaseEntry> Entries() const = 0;
  virtual void Initialize() {}
};

class AssetBundleUrlDatabase final : public Asset, public IAssetBundleUrlDatabase {
 public:
  static void Describe(TypeBuilder<AssetBundleUrlDatabase>& type);

  const AssetBundleDatabaseEntry& GetEntry(const AssetIdentifier& assetId) const override;
  bool IdExists(const AssetIdentifier& assetId) const override;
  std::vector<AssetBundleDatabaseEntry> Entries() const override { return entries; }
  void Initialize() override;

  std::vector<AssetBundleDatabaseEntry> entries;

 private:
  OrderedMap<int32_t, AssetBundleDatabaseEntry> assetIdToEntry;
};

// Registered databases come before the shipped one.
class IUrlDatabaseRegistry : public IAssetBundleUrlDatabase {
 public:
  virtual void RegisterDatabase(std::shared_ptr<IAssetBundleUrlDatabase> database) = 0;
  virtual void UnregisterDatabase(const std::shared_ptr<IAssetBundleUrlDatabase>& database) = 0;

  Event<> RegisteredUrlsChanged;
};

class DownloadRequest {
 public:
  DownloadRequest(IAssetBundleDownloader& downloader, AssetIdentifier assetId, std::string url)
      : url(std::move(url)), downloader(downloader), assetId(std::move(assetId)) {}

  // The routine does not need the request to live on.
  Routine Download(EnumeratorResult<DownloadResult> result, ProgressCallback onProgress = nullptr) const;

  const std::string url;

 private:
  IAssetBundleDownloader& downloader;
  AssetIdentifier assetId;
};

// All of these but DoesAssetBundleExist throw KeyError for an identifier that no database knows.
class IDownloadRequestFactory {
 public:
  virtual ~IDownloadRequestFactory() = default;
  virtual DownloadRequest CreateRequest(const AssetIdentifier& assetId) = 0;
};

class IExistenceQuerier {
 public:
  virtual ~IExistenceQuerier() = default;
  virtual bool DoesAssetBundleExist(const AssetIdentifier& assetId) const = 0;
  virtual bool IsAssetBundleCached(const AssetIdentifier& assetId) const = 0;
};

class ISynchronousAssetBundleLoader {
 public:
  virtual ~ISynchronousAssetBundleLoader() = default;
  // Null when that would take the network.
  virtual std::shared_ptr<AssetBundle> Load(const AssetIdentifier& assetId) = 0;
  virtual bool IsReadyToLoad(const AssetIdentifier& assetId) const = 0;
};

// For a caller that finds a bundle missing from the game's own files.
struct AssetBundleNotLocalException : Error {
  AssetBundleNotLocalException(const std::string& message, AssetIdentifier assetId)
      : Error(message), AssetId(std::move(assetId)) {}

  AssetIdentifier AssetId;
};

struct AutomaticAssetBundlesParameters {
  std::string Host;
  std::string GameName;
};

struct AutomaticAssetBundlesSystem {
  std::shared_ptr<IDownloadRequestFactory> RequestFactory;
  std::shared_ptr<IExistenceQuerier> ExistenceQuerier;
  std::shared_ptr<ISynchronousAssetBundleLoader> SynchronousAssetBundleLoader;
  std::shared_ptr<IUrlDatabaseRegistry> UrlDatabaseRegistry;
};

struct AutomaticAssetBundlesSystemBuilder : ISystemBuilder {
  static AutomaticAssetBundlesSystem Build(IAssetBundleDownloader& downloader,
                                           AutomaticAssetBundlesParameters& parameters);
};

}  // namespace tobrin::cloud
