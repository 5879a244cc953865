/*
 * Describes the analytics events that are sent while asset bundles load, URLs are cached and
 * prerequisites are resolved. Each struct names its parameters in Describe, and a derived one
 * calls Base first so that the inherited parameters are described too. A struct that serves a
 * single event carries the event's name through Mark, while parameter sets shared by several
 * events get their names from the NamedEvent aliases.
 */
#pragma once

#include <string>

#include "platform/analytics/named_event.h"

namespace tobrin::cloud {

struct AssetBundleEvent {
  static void Describe(TypeBuilder<AssetBundleEvent>& type) {
    type.Field("AssetBundleUrl", &AssetBundleEvent::AssetBundleUrl)
        .Field("AssetBundleId", &AssetBundleEvent::AssetBundleId);
  }

  RequiredParam<std::string> AssetBundleUrl;
  RequiredParam<std::string> AssetBundleId;
};

// Carries no event name itself, because two aliases below reuse it: one for a failed download, one
// for a failed load from the cache.
struct AssetBundleFailureEvent : AssetBundleEvent {
  static void Describe(TypeBuilder<AssetBundleFailureEvent>& type) {
    type.Base<AssetBundleEvent>().Field("DownloadError", &AssetBundleFailureEvent::DownloadError);
  }

  RequiredParam<std::string> DownloadError;
};

struct AssetBundleDownloadCompletedEvent : AssetBundleEvent {
  static void Describe(TypeBuilder<AssetBundleDownloadCompletedEvent>& type) {
    type.Base<AssetBundleEvent>()
        .Mark(EventAttribute{"assetBundleDownloadCompleted"})
        .Field("BytesDownloaded", &AssetBundleDownloadCompletedEvent::BytesDownloaded);
  }

  RequiredParam<int> BytesDownloaded;
};

using AssetBundleDownloadStartedEvent = NamedEvent<"assetBundleDownloadStarted", AssetBundleEvent>;
using AssetBundleDownloadFailedEvent = NamedEvent<"assetBundleDownloadFailed", AssetBundleFailureEvent>;
using AssetBundleLoadFromCacheFailedEvent = NamedEvent<"assetBundleLoadFromCacheFailed", AssetBundleFailureEvent>;

struct UrlCachingEvent {
  static void Describe(TypeBuilder<UrlCachingEvent>& type) {
    type.Field("Url", &UrlCachingEvent::Url).Field("Domain", &UrlCachingEvent::Domain);
  }

  // The cacher fills these two by position, as in {{url, domain}, size}. Swapping them would still
  // compile and would exchange the reported values.
  RequiredParam<std::string> Url;
  RequiredParam<std::string> Domain;
};

// Downloaded, but not yet written.
struct UrlCachingCompletedEvent : UrlCachingEvent {
  static void Describe(TypeBuilder<UrlCachingCompletedEvent>& type) {
    type.Base<UrlCachingEvent>()
        .Mark(EventAttribute{"urlCachingCompleted"})
        .Field("CachedFileSize", &UrlCachingCompletedEvent::CachedFileSize);
  }

  // The length in bytes of the response body, not a size read back from the disk.
  RequiredParam<int> CachedFileSize;
};

struct UrlCachingErrorEvent : UrlCachingEvent {
  static void Describe(TypeBuilder<UrlCachingErrorEvent>& type) {
    type.Base<UrlCachingEvent>()
        .Mark(EventAttribute{"urlCachingError"})
        .Field("errorName", &UrlCachingErrorEvent::errorName)
        .Field("errorMessage", &UrlCachingErrorEvent::errorMessage)
        .Field("exception", &UrlCachingErrorEvent::exception);
  }

  RequiredParam<std::string> errorName;
  RequiredParam<std::string> errorMessage;
  // Set when writing the file throws. A refused URL, a failed request and an empty body are
  // reported without it.
  OptionalParam<std::string> exception;
};

using UrlCachingStartedEvent = NamedEvent<"urlCachingStarted", UrlCachingEvent>;
using UrlCachingWriteAllBytesStartedEvent = NamedEvent<"urlCachingWriteAllBytesStarted", UrlCachingEvent>;
using UrlCachingWriteAllBytesCompletedEvent = NamedEvent<"urlCachingWriteAllBytesCompleted", UrlCachingEvent>;

struct PrerequisiteEventBase : BasicEvent {
  static void Describe(TypeBuilder<PrerequisiteEventBase>& type) {
    type.Base<BasicEvent>()
        .Field("PrerequisiteId", &PrerequisiteEventBase::PrerequisiteId)
        .Field("PrerequisiteResolverId", &PrerequisiteEventBase::PrerequisiteResolverId);
  }

  RequiredParam<std::string> PrerequisiteId;
  // Sent along with the identifier because an identifier is unique only within its kind of
  // prerequisite.
  RequiredParam<std::string> PrerequisiteResolverId;
};

using PrerequisiteResolvingStartedEvent = NamedEvent<"prerequisiteResolvingStarted", PrerequisiteEventBase>;
using PrerequisiteResolvingCompletedEvent = NamedEvent<"prerequisiteResolvingCompleted", PrerequisiteEventBase>;
using PrerequisiteResolvingFailedEvent = NamedEvent<"prerequisiteResolvingFailed", PrerequisiteEventBase>;
using PrerequisiteAssetDeletedEvent = NamedEvent<"prerequisiteAssetDeleted", PrerequisiteEventBase>;

}  // namespace tobrin::cloud
