/*
 * Carries out the developer menu's buttons, which change stock, progress and stored state through
 * the managers, reload content or raise a test error. Steps that wait for an answer or a delay are
 * routines, run on a fiber from the shared pool or on one that the view owns. Managers looked up
 * with Find may be missing, and their step is then skipped. The view for the end of a test level
 * takes its parameters on loading and shows their title when it appears.
 */
#include "features/developer/developer_view.h"

#include <limits>

#include "ads/views/ad_views.h"
#include "base/error.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "cloud/delivery/managed_bundles.h"
#include "economy/inventory/inventory_manager.h"
#include "economy/shop/shop_manager.h"
#include "engine/assets/bundle_cache.h"
#include "engine/storage/preferences.h"
#include "engine/system/application.h"
#include "events/tournament/tournament_manager.h"
#include "events/tournament/tournament_test_view.h"
#include "features/vip/vip_manager.h"
#include "map/buttons/map_view_buttons.h"
#include "map/gift/xperia_gift.h"
#include "map/views/map_view.h"
#include "platform/database/database.h"
#include "platform/sound/game_music_manager.h"
#include "platform/storage/player_prefs.h"
#include "progression/gates/gate_manager.h"
#include "progression/main/main_progression.h"
#include "puzzle/databases/pieces_database.h"
#include "puzzle/game_events.h"
#include "sdk/billing/desktop_billing.h"
#include "shop/lives/lives_manager.h"
#include "views/dialogs/stock_views.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {
namespace {

// Goes with most items added here as the source of the change; the coin buttons pass labels of
// their own.
constexpr std::string_view kCheat = "DeveloperCheat";

// Looks the manager up on every call, so no reference to it is kept between clicks.
economy::InventoryManager& Inventory() { return ManagerRepository::Get<economy::InventoryManager>(); }

}  // namespace

void DeveloperView::Describe(TypeBuilder<DeveloperView>& type) {
  using T = DeveloperView;
  // The strings are the names under which the handlers are registered, odd spellings included.
  // Renaming a method does not change its string, and whatever refers to a handler by name depends
  // on that string.
  type.FullName("DeveloperView")
      .Base<views::UIView>()
      .Handler("ButtonCloseClicked", &T::ButtonCloseClicked)
      .Handler("EraseStarsClicked", &T::EraseStarsClicked)
      .Handler("UnlockAllLevelsClicked", &T::UnlockAllLevelsClicked)
      .Handler("AnimPiecesIncrementClicked", &T::AnimPiecesIncrementClicked)
      .Handler("AnimPiecesReductionClicked", &T::AnimPiecesReductionClicked)
      .Handler("UseOneLifeClicked", &T::UseOneLifeClicked)
      .Handler("GiveBoostersClicked", &T::GiveBoostersClicked)
      .Handler("UpdateAssetBundlesClicked", &T::UpdateAssetBundlesClicked)
      .Handler("ClearCacheClicked", &T::ClearCacheClicked)
      .Handler("AdTesterClicked", &T::AdTesterClicked)
      .Handler("RecieveGateKey", &T::RecieveGateKey)
      .Handler("CrashNullReferenceException", &T::CrashNullReferenceException)
      .Handler("CrashNullPointer", &T::CrashNullPointer)
      .Handler("CrashThrowException", &T::CrashThrowException)
      .Handler("GiveCoins", &T::GiveCoins)
      .Handler("ResetCoins", &T::ResetCoins)
      .Handler("SonyReset", &T::SonyReset)
      .Handler("GiveTickets", &T::GiveTickets)
      .Handler("ClearVipProgram", &T::ClearVipProgram)
      .Handler("PiggyBankAddCoins", &T::PiggyBankAddCoins)
      .Handler("TournamentReset", &T::TournamentReset)
      .Handler("TestTournamentClicked", &T::TestTournamentClicked);
}

void DeveloperView::ViewWillAppear() {
  UIView::ViewWillAppear();
  // Replaces the fiber of an earlier appearance, so each appearance starts the routine afresh.
  updateFiber.emplace();
  updateFiber->Start(Linger());
}

Routine DeveloperView::Linger() { co_yield boot::FiberHelper::Wait(1.5f); }

// Drives the fiber that CrashThrowException starts, one step for each update, and drops it once it
// has ended. The optional is tested again after the step, so the check holds even if the step
// emptied it.
void DeveloperView::OnUpdate() {
  if (!manualFiber) return;
  manualFiber->Step();
  if (manualFiber && manualFiber->IsTerminated()) manualFiber.reset();
}

