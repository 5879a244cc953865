/*
 * Drives the notices about saved games from their data to the text on the labels: the choice
 * between two saves, the notice that the game is too old, and the short summary of a save. The
 * fixture builds the real systems over small fakes. A fiber runs the routine under test while the
 * test waits for the view on top, calls its button handlers directly and steps frames until the
 * routine ends. The choice comes back through a result handle whose copies share one value, so it
 * is read after the fiber has terminated.
 */
#include <gmock/gmock.h>

#include "app/providers/user_settings_provider_system.h"
#include "boot/fibers/fiber.h"
#include "playerdata/types.h"
#include "ui/controls/ui_button.h"
#include "ui/text/ui_label.h"
#include "views/localization/localization_system.h"
#include "views/view_fixture.h"

namespace tobrin::app {
namespace {

using playerdata::LoginPickResult;
using testing::HasSubstr;

struct Account final : accounts::IAccount {
  bool HasValidCloudDevice() const override { return true; }
  std::optional<std::string> CloudDeviceCountryCode() const override { return std::nullopt; }
  // Logged in to the one platform named by the field. The field is read at each call, so a test
  // can switch the account after the systems are built.
  bool IsLoggedInToPlatform(std::string_view type) const override { return type == provider; }
  std::string provider = "apple";
};

// Counts openings of the game's own store page. The other two ways do nothing, so a notice that
// took one of them would leave the count at 0.
struct Store final : platform::AppStoreLauncher::IStoreLauncher {
  void OpenCurrentStore() override { ++opened; }
  void OpenStoreForGameId(const std::string&) override {}
  void OpenStoreForUserReview() override {}
  int opened = 0;
};

// Older than the 3.2.0 that the notice asks for, and different from it, so the text shows which
// version went where.
struct OldGame final : ISystemInfo {
  std::string GetVersionName() const override { return "3.1.0"; }
};

// Without a level database a level index reads as its number.
struct NoDatabases final : progression::ILevelDatabaseCollection {
  void RegisterLevelDatabaseListener(const std::string&) override {}
  void UpdateLevelDatabasesIfAvailable() override {}
  std::shared_ptr<progression::LevelDatabase> GetLevelDatabase(const progression::MapIdentifier&) override {
    return nullptr;
  }
};

// Keeps whatever is registered, by either overload and for any placement, in one list. Its size
// therefore tells how many runnables the system registered in all.
struct Registry final : shop::Placements::IPlacementRunnableRegistry {
  void RegisterRunnable(std::shared_ptr<shop::Placements::IPlacementRunnable> runnable) override {
    runnables.push_back(std::move(runnable));
  }
  void RegisterRunnable(std::shared_ptr<shop::Placements::IPlacementRunnable> runnable,
                        shop::Placements::PlacementPointer, shop::Placements::PlacementBehavior) override {
    runnables.push_back(std::move(runnable));
  }
  std::vector<std::shared_ptr<shop::Placements::IPlacementRunnable>> GetRunnables(
      const shop::Placements::PlacementPointer&, shop::Placements::PlacementBehavior) override {
    return runnables;
  }
  std::vector<std::shared_ptr<shop::Placements::IPlacementRunnable>> runnables;
};

// Six levels won, 500 coins and 5 lives, in the form the cloud stores.
Hashtable CloudTable() {
  Hashtable levels;
  // Indices 0 to 5 carry stars and are the six won. Index 6 follows without stars, a level reached
  // but not won, and the summary is expected to say 6, not 7.
  for (int index = 0; index < 6; ++index) levels.Set(std::to_string(index), Hashtable{{"stars", 2}, {"points", 900}});
  levels.Set("6", Hashtable{{"stars", 0}, {"points", 0}});
  return Hashtable{{"co", 500}, {"li", 5}, {"le", Hashtable{{"levels", levels}, {"map", 5}}}};
}

class SaveGameNotices : public ViewFixture {
 protected:
  // Runs once, before the first fixture object exists, so the types and the texts are there when
  // the members below build their systems.
  static void SetUpTestSuite() {
    playerdata::RegisterPlayerDataTypes(TypeRegistry::Global());
    views::LocalizationSystemBuilder::Build({});
  }

