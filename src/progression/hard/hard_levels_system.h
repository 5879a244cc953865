#pragma once

#include <functional>
#include <memory>

#include "base/routine.h"
#include "boot/composition/system_builder.h"
#include "progression/hard/hard_levels.h"
#include "views/manager/ui_view_manager.h"

// The hard levels' views, which the map's popups show between levels: a started view, reminders, a completed and an
// expired view.
namespace tobrin::progression {

// Shows one of the four views and waits until the player dismisses it.
class IHardLevelsViewController {
 public:
  virtual ~IHardLevelsViewController() = default;
  virtual Routine Run() = 0;
};

class IControllersFactory {
 public:
  virtual ~IControllersFactory() = default;
  virtual std::shared_ptr<IHardLevelsViewController> CreateHardLevelsCompletedViewController() = 0;
  virtual std::shared_ptr<IHardLevelsViewController> CreateHardLevelsExpiredViewController() = 0;
  virtual std::shared_ptr<IHardLevelsViewController> CreateHardLevelsReminderViewController() = 0;
  virtual std::shared_ptr<IHardLevelsViewController> CreateHardLevelsStartedViewController() = 0;
};

class IAssetModel;

// The views of the asset model, shown through the view manager.
class ControllersFactory final : public IControllersFactory {
 public:
  ControllersFactory(views::IViewPresenter& viewPresenter, std::shared_ptr<IAssetModel> assetModel)
      : viewPresenter(viewPresenter), assetModel(std::move(assetModel)) {}
  std::shared_ptr<IHardLevelsViewController> CreateHardLevelsCompletedViewController() override;
  std::shared_ptr<IHardLevelsViewController> CreateHardLevelsExpiredViewController() override;
  std::shared_ptr<IHardLevelsViewController> CreateHardLevelsReminderViewController() override;
  std::shared_ptr<IHardLevelsViewController> CreateHardLevelsStartedViewController() override;

 private:
  views::IViewPresenter& viewPresenter;
  std::shared_ptr<IAssetModel> assetModel;
};

struct HardLevelsSystem {
  std::shared_ptr<IHardLevels> hardLevels;
  std::shared_ptr<IHardLevelsFeatureTypeHandler> featureTypeHandler;
  // For the map's popups, which show the views between levels.
  std::shared_ptr<IHardLevelsActivation> activation;
  std::shared_ptr<IControllersFactory> controllersFactory;
  Owned parts;
};

struct HardLevelsSystemBuilder : ISystemBuilder {
  static HardLevelsSystem Build(IMainProgression& mainProgression, liveops::IFeatureManager& featureManager,
                                playerdata::IUserSettings& userSettings,
                                ILevelDifficultyModifiersRegistry& difficultyModifiers,
                                std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection,
                                std::shared_ptr<views::IUIViewManager> viewPresenter);
};

}  // namespace tobrin::progression
