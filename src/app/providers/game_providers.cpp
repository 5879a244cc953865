#include "app/providers/game_providers.h"

#include "boot/managers/manager_repository.h"
#include "map/views/map_view.h"
#include "platform/configuration/configuration_manager.h"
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
  return configuration ? configuration->GetConfig<GameSessionConfig>() : std::make_shared<GameSessionConfig>();
}

bool GameSessionManagerProvider::IsOnAMap() const { return map::IsAnyMapViewOpen(); }

void CameraFade::Describe(TypeBuilder<CameraFade>& type) { type.Base<ICameraFade>(); }

void CameraFade::FadeOut() {
  if (views::UIViewManager::HasInstance()) views::UIViewManager::Instance().SetFrontFill(0.75f);
}

void CameraFade::FadeIn() {
  if (views::UIViewManager::HasInstance()) views::UIViewManager::Instance().SetFrontFill(0);
}

LocalizationBundleHandler::LocalizationBundleHandler(cloud::IManagedAssetBundleManager& bundles,
                                                     std::shared_ptr<views::ILocalizationRuntime> runtime)
    : bundles(bundles), runtime(std::move(runtime)) {
  bundles.RegisterManagedAssetBundleHandler(std::string(views::LocalizationConstants::kAssetBundleId), *this);
}

LocalizationBundleHandler::~LocalizationBundleHandler() {
  bundles.UnregisterAssetBundleHandler(std::string(views::LocalizationConstants::kAssetBundleId), *this);
}

void LocalizationBundleHandler::OnStateChanged(cloud::ManagedAssetbundle& managedAssetbundle,
                                               cloud::ManagedAssetbundle::State newState) {
  if (newState != cloud::ManagedAssetbundle::State::AWAITING_CONSUMPTION || !managedAssetbundle.Bundle()) return;
  runtime->UpdateTranslations(views::AssetBundleReader(managedAssetbundle.Bundle()));
  managedAssetbundle.ConsumeChanges(true);
}

}  // namespace tobrin::app
