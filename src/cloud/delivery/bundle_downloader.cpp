/*
 * Downloads bundles over several frames or loads them at once from the cache, and reports the
 * outcome to analytics. Both paths answer with a DownloadResult that has either a bundle or an
 * error text. AnalyticsId supplies the id for the events from the caller's argument or from the
 * list of available bundles.
 */
#include "cloud/delivery/bundle_downloader.h"

#include <cctype>

#include "cloud/delivery/delivery_events.h"
#include "engine/assets/bundle_cache.h"

namespace tobrin::cloud {

void AssetBundleInfo::Describe(TypeBuilder<AssetBundleInfo>& type) {
  type.Json("URL", &AssetBundleInfo::Url)
      .Json("Filename", &AssetBundleInfo::Filename)
      .Json("UpdatedAt", &AssetBundleInfo::UpdatedAt)
      .Json("ExternalId", &AssetBundleInfo::ExternalId);
}

std::string AssetBundleInfo::EscapedUrl() const {
  // The percent sign is kept so that existing escapes are not escaped again: "a b%20c" becomes
  // "a%20b%20c".
  static constexpr std::string_view kKept = "-._~:/?#[]@!$&'()*+,;=%";
  std::string escaped;
  // Works on bytes, so "é" in UTF-8 becomes "%C3%A9". They are unsigned because isalnum is
  // undefined for negative values.
  for (const unsigned char c : Url) {
    if (std::isalnum(c) || kKept.find(static_cast<char>(c)) != std::string_view::npos) {
      escaped += static_cast<char>(c);
    } else {
      escaped += fmt::format("%{:02X}", c);
    }
  }
  return escaped;
}

bool AssetBundleDownloader::IsAssetBundleCached(const std::string& url) const {
  return !url.empty() && BundleCache::IsCached(url);
}

Routine AssetBundleDownloader::DownloadAssetBundle(std::string url, std::string id,
                                                   EnumeratorResult<DownloadResult> result,
                                                   ProgressCallback onProgress) {
  // Built anew for each event, since the list that AnalyticsId searches may be replaced while the
  // routine yields.
  const auto subject = [&] { return AssetBundleEvent{url, AnalyticsId(url, id)}; };
  // Must be read before the download starts, as the bundle may be in the cache afterwards. A
  // cached bundle logs no start or completion, but a failure is logged either way.
  const bool wasCached = IsAssetBundleCached(url);
  if (!wasCached) analytics.LogEvent(AssetBundleDownloadStartedEvent{subject()});

  const auto download = BundleDownload::Start(url);
  while (!download->IsDone()) {
    if (onProgress) onProgress(download->Progress());
    co_yield kNextFrame;
  }
  // Comes before the outcome is examined, so a progress of 1 does not mean success.
  if (onProgress) onProgress(1);

  if (const auto error = download->Error()) {
    analytics.LogEvent(AssetBundleDownloadFailedEvent{{subject(), *error}});
    result.Set({.error = fmt::format("Failed to download asset bundle. Url: {}. Error: {}", url, *error)});
  } else if (!download->Bundle()) {
    analytics.LogEvent(AssetBundleDownloadFailedEvent{{subject(), "No asset bundle in result"}});
    result.Set({.error = fmt::format("Failed to download asset bundle. Url: {}. AssetBundle is null!", url)});
    analytics.LogEvent(
        ClientErrorEvent{.errorName = "NullAssetBundleDownloaded", .data0 = url, .data1 = AnalyticsId(url, id)});
  } else {
    const int bytes = static_cast<int>(download->BytesDownloaded());
    if (!wasCached) analytics.LogEvent(AssetBundleDownloadCompletedEvent{subject(), bytes});
    result.Set({download->Bundle()});
  }
}

DownloadResult AssetBundleDownloader::LoadAssetBundle(const std::string& url, const std::string& id) {
  // Logs the failure and makes the matching result in one step.
  const auto report = [&](const std::string& error) {
    analytics.LogEvent(AssetBundleLoadFromCacheFailedEvent{{{url, AnalyticsId(url, id)}, error}});
    return DownloadResult{.error = error};
  };
  if (!IsAssetBundleCached(url)) {
    return report(fmt::format("AssetBundle '{}' failed to load, because it was not cached.", url));
  }
  if (auto bundle = BundleCache::Load(url)) return {std::move(bundle)};
  // The result of this call is dropped: two events are logged, and the caller gets only the second
  // text.
  report(fmt::format("The cached asset bundle is null. Url: {}", url));
  return report("Failed to download asset bundle. AssetBundle was null.");
}

// Prefers the given id, then the ExternalId of the listed bundle with this address. If the address
// is not listed or its id is empty, the answer is "UnavailableId".
std::string AssetBundleDownloader::AnalyticsId(const std::string& url, const std::string& id) const {
  if (!id.empty()) return id;
  const auto bundles = availability.AvailableAssetBundles().Values();
  const auto listed = std::ranges::find(bundles, url, &AssetBundleInfo::Url);
  return listed == bundles.end() || (*listed).ExternalId.empty() ? "UnavailableId" : (*listed).ExternalId;
}

}  // namespace tobrin::cloud
