#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/events/collectors.h"
#include "analytics/events/events_uploader.h"
#include "base/event.h"
#include "base/json.h"
#include "base/object.h"
#include "boot/fibers/fiber.h"
#include "platform/storage/local_storage_object.h"

// Counts the events of each kind per day and app version, and sends the counts apart from the events, so that the
// collector can tell whether any were lost.
namespace tobrin::analytics {

struct EventStorageKeys {
  // "hash|levelStarted|512|1.40.2|2026-03-01"
  std::string ToKey() const;
  static std::optional<EventStorageKeys> FromKey(std::string_view key);
  bool operator==(const EventStorageKeys&) const = default;

  std::string EventSchemaHash;
  std::string EventName;
  int VersionCode = 0;
  std::string VersionName;
  std::string Date;  // "yyyy-MM-dd", UTC
};

struct StoredEvents {
  static void Describe(TypeBuilder<StoredEvents>& type);
  Hashtable Events;  // key text to count
};

struct EventCount {
  static void Describe(TypeBuilder<EventCount>& type);
  std::string VersionName;
  int VersionCode = 0;
  std::string EventDate;
  std::string EventSchemaHash;
  std::string EventName;
  int Count = 0;
};

// One day and app version: the body of one upload.
struct EventCountPackage {
  static void Describe(TypeBuilder<EventCountPackage>& type);
  std::string UserId;
  std::string PackageId;
  std::string EventDate;
  std::string VersionName;
  int VersionCode = 0;
  std::string Platform;
  std::vector<EventCount> EventCounts;
};

struct StoredPackages {
  static void Describe(TypeBuilder<StoredPackages>& type);
  std::vector<EventCountPackage> Packages;
};

// Entries older than 30 whole days are dropped when a store loads.
struct CacheControl {
  bool IsExpired(std::string_view date) const;
  int maxAgeDays = 30;
};

class EventCountStore {
 public:
  EventCountStore(std::shared_ptr<platform::ILocalStorageObject<StoredEvents>> storage, CacheControl cacheControl);
  void Add(const EventStorageKeys& key);
  const Hashtable& GetEvents() const { return stored.Events; }
  bool IsEmpty() const { return stored.Events.empty(); }
  void Clear();

 private:
  std::shared_ptr<platform::ILocalStorageObject<StoredEvents>> storage;
  StoredEvents stored;
};

class PackageStore {
 public:
  PackageStore(std::shared_ptr<platform::ILocalStorageObject<StoredPackages>> storage, CacheControl cacheControl);
  void Add(const std::vector<EventCountPackage>& packages);
  void Remove(const EventCountPackage& package);
  const std::vector<EventCountPackage>& GetPackages() const { return stored.Packages; }
  bool IsEmpty() const { return stored.Packages.empty(); }

 private:
  std::shared_ptr<platform::ILocalStorageObject<StoredPackages>> storage;
  StoredPackages stored;
};

struct PackageMetaData {
  std::string userId;
  std::string platform;  // "ANDROID" or "FIREOS"
};

// One package for each day and version, in the order that they first appear.
std::vector<EventCountPackage> CreatePackages(const PackageMetaData& metaData, const Hashtable& counts);

// Sends packages one at a time until the first failure.
class PackageUploader : public Object {
 public:
  PackageUploader(std::shared_ptr<ICollectorLoadBalancer> loadBalancer, ServicePath servicePath,
                  CollectorCredentials credentials);
  bool IsUploading() const { return !fiber.IsTerminated(); }
  // A package that is queued already is not queued again.
  void UpLoadPackages(const std::vector<EventCountPackage>& packages);

  Event<const EventCountPackage&> PackageUploaded;
  std::chrono::milliseconds requestTimeout = EventsUploader::kRequestTimeout;

 private:
  Routine UploadPass();

  std::shared_ptr<ICollectorLoadBalancer> loadBalancer;
  ServicePath servicePath;
  CollectorCredentials credentials;
  std::deque<EventCountPackage> packagesToUpload;
  boot::Fiber fiber{boot::FiberBucket::Update};
};

class EventCountLogger : public Object {
 public:
  // One for each environment: the count collectors, "/count/v1/" and the app id, and the keys of the two records.
  static std::shared_ptr<EventCountLogger> Build(std::shared_ptr<ICollectorLoadBalancer> collectorLoadBalancer,
                                                 ServicePath servicePath, std::string_view countStorageKey,
                                                 std::string_view packageStorageKey, std::string userId,
                                                 CollectorCredentials credentials, std::string platform);
  EventCountLogger(EventCountStore countStore, PackageStore packageStore, std::shared_ptr<PackageUploader> uploader,
                   PackageMetaData metaData, std::string versionName, int versionCode);

  void LogEvent(const std::string& schemaHash, const std::string& eventName, double unixTimestamp);

  const EventCountStore& Counts() const { return countStore; }
  PackageUploader& Uploader() { return *uploader; }
  const PackageStore& Packages() const { return packageStore; }

 private:
  void PackageAndStart();
  void OnPackageUploaded(const EventCountPackage& package);

  EventCountStore countStore;
  PackageStore packageStore;
  std::shared_ptr<PackageUploader> uploader;
  PackageMetaData metaData;
  std::string versionName;
  int versionCode = 0;
};

}  // namespace tobrin::analytics
