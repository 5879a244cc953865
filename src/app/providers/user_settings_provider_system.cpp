/*
 * Summarises a save table for the player and wires up the save game's notices.
 * SettingsStateStringBuilder reduces a table to level, lives and coins and then to translated
 * lines; the client builder makes one, and the second builder takes such a builder by reference
 * for its flows. The second builder also registers IncompatibleVersionPlacement, which asks the
 * incompatibility status whether a notice is due and runs its controller. The parts are handed to
 * one another by reference, so the returned system has to be kept while they are in use.
 */
#include "app/providers/user_settings_provider_system.h"

#include <charconv>

#include "base/text.h"
#include "progression/levels/level_database.h"
#include "progression/levels/level_proxy.h"
#include "views/localization/l.h"

namespace tobrin::app {
namespace {

using views::L;

// The app store's page, as the notices ask for it.
class StorePage final : public playerdata::IStorePageOpener {
 public:
  explicit StorePage(platform::AppStoreLauncher::IStoreLauncher& launcher) : launcher(launcher) {}
  void OpenCurrentStore() override { launcher.OpenCurrentStore(); }

 private:
  platform::AppStoreLauncher::IStoreLauncher& launcher;
};

// A value that is missing or cannot be read as an integer counts as 0.
int AmountIn(const Hashtable& table, std::string_view key) { return table[key].TryInt().value_or(0); }

// The highest level index with stars of the progress provider's table, or 0.
int FarthestStarredIndex(const Hashtable& settings) {
  int farthest = 0;
  // If either map is missing, an empty one takes its place, so the loop does not run and the
  // result is 0.
  const Hashtable levels = settings["le"].TryMap().value_or(Hashtable())["levels"].TryMap().value_or(Hashtable());
  for (const auto& [key, level] : levels) {
    // With 2 stars at "3", 1 at "10" and 0 at "12" the result is 10. Keys are compared as numbers,
    // so the table's order does not matter.
    if (level.TryMap().value_or(Hashtable())["stars"].TryInt().value_or(0) <= 0) continue;
    int index = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), index);
    // The whole key has to be a number: "12a" stops early and an empty key fails, so both are
    // skipped. A negative key parses but cannot beat the starting 0.
    if (error == std::errc() && end == key.data() + key.size()) farthest = std::max(farthest, index);
  }
  return farthest;
}

}  // namespace

SettingsStateStringBuilder::SettingsState SettingsStateStringBuilder::Read(const Hashtable& settings) const {
  SettingsState state;
  // The presence of the inventory map alone decides the form. If it is there without items, coins
  // and lives are 0 and the flat entries are not consulted.
  if (const std::optional<Hashtable> inventory = settings["in"].TryMap()) {
    const Hashtable items = (*inventory)["it"].TryMap().value_or(Hashtable());
    state.coins = AmountIn(items, "Coin");
    state.lives = AmountIn(items, "Life");
  } else {
    state.coins = AmountIn(settings, "co");
    state.lives = AmountIn(settings, "li");
  }
  const int farthest = FarthestStarredIndex(settings);
  const std::shared_ptr<progression::LevelDatabase> main =
      levelDatabases.GetLevelDatabase(progression::MapIdentifier::Main);
  // Without a main database, or with an index it rejects, the number is the index plus one: 41
  // gives 42, and a table without stars gives 1.
  state.progress =
      main && main->ValidateLevelIndex(farthest) ? main->GetHumanNumber(main->GetLevel(farthest)) : farthest + 1;
  return state;
}

// The lines come as level, lives, coins, each ending in a newline, the last one too. Labels are
// looked up at each call, so they follow the translations in use then.
std::string SettingsStateStringBuilder::Build(const Hashtable& settings) {
  const SettingsState state = Read(settings);
  std::string lines;
  for (const auto& [label, value] :
       {std::pair{L::Get("Level"), state.progress}, std::pair{L::Get("Lives"), state.lives},
        std::pair{L::Get("Coins"), state.coins}}) {
    lines += Format(L::Get("• {0}: {1}"), label, value) + "\n";
  }
  return lines;
}

Routine IncompatibleVersionPlacement::Run(std::shared_ptr<shop::Placements::IPlacementViewMediator>) {
  if (!status.ShouldNotifyAboutIncompatibility()) co_return;
  const std::shared_ptr<playerdata::IUserSettingsProviderIncompatibilityViewController> controller =
      controllers.CreateIncompatibilityViewController();
  // Marked before the notice runs, so the mark is already set while the notice is open. The local
  // pointer keeps the controller alive until Run ends.
  status.MarkAsShown();
  co_yield controller->Run();
}

UserSettingsProviderClientSystem UserSettingsProviderClientSystemBuilder::Build(
    progression::ILevelDatabaseCollection& levelDatabases, accounts::IAccount& account) {
  return {.loggedAccountNameGetter = std::make_shared<playerdata::LoggedAccountNameGetter>(account),
          .settingsStateStringBuilder = std::make_shared<SettingsStateStringBuilder>(levelDatabases)};
}

UserSettingsProviderSystem UserSettingsProviderSystemBuilder::Build(
    shop::Placements::IPlacementRunnableRegistry& placements, platform::AppStoreLauncher::IStoreLauncher& storeLauncher,
    ISystemInfo& systemInfo, views::IViewPresenter& viewPresentation,
    playerdata::IUserSettingsProviderLoggedAccountNameGetter& loggedAccountNameGetter,
    playerdata::IUserSettingsProviderSettingsStateStringBuilder& settingsStateStringBuilder) {
  using namespace playerdata;
  // The order follows the dependencies: later parts are built from earlier ones.
  const auto assets = std::make_shared<AssetModel>();
  const auto incompatibilityState = std::make_shared<IncompatibilityState>();
  const auto views = std::make_shared<ViewsFactory>(assets);
  const auto storePage = std::make_shared<StorePage>(storeLauncher);
  const auto controllers =
      std::make_shared<ViewControllersFactory>(viewPresentation, views, *storePage, *incompatibilityState, systemInfo);
  const auto flows = std::make_shared<FlowsFactory>(*controllers, loggedAccountNameGetter, settingsStateStringBuilder);
  const auto provider = std::make_shared<UserSettingsProvider>(*incompatibilityState, *flows, *controllers);
  const auto status = std::make_shared<IncompatibilityNotificationStatus>(*incompatibilityState);
  // Listed first in "PreAnimateAvatar"; it has no placement of its own.
  placements.RegisterRunnable(std::make_shared<IncompatibleVersionPlacement>(*status, *controllers));
  // The registered placement keeps plain references to status and controllers, so parts must live
  // as long as the placement can run.
  return {.userSettingsProvider = provider,
          .parts = {assets, incompatibilityState, views, storePage, controllers, flows, status}};
}

}  // namespace tobrin::app
