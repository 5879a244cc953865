/*
 * Checks how a player's profile travels between the copy stored on the device, the cached cloud
 * copy and the web service. Each test builds the module as a Run over fakes held by the fixture;
 * destroying one Run and building another plays a restart, which the stored text survives and the
 * caches do not. Routines are run to their end on the spot, and the fakes keep ordered logs that
 * the tests compare in full, so an extra or misplaced request fails. The last tests need no
 * module: they convert the service's records and read typed values from the public table.
 */
#include <gmock/gmock.h>

#include "accounts/profile/profile_synchronization.h"
#include "accounts/types.h"
#include "cloud/api/profiles.h"
#include "fixtures/engine/frames.h"

namespace tobrin::accounts {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// One stored text, as the preference store keeps it across a restart.
struct StoredText final : platform::ILocalStorageString {
  void Save(std::string_view data) override { text = std::string(data); }
  // A missing text and an empty one load alike; Exists is what tells them apart.
  std::string Load() const override { return text.value_or(""); }
  bool Exists() const override { return text.has_value(); }
  void Delete() override { text.reset(); }
  std::optional<std::string> text;
};

// Makes a new object on every call. Where a test compares pointers, equality therefore means that
// the same profile was handed on, not one with equal contents.
std::shared_ptr<IProfile> ProfileOf(std::string id, std::string name, std::string avatarId = "tobrin") {
  return std::make_shared<Profile>(ProfileData{.Id = std::move(id),
                                               .Name = std::move(name),
                                               .Avatar = Avatar{.Id = std::move(avatarId), .Type = "game"},
                                               .PublicData = Hashtable()});
}

// The web service's three calls, answered from what the test holds; each call is noted as "get", "create NAME AVATAR"
// or "update NAME AVATAR", with "-" for what the call leaves out.
struct ScriptedCloud final : IProfileCloud {
  Routine GetProfile(ProfileResultHolder result) override {
    calls.push_back("get");
    // Having no profile is answered with the null profile, not with a null pointer, so callers can
    // use the answer without a pointer check.
    result.Set(stored ? stored : Profile::Null());
    co_return;
  }
  Routine CreateProfile(std::optional<std::string> name, std::optional<Avatar> avatar,
                        ProfileResultHolder result) override {
    calls.push_back("create " + Describe(name, avatar));
    // Set before the refusal is checked, so a refused write also leaves an answer: the null
    // profile, which callers take as failure.
    result.Set(Profile::Null());
    if (refuseWrites) co_return;
    // The id comes from the number of calls logged, this one included: after a "get" the create is
    // the second call and gives "p-2", while as the first call it gives "p-1".
    stored = ProfileOf("p-" + std::to_string(calls.size()), name.value_or(""), avatar ? avatar->Id.value_or("") : "");
    result.Set(stored);
  }
  Routine UpdateProfile(std::optional<std::string> name, std::optional<Avatar> avatar,
                        ProfileResultHolder result) override {
    calls.push_back("update " + Describe(name, avatar));
    result.Set(Profile::Null());
    if (refuseWrites || !stored) co_return;
    // The id never changes and a name left out keeps the stored one. An avatar left out becomes
    // "kept" instead of the old id, which marks that the update carried none.
    stored = ProfileOf(stored->Id(), name.value_or(stored->Name()), avatar ? avatar->Id.value_or("") : "kept");
    result.Set(stored);
  }
  static std::string Describe(const std::optional<std::string>& name, const std::optional<Avatar>& avatar) {
    // A "?" stands for an avatar that is there but has no id, as against "-" for no avatar at all.
    return name.value_or("-") + " " + (avatar ? avatar->Id.value_or("?") : "-");
  }

