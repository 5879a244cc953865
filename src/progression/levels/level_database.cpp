/*
 * Resolves level stubs to assets and metadata, and answers a database's questions about numbering,
 * gates and difficulty. Load takes a stub's asset from its collection's bundle or, when there is
 * none, from the shipped resources, and files it in one map keyed by path. GetLevelAsset and
 * Unload read that map, so Load has to come first. MetaData is independent of it: it decodes the
 * stub's own JSON on first use. The gate lookups and index conversions walk the stubs and read
 * that metadata, so they work without loading a level.
 */
#include "progression/levels/level_database.h"

#include <algorithm>
#include <filesystem>
#include <regex>

#include "base/error.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "base/type_registry.h"
#include "core/json/json_serializer.h"
#include "engine/assets/resources.h"
#include "platform/device/system_info_helper.h"
#include "progression/levels/level_proxy.h"

namespace tobrin::platform {

void Describe(TypeBuilder<LevelDifficulty>& type) {
  using enum LevelDifficulty;
  type.FullName("QuorvelModules.PuzzleGame.LevelDatabases.LevelDifficulty")
      .Values({{"Unspecified", Unspecified}, {"Normal", Normal}, {"Hard", Hard}});
}

}  // namespace tobrin::platform

namespace tobrin::progression {
namespace {

// The loaded assets by path, one for each path, for all stubs alike.
std::map<std::string, std::shared_ptr<LevelCollectionEntry>>& LoadedAssets() {
  // Local to the function, so the map is built at the first call, whatever the order in which
  // other statics are set up.
  static std::map<std::string, std::shared_ptr<LevelCollectionEntry>> loaded;
  return loaded;
}

// A level file has a format of its own; any other entry is a data asset that names its class.
const Type& EntryTypeFor(const std::filesystem::path& path) {
  // The extension keeps its leading dot, so an AssetFormat mark has to be written with the dot to
  // match.
  const std::string extension = path.extension().string();
  for (const auto& module : TypeRegistry::Global().Modules()) {
    for (const Type* type : module.types) {
      // The first match in registry order wins. A class with the right extension that is no
      // collection entry is passed over.
      const auto* format = type->marks.Find<AssetFormat>();
      if (format && format->extension == extension && type->IsA(TypeOf<LevelCollectionEntry>())) return *type;
    }
  }
  return TypeOf<LevelCollectionEntry>();
}

std::shared_ptr<LevelCollectionEntry> LoadShipped(const std::string& assetResourcePath) {
  if (assetResourcePath.empty()) {
    throw InvalidOperationError(
        "AssetResourcePath is empty. Something went wrong during serialization of the related ILevelCollection.");
  }
  constexpr std::string_view kResources = "/Resources/";
  const size_t at = assetResourcePath.find(kResources);
  // The search finds the first such folder, and what follows it is the resource's path:
  // "Assets/Resources/Levels/a.json" leaves "Levels/a.json".
  if (at == std::string::npos) {
    throw InvalidOperationError(
        "Trying to resource load a level asset which is not located within a resource folder! path=" +
        assetResourcePath);
  }
  const std::filesystem::path path = assetResourcePath.substr(at + kResources.size());
  // The library is asked without the extension, here "Levels/a", while the entry type is still
  // chosen from the path that has it.
  const std::string resource = std::filesystem::path(path).replace_extension().string();
  auto entry = std::dynamic_pointer_cast<LevelCollectionEntry>(Resources::Library().Load(resource, EntryTypeFor(path)));
  // The stubs hold a level while it is shown or played, and the map lets them all go: a level played once must not
  // stay in memory for the rest of the run. A group stays, for the stubs in it that proxies reach into.
  if (entry && !std::dynamic_pointer_cast<LevelGroupAsset>(entry)) Resources::Library().StopKeeping(*entry);
  return entry;
}

// Looks up by the proxy's index in the given stubs; an index outside them gives -1 rather than an
// error.
int HumanNumberOf(const std::vector<LevelStub>& stubs, const LevelProxy& levelProxy) {
  const int index = levelProxy.Index();
  if (index < 0 || index >= static_cast<int>(stubs.size())) return -1;
  return stubs[index].humanNumber;
}

// Compares the exact type: metadata of a class derived from the kind does not count, unlike in the
// lookups that use a dynamic cast.
bool HasKind(const std::shared_ptr<LevelMetaData>& metaData, const Type& kind) {
  return metaData && Instance::Of(metaData).type == &kind;
}

}  // namespace

void LevelStub::Describe(TypeBuilder<LevelStub>& type) {
  type.FullName("QuorvelModules.PuzzleGame.LevelDatabases.LevelStub")
      .Field("metaClassType", &LevelStub::metaClassType)
      .Field("metaDataAsJson", &LevelStub::metaDataAsJson)
      .Field("assetResourcePath", &LevelStub::assetResourcePath)
      .Field("humanNumber", &LevelStub::humanNumber)
      .Field("index", &LevelStub::index)
      .Field("starThresholds", &LevelStub::starThresholds);
}

// Does nothing when the path is already loaded, so repeated calls are harmless. A failed load
// throws before anything is filed, and the stub still counts as not loaded.
void LevelStub::Load(const ILevelCollection* levelCollection) {
  if (IsLoaded()) return;
  if (!levelCollection) throw InvalidOperationError("Could not cast parent to level collection!");
  std::shared_ptr<LevelCollectionEntry> asset;
  if (const auto bundle = levelCollection->GetAssetBundle()) {
    // A bundle is asked by bare file name, without folders or extension:
    // "Assets/Resources/Levels/a.json" becomes "a".
    const std::string name = std::filesystem::path(assetResourcePath).stem().string();
    asset = bundle->LoadAsset<LevelCollectionEntry>(name);
    if (const auto group = std::dynamic_pointer_cast<LevelGroupAsset>(asset)) group->SetAssetBundle(bundle);
  } else {
    asset = LoadShipped(assetResourcePath);
  }
  if (!asset) throw InvalidOperationError("Failed loading level!");
  // Filed under the full path, so another stub with the same path counts as loaded from here on.
  LoadedAssets().emplace(assetResourcePath, std::move(asset));
}

// Never loads by itself: a path that is not in the map throws, so call Load or check IsLoaded
// first.
std::shared_ptr<LevelCollectionEntry> LevelStub::GetLevelAsset() const {
  const auto found = LoadedAssets().find(assetResourcePath);
  if (found == LoadedAssets().end()) throw InvalidOperationError("No level was loaded!");
  return found->second;
}

// Drops the map's hold for all stubs that share the path; whoever still has the shared pointer
// keeps the asset alive. A second call in a row throws.
void LevelStub::Unload() {
  if (LoadedAssets().erase(assetResourcePath) == 0) throw InvalidOperationError("No level was loaded!");
}

bool LevelStub::IsLoaded() const { return LoadedAssets().contains(assetResourcePath); }

// Answers false for a group that is not loaded yet, since only the loaded asset tells what it is.
bool LevelStub::IsGroupAsset() const {
  return IsLoaded() && std::dynamic_pointer_cast<LevelGroupAsset>(GetLevelAsset()) != nullptr;
}

// Groups go as well as levels, and unlike Unload this accepts an empty map.
void LevelStub::UnloadAllLevels() { LoadedAssets().clear(); }

// metaClassType names the class that metaDataAsJson is decoded into. A stub without a class name
// has no metadata and gives null; a decoded object is kept and shared by later calls.
std::shared_ptr<LevelMetaData> LevelStub::MetaData() const {
  if (metaData || metaClassType.empty()) return metaData;
  const Type* type = TypeRegistry::Global().Find(metaClassType);
  // A class that is unknown, or is not level metadata, gives null like a failed decode, so callers
  // have to test the result.
  if (!type || !type->IsA(TypeOf<LevelMetaData>())) return nullptr;
  try {
    metaData = core::JsonSerializer::Decode(*type, metaDataAsJson).As<LevelMetaData>();
  } catch (const Error&) {
    return nullptr;  // tried again next time
  }
  return metaData;
}

// Here an index out of range throws, through at(), where GetGateIndex answers -1.
std::shared_ptr<LevelMetaData> ILevelCollection::GetLevelMetaData(int index) const {
  return LevelStubs().at(index).MetaData();
}

// Registering the same object twice has no effect. The comparison is by pointer, so two separate
// modifiers of one class both stay.
void LevelDifficultyModifiersRegistry::Register(std::shared_ptr<ILevelDifficultyModifier> modifier) {
  if (std::ranges::find(modifiers, modifier) == modifiers.end()) modifiers.push_back(std::move(modifier));
}

// One modifier that says yes is enough, and the rest are then not asked. With none registered, no
// level is hard.
bool LevelDifficultyModifiersRegistry::IsLevelHard(const LevelProxy& levelProxy) const {
  return std::ranges::any_of(modifiers, [&](const auto& modifier) { return modifier->IsLevelHard(levelProxy); });
}

void LevelGroupAsset::Describe(TypeBuilder<LevelGroupAsset>& type) {
  type.Base<LevelCollectionEntry>().Field("levelStubs", &LevelGroupAsset::levelStubs);
}

int LevelGroupAsset::GetHumanNumber(const LevelProxy& levelProxy) const {
  return HumanNumberOf(levelStubs, levelProxy);
}

void LevelSequenceAsset::Describe(TypeBuilder<LevelSequenceAsset>& type) {
  type.FullName("QuorvelModules.PuzzleGame.LevelDatabases.LevelSequenceAsset").Base<LevelGroupAsset>();
}

void LevelDatabase::Describe(TypeBuilder<LevelDatabase>& type) {
  type.FullName("QuorvelModules.PuzzleGame.LevelDatabases.LevelDatabase")
      .Base<Asset>()
      .Field("validateHardLevelData", &LevelDatabase::validateHardLevelData)
      .Field("startIndexForHardLevelDataValidation", &LevelDatabase::startIndexForHardLevelDataValidation)
      .Field("levelStubs", &LevelDatabase::levelStubs)
      .Field("levelDifficultyList", &LevelDatabase::levelDifficultyList)
      .Field("contentHash", &LevelDatabase::contentHash)
      .Field("loopingStartIndex", &LevelDatabase::loopingStartIndex)
      .Field("loopingEndIndex", &LevelDatabase::loopingEndIndex)
      .Field("gatesQuant", &LevelDatabase::gatesQuant)
      .Field("numberOfEntries", &LevelDatabase::numberOfEntriesValue);
}

std::string LevelDatabase::GetAssetName(const MapIdentifier& mapIdentifier) {
  return mapIdentifier.ToString() + std::string(LEVELDATABASE_POST_ASSETNAME);
}

int LevelDatabase::GetHumanNumber(const LevelProxy& levelProxy) const { return HumanNumberOf(levelStubs, levelProxy); }

std::string LevelDatabase::AssetBundleFilename() const {
  if (assetBundleInfo) return assetBundleInfo->Filename;
  return "LevelDatabase-android-" + platform::SystemInfoHelper::BundleVersion() + ".assetbundle";
}

int LevelDatabase::DatabaseRevision() const {
  // Without bundle info the version text itself must be a whole number; otherwise the revision is
  // -1.
  if (!assetBundleInfo) return TryParseInt(platform::SystemInfoHelper::BundleVersion()).value_or(-1);
  // Greedy: the last number that four dashes lead to and another dash follows.
  static const std::regex revision(R"(.*-.*-.*-.*-([0-9\.]+).*-.*.assetbundle)");
  std::smatch match;
  // For example, "a-b-c-d-12-x.assetbundle" gives 12. A name that does not fit the pattern gives
  // -1.
  if (!std::regex_search(assetBundleInfo->Filename, match, revision)) return -1;
  // A revision with a dot in it is no whole number: such a bundle reports none.
  return TryParseInt(match[1].str()).value_or(-1);
}

// Gives -1 both for an index out of range and for an entry that is no gate.
int LevelDatabase::GetGateIndex(int entryIndex) const {
  if (!ValidateLevelIndex(entryIndex)) return -1;
  const auto gate = std::dynamic_pointer_cast<GateMetaData>(levelStubs[entryIndex].MetaData());
  return gate ? gate->gateIndex : -1;
}

double LevelDatabase::GetLevelProgress(const LevelProxy& levelProxy) const {
  return GetHumanNumber(levelProxy) + GetGateProgress(levelProxy);
}

// Returns the first stub whose gate has this number, or null. The pointer leads into levelStubs,
// so it must not outlive a change to that list.
const LevelStub* LevelDatabase::GetGateStubFromIndex(int gateIndex) const {
  const auto found = std::ranges::find_if(levelStubs, [&](const LevelStub& stub) {
    const auto gate = std::dynamic_pointer_cast<GateMetaData>(stub.MetaData());
    return gate && gate->gateIndex == gateIndex;
  });
  return found == levelStubs.end() ? nullptr : &*found;
}

// Counts in the proxy's own collection, or in this database's stubs when the proxy has none.
// Negative and cached indexes go to the other overload, which needs no collection for them.
int LevelDatabase::NonGateIndexToDotIndex(const LevelProxy& levelProxy, const Type* metaDataType) const {
  const int index = levelProxy.Index();
  if (index < 0 || nonGateIndexToDotIndexCache.contains(index)) return NonGateIndexToDotIndex(index, metaDataType);
  const auto collection = levelProxy.LevelCollection();
  return CountDotIndex(index, collection ? collection->LevelStubs() : levelStubs, metaDataType);
}

int LevelDatabase::NonGateIndexToDotIndex(int index, const Type* metaDataType) const {
  if (const auto cached = nonGateIndexToDotIndexCache.find(index); cached != nonGateIndexToDotIndexCache.end()) {
    return cached->second;
  }
  // A negative index has no dot to find and is passed back unchanged.
  if (index < 0) return index;
  return CountDotIndex(index, levelStubs, metaDataType);
}

// Turns a position that leaves out entries of the given kind, by default gates, into a position
// among all stubs. Each such entry met on the way pushes the target one further, until the walk
// reaches it. With stubs level, gate, level, level and index 1, the target starts at 1, the gate
// at 1 moves it to 2, and the walk stops at 2.
int LevelDatabase::CountDotIndex(int index, const std::vector<LevelStub>& stubs, const Type* metaDataType) const {
  const Type& kind = metaDataType ? *metaDataType : TypeOf<GateMetaData>();
  int n = index;
  for (int p = 0; p < static_cast<int>(stubs.size()); ++p) {
    // Counted before the stop test: an entry of the kind that sits right on the target has to push
    // it on, or the result would be that entry itself.
    if (HasKind(stubs[p].MetaData(), kind)) ++n;
    if (p == n) break;
  }
  nonGateIndexToDotIndexCache[index] = n;
  return n;
}

// The way back from CountDotIndex: takes off the entries of the kind up to and including the dot.
// With stubs level, gate, level, level, dot 2 has one gate before it and gives 1. The gate's own
// dot, 1, gives 0, the number of the level ahead of it.
int LevelDatabase::DotIndexToNonGateIndex(const LevelProxy& levelProxy, const Type* metaDataType) const {
  const Type& kind = metaDataType ? *metaDataType : TypeOf<GateMetaData>();
  const int d = levelProxy.Index();
  if (const auto cached = dotIndexToNonGateIndexCache.find(d); cached != dotIndexToNonGateIndexCache.end()) {
    return cached->second;
  }
  if (d < 0) return d;
  const auto collection = levelProxy.LevelCollection();
  const std::vector<LevelStub>& stubs = collection ? collection->LevelStubs() : levelStubs;
  // A dot beyond the end counts the matching entries of the whole list without reading past it.
  const int last = std::min(d, static_cast<int>(stubs.size()) - 1);
  int matching = 0;
  for (int p = 0; p <= last; ++p) matching += HasKind(stubs[p].MetaData(), kind) ? 1 : 0;
  return dotIndexToNonGateIndexCache[d] = d - matching;
}

// The order decides: a gate is Normal whatever else is set, then the modifier can make a level
// hard, and only then does the stored list speak. An index outside that list is Normal.
LevelDifficulty LevelDatabase::GetLevelDifficulty(int levelId) const {
  if (ValidateLevelIndex(levelId) && std::dynamic_pointer_cast<GateMetaData>(levelStubs[levelId].MetaData())) {
    return LevelDifficulty::Normal;
  }
  if (difficultyModifier && difficultyModifier->IsLevelHard(GetLevel(levelId))) return LevelDifficulty::Hard;
  if (levelId < 0 || levelId >= static_cast<int>(levelDifficultyList.size())) return LevelDifficulty::Normal;
  return levelDifficultyList[levelId];
}

// Gives the place of the proxy's entry among the reward entries alone, from 0. With rewards at
// indexes 4 and 9, index 9 gives 1; an index that is no reward gives their full count, 2.
int LevelDatabase::GetRewardAssetIndex(const LevelProxy& levelProxy) const {
  const auto collection = levelProxy.LevelCollection();
  const std::vector<LevelStub>& stubs = collection ? collection->LevelStubs() : levelStubs;
  int rewards = 0;
  for (const LevelStub& stub : stubs) {
    // Tested by class name, so no metadata has to be decoded for the count.
    if (stub.metaClassType != "RewardLevelMetaData") continue;
    if (stub.index == levelProxy.Index()) return rewards;
    ++rewards;
  }
  return rewards;
}

}  // namespace tobrin::progression