  // The view on top once it has come in, or nothing after five seconds.
  template <class View>
  Ref<View> Top() {
    // 300 frames at 60 a second are the five seconds. A view of another type on top, or one still
    // moving, costs another frame and is no failure; the caller has to check for null.
    for (int frame = 0; frame < 300; ++frame) {
      const Ref<views::UIView> top = Manager().GetTopLayerView();
      if (top && top.As<View>() && !Manager().AnyViewsAnimating()) return top.As<View>();
      Step();
    }
    return nullptr;
  }

  // The tables and the handle are taken by value, so they live in the coroutine's frame.
  // References would dangle, since the routine goes on over many frames after StartChoice has
  // returned.
  static Routine Choose(playerdata::IUserSettingsProvider* provider, Hashtable local, Hashtable remote,
                        EnumeratorResult<LoginPickResult> pick) {
    co_yield provider->ChooseUserSettingsForUserSwitch(local, remote, pick);
  }
  EnumeratorResult<LoginPickResult> StartChoice() {
    EnumeratorResult<LoginPickResult> pick;
    // Set beforehand, so that a Cancel read at the end can only have come from the flow.
    pick.Set(LoginPickResult::Continue);
    // This device's save has no level table at all, which reads as level 1 in the diff.
    flow.Start(Choose(system.userSettingsProvider.get(), Hashtable{{"co", 70}, {"li", 5}}, CloudTable(), pick));
    return pick;
  }
  // The runnable is shared with the coroutine and stays alive while it waits. The cast yields null
  // for a runnable of another kind, so this fits placements of the kind without a break.
  static Routine RunPlacement(std::shared_ptr<shop::Placements::IPlacementRunnable> runnable) {
    co_yield std::dynamic_pointer_cast<shop::Placements::IPlacementRunnableNoBreak>(runnable)->Run(nullptr);
  }