  std::shared_ptr<IProfile> stored;
  bool refuseWrites = false;
  std::vector<std::string> calls;
};

struct Reporter final : IProfileAnalyticsReporter {
  void ProfileCreated(const std::string& id, const Avatar& avatar) override {
    logged.push_back("profileCreated " + id + " " + avatar.Type.value_or(""));
  }
  void ProfileUpdated(const std::string& id, const Avatar& avatar) override {
    logged.push_back("profileEdited " + id + " " + avatar.Type.value_or(""));
  }
  std::vector<std::string> logged;
};

struct Defaults final : IDefaultProfileFactory {
  std::string GetDefaultProfileName() const override { return "Snack Scout"; }
  Avatar GetDefaultProfileAvatar() const override { return {.Id = "pomble", .Type = "game"}; }
};

// The module as its builder puts it together, over a scripted service and a stored text that outlives the caches.
struct ProfileModule : testing::Test {
  static void SetUpTestSuite() { RegisterAccountsTypes(TypeRegistry::Global()); }

  // One run of the app. The service, the reporter and the stored text belong to the fixture and
  // are shared by successive runs, while the caches start afresh with each.
  struct Run {
    explicit Run(ProfileModule& test)
        : local(std::make_shared<LocalStorageJSONObject<ProfileData>>(test.text)),
          commands(test.cloud, local, cloudCache, test.reporter, test.defaults),
          synchronizer(publicData, commands, local, cloudCache),
          access(synchronizer, commands, local, cloudCache) {
      // The event goes into the same list as the service calls, so a single comparison checks its
      // place among the requests.
      access.ProfileSynchronized.Add(&listener, [&test] { test.cloud.calls.push_back("synchronized"); });
    }
    // The order counts: members are initialised as declared, and the commands, the synchronizer
    // and the access object are built from the ones above them.
    PublicDataProvider publicData;
    LocalProfileCache local;
    CloudProfileCache cloudCache;
    ProfileCommandFactory commands;
    ProfileSynchronizer synchronizer;
    ProfileAccess access;
    Object listener;
  };

  // Goes through ProfileAccess, which fetches even without a local profile. The synchronizer
  // called directly does not.
  std::shared_ptr<IProfile> Synchronize(Run& run) {
    const ProfileResultHolder result;
    RunToEnd(run.access.Synchronize(result));
    return result.Value();
  }

