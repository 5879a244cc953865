/*
 * Answers the framework's questions by forwarding them to the game's managers. The session,
 * progression and fade adapters keep no state and look their manager up at the moment of the call,
 * so they can be built before it. The translation handler and the targeting provider are instead
 * handed their services at construction and keep references to them, so those services must
 * outlive them. Several lookups have a fallback for a missing manager or record, but a missing
 * main level database throws.
 */
#include "app/providers/game_providers.h"

#include "boot/managers/manager_repository.h"
#include "economy/purchasing/in_app_purchase.h"
#include "map/views/map_view.h"
#include "platform/configuration/configuration_manager.h"
#include "playerdata/settings/user_settings_client_manager.h"
#include "progression/levels/level_database_collection.h"
#include "views/localization/localization_constants.h"
#include "views/localization/translation_loader.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::app {

void GameSessionManagerProvider::Describe(TypeBuilder<GameSessionManagerProvider>& type) {
  type.Base<IGameSessionManagerProvider>();
}

std::shared_ptr<const GameSessionConfig> GameSessionManagerProvider::Configuration() const {
  // A boot that failed before the configuration was registered still runs the frame in which it quits.
  const auto* configuration = ManagerRepository::Find<IConfigurationManager>();
  // Without a configuration manager the caller gets a default-built configuration, not a null
  // pointer.
  return configuration ? configuration->GetConfig<GameSessionConfig>() : std::make_shared<GameSessionConfig>();
}

bool GameSessionManagerProvider::IsOnAMap() const { return map::IsAnyMapViewOpen(); }

namespace {

// The four MainProgressionProvider methods below build this adapter anew around the client manager
// and drop it after the call, so nothing is cached between calls.
progression::MainProgressionManager::UserSettingsDataProvider SaveGameRecords() {
  return progression::MainProgressionManager::UserSettingsDataProvider(
      playerdata::UserSettingsClientManager::Instance());
}

}  // namespace

void MainProgressionProvider::Describe(TypeBuilder<MainProgressionProvider>& type) {
  type.FullName("Quorvel.MainProgressionProvider").Base<progression::MainProgressionManager::IDataProvider>();
}

std::shared_ptr<progression::MainProgressionManager::PersistableState> MainProgressionProvider::GetPersistableState()
    const {
  return SaveGameRecords().GetPersistableState();
}

void MainProgressionProvider::SetPublicFarthestLevelId(int farthestLevelId) {
  SaveGameRecords().SetPublicFarthestLevelId(farthestLevelId);
}

void MainProgressionProvider::SaveUserSettings() { SaveGameRecords().SaveUserSettings(); }

std::string MainProgressionProvider::GetPersistedKeyForLevelProxy(const progression::LevelProxy& levelProxy) const {
  return SaveGameRecords().GetPersistedKeyForLevelProxy(levelProxy);
}

void CameraFade::Describe(TypeBuilder<CameraFade>& type) { type.Base<ICameraFade>(); }

// FadeIn takes the fill back to 0. Without a view manager neither method does anything.
void CameraFade::FadeOut() {
  if (views::UIViewManager::HasInstance()) views::UIViewManager::Instance().SetFrontFill(0.75f);
}

void CameraFade::FadeIn() {
  if (views::UIViewManager::HasInstance()) views::UIViewManager::Instance().SetFrontFill(0);
}

// Registration comes in the body, after both members are set, so a callback made during it would
// already find the runtime.
LocalizationBundleHandler::LocalizationBundleHandler(cloud::IManagedAssetBundleManager& bundles,
                                                     std::shared_ptr<views::ILocalizationRuntime> runtime)
    : bundles(bundles), runtime(std::move(runtime)) {
  bundles.RegisterManagedAssetBundleHandler(std::string(views::LocalizationConstants::kAssetBundleId), *this);
}

// Uses the same id and object as the registration, so the manager is not left calling a destroyed
// handler. The manager must still exist at this point.
LocalizationBundleHandler::~LocalizationBundleHandler() {
  bundles.UnregisterAssetBundleHandler(std::string(views::LocalizationConstants::kAssetBundleId), *this);
}

void LocalizationBundleHandler::OnStateChanged(cloud::ManagedAssetbundle& managedAssetbundle,
                                               cloud::ManagedAssetbundle::State newState) {
  // Other states, and a change that comes without a bundle, are ignored and not consumed here.
  if (newState != cloud::ManagedAssetbundle::State::AWAITING_CONSUMPTION || !managedAssetbundle.Bundle()) return;
  runtime->UpdateTranslations(views::AssetBundleReader(managedAssetbundle.Bundle()));
  // Consumed only after the runtime has been given the translations; an exception from the update
  // would leave the changes unconsumed.
  managedAssetbundle.ConsumeChanges(true);
}

// The index becomes a one-element path into the main database, which then supplies the number. The
// index is not range-checked here.
int LevelReleaseManagerProvider::GetHumanNumber(int index) {
  const auto main = progression::CurrentLevelDatabases().GetLevelDatabase(progression::MapIdentifier::Main);
  if (!main) throw KeyError("There is no main level database");
  return main->GetHumanNumber(progression::LevelProxy(*main, {index}));
}

// A save without a purchase record counts as not paying.
bool PuzzleTargetingParametersProvider::IsPayingUser() const {
  const auto purchases = userSettings.GetSettings<economy::InAppPurchasePersistableState>();
  return purchases && purchases->IsPayingUser;
}

// IsPayingUser is virtual, so a subclass that overrides it also changes the value put in here.
Hashtable PuzzleTargetingParametersProvider::GetAdditionalTargetingParameters() const {
  Hashtable parameters;
  parameters.Set("levelId", mainProgression.GetFarthestUnlockedLevelHumanNumber());
  parameters.Set("isPayingUser", IsPayingUser());
  parameters.Set("totalInterstitialsShown", interstitialPresenterDataProvider.TotalInterstitialsShown());
  const analytics::MobileMeasurementPartner::PersistableAttribution& attribution =
      persistableAttributionCache.GetAttribution();
  // The four attribution keys go in together or not at all. If a non-empty attribution has only a
  // campaign, the other three are set to empty strings; for an empty attribution the keys are
  // absent.
  if (!attribution.IsEmpty()) {
    parameters.Set("adGroup", attribution.Adgroup.value_or(""));
    parameters.Set("campaign", attribution.Campaign.value_or(""));
    parameters.Set("creative", attribution.Creative.value_or(""));
    parameters.Set("clickLabel", attribution.ClickLabel.value_or(""));
  }
  return parameters;
}

}  // namespace tobrin::app