void DeveloperView::CloseAll() {
  if (!UIViewManager::HasInstance()) return;
  UIViewManager& manager = UIViewManager::Instance();
  // Only views that are found go on the list. This view is never on it, so it closes with the
  // others, which is how the close button works.
  std::vector<Ref<UIView>> keep;
  if (const Ref<map::MapView> map = manager.FindView<map::MapView>()) keep.push_back(map);
  if (const Ref<map::MapViewButtons> buttons = manager.FindView<map::MapViewButtons>()) keep.push_back(buttons);
  manager.CloseAll(keep);
}

// Runs on the pool and not on a fiber of this view. The routine is static and touches no member,
// so it does not depend on the view staying open while the box waits.
void DeveloperView::EraseStarsClicked() { FiberCtrl::Pool().Run(EraseStars()); }

Routine DeveloperView::EraseStars() {
  const auto box = UIViewManager::Instance().ShowView<views::MessageBoxView>(
      L::Get("Erase and Quit?"), L::Get("Quit App and erase all your hard-earned stars?"), L::Get("Keep"),
      L::Get("Erase!"), std::string("HeartBroken"));
  // The answer can be read only after the box has closed. A result that is no int gives an empty
  // optional, which never equals 1, so it counts as a refusal too.
  co_yield box.WaitForClose();
  // The close button and Escape answer 0 as well: only the second button erases.
  if (box.ClosingResult().TryAs<int>() != 1) co_return;
  engine::Preferences& preferences = engine::Preferences::Instance();
  preferences.DeleteAll();
  // Closed, the store keeps nothing of what the quit would still write.
  preferences.Close();
  Application::Quit();
}

void DeveloperView::UnlockAllLevelsClicked() { FiberCtrl::Pool().Run(UnlockAllLevels()); }

Routine DeveloperView::UnlockAllLevels() {
  // The largest int serves as the upper bound, so the number of levels need not be known here.
  ManagerRepository::Get<progression::IMainProgression>().Developer_CompleteLevels(std::numeric_limits<int>::max(), 3,
                                                                                   true);
  if (UIViewManager::HasInstance()) {
    // CloseAll leaves the map on screen, so it is updated here to show the new progress.
    if (const Ref<map::MapView> map = UIViewManager::Instance().FindView<map::MapView>()) map->UpdateAll();
  }
  CloseAll();
  // The body waits for nothing, and this statement is what makes it a coroutine.
  co_return;
}

void DeveloperView::AnimPiecesIncrementClicked() {
  // The value is a fraction moved by a tenth: 0.5 becomes 0.6, and at 1.0 or above a click does
  // nothing. It is a static of the database, so the change outlives this view.
  if (puzzle::PiecesDatabase::AnimatedPiecesPercentage < 1.0f) puzzle::PiecesDatabase::AnimatedPiecesPercentage += 0.1f;
}

void DeveloperView::AnimPiecesReductionClicked() {
  if (puzzle::PiecesDatabase::AnimatedPiecesPercentage > 0.1f) puzzle::PiecesDatabase::AnimatedPiecesPercentage -= 0.1f;
}

// Works as a toggle around empty: with a life in stock a click uses one, and with none it adds the
// configured maximum, so repeated clicks run the lives down and fill them again.
void DeveloperView::UseOneLifeClicked() {
  auto& lives = ManagerRepository::Get<shop::LivesManager>();
  if (Inventory().Lives() >= 1) {
    lives.UseLife();
  } else {
    Inventory().Add(economy::InventoryItem::Life, lives.Config()->LifeRegenerationMaxCount(), std::string(kCheat),
                    std::string(), std::string());
  }
}

void DeveloperView::GiveBoostersClicked() {
  for (const std::string_view booster :
       {"ExtraMoves", "PiecePainter", "PowerPieces", "ColorDestroyer", "RadiusDestroyer"}) {
    // Two of each of the five kinds, so ten boosters for one click.
    Inventory().Add(booster, 2, std::string(kCheat), std::string(), std::string());
  }
  CloseAll();
}

void DeveloperView::UpdateAssetBundlesClicked() {
  if (auto* bundles = ManagerRepository::Find<cloud::IManagedAssetBundleManager>()) {
    bundles->FoceReloadAllManagedAssetBundles();
  }
}

void DeveloperView::ClearCacheClicked() { engine::BundleCache::Clear(); }

void DeveloperView::AdTesterClicked() { UIViewManager::Instance().ShowView<ads::AdTesterView>(); }

void DeveloperView::RecieveGateKey() {
  auto& gates = ManagerRepository::Get<progression::IGateManager>();
  // The timer is reset only when the gate manager reports that it took the key.
  if (gates.AddKey("")) gates.ResetTimer();
}

