/*
 * Takes the settings store through loading, saving, merging, restoring and finding changes, mostly
 * by way of a SaveGame on fresh preferences. The store keeps a private and a public table. A test
 * seeds them or hands over a cloud record, changes the live inventory or settings objects, and
 * then checks either those objects or the stored text. FreshPreferences comes before any store so
 * that nothing is left from another test, and a second SaveGame in the same test stands for a
 * restart. The last test replaces the game's providers with its own, to watch the order of
 * merging.
 */
#include <gmock/gmock.h>

#include "base/json.h"
#include "economy/inventory/inventory_state.h"
#include "economy/purchasing/in_app_purchase.h"
#include "fixtures/base/throws_with.h"
#include "fixtures/economy/save_game.h"
#include "platform/storage/player_prefs.h"
#include "playerdata/settings/common_settings.h"
#include "playerdata/settings/settings_conversion.h"

namespace tobrin::playerdata {
namespace {

using economy::PersistableState;
using testing::ElementsAre;
using testing::UnorderedElementsAre;
using Store = UserSettingsClientManager;

// Shows what a restart would find, which can differ from the live objects until a save.
Hashtable Stored(std::string_view key) { return ParseJson(QuorvelPlayerPrefs::GetSecuredString(key)).AsMap(); }

std::vector<std::string> KeysOf(const Hashtable& table) { return table.Keys(); }

// Has to run before the SaveGame is built, since the tables are read then. It writes through the
// secured setter because a table stored with the plain one fails its signature and reads as
// defaults.
void StoreTables(const Hashtable& privateTable, const Hashtable& publicTable) {
  QuorvelPlayerPrefs::SetSecuredString(Store::kLocalPrivateKey, WriteJson(privateTable));
  QuorvelPlayerPrefs::SetSecuredString(Store::kLocalPublicKey, WriteJson(publicTable));
}

// The version plays no part in the contents. Tests pass 2 for a later copy, so that they can tell
// which record the store holds afterwards.
cloud::UserSettingsDTO CloudRecord(const Hashtable& privateTable, const Hashtable& publicTable, int version = 1) {
  return {.Id = "record",
          .PrivateSettings = privateTable,
          .PublicSettings = publicTable,
          .UserId = "user",
          .Version = version};
}

TEST(UserSettingsStoreTest, ANewPlayerStartsWithDefaultsAndTheFirstSaveWritesTheOldLayout) {
  const FreshPreferences preferences;
  SaveGame game;
  EXPECT_EQ(game.Inventory().GetAmount("Life"), 4);
  EXPECT_EQ(game.Inventory().GetAmount("Coin"), 0);
  EXPECT_EQ(game.store->GetSettings<PublicUserSettings>()->PlayingInChallengeVersion, 0);  // read flat, not -1
  std::vector<std::string> providers;
  for (const auto& [name, provider] : game.store->GetAllSettings()) providers.push_back(name);
  // These are the names of the providers, not of the stored members: "in", "iap" and
  // "commonPublic" are missing from the tables checked below, where their contents lie flat as
  // "co", "li", "pu", "at" and so on.
  EXPECT_THAT(providers, ElementsAre("privateSettings", "commonPublic", "bo", "tu", "in", "iap"));

  game.store->SaveLocalSettings();
  const Hashtable privateTable = Stored(Store::kLocalPrivateKey);
  EXPECT_THAT(KeysOf(privateTable),
              UnorderedElementsAre("_settingsVersion", "lu", "ft", "fi", "fy", "bo", "tu", "co", "li", "uli", "pu",
                                   "fmps"));  // the feature state, brought to its current form on load
  EXPECT_EQ(privateTable["_settingsVersion"].AsInt(), 0);
  EXPECT_THAT(KeysOf(Stored(Store::kLocalPublicKey)),
              UnorderedElementsAre("_settingsVersion", "tsp", "sp", "at", "mrl", "ldq", "vip", "cha", "chl"));
}

TEST(UserSettingsStoreTest, BoostersAndTicketsLiveInTheInventoryButAreStoredWithTheirOwners) {
  const FreshPreferences preferences;
  {
    SaveGame game;
    game.Inventory().Add("Coin", 250, "test");
    game.Inventory().Add("ExtraMoves", 3, "test");
    game.Inventory().Add("TicketGold", 2, "test");
    game.Inventory().Add("UnlimitedLives", 600, "test");
    // There is no call to SaveLocalSettings before this read: adding to the inventory has already
    // stored the tables.
    const Hashtable privateTable = Stored(Store::kLocalPrivateKey);
    EXPECT_EQ(privateTable["co"].AsInt(), 250);
    EXPECT_EQ(privateTable["uli"].AsInt(), 600);
    EXPECT_EQ(privateTable["bo"]["inv"]["ExtraMoves"].AsInt(), 3);
    EXPECT_EQ(privateTable["tu"]["gt"].AsInt(), 2);
    // The inventory gets no entry of its own on writing. Its amounts are spread over "co", "uli",
    // "bo" and "tu", and loading has to gather them again.
    EXPECT_FALSE(privateTable.Contains("in"));
  }
  SaveGame restarted;
  EXPECT_EQ(restarted.Inventory().GetAmount("Coin"), 250);
  EXPECT_EQ(restarted.Inventory().GetAmount("ExtraMoves"), 3);
  EXPECT_EQ(restarted.Inventory().GetAmount("TicketGold"), 2);
  EXPECT_EQ(restarted.Inventory().GetAmount("UnlimitedLives"), 600);
  // Loading moves the amounts into the inventory and empties the objects they were stored with, so
  // that an amount is held in one place.
  EXPECT_TRUE(restarted.store->GetSettings<BoostManagerPersistableState>()->Inventory.empty());
  EXPECT_EQ(restarted.store->GetSettings<TournamentManagerPersistableState>()->GoldTickets, 0);
}

TEST(UserSettingsStoreTest, AnOlderSaveIsReadWhateverItsLayout) {
  const FreshPreferences preferences;
  RegisterSaveGameTypes();
  // An "in" member is read as an entry of its own, and then the flat members are not.
  StoreTables(Hashtable{{"_settingsVersion", 0},
                        {"in", Hashtable{{"it", Hashtable{{"Coin", 70}, {"Life", 2}}}}},
                        {"co", 999},
                        {"bo", Hashtable{{"inv", Hashtable{{"PowerPieces", 4}}}}},
                        {"tu", Hashtable{{"bt", 1}, {"st", 0}, {"gt", 0}}},
                        {"pu", 1}},
              Hashtable{{"at", 12}, {"vip", true}, {"tsp", 3.5}});
  SaveGame game;
  // The 70 inside "in" wins over the flat 999.
  EXPECT_EQ(game.Inventory().GetAmount("Coin"), 70);
  EXPECT_EQ(game.Inventory().GetAmount("Life"), 2);
  // Boosters and tickets still come from "bo" and "tu", even though "in" is present.
  EXPECT_EQ(game.Inventory().GetAmount("PowerPieces"), 4);
  EXPECT_EQ(game.Inventory().GetAmount("TicketBronze"), 1);
  // The flag was stored as the number 1 and reads as true.
  EXPECT_TRUE(game.store->GetSettings<economy::InAppPurchasePersistableState>()->IsPayingUser);
  const auto publicSettings = game.store->GetSettings<PublicUserSettings>();
  EXPECT_EQ(publicSettings->LatestUnlockedLevel, 12);
  EXPECT_TRUE(publicSettings->UserIsVip);
  EXPECT_FLOAT_EQ(publicSettings->TotalSecondsPlayed, 3.5f);
}

TEST(UserSettingsStoreTest, EntriesThatNoProviderReadsAreKeptAsTheyAre) {
  const FreshPreferences preferences;
  RegisterSaveGameTypes();
  // Holds a nested list, so that the comparison below covers more than flat values.
  const Hashtable later{{"level", 40}, {"stars", ArrayList{3, 2}}};
  StoreTables(Hashtable{{"_settingsVersion", 0}, {"le", later}, {"co", 5}}, Hashtable{{"lePublic", later}});
  SaveGame game;
  // Nothing was changed in this game, so the save is asked for, to make the store write its tables
  // anew.
  game.store->SaveLocalSettings();
  EXPECT_EQ(Stored(Store::kLocalPrivateKey)["le"], JsonValue(later));
  EXPECT_EQ(Stored(Store::kLocalPublicKey)["lePublic"], JsonValue(later));
  EXPECT_EQ(Stored(Store::kLocalPrivateKey)["co"].AsInt(), 5);
}

TEST(UserSettingsStoreTest, ALostLocalSaveDropsTheCachedCloudRecordSoThatTheCloudIsMergedFirst) {
  const FreshPreferences preferences;
  {
    SaveGame game;
    game.Inventory().Add("Coin", 500, "test");
    // The record is made from the store's own tables, so local and cached copy agree when the next
    // game loads them.
    game.store->SetCloudSettings(CloudRecord(game.store->GetPrivateSettings(), game.store->GetPublicSettings()));
  }
  {
    // Unchanged tables keep it.
    SaveGame game;
    EXPECT_TRUE(game.store->HasCachedData());
  }
  // A table that fails its signature reads as defaults; its cached record goes with it.
  QuorvelPlayerPrefs::SetString(Store::kLocalPrivateKey, "{\"co\": 100000}");
  SaveGame tampered;
  // The 100000 coins written without a signature are ignored, and the default of 0 is used.
  EXPECT_EQ(tampered.Inventory().GetAmount("Coin"), 0);
  EXPECT_FALSE(tampered.store->HasCachedData());
  // Without a cached record there is nothing to compare with, and the answer is false, not
  // "everything changed".
  EXPECT_FALSE(tampered.store->AnyLocalChanges());
  EXPECT_EQ(QuorvelPlayerPrefs::GetSecuredString(Store::kCachedCloudKey), "");

  // So the next synchronisation merges the cloud copy as a first one: nothing is lost.
  tampered.store->MergeNewCloudSettings(CloudRecord(Hashtable{{"co", 500}}, Hashtable()));
  // With no copy seen before, the larger of 0 and 500 is taken.
  EXPECT_EQ(tampered.Inventory().GetAmount("Coin"), 500);
}

TEST(UserSettingsStoreTest, MergesFoldTheNewestCopyInAgainstTheOneSeenLast) {
  const FreshPreferences preferences;
  SaveGame game;
  game.Inventory().Add("Coin", 100, "test");
  // Writes straight to the live object that the merge below works on.
  game.store->GetSettings<PublicUserSettings>()->MaxReachedLevel = 30;
  game.store->GetSettings<PrivateUserSettings>()->LikeUsFreeBeeConsumed = true;

  // No earlier copy: the larger amount wins.
  game.store->MergeNewCloudSettings(CloudRecord(Hashtable{{"co", 60}, {"li", 5}}, Hashtable{{"at", 7}, {"mrl", 2}}));
  // The larger of 100 here and 60 in the cloud. The 60 is still remembered as the copy seen last,
  // which matters for the next merge.
  EXPECT_EQ(game.Inventory().GetAmount("Coin"), 100);
  EXPECT_EQ(game.Inventory().GetAmount("Life"), 5);
  const auto publicSettings = game.store->GetSettings<PublicUserSettings>();
  EXPECT_EQ(publicSettings->LatestUnlockedLevel, 7);
  // The merge goes field by field: the unlocked level rises from 0 to 7 with the cloud, while the
  // reached level keeps the local 30 over the cloud's 2.
  EXPECT_EQ(publicSettings->MaxReachedLevel, 30);
  EXPECT_TRUE(game.store->GetSettings<PrivateUserSettings>()->LikeUsFreeBeeConsumed);

  // Spent 30 here while another device earned 50 on the copy of 60 that this one has seen.
  game.Inventory().Consume("Coin", 30, "test");
  game.store->MergeNewCloudSettings(CloudRecord(Hashtable{{"co", 110}, {"li", 1}, {"lu", false}}, Hashtable(), 2));
  // 70 are left here after spending 30 of 100. The cloud went from the 60 seen last to 110, a gain
  // of 50, so the result is 120. Measuring against the merged 100 instead would lose 40 of the
  // coins earned elsewhere.
  EXPECT_EQ(game.Inventory().GetAmount("Coin"), 70 + 110 - 60);
  // Lives do not follow the rule for coins, which would give 5 + 1 - 5 = 1.
  EXPECT_EQ(game.Inventory().GetAmount("Life"), 5);
  // The cloud says false outright this time, and a flag once set still stays set.
  EXPECT_TRUE(game.store->GetSettings<PrivateUserSettings>()->LikeUsFreeBeeConsumed);
  EXPECT_EQ(game.store->CloudSettings()->Version, 2);

  // Cached and saved, so a restart remembers both.
  SaveGame restarted;
  // No save was called after the merge, so the merge itself has stored its result.
  EXPECT_EQ(restarted.Inventory().GetAmount("Coin"), 120);
  EXPECT_EQ(restarted.store->CloudSettings()->Version, 2);
}

TEST(UserSettingsStoreTest, AMemberThatIsNoObjectIsNoCopyToMergeWith) {
  const FreshPreferences preferences;
  SaveGame game;
  game.Inventory().Add("Coin", 70, "test");
  game.store->GetSettings<PublicUserSettings>()->LatestUnlockedLevel = 5;
  // The copy seen last holds no readable inventory: it is no earlier copy, so nothing is counted twice.
  game.store->SetCloudSettings(CloudRecord(Hashtable{{"in", 7}}, Hashtable()));
  game.store->MergeNewCloudSettings(CloudRecord(Hashtable{{"co", 150}}, Hashtable{{"commonPublic", "broken"}}, 2));
  // With no earlier copy the larger of 70 and 150 is taken. If the unreadable "in" counted as a
  // copy with 0 coins, the sum would be 70 + 150 - 0 = 220.
  EXPECT_EQ(game.Inventory().GetAmount("Coin"), 150);
  // And a newest copy that cannot be read leaves the live provider as it was.
  EXPECT_EQ(game.store->GetSettings<PublicUserSettings>()->LatestUnlockedLevel, 5);
}

// Another device's copy that this one cannot read ended the game at each synchronisation, and merged in part it would
// leave this device's copy of the broken part for the next write to send over the other devices' own.
TEST(UserSettingsStoreTest, ACloudCopyThatDoesNotReadIsRefusedWhole) {
  // A case pairs one unreadable member with others that read well. A merge that took the good part
  // would show as 150 coins or as level 9.
  struct Case {
    std::string_view what;
    Hashtable privateTable, publicTable;
  };
  // 1e12 is a proper JSON number but lies above 2147483647, the largest 32-bit integer, so it is
  // refused just as a text is.
  const Case cases[] = {
      {"coins as a text", Hashtable{{"co", "lots"}}, Hashtable{{"at", 9}}},
      {"coins out of range", Hashtable{{"co", 1e12}}, Hashtable{{"at", 9}}},
      {"a ticket count as a text", Hashtable{{"co", 150}, {"tu", Hashtable{{"bt", "x"}}}}, Hashtable{{"at", 9}}},
      {"the level as a text", Hashtable{{"co", 150}}, Hashtable{{"at", "nine"}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const FreshPreferences preferences;
    SaveGame game;
    game.Inventory().Add("Coin", 70, "test");
    game.store->GetSettings<PublicUserSettings>()->LatestUnlockedLevel = 5;
    // Gives the store an earlier copy at version 1 that agrees with the live values, so a refused
    // merge can be told from an accepted one by the version.
    game.store->SetCloudSettings(CloudRecord(Hashtable{{"co", 70}}, Hashtable{{"at", 5}}));
    // Keeps the whole text, so that a write of any private member during the refused merge would
    // be noticed.
    const std::string stored = QuorvelPlayerPrefs::GetSecuredString(Store::kLocalPrivateKey);
    bool merged = true;
    // Starts as true so that the false checked next must come from the call. A refusal is reported
    // by the return value, and the caller need not catch anything.
    ASSERT_NO_THROW(merged = game.store->MergeNewCloudSettings(CloudRecord(test.privateTable, test.publicTable, 2)));
    EXPECT_FALSE(merged);
    EXPECT_EQ(game.Inventory().GetAmount("Coin"), 70);
    EXPECT_EQ(game.store->GetSettings<PublicUserSettings>()->LatestUnlockedLevel, 5);
    EXPECT_EQ(game.store->CloudSettings()->Version, 1) << "not taken as the copy to write on";
    EXPECT_EQ(QuorvelPlayerPrefs::GetSecuredString(Store::kLocalPrivateKey), stored);
  }
}

TEST(UserSettingsStoreTest, TheRecordHandedToAMergeStaysUntouched) {
  const FreshPreferences preferences;
  SaveGame game;
  // Reading a record moves boosters out of "bo" into the inventory. If that were done in the
  // caller's own table, the text compared below would lose its "ExtraMoves".
  const Hashtable privateTable{{"bo", Hashtable{{"inv", Hashtable{{"ExtraMoves", 2}}}}}, {"co", 3}};
  const std::string before = WriteJson(privateTable);
  game.store->MergeNewCloudSettings(CloudRecord(privateTable, Hashtable()));
  EXPECT_EQ(WriteJson(privateTable), before);
  EXPECT_EQ(game.Inventory().GetAmount("ExtraMoves"), 2);
}

TEST(UserSettingsStoreTest, RestoreReplacesOnlyWhatCouldBeRead) {
  const FreshPreferences preferences;
  SaveGame game;
  game.Inventory().Add("Coin", 40, "test");
  // The public table comes first here and the private one second, the reverse of CloudRecord. The
  // level cannot be read, so the result is false, yet the coins are still replaced.
  EXPECT_FALSE(game.store->Restore(Hashtable{{"at", "not a number"}}, Hashtable{{"co", 900}}));
  EXPECT_EQ(game.Inventory().GetAmount("Coin"), 900);
  EXPECT_EQ(game.store->GetSettings<PublicUserSettings>()->LatestUnlockedLevel, 0);
  EXPECT_EQ(Stored(Store::kLocalPrivateKey)["co"].AsInt(), 40);  // not saved after a partial restore

  // The text form names its two tables, so their order does not matter. When both can be read, the
  // result is also saved.
  EXPECT_TRUE(game.store->Restore(R"({"publicSettings": {"at": 9}, "privateSettings": {"co": 12}})"));
  EXPECT_EQ(game.Inventory().GetAmount("Coin"), 12);
  EXPECT_EQ(Stored(Store::kLocalPublicKey)["at"].AsInt(), 9);

  // Builds a separate inventory from the text, gathered from "co" and "bo" as on loading. The live
  // one keeps its 12 coins, as the last check shows.
  const auto fromBackup = game.store->GetSettingsFromRawData<PersistableState>(
      R"({"privateSettings": {"co": 77, "bo": {"inv": {"PiecePainter": 1}}}})");
  EXPECT_EQ(fromBackup->Get("Coin"), 77);
  EXPECT_EQ(fromBackup->Get("PiecePainter"), 1);
  EXPECT_EQ(game.Inventory().GetAmount("Coin"), 12);
}

TEST(UserSettingsStoreTest, LookUpsOfWhatIsNoProviderFindNothing) {
  const FreshPreferences preferences;
  SaveGame game;
  // CloudUserSettings is not among the providers, so the look-up gives null, and the reset further
  // down does nothing.
  EXPECT_EQ(game.store->GetSettings<CloudUserSettings>(), nullptr);
  EXPECT_EQ(game.store->GetFriendSettings<PrivateUserSettings>(cloud::CloudUser{.CloudId = "friend"}), nullptr);
  const auto before = game.store->GetSettings<PrivateUserSettings>();
  game.store->ResetSettings<CloudUserSettings>();
  EXPECT_EQ(game.store->GetSettings<PrivateUserSettings>(), before);
  game.store->ResetSettings<PrivateUserSettings>();
  // A reset puts a new object in place of the old one. Code that kept the earlier pointer would go
  // on working with the replaced settings, so it has to fetch them again.
  EXPECT_NE(game.store->GetSettings<PrivateUserSettings>(), before);
}

TEST(UserSettingsStoreTest, ChangesAreThePathsThatTurnTheCachedCopyIntoTheLocalOne) {
  const FreshPreferences preferences;
  SaveGame game;
  // Nothing has been cached yet, so there is no difference to report.
  EXPECT_FALSE(game.store->AnyLocalChanges());
  game.store->SetCloudSettings(CloudRecord(game.store->GetPrivateSettings(), game.store->GetPublicSettings()));
  EXPECT_FALSE(game.store->AnyLocalChanges());
  game.Inventory().Add("Coin", 5, "test");
  EXPECT_TRUE(game.store->AnyLocalChanges());
  Hashtable set, unset;
  game.store->GetChanges(set, unset);
  // A path is the name of the table, a dot and the member, with the new value beside it. Members
  // to be removed would go into `unset`.
  EXPECT_EQ(set["privateSettings.co"].AsInt(), 5);
  EXPECT_TRUE(unset.empty());
}

// Providers that note the order of their merges. Each names the providers that it must follow.
std::vector<std::string> mergeOrder;

// Every kId makes a separate type with a name and dependencies of its own, so one template yields
// all the providers that the ordering test needs. The merge ignores its data and just notes the
// name.
template <int kId>
struct OrderedState final : IPersistableStateOf<OrderedState<kId>> {
  // Defined after the aliases, since it refers to the dependencies by those names.
  static void Describe(TypeBuilder<OrderedState>& type);
  void MergeFromOther(const OrderedState&, const OrderedState*) override { mergeOrder.push_back(std::string(Name())); }
  static std::string_view Name();
};
using First = OrderedState<1>;
using Second = OrderedState<2>;
using CycleA = OrderedState<3>;
using CycleB = OrderedState<4>;
using Free = OrderedState<5>;

template <int kId>
std::string_view OrderedState<kId>::Name() {
  // Indexed directly by kId. The ids start at 1, so slot 0 is an empty filler.
  constexpr std::string_view kNames[] = {"", "first", "second", "cycleA", "cycleB", "free"};
  return kNames[kId];
}

template <int kId>
void OrderedState<kId>::Describe(TypeBuilder<OrderedState>& type) {
  // Holds the addresses of functions that give a type, not the types themselves, so cycleA and
  // cycleB can refer to each other before either has been described.
  std::vector<TypeGetter> dependencies;
  if (kId == 2) dependencies = {&TypeOf<First>};
  if (kId == 3) dependencies = {&TypeOf<CycleB>};
  if (kId == 4) dependencies = {&TypeOf<CycleA>};
  // The word `template` is required because `type` depends on kId. BadDependency is no template
  // and calls Base without it.
  type.template Base<IPersistableState>().Mark(SettingsProvider{Name(), kId == 5, dependencies});
}

// Can be described like the others but lacks the IPersistableState base, which makes it unfit as a
// dependency.
struct NotAProvider {
  static void Describe(TypeBuilder<NotAProvider>&) {}
};
// Is itself a proper provider. What makes collecting it fail is the type it names as its
// dependency.
struct BadDependency final : IPersistableStateOf<BadDependency> {
  static void Describe(TypeBuilder<BadDependency>& type) {
    type.Base<IPersistableState>().Mark(SettingsProvider{"bad", false, {&TypeOf<NotAProvider>}});
  }
  void MergeFromOther(const BadDependency&, const BadDependency*) override {}
};

TEST(UserSettingsStoreTest, ProvidersOfLaterModulesJoinAndMergeAfterTheirDependencies) {
  const FreshPreferences preferences;
  mergeOrder.clear();
  RegisterSaveGameTypes();
  TypeRegistry types;
  // Second is added ahead of First on purpose: merging in the order of registration would put it
  // too early.
  types.Add<Second, First, CycleA, CycleB, Free>();
  Store store(0, nullptr, nullptr, nullptr, {}, SettingsProviderRegistry::Collect(types));
  // Empty tables are enough, as the providers are merged all the same. "second" has to wait for
  // "first", while "free" waits for nothing and so comes before it.
  store.MergeNewCloudSettings(CloudRecord(Hashtable(), Hashtable()));
  // Two that wait for each other are never merged.
  EXPECT_THAT(mergeOrder, ElementsAre("first", "free", "second"));

  // A dependency added while the game runs counts from the next merge.
  mergeOrder.clear();
  // The first argument waits for the second. "first" now follows "free", and "second" still
  // follows "first", which gives the chain checked below.
  store.AddMergeDependency(TypeOf<First>(), TypeOf<Free>());
  store.MergeNewCloudSettings(CloudRecord(Hashtable(), Hashtable()));
  EXPECT_THAT(mergeOrder, ElementsAre("free", "first", "second"));
  EXPECT_THAT([&] { store.AddMergeDependency(TypeOf<First>(), TypeOf<NotAProvider>()); },
              ThrowsWith<ArgumentError>("A merge dependency joins two providers"));

  // A registry of its own, because collecting throws for the whole set when one dependency is
  // unfit.
  TypeRegistry bad;
  bad.Add<BadDependency>();
  EXPECT_THAT([&] { SettingsProviderRegistry::Collect(bad); },
              ThrowsWith<ArgumentError>("Merge dependency is not implementing IPersistableState!"));
}

}  // namespace
}  // namespace tobrin::playerdata