  // The order of these members matters. The systems are built from the fakes above them, and the
  // second system takes two parts of the first. The fiber comes last and is destroyed first,
  // before anything its routine may still use.
  Account account;
  Store store;
  OldGame systemInfo;
  NoDatabases databases;
  Registry registry;
  UserSettingsProviderClientSystem client = UserSettingsProviderClientSystemBuilder::Build(databases, account);
  UserSettingsProviderSystem system = UserSettingsProviderSystemBuilder::Build(
      registry, store, systemInfo, Manager(), *client.loggedAccountNameGetter, *client.settingsStateStringBuilder);
  Fiber flow;
};

TEST_F(SaveGameNotices, AnotherUsersSaveIsShownBesideThisDevicesAndOnlyConfirmingTakesIt) {
  EnumeratorResult<LoginPickResult> pick = StartChoice();
  const auto notice = Top<playerdata::UserSettingsProviderSecondaryLoginView>();
  ASSERT_TRUE(notice);
  EXPECT_THAT(notice->description->Text(), HasSubstr("Apple"));
  notice->ShowDiffClicked({});

  const auto diff = Top<playerdata::UserSettingsProviderSettingsSettingsDiffView>();
  ASSERT_TRUE(diff);
  EXPECT_EQ(diff->localLabel->Text(), "• Level: 1\n• Lives: 5\n• Coins: 70\n");
  EXPECT_EQ(diff->remoteLabel->Text(), "• Level: 6\n• Lives: 5\n• Coins: 500\n");
  diff->ConfirmButtonClicked({});
  StepUntil([&] { return flow.IsTerminated(); });
  EXPECT_EQ(pick.Value(), LoginPickResult::Continue);

  // Keeping this device's, or a diff closed by another hand, keeps it.
  for (const bool byButton : {true, false}) {
    // A new handle for a new flow. The fiber can be started again because the wait at the end of
    // the previous round saw it terminate.
    pick = StartChoice();
    Top<playerdata::UserSettingsProviderSecondaryLoginView>()->ShowDiffClicked({});
    const auto again = Top<playerdata::UserSettingsProviderSettingsSettingsDiffView>();
    if (byButton) {
      again->CloseButtonClicked({});
    } else {
      // The qualified name calls the base class's Close directly, past any override and any button
      // handler, as when something other than the player's press closes the view.
      again->views::UIView::Close(0);
    }
    StepUntil([&] { return flow.IsTerminated(); });
    EXPECT_EQ(pick.Value(), LoginPickResult::Cancel);
  }
}

TEST_F(SaveGameNotices, TheUpdateNoticeComesOnceARunAtThePlacementAndOpensTheStoreWithoutClosing) {
  ASSERT_EQ(registry.runnables.size(), 1u);
  const auto placement = registry.runnables[0];
  EXPECT_EQ(placement->ID(), "IncompatibleVersionPlacement");
  // No frame is stepped between the start and the check, so a placement with nothing to show has
  // to finish within Start itself.
  flow.Start(RunPlacement(placement));
  EXPECT_TRUE(flow.IsTerminated());  // not due

  system.userSettingsProvider->ShowIncompatibilityInfo("3.2.0");
  flow.Start(RunPlacement(placement));
  const auto notice = Top<playerdata::UserSettingsProviderIncompatibilityView>();
  ASSERT_TRUE(notice);
  EXPECT_THAT(notice->descriptionLabel->Text(), HasSubstr("version 3.2.0"));
  EXPECT_THAT(notice->descriptionLabel->Text(), HasSubstr("version 3.1.0"));
  notice->UpdateButtonPressed({});
  StepUntilIdle();
  EXPECT_EQ(store.opened, 1);
  // The routine waits for the notice to close, so a fiber still running once all is idle shows
  // that opening the store left it open.
  EXPECT_FALSE(flow.IsTerminated());
  notice->CloseButtonClicked({});
  StepUntil([&] { return flow.IsTerminated(); });

  // The same request again on the same system: the placement now finishes at once, just as it did
  // before the first request.
  system.userSettingsProvider->ShowIncompatibilityInfo("3.2.0");
  flow.Start(RunPlacement(placement));
  EXPECT_TRUE(flow.IsTerminated());
}

TEST_F(SaveGameNotices, SummariesReadTheStoredAndTheProvidersFormAndNameTheAccount) {
  SettingsStateStringBuilder summaries(databases);
  using State = SettingsStateStringBuilder::SettingsState;
  const auto read = [&](const Hashtable& table) {
    const State state = summaries.Read(table);
    return std::tuple{state.progress, state.lives, state.coins};
  };
  EXPECT_EQ(read(CloudTable()), std::tuple(6, 5, 500));
  // The nested form wins where both are present: its 12 coins are read and the 999 beside it are
  // ignored. Without levels the progress is 1.
  EXPECT_EQ(read(Hashtable{{"in", Hashtable{{"it", Hashtable{{"Coin", 12}, {"Life", 3}}}}}, {"co", 999}}),
            std::tuple(1, 3, 12));
  EXPECT_EQ(read(Hashtable{}), std::tuple(1, 0, 0));
  // Values of the wrong type count as missing, giving the same result as an empty table, and the
  // reading does not fail on them.
  EXPECT_EQ(read(Hashtable{{"le", "garbage"}, {"co", "many"}}), std::tuple(1, 0, 0));

  account.provider = "facebook";
  EXPECT_EQ(client.loggedAccountNameGetter->GetCurrentLoggedAccountName(), "Facebook");
  // An empty name matches no platform, which is how the test signs the account out.
  account.provider.clear();
  EXPECT_EQ(client.loggedAccountNameGetter->GetCurrentLoggedAccountName(), "Unknown");
}

}  // namespace
}  // namespace tobrin::app
