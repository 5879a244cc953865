#pragma once

#include <functional>
#include <memory>

#include "base/routine.h"
#include "boot/composition/system_builder.h"
#include "map/popups/map_popup_manager.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/configuration/records.h"
#include "progression/hard/hard_levels.h"
#include "views/manager/ui_view_manager.h"

// How hard levels tell the player about themselves between levels on the map: a started view, reminders, a completed
// and an expired view.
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

class IHardLevelsPopups {
 public:
  virtual ~IHardLevelsPopups() = default;
  virtual bool CanShowPopups(const LevelProxy& level, RangeMatchFilter filter) = 0;
};

// The popups that the hard levels ask the map for, between levels. Each keeps the level it was last asked about.
class HardLevelsMapPopup : public map::IMapPopup {
 public:
  HardLevelsMapPopup(IMainProgression& mainProgression, IHardLevelsPopups& popups,
                     std::shared_ptr<IHardLevelsActivation> activation,
                     std::shared_ptr<IControllersFactory> controllersFactory)
      : mainProgression(mainProgression),
        popups(popups),
        activation(std::move(activation)),
        controllersFactory(std::move(controllersFactory)) {}

 protected:
  IMainProgression& mainProgression;
  IHardLevelsPopups& popups;
  std::shared_ptr<IHardLevelsActivation> activation;
  std::shared_ptr<IControllersFactory> controllersFactory;
  LevelProxy levelProxy = LevelProxy::Invalid();
};

// The started view: the first time the player stands in a running range.
class MainMapHardLevelsReachedPopup final : public HardLevelsMapPopup {
 public:
  static void Describe(TypeBuilder<MainMapHardLevelsReachedPopup>& type);
  using HardLevelsMapPopup::HardLevelsMapPopup;
  void TryShowPopup(int unlockedLevelIndex, map::PopupFlow& popupFlow) override;
};

// While the range runs, after the started view was seen.
class MainMapHardLevelsReminderPopup final : public HardLevelsMapPopup {
 public:
  static void Describe(TypeBuilder<MainMapHardLevelsReminderPopup>& type);
  using HardLevelsMapPopup::HardLevelsMapPopup;
  void TryShowPopup(int unlockedLevelIndex, map::PopupFlow& popupFlow) override;
};

// The range's last level is won.
class MainMapHardLevelsCompletedPopup final : public HardLevelsMapPopup {
 public:
  static void Describe(TypeBuilder<MainMapHardLevelsCompletedPopup>& type);
  using HardLevelsMapPopup::HardLevelsMapPopup;
  void TryShowPopup(int unlockedLevelIndex, map::PopupFlow& popupFlow) override;
};

// The time ran out: with the view where views are on, else silently.
class MainMapHardLevelsExpiredPopup final : public HardLevelsMapPopup {
 public:
  static void Describe(TypeBuilder<MainMapHardLevelsExpiredPopup>& type);
  using HardLevelsMapPopup::HardLevelsMapPopup;
  void TryShowPopup(int unlockedLevelIndex, map::PopupFlow& popupFlow) override;
};

// The four popups, in the order of the map: completed, expired, reached, reminder.
class HardLevelsPopups final : public IHardLevelsPopups {
 public:
  HardLevelsPopups(IMainProgression& mainProgression, ConfigGetter<DifficultyConfig> configGetter,
                   std::shared_ptr<IHardLevelsActivation> activation,
                   std::shared_ptr<IControllersFactory> controllersFactory);
  bool CanShowPopups(const LevelProxy& level, RangeMatchFilter filter) override;
  const std::vector<std::shared_ptr<map::IMapPopup>>& Popups() const { return popups; }

 private:
  ConfigGetter<DifficultyConfig> configGetter;
  std::shared_ptr<IHardLevelsActivation> activation;
  std::vector<std::shared_ptr<map::IMapPopup>> popups;
};

struct HardLevelsSystem {
  std::shared_ptr<IHardLevels> hardLevels;
  std::shared_ptr<IHardLevelsFeatureTypeHandler> featureTypeHandler;
  std::shared_ptr<IHardLevelsPopups> popups;
  Owned parts;
};

struct HardLevelsSystemBuilder : ISystemBuilder {
  static HardLevelsSystem Build(IMainProgression& mainProgression, liveops::IFeatureManager& featureManager,
                                IConfigurationManager& configuration, playerdata::IUserSettings& userSettings,
                                ILevelDifficultyModifiersRegistry& difficultyModifiers,
                                std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection,
                                std::shared_ptr<views::IUIViewManager> viewPresenter,
                                map::IMapPopupManager& mapPopupManager);
};

}  // namespace tobrin::progression
