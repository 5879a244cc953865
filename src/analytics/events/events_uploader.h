#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/events/collectors.h"
#include "analytics/events/events_store.h"
#include "base/json.h"
#include "base/object.h"
#include "base/routine.h"
#include "engine/net/web_transport.h"

namespace tobrin::analytics {

// What every upload says about the app, and how it signs.
struct CollectorCredentials {
  std::string appId;
  std::string secretId = "quorvel";
  std::string secret;  // shared with the collector
  std::string bundleIdentifier;
  std::string versionName;
  std::string versionCode;
};

// The signed headers of a body for the collector, in the order that it is used to.
engine::WebHeaders CollectorHeaders(const CollectorCredentials& credentials, std::string_view body);

// Writes one environment's records to its files and sends the files to its collectors, one signed request each, the
// oldest first. A pass runs after each logged event and at each start; there is never more than one at a time.
class EventsUploader : public Object {
 public:
  static constexpr int MAX_TRIES = 10;
  // An answer that takes longer counts as none, so that one lost request cannot hold back every later upload.
  static constexpr std::chrono::seconds kRequestTimeout{30};

  // `dataFolder` is the persistent data folder.
  EventsUploader(std::string environment, CollectorCredentials credentials, std::string userId,
                 std::vector<std::string> collectUrls, std::filesystem::path dataFolder);

  // A record that cannot be written in 10 tries, or not at all, is dropped: events are never worth a game.
  Routine DoStoreEvent(Hashtable eventHt);
  // At once; a record that cannot be written is dropped.
  void StoreEvent(const Hashtable& eventHt);
  Routine UploadEvents();

  void ResetCollectUrl(const std::string& userId);
  void UpdateCollectUrls(const std::string& userId, std::vector<std::string> collectUrls);
  std::string CollectUrl() const { return collectUrls.at(collectUrlIdx) + credentials.appId; }
  EventsStore& PersistedEvents() { return *persistedEvents; }
  bool IsUploading() const { return uploadEventsInProgress; }
  void CreateEventsStore();

  std::chrono::milliseconds requestTimeout = kRequestTimeout;

 private:
  Routine UploadEventsInternal();

  std::string environment;
  CollectorCredentials credentials;
  std::vector<std::string> collectUrls;
  size_t collectUrlIdx = 0;
  std::filesystem::path directory;
  bool uploadEventsInProgress = false;
  std::unique_ptr<EventsStore> persistedEvents;
};

}  // namespace tobrin::analytics
