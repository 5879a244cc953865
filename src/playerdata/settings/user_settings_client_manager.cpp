/*
 * Holds the live save game as a private and a public table of provider objects, stores both in the
 * secured preferences and exchanges them with the cloud. All reading goes through ReadTable and
 * all writing through BuildTable, which also carry along the keys that no provider knows. The
 * cached cloud record is the baseline: differences from it are local changes, and merges use it as
 * the last common state. A synchronisation runs from Synchronize through Exchange to a download, a
 * first record or an update, and each accepted answer becomes the new baseline. It does nothing
 * until ConnectCloudPaths has been called.
 */
#include "playerdata/settings/user_settings_client_manager.h"

#include <utility>

#include "base/error.h"
#include "boot/fibers/fiber.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "cloud/user/friends.h"
#include "core/collections/hashtable_difference.h"
#include "core/json/json_serializer.h"
#include "platform/storage/player_prefs.h"
#include "playerdata/settings/common_settings.h"
#include "playerdata/settings/settings_conversion.h"

namespace tobrin::playerdata {
namespace {

template <class Range, class Value, class Projection = std::identity>
bool Contains(const Range& range, const Value& value, Projection projection = {}) {
  return std::ranges::find(range, value, projection) != std::ranges::end(range);
}

namespace Conversion = SettingsConversionDefinition;
using base::Instance;

constexpr std::string_view kPrivateSettings = "privateSettings";
constexpr std::string_view kPublicSettings = "publicSettings";

std::optional<Hashtable> Member(const Hashtable& table, std::string_view key) { return table[key].TryMap(); }

// The tables as a copy: the record that was handed in stays as it is.
CloudUserSettings CopyOf(const cloud::UserSettingsDTO& record) {
  // The trip through text gives tables that share nothing with the record, so the version
  // converter can change them freely. A decode without a result gives an empty record.
  const std::shared_ptr<CloudUserSettings> copy =
      JsonSerializer::Decode<CloudUserSettings>(JsonSerializer::Encode(record));
  return copy ? *copy : CloudUserSettings();
}

}  // namespace

void UserSettingsClientManager::Describe(TypeBuilder<UserSettingsClientManager>& type) {
  type.Base<IUserSettings, IChangeDetector, ICloudDataCache, IDataMerger, ILocalDataCache, IManager>();
}

UserSettingsClientManager::UserSettingsClientManager(int currentDataVersion,
                                                     std::shared_ptr<cloud::IUserCache> userCache,
                                                     std::shared_ptr<cloud::IUserEvents> userEvents,
                                                     std::shared_ptr<cloud::IRequestFactory> requestFactory,
                                                     VersionConverter versionConverter,
                                                     SettingsProviderRegistry registry)
    : currentDataVersion(currentDataVersion),
      userCache(std::move(userCache)),
      userEvents(std::move(userEvents)),
      requestFactory(std::move(requestFactory)),
      registry(std::move(registry)),
      versionConverter(std::move(versionConverter)) {
  // The newest store becomes the one that Instance() returns.
  instance = this;
  const bool localTablesUsable = LoadLocalTables();
  LoadCachedCloudRecord();
  // Local tables that are gone or were tampered with load as defaults. Were the cached record kept, the next
  // synchronisation would take those defaults for the player's changes and write them over the cloud save; without it
  // the cloud copy is fetched and merged first.
  if (!localTablesUsable && cloudSettings) SetCloudSettings(std::nullopt);
  hasLoadedSettingsThisSession = false;
  // The member is used because the parameter of the same name was moved from above. The handler is
  // attached after both loads, as it compares the new user with the cached record.
  if (this->userEvents) {
    this->userEvents->UserChanged.Add(this, [this](const auto& user) { UserChangedHandler(user); });
  }
}

void UserSettingsClientManager::ConnectCloudPaths(CloudPaths paths) {
  cloudPaths.emplace(paths);
  // Listeners need to watch just this store's event, whichever of the two paths did the
  // synchronisation.
  paths.synchronizer.SettingsSynced.Add(this, [this] { SettingsSynced.Raise(); });
}

UserSettingsClientManager::~UserSettingsClientManager() {
  // A store built later may have taken the place already, and it must stay registered.
  if (instance == this) instance = nullptr;
}

UserSettingsClientManager& UserSettingsClientManager::Instance() {
  if (!instance) throw NullError("There is no user-settings store yet.");
  return *instance;
}

bool UserSettingsClientManager::LoadLocalTables() {
  const std::string privateText = QuorvelPlayerPrefs::GetSecuredString(kLocalPrivateKey);
  const std::string publicText = QuorvelPlayerPrefs::GetSecuredString(kLocalPublicKey);
  std::optional<Hashtable> privateTable = hashtableFromJson(privateText);
  std::optional<Hashtable> publicTable = hashtableFromJson(publicText);
  // One unusable table is enough to report failure, since the cached record was compared with
  // both. The other table still loads with its own content.
  const bool usable = privateTable && publicTable;
  if (!privateTable) privateTable.emplace();
  if (!publicTable) publicTable.emplace();
  // Conversion comes before ReadTable, which knows only the current form. The two emplace calls
  // above make sure that the converter gets two tables, even on a first start.
  if (versionConverter) versionConverter(privateTable, publicTable);
  localPrivate = ReadTable(privateTable, false);
  localPublic = ReadTable(publicTable, true);
  return usable;
}

void UserSettingsClientManager::LoadCachedCloudRecord() {
  const std::string text = QuorvelPlayerPrefs::GetSecuredString(kCachedCloudKey);
  cloudSettings.reset();
  if (text.empty()) return;
  const JsonValue parsed = ParseJson(text);
  if (const auto record = parsed.TryMap(); record && versionConverter) {
    // The converter has to change these tables in place: the optionals are not written back, and
    // the record below is decoded from `parsed`.
    std::optional<Hashtable> privateTable = Member(*record, kPrivateSettings);
    std::optional<Hashtable> publicTable = Member(*record, kPublicSettings);
    versionConverter(privateTable, publicTable);
  }
  // A text that does not decode leaves the record empty, so the next synchronisation downloads it.
  if (const auto record = JsonSerializer::HashtableToObject<cloud::UserSettingsDTO>(parsed)) cloudSettings = *record;
}

void UserSettingsClientManager::WriteCachedCloudRecord() {
  QuorvelPlayerPrefs::SetSecuredString(kCachedCloudKey, cloudSettings ? JsonSerializer::Encode(*cloudSettings) : "");
}

// Changes of the record after loading go through here, so that memory and preferences agree.
// Clearing it leaves the local tables as they were last stored.
void UserSettingsClientManager::SetCloudSettings(std::optional<cloud::UserSettingsDTO> settings) {
  cloudSettings = std::move(settings);
  WriteCachedCloudRecord();
  // A cached record is only ever stored beside the tables that it was compared with, so that a start which finds it
  // without them can tell that they were lost.
  if (cloudSettings) SaveLocalSettings();
}

// Works in four steps: find each provider's JSON tree, gather the item counts in the inventory,
// decode the trees, and collect the keys that nobody claims. The live state is not touched, so
// callers can let it throw and lose nothing. An absent table reads as an empty one.
UserSettingsClientManager::Table UserSettingsClientManager::ReadTable(const std::optional<Hashtable>& table,
                                                                      bool isPublic) const {
  const Hashtable source = table.value_or(Hashtable());
  Table result;
  OrderedMap<std::string, JsonValue> trees;
  for (const ProviderEntry& entry : registry.Entries()) {
    if (entry.isPublic != isPublic) continue;
    JsonValue tree;
    if (const JsonValue* member = source.Find(entry.name)) {
      // Such a provider decodes to its defaults. Its name is noted so that Readable hides it from
      // a merge, where those defaults would pass for real values.
      if (!member->IsMap()) result.unreadable.push_back(entry.name);
      // Only the inventory split changes a tree, and never the table that it came from.
      tree = member->Clone();
    } else if (Conversion::IsOldFormat(entry.name)) {
      // Reached only without a member of the provider's own name, so a nested member wins over
      // flat ones.
      tree = Conversion::ChangeOldToNewFormat(entry.name, source);
    }
    // Set even when the tree is null, because the decoding loop below expects a tree for each
    // provider of this table.
    trees.Set(entry.name, tree);
  }
  if (!isPublic) {
    std::optional<Hashtable> inventory, boosters, tournament;
    // Puts an empty map in place of a null or unusable tree, so that the counts have somewhere to
    // go. The map and the tree share their content, which is how the moves below reach the
    // decoder. A provider that is not registered leaves its optional empty and is passed on as
    // null.
    const auto take = [&](std::string_view name, std::optional<Hashtable>& map) {
      if (JsonValue* tree = trees.Find(name)) {
        map = tree->TryMap().value_or(Hashtable());
        *tree = *map;
      }
    };
    take(Conversion::kInventory, inventory);
    take(Conversion::kBoosters, boosters);
    take(Conversion::kTournament, tournament);
    // Has to come before the decoding loop. With "PowerPieces": 3 under "inv" in "bo", the
    // inventory is decoded with 3 of them and the booster provider with none.
    Conversion::ArrangeItemsInInventory(inventory ? &*inventory : nullptr, boosters ? &*boosters : nullptr,
                                        tournament ? &*tournament : nullptr);
  }

  for (const ProviderEntry& entry : registry.Entries()) {
    if (entry.isPublic == isPublic) result.providers.Set(entry.name, ReadProvider(entry, trees.At(entry.name)));
  }
  for (const auto& [key, value] : source) {
    // Left out because BuildTable writes the version itself; kept as unknown it would only be a
    // stale copy.
    if (key == kVersionKey) continue;
    // Only providers of the same visibility claim a key, by their name or by a flat member. A key
    // that belongs to a provider of the other table is therefore unknown here and is kept as it
    // came.
    const bool known = std::ranges::any_of(registry.Entries(), [&](const ProviderEntry& entry) {
      return entry.isPublic == isPublic && (entry.name == key || Conversion::IsFlatMemberOf(entry.name, key));
    });
    if (!known) result.unknown.Set(key, value);
  }
  return result;
}

// The reverse of ReadTable. It writes from the live objects into new trees, so the item counts are
// split up in the output while the live inventory keeps them all.
Hashtable UserSettingsClientManager::BuildTable(const Table& table, bool isPublic) const {
  OrderedMap<std::string, Hashtable> trees;
  trees.Reserve(table.providers.size());
  for (const auto& [name, provider] : table.providers) trees.Set(name, WriteProvider(provider));
  if (!isPublic) {
    if (const Hashtable* inventory = trees.Find(Conversion::kInventory)) {
      // Must come before the loop that flattens the inventory, as that one writes only coins,
      // lives and unlimited lives. Boosters and tickets not yet copied to their own providers
      // would be missing from the table.
      Conversion::MoveItemsFromInventory(*inventory, trees.Find(Conversion::kBoosters),
                                         trees.Find(Conversion::kTournament));
    }
  }
  Hashtable built;
  built.Reserve(trees.size() + table.unknown.size() + 16);
  built.Set(std::string(kVersionKey), currentDataVersion);
  for (const auto& [name, tree] : trees) {
    if (Conversion::IsOldFormat(name)) {
      Conversion::ChangeNewToOldFormat(name, tree, built);
    } else {
      built.Set(name, tree);
    }
  }
  for (const auto& [key, value] : table.unknown) {
    // What a provider wrote wins over an unknown key of the same name.
    if (!built.Contains(key)) built.Set(key, value);
  }
  return built;
}

ProviderMap UserSettingsClientManager::GetAllSettings() const {
  ProviderMap all;
  for (const ProviderEntry& entry : registry.Entries()) {
    // The namespace is spelled out because inside this class plain `Instance` names the static
    // accessor.
    if (const base::Instance* provider = TableOf(entry.isPublic).providers.Find(entry.name))
      all.Set(entry.name, *provider);
  }
  return all;
}

Instance UserSettingsClientManager::GetSettings(const Type& provider) const {
  const ProviderEntry* entry = registry.Find(provider);
  if (!entry) return {};
  const base::Instance* found = TableOf(entry->isPublic).providers.Find(entry->name);
  return found ? *found : base::Instance();
}

// A friend's public table is kept as their game wrote it, so a provider of the older format is read from its flat
// members. A table that does not read counts as absent.
Instance UserSettingsClientManager::GetFriendSettings(const Type& provider, const cloud::CloudUser& user) const {
  const ProviderEntry* entry = registry.Find(provider);
  if (!entry || !entry->isPublic) return {};
  const auto* friends = ManagerRepository::Find<cloud::IFriendsCache>();
  if (!friends) return {};
  const auto& settings = friends->GetFriendsSettings();
  const auto found = std::ranges::find(settings, user.CloudId, &cloud::UserSettingsForCloudUser::CloudId);
  if (found == settings.end()) return {};
  try {
    JsonValue tree;
    // The nested member is preferred. A flat provider always gets a map, so a friend whose table
    // has none of its members still yields an object with defaults.
    if (const JsonValue* member = found->PublicSettings.Find(entry->name)) {
      tree = *member;
    } else if (Conversion::IsOldFormat(entry->name)) {
      tree = Conversion::ChangeOldToNewFormat(entry->name, found->PublicSettings);
    }
    // Unlike ReadProvider, a missing member gives an empty Instance, so the caller can tell that
    // the friend has no such data.
    if (!tree.IsMap()) return {};
    return JsonSerializer::HashtableToObject(*entry->type, tree);
  } catch (const InvalidCastError&) {
    return {};
  } catch (const OverflowError&) {
    return {};
  }
}

void UserSettingsClientManager::SaveLocalSettings() {
  SaveLocalPublicUserSettings();
  SaveLocalPrivateUserSettings();
}

void UserSettingsClientManager::SaveLocalPublicUserSettings() {
  QuorvelPlayerPrefs::SetSecuredString(kLocalPublicKey, WriteJson(BuildTable(localPublic, true)));
}

void UserSettingsClientManager::SaveLocalPrivateUserSettings() {
  QuorvelPlayerPrefs::SetSecuredString(kLocalPrivateKey, WriteJson(BuildTable(localPrivate, false)));
}

// Returns at once and reports no outcome; callers that must wait use the routine below.
void UserSettingsClientManager::SyncUserSettings() { FiberCtrl::Pool().Run(Synchronize()); }

Routine UserSettingsClientManager::SyncUserSettingsAndWaitForFinish() { return Synchronize(); }

// The store's own exchange: the record once a session, a first record when there is none, and the whole tables when
// they differ from it. It shares a guard with the synchroniser, and judges each answer by its success alone.
Routine UserSettingsClientManager::Synchronize() {
  // The only check of cloudPaths on this route. Exchange and the methods it calls use it without
  // asking again.
  if (!cloudPaths) co_return;
  const SaveGameSyncGuard guard = cloudPaths->guard;
  co_yield guard.Take();
  // Registered right after the guard is taken, so that each way out of this routine releases it.
  co_yield Fiber::OnExit{[guard] { guard.Release(); }};
  // Exchange is a routine and hands back no value, so it leaves its verdict in this shared flag.
  const auto leftToSynchronizer = std::make_shared<bool>(false);
  co_yield Exchange(leftToSynchronizer);
  // Another user's save game: the synchroniser's first download asks the player which to keep.
  if (*leftToSynchronizer) {
    const EnumeratorResult<bool> outcome;
    // The synchroniser shares this guard, so it has to be free before the wait below begins.
    guard.Release();
    co_yield cloudPaths->synchronizer.Synchronize(outcome);
  }
}

Routine UserSettingsClientManager::Exchange(std::shared_ptr<bool> leftToSynchronizer) {
  if (!userCache || !userCache->HasValidUser() || cloudPaths->blocker.IsBlocked()) co_return;
  co_yield kNextFrame;
  // With a cached record and local changes the download is skipped and the update sent directly.
  // If the cloud has moved on, the refusal brings the newer record along, and UpdateCloudRecord
  // merges it.
  if (!(cloudSettings && AnyLocalChanges())) {
    if (!(hasLoadedSettingsThisSession && cloudSettings)) {
      const EnumeratorResult<SaveGameAnswer> got;
      co_yield SendSaveGameRequest(
          requestFactory->Create<cloud::UserSettingsGetRequest>({}, cloud::RequestPriority::Default), got);
      // Told of each answer before its success is judged, so that refusals count too.
      cloudPaths->compatibility.UpdateState(got.Value().answer);
      if (!got.Value().answer.Successful) co_return;
      if (const auto& record = got.Value().record) {
        const std::optional<std::string> attached = cloudPaths->userStore.GetAttachedUserId();
        // The local tables belong to the attached user. Attached to "A", a record of "B" is left
        // to the synchroniser, while one of "A" is merged. A device without an attached user
        // merges whatever it finds. A record that is this device's own earlier write passes as
        // well.
        if (attached && *attached != record->UserId.value_or("") &&
            !cloudPaths->pendingWrites.IsAppliedPendingWrite(*record)) {
          *leftToSynchronizer = true;
          co_return;
        }
        // The session flag stays false after a refused record, so the next synchronisation
        // downloads again.
        if (!MergeOrAdopt(*record)) co_return;
      }
      // Also set when the answer held no record. The cached record is then still empty for a new
      // user, which leads to the creation below.
      hasLoadedSettingsThisSession = true;
    }
    if (!cloudSettings) {
      co_yield CreateCloudRecord();
      co_return;
    }
    // A merge can leave the tables equal to the record, and then there is nothing to send.
    if (!AnyLocalChanges()) {
      SettingsSynced.Raise();
      co_return;
    }
  }
  co_yield UpdateCloudRecord();
}

// A full set of lives and the coins come only with a record that this write created, in the frame that stores it, so
// that a kill leaves the record and the gift, or neither. The gift then goes to the cloud at once, as the sign-in's
// end: another device that signs in meanwhile starts with it, as a restart of this one would send it.
Routine UserSettingsClientManager::CreateCloudRecord() {
  Hashtable privateTable, publicTable;
  UserSettingsToHashTable(privateTable, publicTable);
  // Noted before the request goes out. If the answer is lost, a later download can be recognised
  // as this very write and is adopted without a merge. The version is 0 because there is no record
  // yet to build on.
  cloudPaths->pendingWrites.Remember({.Version = 0,
                                      .UserId = userCache->GetUser()->CloudId,
                                      .PrivateSettings = privateTable,
                                      .PublicSettings = publicTable,
                                      .IsCreate = true});
  const cloud::UserSettingsDTO record{.PrivateSettings = privateTable, .PublicSettings = publicTable};
  const EnumeratorResult<SaveGameAnswer> created;
  co_yield SendSaveGameRequest(requestFactory->Create<cloud::UserSettingsCreateRequest>(
                                   {.UserSettings = record}, cloud::RequestPriority::Default),
                               created);
  cloudPaths->compatibility.UpdateState(created.Value().answer);
  const auto& answered = created.Value().record;
  // The pending write stays remembered here, since only AdoptCloudRecord forgets it.
  if (!answered) co_return;
  // A refusal can still carry this device's own record, when an earlier attempt arrived but its
  // answer did not. That counts as created here, gift included.
  const bool ours = created.Value().answer.Successful || cloudPaths->pendingWrites.IsAppliedPendingWrite(*answered);
  if (!ours) {
    // Another device created it meanwhile.
    if (created.Value().answer.ReturnCode == cloud::ReturnCode::NotLatestVersion) MergeOrAdopt(*answered);
    co_return;
  }
  // Adopted before the gift is given, so the baseline lacks the gift. It then shows as a local
  // change, and the check at the end sends it.
  AdoptCloudRecord(*answered);
  cloudPaths->gift.Give();
  // On a fiber of its own: the player's time on the celebration holds back no synchronisation.
  FiberCtrl::Pool().Run(cloudPaths->gift.Celebrate());
  if (AnyLocalChanges()) co_yield UpdateCloudRecord();
}

// Sent again at most once, after merging the newer record that the refusal carried.
Routine UserSettingsClientManager::UpdateCloudRecord() {
  const EnumeratorResult<SaveGameAnswer> updated;
  for (int attempt = 0; attempt < 2 && cloudSettings; ++attempt) {
    // The version names the record that the changes build on. With 7 cached and 9 in the cloud,
    // the first attempt is refused, record 9 is merged and adopted, and the second attempt goes
    // out with version 9. If that is refused too, its record is merged, but no third attempt
    // follows.
    cloud::UserSettingsDTO record{.UserId = cloudSettings->UserId, .Version = cloudSettings->Version};
    Hashtable privateTable, publicTable;
    // Built anew for each attempt, because a merge in between has changed the live objects.
    UserSettingsToHashTable(privateTable, publicTable);
    record.PrivateSettings = privateTable;
    record.PublicSettings = publicTable;
    cloudPaths->pendingWrites.Remember({.Version = record.Version,
                                        .UserId = record.UserId,
                                        .PrivateSettings = privateTable,
                                        .PublicSettings = publicTable});
    co_yield SendSaveGameRequest(requestFactory->Create<cloud::UserSettingsUpdateRequest>(
                                     {.UserSettings = record}, cloud::RequestPriority::Default),
                                 updated);
    cloudPaths->compatibility.UpdateState(updated.Value().answer);
    const auto& answered = updated.Value().record;
    // A success without a record adopts nothing and ends at the next check, with the pending write
    // still remembered.
    if (updated.Value().answer.Successful && answered) {
      AdoptCloudRecord(*answered);
      SettingsSynced.Raise();
      co_return;
    }
    if (updated.Value().answer.ReturnCode != cloud::ReturnCode::NotLatestVersion || !answered) co_return;
    if (!MergeOrAdopt(*answered)) co_return;
    // If the merge took over everything, the second write is spared.
    if (!AnyLocalChanges()) {
      SettingsSynced.Raise();
      co_return;
    }
  }
}

void UserSettingsClientManager::AdoptCloudRecord(const cloud::UserSettingsDTO& record) {
  SetCloudSettings(record);
  // From here on the local tables count as this user's, which Exchange checks at the next
  // download. A record without a user leaves the attachment as it was.
  if (record.UserId) cloudPaths->userStore.SetAttachedUserId(*record.UserId);
  cloudPaths->pendingWrites.Forget();
}

bool UserSettingsClientManager::MergeOrAdopt(const cloud::UserSettingsDTO& record) {
  // The device's own write is not merged, as its content came from these tables. Edits made since
  // it was sent stay in the live objects and show up as local changes against the adopted record.
  if (!cloudPaths->pendingWrites.IsAppliedPendingWrite(record) && !MergeNewCloudSettings(record)) return false;
  AdoptCloudRecord(record);
  return true;
}

// A cached record of another user never goes to the new one's cloud copy: it is dropped, and the new user's record is
// fetched first.
void UserSettingsClientManager::UserChangedHandler(const std::optional<cloud::CloudUser>& user) {
  if (userCache && userCache->HasValidUser() && user) {
    if (cloudSettings && cloudSettings->UserId != user->CloudId) SetCloudSettings(std::nullopt);
    // Makes the next exchange download, even if the cached record belongs to the same user.
    // Without it, changes made by another device in between would go unnoticed until a write is
    // refused.
    hasLoadedSettingsThisSession = false;
    SyncUserSettings();
  } else {
    // Signing out drops only the baseline. The local tables stay, so play goes on with them.
    SetCloudSettings(std::nullopt);
  }
}

void UserSettingsClientManager::UserSettingsToHashTable(Hashtable& privateSettings, Hashtable& publicSettings) {
  privateSettings = BuildTable(localPrivate, false);
  publicSettings = BuildTable(localPublic, true);
}

bool UserSettingsClientManager::Restore(std::string_view userSettingsJson) {
  const Hashtable settings = hashtableFromJson(userSettingsJson).value_or(Hashtable());
  return Restore(Member(settings, kPublicSettings), Member(settings, kPrivateSettings));
}

bool UserSettingsClientManager::Restore(const std::optional<Hashtable>& publicSettings,
                                        const std::optional<Hashtable>& privateSettings) {
  // A table that cannot be read, such as a backup's from outside the game, is refused; that is no crash of the game.
  const auto restore = [&](const std::optional<Hashtable>& settings, bool isPublic) {
    try {
      // ReadTable finishes before the assignment, so a throw leaves the live table as it was.
      TableOf(isPublic) = ReadTable(settings, isPublic);
      return true;
    } catch (const std::exception&) {
      const ErrorText error = DescribeError(std::current_exception());
      ReportWarning(fmt::format("The {} table to restore cannot be read. {}: {}", isPublic ? "public" : "private",
                                error.kind, error.message));
      return false;
    }
  };
  // Both are tried before either result is looked at, so a bad public table does not keep the
  // private one from being restored. If one fails, the other is replaced in memory but not saved
  // here.
  const bool restoredPublic = restore(publicSettings, true);
  const bool restoredPrivate = restore(privateSettings, false);
  if (restoredPublic && restoredPrivate) SaveLocalSettings();
  return restoredPublic && restoredPrivate;
}

Instance UserSettingsClientManager::GetSettingsFromRawData(const Type& provider,
                                                           std::string_view userSettingsJson) const {
  const Hashtable settings = hashtableFromJson(userSettingsJson).value_or(Hashtable());
  return GetSettingsFromRawData(provider, Member(settings, kPublicSettings), Member(settings, kPrivateSettings));
}

Instance UserSettingsClientManager::GetSettingsFromRawData(const Type& provider,
                                                           const std::optional<Hashtable>& publicSettings,
                                                           const std::optional<Hashtable>& privateSettings) const {
  const ProviderEntry* entry = registry.Find(provider);
  // Stricter than GetSettings, which answers an unknown class with an empty Instance.
  if (!entry) throw ArgumentError(provider.name + " is no settings provider");
  // The whole table is read for one provider, because booster and ticket counts reach the
  // inventory from its neighbours.
  const Table table = ReadTable(entry->isPublic ? publicSettings : privateSettings, entry->isPublic);
  const base::Instance* found = table.providers.Find(entry->name);
  return found ? *found : base::Instance();
}

void UserSettingsClientManager::ResetSettings(const Type& provider) {
  if (const ProviderEntry* entry = registry.Find(provider)) {
    TableOf(entry->isPublic).providers.Set(entry->name, CreateProvider(*entry));
  }
}

// The maps replace the providers completely. One that is left out is no longer found by
// GetSettings or written by BuildTable, so callers pass full maps. Unknown keys stay.
void UserSettingsClientManager::OverrideUserSettings(ProviderMap privateMap, ProviderMap publicMap) {
  localPrivate.providers = std::move(privateMap);
  localPublic.providers = std::move(publicMap);
  SaveLocalSettings();
}

// A record that another device, or another version, wrote so that this one cannot read it (coins as a text, a number
// beyond what the game keeps) is refused before anything changes, as a restore refuses such a table: merged in part it
// would leave the parts of this device for the next write to send over the other devices' own, and thrown it would end
// the game at every synchronisation. The synchronisations fail until the cloud holds a copy that reads.
bool UserSettingsClientManager::MergeNewCloudSettings(const cloud::UserSettingsDTO& settings) {
  CloudUserSettings copy = CopyOf(settings);
  std::optional<Hashtable> newestPrivateTable = copy.Private;
  std::optional<Hashtable> newestPublicTable = copy.Public;
  Table newestPrivate, newestPublic;
  std::optional<Table> lastPrivate, lastPublic;
  // Everything that may throw on bad data is read here, ahead of the first change to a live
  // object.
  try {
    if (versionConverter) versionConverter(newestPrivateTable, newestPublicTable);
    newestPrivate = ReadTable(newestPrivateTable, false);
    newestPublic = ReadTable(newestPublicTable, true);
    // The cached record is still the previous one at this point and serves as the common base.
    // Without it the providers get null and merge with no knowledge of what changed since.
    if (cloudSettings) {
      lastPrivate = ReadTable(cloudSettings->PrivateSettings, false);
      lastPublic = ReadTable(cloudSettings->PublicSettings, true);
    }
  } catch (const Error&) {
    const ErrorText error = DescribeError(std::current_exception());
    ReportWarning(fmt::format("The cloud's saved game (version {}) cannot be read and is not merged. {}: {}",
                              settings.Version, error.kind, error.message));
    return false;
  }
  MergeProviders(newestPrivate, newestPublic, lastPrivate ? &*lastPrivate : nullptr,
                 lastPublic ? &*lastPublic : nullptr);
  // What no provider of this version reads cannot be merged; the newest copy of it wins.
  for (const auto& [key, value] : newestPrivate.unknown) localPrivate.unknown.Set(key, value);
  for (const auto& [key, value] : newestPublic.unknown) localPublic.unknown.Set(key, value);
  // Raised before the store is saved, so what the handlers change goes into the same save.
  SettingsMerged.Raise();
  // Comes last, because it replaces the record that the merge used as its base. The record is kept
  // as it arrived, not as the converted copy.
  SetCloudSettings(settings);
  return true;
}

void UserSettingsClientManager::MergeProviders(const Table& newestPrivate, const Table& newestPublic,
                                               const Table* lastPrivate, const Table* lastPublic) {
  std::vector<const Type*> merged;
  const auto isMerged = [&](const Type* type) { return Contains(merged, type); };
  bool mergedInPass = true;
  // Each pass merges the providers whose dependencies are done. If A waits for B but stands before
  // it, the first pass merges B and the second A. A pass that merges nothing ends the loop, so
  // dependencies in a circle cannot run it forever; those providers keep their live state.
  while (mergedInPass && merged.size() < registry.Entries().size()) {
    mergedInPass = false;
    for (const ProviderEntry& entry : registry.Entries()) {
      if (isMerged(entry.type) || !std::ranges::all_of(entry.mergeDependencies, isMerged)) continue;
      const base::Instance* live = TableOf(entry.isPublic).providers.Find(entry.name);
      const base::Instance* newest = (entry.isPublic ? newestPublic : newestPrivate).Readable(entry.name);
      const Table* lastTable = entry.isPublic ? lastPublic : lastPrivate;
      const base::Instance* last = lastTable ? lastTable->Readable(entry.name) : nullptr;
      // If either side has no readable object the live one stays untouched. An unreadable last
      // copy counts as none.
      if (live && *live && newest && *newest) {
        AsPersistableState(*live).MergeFromOtherState(AsPersistableState(*newest),
                                                      last && *last ? &AsPersistableState(*last) : nullptr);
      }
      // Marked as done even when there was nothing to merge, or its dependants would wait for it
      // in vain.
      merged.push_back(entry.type);
      mergedInPass = true;
    }
  }
}

const base::Instance* UserSettingsClientManager::Table::Readable(std::string_view name) const {
  return Contains(unreadable, name) ? nullptr : providers.Find(name);
}

bool UserSettingsClientManager::AnyLocalChanges() {
  // False means here that there is nothing to compare with, not that all is stored. Exchange
  // therefore tests the record as well.
  if (!cloudSettings) return false;
  const Hashtable cachedPublic = cloudSettings->PublicSettings.value_or(Hashtable()).Clone();
  if (HashtableDifference::AnyDifference(cachedPublic, BuildTable(localPublic, true))) return true;
  const Hashtable cachedPrivate = cloudSettings->PrivateSettings.value_or(Hashtable()).Clone();
  return HashtableDifference::AnyDifference(cachedPrivate, BuildTable(localPrivate, false));
}

void UserSettingsClientManager::GetChanges(Hashtable& valuesToSet, Hashtable& valuesToUnset) {
  // AnyLocalChanges answers false in this case, but a list of changes has no meaning without a
  // baseline.
  if (!cloudSettings) throw InvalidOperationError("There is no cached cloud record to compare with.");
  valuesToSet = Hashtable();
  valuesToUnset = Hashtable();
  // Both tables fill the same two outputs, and the prefixes keep their paths apart.
  HashtableDifference::CollectDiffPaths(cloudSettings->PrivateSettings.value_or(Hashtable()).Clone(),
                                        BuildTable(localPrivate, false), "privateSettings.", valuesToSet,
                                        valuesToUnset);
  HashtableDifference::CollectDiffPaths(cloudSettings->PublicSettings.value_or(Hashtable()).Clone(),
                                        BuildTable(localPublic, true), "publicSettings.", valuesToSet, valuesToUnset);
}

Hashtable UserSettingsClientManager::GetPrivateSettings() { return BuildTable(localPrivate, false); }
Hashtable UserSettingsClientManager::GetPublicSettings() { return BuildTable(localPublic, true); }
void UserSettingsClientManager::SetPrivateSettings(const Hashtable& settings) {
  // Replaces the live objects without saving them. A table that does not read throws and changes
  // nothing.
  localPrivate = ReadTable(settings, false);
}
void UserSettingsClientManager::SetPublicSettings(const Hashtable& settings) {
  localPublic = ReadTable(settings, true);
}
bool UserSettingsClientManager::CanRead(const Hashtable& privateSettings, const Hashtable& publicSettings) const {
  // Decodes both tables and throws the result away. Asking this first spares a caller from
  // replacing one table and then failing on the other.
  try {
    ReadTable(privateSettings, false);
    ReadTable(publicSettings, true);
    return true;
  } catch (const Error&) {
    const ErrorText error = DescribeError(std::current_exception());
    ReportWarning(fmt::format("The saved game cannot be read. {}: {}", error.kind, error.message));
    return false;
  }
}

}  // namespace tobrin::playerdata
