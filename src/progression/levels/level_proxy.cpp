/*
 * Answers questions about one level by walking from its map's root database down the index path,
 * loading the groups on the way. Validity, the holding collection, the stub and the descriptors
 * all come out of Walk(), and nothing is cached, so each call repeats the lookup. Points and stars
 * take another road, through the root database's GetLevelData, which for the main map ends in the
 * main progression. The setters change the record in place; SaveSessionAccomplishment is the one
 * method here that also saves.
 */
#include "progression/levels/level_proxy.h"

#include <algorithm>
#include <filesystem>
#include <ranges>

#include "base/error.h"
#include "boot/managers/manager_repository.h"
#include "progression/levels/level_database_collection.h"

namespace tobrin::progression {
namespace {

// A null ID ends the search before the manager repository is asked. A missing collection also
// gives null, so callers have one failure to test for.
std::shared_ptr<LevelDatabase> FindRoot(const MapIdentifier& mapIdentifier) {
  if (!mapIdentifier.ID) return nullptr;
  auto* collection = ManagerRepository::Find<ILevelDatabaseCollection>();
  return collection ? collection->GetLevelDatabase(mapIdentifier) : nullptr;
}

}  // namespace

const LevelProxy& LevelProxy::Invalid() {
  static const LevelProxy invalid(MapIdentifier::Empty, {INVALID_INDEX});
  return invalid;
}

LevelProxy::LevelProxy(MapIdentifier mapIdentifier, std::vector<int> indexPath)
    : mapIdentifier(std::move(mapIdentifier)), indexPath(std::move(indexPath)) {}

LevelProxy::LevelProxy(const ILevelDatabase& rootDatabase, std::vector<int> indexPath)
    : indexPath(std::move(indexPath)) {
  // A root of another kind leaves mapIdentifier with its null ID, and the proxy then answers as
  // invalid.
  if (const auto* database = dynamic_cast<const LevelDatabase*>(&rootDatabase)) {
    mapIdentifier = database->GetMapAndLevelsIdentifier();
  }
}

int LevelProxy::Index() const { return indexPath.empty() ? INVALID_INDEX : indexPath.back(); }

// For the path {4, 2} this returns the root and the group at entry 4. The loop stops before the
// last position, so the 2 is not checked here; IsValid() does that.
std::vector<std::shared_ptr<ILevelCollection>> LevelProxy::Walk() const {
  std::shared_ptr<ILevelCollection> current = FindRoot(mapIdentifier);
  // An empty path fails even when the map has a database, because there is no entry to hold.
  if (!current || indexPath.empty()) return {};
  std::vector<std::shared_ptr<ILevelCollection>> walked{current};
  for (size_t i = 0; i + 1 < indexPath.size(); ++i) {
    const int position = indexPath[i];
    if (position < 0 || position >= static_cast<int>(current->LevelStubs().size())) return {};
    LevelStub& stub = current->LevelStubs()[position];
    // The stub is loaded before its asset is asked for, since the next step of the walk needs the
    // group itself and not just its stub.
    stub.Load(current.get());
    current = std::dynamic_pointer_cast<ILevelCollection>(stub.GetLevelAsset());
    if (!current) return {};  // an entry that holds no levels
    walked.push_back(current);
  }
  return walked;
}

bool LevelProxy::IsValid() const {
  const auto walked = Walk();
  return !walked.empty() && walked.back()->ValidateLevelIndex(Index());
}

std::shared_ptr<ILevelCollection> LevelProxy::LevelCollection() const {
  auto walked = Walk();
  return walked.empty() ? nullptr : walked.back();
}

std::shared_ptr<LevelDatabase> LevelProxy::RootDatabase() const { return FindRoot(mapIdentifier); }

LevelStub& LevelProxy::GetLevelStub() const {
  const auto collection = LevelCollection();
  if (!collection) throw InvalidOperationError("Level Proxy is invalid: " + LevelCollectionPath());
  // Stubs live as long as their collection, which the database or the loaded groups keep.
  return collection->LevelStubs().at(Index());
}

std::shared_ptr<LevelMetaData> LevelProxy::LevelMetaData() const { return GetLevelStub().MetaData(); }

int LevelProxy::HumanNumber() const {
  const auto collection = LevelCollection();
  return collection ? collection->GetHumanNumber(*this) : -1;
}

// The file name without folders and extension: "levels/Level_012.asset" gives "Level_012".
std::string LevelProxy::LevelAssetName() const {
  if (!IsValid()) return "Invalid";
  return std::filesystem::path(GetLevelStub().assetResourcePath).stem().string();
}

std::shared_ptr<LevelCollectionEntry> LevelProxy::LevelAsset() const {
  if (!IsValid()) throw InvalidOperationError("Level Proxy is invalid, unable to load!");
  const auto collection = LevelCollection();
  LevelStub& stub = collection->LevelStubs().at(Index());
  stub.Load(collection.get());
  // Validity is tested on both sides of the load, and the two messages tell which side failed.
  if (!IsValid()) throw InvalidOperationError("Level Proxy is invalid, unable to retrieve LevelAsset!");
  return stub.GetLevelAsset();
}

LevelDifficulty LevelProxy::GetLevelDifficulty() const {
  // Difficulty is looked up for entries of the root alone, so a level inside a group, with a path
  // such as {4, 2}, is Normal. IsValid() also ensures that the root used below is not null.
  if (indexPath.size() != 1 || !IsValid()) return LevelDifficulty::Normal;
  return RootDatabase()->GetLevelDifficulty(Index());
}

// Values that are not filled stay 0, be it for missing metadata or for fewer than three authored
// thresholds. Anything past the third is ignored, which keeps the copy inside the array.
std::array<int, 3> LevelProxy::StarThresholds() const {
  const LevelStub& stub = GetLevelStub();
  std::array<int, 3> thresholds{};
  if (!stub.MetaData()) return thresholds;
  std::ranges::copy(stub.starThresholds | std::views::take(3), thresholds.begin());
  return thresholds;
}

// Tested from the top down, and reaching a threshold is enough: with {100, 200, 300}, 99 points
// give 0 stars, 250 give 2 and 300 give 3.
int LevelProxy::NumberOfStarsFromPoints(int points) const {
  const auto thresholds = StarThresholds();
  if (points >= thresholds[2]) return 3;
  if (points >= thresholds[1]) return 2;
  if (points >= thresholds[0]) return 1;
  return 0;
}

std::shared_ptr<ILevelAccomplishment> LevelProxy::GetLevelData(bool createIfNotExisting) const {
  const auto root = RootDatabase();
  return root ? root->GetLevelData(createIfNotExisting, *this) : nullptr;
}

int LevelProxy::Points() const {
  const auto data = GetLevelData(false);
  return data ? data->Points() : 0;
}

int LevelProxy::Stars() const {
  const auto data = GetLevelData(false);
  return data ? data->Stars() : 0;
}

void LevelProxy::SetPoints(int points) const {
  // Asking with true lets the database make a missing record. Without a root database there is no
  // record, and the call does nothing.
  if (const auto data = GetLevelData(true)) data->SetPoints(points);
}

void LevelProxy::SetStars(int stars) const {
  if (const auto data = GetLevelData(true)) data->SetStars(stars);
}

// The first entry of any collection is open; a later one needs points on the entry just before it.
// Nothing further back is looked at.
bool LevelProxy::IsUnlocked() const { return Index() == 0 || PreviousLevel().Points() > 0; }

// Points and stars are raised separately. With 500 points stored, a session of 400 leaves the
// points alone, while its stars still replace a lower stored count; when forced, both are
// overwritten, even downwards. The save at the end happens in either case.
void LevelProxy::SaveSessionAccomplishment(int newPoints, bool forceOverWriteResult) const {
  const int stars = NumberOfStarsFromPoints(newPoints);
  if (forceOverWriteResult) {
    SetPoints(newPoints);
    SetStars(stars);
  } else {
    if (Points() < newPoints) SetPoints(newPoints);
    if (Stars() < stars) SetStars(stars);
  }
  if (const auto root = RootDatabase()) root->Save();
}

void LevelProxy::CheatComplete() const {
  // Any number above 0 makes IsCompleted() true and opens the next level.
  SetPoints(100);
  SetStars(3);
}

void LevelProxy::CheatUnComplete() const {
  SetPoints(0);
  SetStars(0);
}

// Moves within the same collection: {3, 5} with step 1 becomes {3, 6}, and it does not cross into
// the next group. An empty path starts from -1, so one step forward lands on 0.
LevelProxy LevelProxy::Moved(int step) const {
  std::vector<int> path = indexPath;
  if (path.empty()) path.push_back(INVALID_INDEX);
  path.back() += step;
  return {mapIdentifier, std::move(path)};
}

LevelProxy LevelProxy::CreateChildProxy(int childIndex) const {
  std::vector<int> path = indexPath;
  path.push_back(childIndex);
  return {mapIdentifier, std::move(path)};
}

LevelProxy LevelProxy::CreateParentProxy() const {
  // A path of one position lies directly in the root, which has no entry of its own to point to.
  if (indexPath.size() < 2) return Invalid();
  return {mapIdentifier, std::vector<int>(indexPath.begin(), indexPath.end() - 1)};
}

std::vector<std::string> LevelProxy::AnalyticsDescriptors() const {
  std::vector<std::string> descriptors;
  for (const auto& collection : Walk()) descriptors.push_back(collection->GetAnalyticsDescriptor());
  return descriptors;
}

std::string LevelProxy::LevelCollectionPath() const {
  const auto descriptors = AnalyticsDescriptors();
  std::string path;
  // Starts at 1 to leave out the root: the descriptors "main", "a", "b" give "a/b". A level of the
  // root gives an empty text, as does a failed walk.
  for (size_t i = 1; i < descriptors.size(); ++i) path += (i > 1 ? "/" : "") + descriptors[i];
  return path;
}

bool LevelProxy::operator==(const LevelProxy& other) const {
  return mapIdentifier == other.mapIdentifier && Index() == other.Index();
}

bool IsLevel(const LevelProxy& levelProxy) {
  // Validity comes first because LevelMetaData() throws when the entry is missing. The kind of
  // metadata then decides what the entry is.
  return levelProxy.IsValid() && std::dynamic_pointer_cast<NormalLevelMetaData>(levelProxy.LevelMetaData());
}

bool IsGate(const LevelProxy& levelProxy) {
  return levelProxy.IsValid() && std::dynamic_pointer_cast<GateMetaData>(levelProxy.LevelMetaData());
}

bool IsNormalLevel(const LevelProxy& levelProxy) {
  const auto collection = levelProxy.LevelCollection();
  const auto root = levelProxy.RootDatabase();
  // Compares the pointers: the holding collection is the root itself, so the level does not sit
  // inside a group.
  if (!collection || !root || collection != std::static_pointer_cast<ILevelCollection>(root) ||
      root->GetMapAndLevelsIdentifier() != MapIdentifier::Main) {
    return false;
  }
  const LevelProxy parent = levelProxy.CreateParentProxy();
  if (!parent.IsValid() || !parent.LevelMetaData()) return true;
  return !std::dynamic_pointer_cast<GateMetaData>(parent.LevelMetaData());
}

std::vector<std::string> GetMainLevelDatabaseContexts(const LevelProxy& levelProxy) {
  const auto root = levelProxy.RootDatabase();
  if (!root || root->GetMapAndLevelsIdentifier() != MapIdentifier::Main) return {};
  return levelProxy.AnalyticsDescriptors();
}

// The full chain for the main map, but for any other map just the root's descriptor.
// GetMainLevelDatabaseContexts() gives nothing at all for those maps.
std::vector<std::string> GetDatabaseContexts(const LevelProxy& levelProxy) {
  auto descriptors = levelProxy.AnalyticsDescriptors();
  const auto root = levelProxy.RootDatabase();
  if (root && root->GetMapAndLevelsIdentifier() == MapIdentifier::Main) return descriptors;
  if (descriptors.size() > 1) descriptors.resize(1);
  return descriptors;
}

}  // namespace tobrin::progression
