/*
 * Counts logged events under keys of schema, name, version and UTC day, and uploads the counts in
 * packages. Two stored records carry the state: counts still growing, and packages cut from them
 * that await delivery. An event raises its count and, if no upload runs, starts one, with waiting
 * packages going before new ones are cut. Each delivered package is reported back to the logger,
 * which removes it and, once none is left, packages the counts that came in meanwhile. A failed
 * pass leaves its packages stored, and a later event starts the next pass.
 */
#include "analytics/verification/event_count_logger.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/hash.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "core/json/json_serializer.h"
#include "engine/net/web_request.h"
#include "platform/logging/log.h"

namespace tobrin::analytics {
namespace {

constexpr std::string_view kLogCategory = "QuorvelAnalytics";
constexpr std::string_view kDateFormat = "yyyy-MM-dd";

std::optional<DateTime> ParseDate(std::string_view date) { return DateTime::TryParseExact(date, kDateFormat); }

// The whole days from `date` to today, in UTC.
std::optional<int> AgeInDays(std::string_view date) {
  // A day still to come gives a negative age, which IsExpired does not count as expired.
  const std::optional<DateTime> day = ParseDate(date);
  if (!day) return std::nullopt;
  return (DateTime::UtcNow().Date() - day->Date()).Days();
}

// The cast to int64_t drops the fraction of a second: 86399.9 becomes 86399 and stays on
// 1970-01-01, while 86400 gives 1970-01-02.
std::string DateOf(double unixTimestamp) {
  return DateTime::FromUnixSeconds(static_cast<double>(static_cast<int64_t>(unixTimestamp))).ToString(kDateFormat);
}

}  // namespace

// The order of the fields must match the indexes in FromKey, and no field may contain '|', since
// FromKey accepts exactly five parts. Keys written by an earlier run are read back, so a new
// layout would make those entries unreadable.
std::string EventStorageKeys::ToKey() const {
  return fmt::format("{}|{}|{}|{}|{}", EventSchemaHash, EventName, VersionCode, VersionName, Date);
}

// Returns nullopt for a wrong number of parts or a version code that is no integer. The date is
// taken as plain text here; IsExpired is what tests it. EventCountStore drops a key that fails,
// and CreatePackages skips it.
std::optional<EventStorageKeys> EventStorageKeys::FromKey(std::string_view key) {
  const std::vector<std::string> parts = Split(key, '|');
  if (parts.size() != 5) return std::nullopt;
  const std::optional<int> versionCode = TryParseInt(parts[2]);
  if (!versionCode) return std::nullopt;
  return EventStorageKeys{parts[0], parts[1], *versionCode, parts[3], parts[4]};
}

void StoredEvents::Describe(TypeBuilder<StoredEvents>& type) { type.Json("Events", &StoredEvents::Events); }

// Leaves out the date and version that each count also holds in memory, because the package around
// it writes them once for all its counts.
void EventCount::Describe(TypeBuilder<EventCount>& type) {
  type.Json("eventSchemaHash", &EventCount::EventSchemaHash)
      .Json("eventName", &EventCount::EventName)
      .Json("eventCount", &EventCount::Count);
}

// These names serve both the stored record and the upload body, so renaming one affects packages
// already on the device as well as what the collector receives.
void EventCountPackage::Describe(TypeBuilder<EventCountPackage>& type) {
  using Self = EventCountPackage;
  type.Json("userId", &Self::UserId)
      .Json("packageId", &Self::PackageId)
      .Json("eventDate", &Self::EventDate)
      .Json("versionName", &Self::VersionName)
      .Json("versionCode", &Self::VersionCode)
      .Json("platform", &Self::Platform)
      .Json("eventCounts", &Self::EventCounts);
}

void StoredPackages::Describe(TypeBuilder<StoredPackages>& type) { type.Json("Packages", &StoredPackages::Packages); }

// A date that cannot be read is as good as expired.
bool CacheControl::IsExpired(std::string_view date) const {
  const std::optional<int> age = AgeInDays(date);
  // The limit itself still counts as fresh: with maxAgeDays at 30, an age of 30 is kept and 31 is
  // expired.
  return !age || *age > maxAgeDays;
}

EventCountStore::EventCountStore(std::shared_ptr<platform::ILocalStorageObject<StoredEvents>> storage,
                                 CacheControl cacheControl)
    : storage(std::move(storage)), stored(this->storage->Load()) {
  // Copies the good entries to a new table, so nothing is erased from the one being walked. An
  // entry stays only if its key can be read, its date is fresh and its count is an integer.
  Hashtable kept;
  for (const auto& [key, count] : stored.Events) {
    const std::optional<EventStorageKeys> parts = EventStorageKeys::FromKey(key);
    if (parts && !cacheControl.IsExpired(parts->Date) && count.TryInt()) kept.Set(key, count);
  }
  // Entries are only ever left out, so equal sizes mean that nothing changed and the write can be
  // skipped. The storage parameter has been moved from by now, hence this->storage.
  if (kept.size() != stored.Events.size()) {
    stored.Events = kept;
    this->storage->Save(stored);
  }
}

void EventCountStore::Add(const EventStorageKeys& key) {
  const std::string text = key.ToKey();
  // A key not seen before starts from 0 and so becomes 1; the next event with the same key makes
  // it 2. The whole record is saved at every event.
  stored.Events.Set(text, stored.Events[text].TryInt().value_or(0) + 1);
  storage->Save(stored);
}

void EventCountStore::Clear() {
  stored.Events = Hashtable();
  storage->Delete();
}

PackageStore::PackageStore(std::shared_ptr<platform::ILocalStorageObject<StoredPackages>> storage,
                           CacheControl cacheControl)
    : storage(std::move(storage)), stored(this->storage->Load()) {
  const size_t erased = std::erase_if(
      stored.Packages, [&](const EventCountPackage& package) { return cacheControl.IsExpired(package.EventDate); });
  if (erased > 0) this->storage->Save(stored);
}

void PackageStore::Add(const std::vector<EventCountPackage>& packages) {
  stored.Packages.insert(stored.Packages.end(), packages.begin(), packages.end());
  storage->Save(stored);
}

// Matches by PackageId alone, the id that CreatePackages gives each package.
void PackageStore::Remove(const EventCountPackage& package) {
  std::erase_if(stored.Packages, [&](const auto& held) { return held.PackageId == package.PackageId; });
  storage->Save(stored);
}

std::vector<EventCountPackage> CreatePackages(const PackageMetaData& metaData, const Hashtable& counts) {
  std::vector<EventCountPackage> packages;
  // Runs parallel to packages: the group at index i belongs to the package at index i, so both
  // must grow together.
  std::vector<std::string> groups;
  for (const auto& [key, count] : counts) {
    const std::optional<EventStorageKeys> parts = EventStorageKeys::FromKey(key);
    if (!parts) continue;
    // The schema and event name stay out of the group. Two different events of 2026-03-01 under
    // 1.40.2 and 512 therefore share one package, as two entries in its EventCounts.
    const std::string group = parts->Date + parts->VersionName + std::to_string(parts->VersionCode);
    auto found = std::ranges::find(groups, group);
    if (found == groups.end()) {
      groups.push_back(group);
      packages.push_back({.UserId = metaData.userId,
                          .PackageId = NewGuid(),
                          .EventDate = parts->Date,
                          .VersionName = parts->VersionName,
                          .VersionCode = parts->VersionCode,
                          .Platform = metaData.platform});
      // The push_back may have moved the elements and in any case invalidated the end iterator in
      // found, so it is set again before it serves as an index.
      found = std::prev(groups.end());
    }
    packages[found - groups.begin()].EventCounts.push_back({.VersionName = parts->VersionName,
                                                            .VersionCode = parts->VersionCode,
                                                            .EventDate = parts->Date,
                                                            .EventSchemaHash = parts->EventSchemaHash,
                                                            .EventName = parts->EventName,
                                                            .Count = count.AsInt()});
  }
  return packages;
}

PackageUploader::PackageUploader(std::shared_ptr<ICollectorLoadBalancer> loadBalancer, ServicePath servicePath,
                                 CollectorCredentials credentials)
    : loadBalancer(std::move(loadBalancer)), servicePath(std::move(servicePath)), credentials(std::move(credentials)) {}

void PackageUploader::UpLoadPackages(const std::vector<EventCountPackage>& packages) {
  for (const EventCountPackage& package : packages) {
    // Callers pass the whole stored list, and a failed pass leaves its packages queued, so without
    // this test they would be queued twice.
    const auto queued = [&](const EventCountPackage& held) { return held.PackageId == package.PackageId; };
    if (std::ranges::none_of(packagesToUpload, queued)) packagesToUpload.push_back(package);
  }
  // A running pass needs no start: its loop tests the queue again after each package and reaches
  // the new ones.
  if (!IsUploading()) fiber.Start(UploadPass());
}

Routine PackageUploader::UploadPass() {
  while (!packagesToUpload.empty()) {
    // A copy, since pop_front destroys the queued element while this package is still needed
    // across the wait and for a possible return to the queue.
    const EventCountPackage package = packagesToUpload.front();
    packagesToUpload.pop_front();
    // Encoded once, so that the headers are computed from the very text that is sent.
    const std::string body = core::JsonSerializer::Encode(package);
    const auto request = engine::WebRequest::Send({.method = "POST",
                                                   .url = loadBalancer->ActiveCollector() + servicePath.GetPath(),
                                                   .headers = CollectorHeaders(credentials, body),
                                                   .body = body,
                                                   .timeout = requestTimeout});
    co_yield request;
    if (request->Error()) {  // stays with this collector
      // Back to the front, to keep the order. Nothing here retries by itself: the pass ends, and
      // the next LogEvent starts another.
      packagesToUpload.push_front(package);
      co_return;
    }
    // An answer without a readable code is judged as ClientConnectionError.
    const int code = CodeOfAnswer(request->Text()).value_or(static_cast<int>(ReturnCode::ClientConnectionError));
    if (IsCollectorFailure(code)) {
      Log::Info(kLogCategory, "The count collector answered {}; the next pass tries another.", code);
      loadBalancer->FailoverToNextCollector();
      packagesToUpload.push_front(package);
      co_return;
    }
    // Reached with every code that is not a collector failure. The handler may queue more
    // packages, which this same loop then sends.
    PackageUploaded.Raise(package);
  }
}

std::shared_ptr<EventCountLogger> EventCountLogger::Build(std::shared_ptr<ICollectorLoadBalancer> collectorLoadBalancer,
                                                          ServicePath servicePath, std::string_view countStorageKey,
                                                          std::string_view packageStorageKey, std::string userId,
                                                          CollectorCredentials credentials, std::string platform) {
  const CacheControl cacheControl;
  EventCountStore counts(std::make_shared<platform::LocalStorageJSONObject<StoredEvents>>(
                             platform::PlayerPrefsSignedString("ECVS_", countStorageKey)),
                         cacheControl);
  PackageStore packages(std::make_shared<platform::LocalStorageJSONObject<StoredPackages>>(
                            platform::PlayerPrefsSignedString("ECVS_", packageStorageKey)),
                        cacheControl);
  // Both version values are read before the credentials are moved into the uploader below. A
  // version code that is no number becomes 0.
  const std::string versionName = credentials.versionName;
  const int versionCode = TryParseInt(credentials.versionCode).value_or(0);
  auto uploader = std::make_shared<PackageUploader>(std::move(collectorLoadBalancer), std::move(servicePath),
                                                    std::move(credentials));
  return std::make_shared<EventCountLogger>(std::move(counts), std::move(packages), std::move(uploader),
                                            PackageMetaData{std::move(userId), std::move(platform)}, versionName,
                                            versionCode);
}

EventCountLogger::EventCountLogger(EventCountStore countStore, PackageStore packageStore,
                                   std::shared_ptr<PackageUploader> uploader, PackageMetaData metaData,
                                   std::string versionName, int versionCode)
    : countStore(std::move(countStore)),
      packageStore(std::move(packageStore)),
      uploader(std::move(uploader)),
      metaData(std::move(metaData)),
      versionName(std::move(versionName)),
      versionCode(versionCode) {
  // Only subscribes. Packages loaded from an earlier run wait until LogEvent hands them to the
  // uploader.
  this->uploader->PackageUploaded.Add(this, &EventCountLogger::OnPackageUploaded);
}

void EventCountLogger::LogEvent(const std::string& schemaHash, const std::string& eventName, double unixTimestamp) {
  countStore.Add({schemaHash, eventName, versionCode, versionName, DateOf(unixTimestamp)});
  // The event is already counted and saved. OnPackageUploaded packages it when the last waiting
  // package is delivered: if one event starts an upload and three follow during it, the first
  // package carries 1 and the next carries 3.
  if (uploader->IsUploading()) return;
  if (packageStore.IsEmpty()) return PackageAndStart();
  // Packages are left from an earlier pass, so these go first and the new count stays in
  // countStore until they are gone.
  uploader->UpLoadPackages(packageStore.GetPackages());
}

void EventCountLogger::PackageAndStart() {
  // Stored before the counts are cleared, so that a stop between the two steps leaves the counts
  // in both records and not in neither.
  packageStore.Add(CreatePackages(metaData, countStore.GetEvents()));
  countStore.Clear();
  uploader->UpLoadPackages(packageStore.GetPackages());
}

void EventCountLogger::OnPackageUploaded(const EventCountPackage& package) {
  // The removal must come first, or the store would not be empty after its last package and the
  // waiting counts would not be packaged. The argument is the copy held by UploadPass, so erasing
  // the stored package leaves it intact.
  packageStore.Remove(package);
  if (packageStore.IsEmpty() && !countStore.IsEmpty()) PackageAndStart();
}

}  // namespace tobrin::analytics
