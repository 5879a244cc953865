/*
 * Finds an asset bundle for a URL, from the files shipped with the game, a folder of cached
 * downloads or the network. BundleDownload's constructor tries them in that order, so the first
 * two are done at once and only the last leaves a request to poll. Polling IsDone or Progress is
 * what turns a finished request into a bundle and writes it to the cache, where the next download
 * of that file name finds it.
 */
#include "engine/assets/bundle_cache.h"

#include <cctype>

#include "base/diagnostics.h"
#include "base/files.h"
#include "base/hash.h"
#include "engine/assets/resources.h"
#include "engine/net/web_request.h"
#include "engine/system/application.h"

namespace tobrin::engine {
namespace {

constexpr std::string_view kShippedScheme = "jar:file://";
constexpr size_t kLongestPlainName = 120;

std::optional<std::filesystem::path> chosenFolder;

std::string_view FileNameOf(std::string_view url) {
  // The query goes first, as a slash in it would mislead rfind: "a/forest.zip?v=2/3" gives
  // "forest.zip". Without a slash, npos + 1 wraps to 0 and keeps the whole text.
  url = url.substr(0, url.find_first_of("?#"));
  return url.substr(url.rfind('/') + 1);
}

std::string BundleNameOf(std::string_view url) { return std::filesystem::path(FileNameOf(url)).stem(); }

// Refusing slashes and a leading dot keeps a name from leading out of the folder it is joined to.
bool IsPlain(std::string_view name) {
  const auto isPlain = [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == '_'; };
  return !name.empty() && name.size() <= kLongestPlainName && name[0] != '.' && std::ranges::all_of(name, isPlain);
}

}  // namespace

std::filesystem::path BundleCache::Folder() {
  return chosenFolder ? *chosenFolder : Application::DataFolder() / "bundles";
}

void BundleCache::SetFolder(std::filesystem::path folder) { chosenFolder = std::move(folder); }

bool BundleCache::IsCached(std::string_view url) {
  std::error_code unreadable;
  return std::filesystem::is_regular_file(FileFor(url), unreadable);
}

std::shared_ptr<AssetBundle> BundleCache::Load(std::string_view url) {
  const std::optional<std::string> bytes = TryReadFile(FileFor(url));
  if (!bytes) return nullptr;
  auto bundle = AssetBundle::LoadFromMemory(*bytes, BundleNameOf(url));
  // A damaged file would otherwise be read again on each try; without it, the next download goes
  // to the network.
  if (!bundle) Remove(url);
  return bundle;
}

void BundleCache::Remove(std::string_view url) {
  std::error_code ignored;
  std::filesystem::remove(FileFor(url), ignored);
}

void BundleCache::Clear() {
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
}

std::filesystem::path BundleCache::FileFor(std::string_view url) {
  const std::string_view name = FileNameOf(url);
  // Folder and query don't count, so URLs with the same file name share one file. "~" is not a
  // plain character, so a hashed name never meets a plain one.
  return Folder() / (IsPlain(name) ? std::string(name) : "~" + ToHex(Sha256(name.empty() ? url : name)));
}

std::string ShippedBundles::UrlOf(std::string_view fileName) {
  return fmt::format("{}{}!/assets/{}", kShippedScheme, Resources::Folder().parent_path().string(), fileName);
}

std::shared_ptr<AssetBundle> ShippedBundles::Load(std::string_view fileName) {
  return IsPlain(fileName) ? AssetBundle::LoadFromFile(Resources::Folder() / "bundles" / fileName) : nullptr;
}

std::shared_ptr<BundleDownload> BundleDownload::Start(std::string url) {
  return std::make_shared<BundleDownload>(std::move(url));
}

BundleDownload::BundleDownload(std::string address) : url(std::move(address)) {
  if (url.starts_with(kShippedScheme)) {
    outcome = Outcome{.bundle = ShippedBundles::Load(FileNameOf(url))};
    if (!outcome->bundle) outcome->error = "The game has no such bundle.";
  } else if (auto cached = BundleCache::Load(url)) {
    outcome = Outcome{.bundle = std::move(cached)};
  } else {
    request = WebRequest::Get(url);
  }
}

bool BundleDownload::IsDone() const {
  // Without an outcome there is always a request, as the constructor sets one or the other.
  // Receive runs once, on the caller's thread.
  if (!outcome && request->IsDone()) outcome = Receive();
  return outcome.has_value();
}

float BundleDownload::Progress() const { return IsDone() ? 1 : request->Progress(); }

BundleDownload::Outcome BundleDownload::Receive() const {
  if (request->Error()) return {.error = request->Error()};
  const std::string& bytes = request->Text();
  auto bundle = AssetBundle::LoadFromMemory(bytes, BundleNameOf(url));
  if (!bundle) return {.error = "The download is not an asset bundle.", .bytesDownloaded = bytes.size()};
  try {
    // Written only once the bytes have opened as a bundle. A failed write costs just the caching.
    WriteFile(BundleCache::FileFor(url), bytes, Durability::SurvivesCrash);
  } catch (const IoError& error) {
    ReportWarning(std::string("A bundle could not be cached: ") + error.what());
  }
  return {.bundle = std::move(bundle), .bytesDownloaded = bytes.size()};
}

}  // namespace tobrin::engine