  std::shared_ptr<StoredText> text = std::make_shared<StoredText>();
  ScriptedCloud cloud;
  Reporter reporter;
  Defaults defaults;
};

TEST_F(ProfileModule, TheLocalCopyOutlivesARestartAndItsClearingStoresTheNullProfile) {
  {
    Run first(*this);
    EXPECT_TRUE(Profile::IsNull(first.local.GetProfile()));
    EXPECT_TRUE(text->Exists()) << "a start without a profile stores the null record";
    first.local.SetProfile(ProfileOf("p-1", "Ada"));
  }
  {
    // The first run ended with its block, so what is read here can come from nowhere but the
    // stored text.
    Run second(*this);
    ASSERT_TRUE(second.local.HasValidProfile());
    EXPECT_EQ(second.local.GetProfile()->ToString(), "'Ada (ID: p-1)'");
    EXPECT_EQ(second.local.GetProfile()->GetAvatar().Id, "tobrin");
    second.local.Clear();
  }
  Run third(*this);
  EXPECT_EQ(third.local.GetProfile(), Profile::Null()) << "the one null profile, not a copy of it";

  // Leaves out the id, the name and then both: either one missing is enough to make the
  // description invalid.
  for (const auto& [id, name] : {std::pair{"", "Ada"}, std::pair{"p-1", ""}, std::pair{"", ""}}) {
    EXPECT_EQ(ProfileOf(id, name)->ToString(), "Invalid profile") << id << "/" << name;
  }
  third.local.SetProfile(ProfileOf("", "Nameless"));
  EXPECT_FALSE(third.local.HasValidProfile()) << "a profile without an id is never valid";
}

TEST_F(ProfileModule, TheLiveRecordIsWhatTheCacheStores) {
  Run run(*this);
  const std::shared_ptr<IProfile> profile = ProfileOf("p-1", "Ada");
  run.local.SetProfile(profile);
  Hashtable badges;
  badges.Set("count", 3);
  // Changes the record inside the profile that the cache already holds, without making a new
  // profile.
  profile->GetProfileData().PublicData = badges;
  // The same pointer is set a second time and must still be written; a cache that skipped a known
  // object would lose the badges.
  run.local.SetProfile(profile);
  Run restarted(*this);
  EXPECT_EQ(restarted.local.GetProfile()->PublicData()["count"].TryInt(), 3);
}

TEST_F(ProfileModule, AProfileKnownOnlyHereIsCreatedAtTheServiceAndOneThereIsFetchedOnceAndKept) {
  Run run(*this);
  run.local.SetProfile(ProfileOf("local", "Ada", "velmira"));
  // The service holds nothing, so the get fails and the local name and avatar go into a create.
  // The new profile, with the id "p-2", replaces the one called "local" in both caches.
  const std::shared_ptr<IProfile> created = Synchronize(run);
  EXPECT_THAT(cloud.calls, ElementsAre("get", "create Ada velmira", "synchronized"))
      << "a failed get leads to a create in the same run";
  EXPECT_EQ(run.local.GetProfile(), created);
  EXPECT_EQ(run.cloudCache.GetProfile(), created);
  EXPECT_THAT(reporter.logged, ElementsAre("profileCreated " + created->Id() + " game"));

  cloud.calls.clear();
  Synchronize(run);
  EXPECT_THAT(cloud.calls, ElementsAre("synchronized")) << "a valid cloud copy needs no request, nor an update "
                                                           "while the public table is unchanged";
  // Drops the cloud copy alone. The next run has to ask the service again, and as the profile is
  // found there, no create follows.
  run.access.ClearCachedCloudProfile();
  Synchronize(run);
  EXPECT_THAT(cloud.calls, ElementsAre("synchronized", "get", "synchronized")) << "as after a sign-in";
  EXPECT_EQ(run.local.GetProfile(), run.cloudCache.GetProfile()) << "the cloud's copy wins over the device's";
}

TEST_F(ProfileModule, TheCloudRunsSendNothingWithoutALocalProfileWhileTheAccountsRunFetchesOne) {
  cloud.stored = ProfileOf("elsewhere", "Bo");
  Run run(*this);
  // The optional separates nothing to deliver from a delivered profile, which could itself be the
  // null one.
  const EnumeratorResult<std::optional<std::shared_ptr<IProfile>>> delivered;
  RunToEnd(run.synchronizer.Synchronize(delivered));
  EXPECT_THAT(cloud.calls, IsEmpty());
  EXPECT_EQ(delivered.Value(), std::nullopt) << "nothing to deliver";

  // The same state through the other entry: here the missing local profile is a reason to fetch,
  // and the fetched object ends up in the local cache.
  EXPECT_EQ(Synchronize(run), cloud.stored);
  EXPECT_EQ(run.local.GetProfile(), cloud.stored);
  EXPECT_THAT(reporter.logged, IsEmpty()) << "a fetch reports nothing";
}

TEST_F(ProfileModule, EnsuringAProfileLooksAtTheServiceFirstThenCreatesADefaultOne) {
  Run run(*this);
  const ProfileResultHolder result;
  RunToEnd(run.access.EnsureProfileExists(result));
  // The look at the service is a complete synchronisation, so its event fires although nothing was
  // found, and the default profile is created after it.
  EXPECT_THAT(cloud.calls, ElementsAre("get", "synchronized", "create Snack Scout pomble"));
  EXPECT_EQ(result.Value(), run.local.GetProfile());

  cloud.calls.clear();
  RunToEnd(run.access.EnsureProfileExists(result));
  EXPECT_THAT(cloud.calls, IsEmpty()) << "a valid local profile is the answer";
}

TEST_F(ProfileModule, SettingTheInformationUpdatesAnExistingProfileAndFailsWithoutAnAnswer) {
  Run run(*this);
  const EnumeratorResult<bool> done;
  // With no valid profile on the device the information goes into a create, without a get before
  // it.
  RunToEnd(run.access.SetProfileInformation("Ada", Avatar{.Id = "pipwick", .Type = "game"}, done));
  EXPECT_TRUE(done.Value());
  // A profile exists now, so this is an update. The avatar left out is sent as absent, not filled
  // in from the local copy.
  RunToEnd(run.access.SetProfileInformation("Ada Walrus", std::nullopt, done));
  EXPECT_TRUE(done.Value());
  EXPECT_THAT(cloud.calls, ElementsAre("create Ada pipwick", "update Ada Walrus -"));
  EXPECT_EQ(run.local.GetProfile()->Name(), "Ada Walrus");
  ASSERT_EQ(reporter.logged.size(), 2u);
  EXPECT_THAT(reporter.logged[1], testing::StartsWith("profileEdited"));

  cloud.refuseWrites = true;
  // Kept as a pointer, so the comparison below also notices a replacement by an equal profile.
  const std::shared_ptr<IProfile> before = run.local.GetProfile();
  RunToEnd(run.access.SetProfileInformation("Bo", std::nullopt, done));
  EXPECT_FALSE(done.Value());
  EXPECT_EQ(run.local.GetProfile(), before) << "a failed write changes no cache";
  EXPECT_EQ(reporter.logged.size(), 2u) << "and reports nothing";
}

TEST(ProfileRecords, TheServicesRecordsConvertAsTheyComeAndTheNullOnesStandForNothing) {
  RegisterAccountsTypes(TypeRegistry::Global());
  const ProfileData bare = ProfileData::From(cloud::ProfileDTO{.Id = "p-1", .UserName = "Ada"});
  EXPECT_EQ(bare.Avatar->Id, "") << "no avatar gives the null one";
  EXPECT_TRUE(bare.PublicData->empty());

  Hashtable features;
  features.Set("frame", "gold");
  const Avatar framed = Avatar::From(cloud::AvatarDTO{.Type = "game", .Value = "tobrin", .Features = features});
  // The loose table is also read into a typed record, so "frame" can be reached as a field, both
  // directly and through GetAvatarFeatures.
  ASSERT_TRUE(framed.DefaultFeatures);
  EXPECT_EQ(framed.DefaultFeatures->Frame, "gold");
  EXPECT_EQ(framed.GetAvatarFeatures<AvatarFeatures>()->Frame, "gold");
  const Avatar plain = Avatar::From(cloud::AvatarDTO{.Type = "game", .Value = "tobrin"});
  // Without features the table is empty but present, while the typed record stays unset.
  EXPECT_TRUE(plain.Features->empty());
  EXPECT_FALSE(plain.DefaultFeatures) << "no remembered features";

  PublicDataProvider provider;
  provider.RecreateData();
  EXPECT_TRUE(provider.GetCachedData().empty()) << "no module files anything in the public table";
}

// A class filed in the public table, and one derived from it that names no key of its own.
struct Badges {
  // The mark gives the key in the public table, and the Json entry ties the field to its name
  // inside the record filed there.
  static void Describe(TypeBuilder<Badges>& type) {
    type.Mark(PublicDataAttribute{"badges"}).Json("count", &Badges::count);
  }
  int count = 0;
};
// Inherits the field through the base but not the mark, so it has no key of its own.
struct GoldBadges : Badges {
  static void Describe(TypeBuilder<GoldBadges>& type) { type.Base<Badges>(); }
};

TEST(ProfileRecords, PublicDataIsFiledUnderTheKeyThatItsOwnClassNames) {
  EXPECT_EQ(Profile::GetKeyForPublicDataType(TypeOf<Badges>()), "badges");
  EXPECT_EQ(Profile::GetKeyForPublicDataType(TypeOf<GoldBadges>()), std::nullopt) << "bases are not consulted";

  Hashtable badges, table;
  badges.Set("count", 4);
  // The table is nested, as in badges holding count 4. Reading it back looks up the key of the
  // class and then fills the object from the inner table.
  table.Set("badges", badges);
  const Profile profile(ProfileData{.Id = "p-1", .PublicData = table});
  ASSERT_TRUE(profile.GetPublicData<Badges>());
  EXPECT_EQ(profile.GetPublicData<Badges>()->count, 4);
  // The null record has nothing under the key, so the answer is empty, not a Badges with a count
  // of 0.
  EXPECT_FALSE(Profile(ProfileData::Null()).GetPublicData<Badges>());
}

}  // namespace
}  // namespace tobrin::accounts