// Shared by the three crash buttons, which all raise this same error and differ only in the fiber
// that runs it. The wait moves the throw out of the click handler and into a later step of that
// fiber.
Routine DeveloperView::Crash() {
  co_yield boot::FiberHelper::Wait(0.25f);
  throw NullError("A test of crash reporting: nothing is behind this reference.");
}

void DeveloperView::CrashNullReferenceException() { FiberCtrl::Pool().Run(Crash()); }

// Runs the routine on a fiber held by the view. A second click replaces that fiber, so the quarter
// of a second starts again.
void DeveloperView::CrashNullPointer() {
  crashFiber.emplace();
  crashFiber->Start(Crash());
}

void DeveloperView::CrashThrowException() {
  // A fiber in the manual bucket moves only when stepped, so here the error is raised inside the
  // step that OnUpdate makes.
  manualFiber.emplace(FiberBucket::Manual);
  manualFiber->Start(Crash());
}

void DeveloperView::GiveCoins() {
  Inventory().Add(economy::InventoryItem::Coin, 100, std::string("DeveloperView|GiveCoins"), std::string(),
                  std::string());
}

void DeveloperView::ResetCoins() {
  // Spends exactly the amount held at this moment, so the reset goes through the inventory as an
  // ordinary use of coins with its own label.
  Inventory().Consume(economy::InventoryItem::Coin, Inventory().GetAmount(economy::InventoryItem::Coin),
                      std::string("DeveloperView|ResetCoins"));
}

void DeveloperView::SonyReset() { QuorvelPlayerPrefs::SetBool(map::XperiaGiftPopupManager::kRewardedKey, false); }

void DeveloperView::GiveTickets() {
  for (const std::string_view ticket : {economy::InventoryItem::TicketBronze, economy::InventoryItem::TicketSilver,
                                        economy::InventoryItem::TicketGold}) {
    Inventory().Add(ticket, 10, std::string(kCheat), std::string(), std::string());
  }
}

// The tournament's record and its stored state from the service, as on a device that never met it.
void DeveloperView::TournamentReset() {
  if (auto* tournament = ManagerRepository::Find<events::TournamentManager>()) {
    tournament->DeveloperReset();
    tournament->CloudManager().Reset();
  }
}

void DeveloperView::TestTournamentClicked() { views::UIViewManager::Instance().ShowView<events::TournamentTestView>(); }

void DeveloperView::ClearVipProgram() {
  if (auto* vip = ManagerRepository::Find<VipManager>()) vip->DeveloperReset();
  // The stand-in store's subscription ends with it, or the next products query would restore the club.
  const auto* shop = ManagerRepository::Find<economy::ShopManager>();
  // Empty when there is no shop or the shop lists no such item. The subscription is ended only if
  // both this item and the desktop billing exist; the manager's own reset above does not depend on
  // either.
  const auto item = shop ? shop->GetShopItem(economy::ShopItemIdentifier::Vip) : std::nullopt;
  if (const auto billing = sdk::DesktopBilling::Installed(); billing && item) {
    billing->EndSubscription(item->FullIAPIdentifier());
  }
}

void DeveloperView::PiggyBankAddCoins() {
  // Adds no coins itself. It reports twenty uses of the extra moves booster, and any coins come
  // from what listens to that event.
  for (int use = 0; use < 20; ++use) {
    puzzle::GameEventManager::Instance().Emit(puzzle::GameEventType::UsedBooster,
                                              Any(puzzle::StartBoosterType::ExtraMoves), 1);
  }
}

void TestLevelEndedView::Describe(TypeBuilder<TestLevelEndedView>& type) {
  type.FullName("TestLevelEndedView")
      .Base<views::UIView>()
      .Field("levelLabel", &TestLevelEndedView::levelLabel)
      .Handler("RetryButtonClicked", &TestLevelEndedView::RetryButtonClicked);
}

void TestLevelEndedView::ViewLoad(const views::ViewParameters& parameters) {
  // Yields null when the parameter is absent or of another type. The view still opens then, and
  // ViewWillAppear has to allow for it.
  data = parameters.Has(0) ? parameters[0].TryAs<std::shared_ptr<level::LevelFlowParameters>>().value_or(nullptr)
                           : nullptr;
}

void TestLevelEndedView::ViewWillAppear() {
  UIView::ViewWillAppear();
  if (auto* music = ManagerRepository::Find<GameMusicManager>()) {
    music->SetBackgroundMusic(platform::Database::Sounds().MenuMusic);
  }
  // Without parameters the label is set to an empty text, which clears whatever it held before.
  if (levelLabel) levelLabel->SetText(data ? data->titleText : std::string());
}

}  // namespace tobrin::features
