#pragma once

#include <memory>
#include <vector>

#include "boot/composition/system_builder.h"
#include "map/popups/map_popup_manager.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/configuration/records.h"
#include "progression/hard/hard_levels.h"
#include "progression/hard/hard_levels_system.h"
#include "progression/main/main_progression.h"

// The hard levels' popups between levels on the map: the started view, reminders, the completed and the expired view.
namespace tobrin::map {

// Whether a level of a running range shows the hard levels' views at all.
class IHardLevelsPopups {
 public:
  virtual ~IHardLevelsPopups() = default;
  virtual bool CanShowPopups(const progression::LevelProxy& level, progression::RangeMatchFilter filter) = 0;
};

// The popups that the hard levels ask the map for, between levels. Each keeps the level it was last asked about.
class HardLevelsMapPopup : public IMapPopup {
 public:
  HardLevelsMapPopup(progression::IMainProgression& mainProgression, IHardLevelsPopups& popups,
                     std::shared_ptr<progression::IHardLevelsActivation> activation,
                     std::shared_ptr<progression::IControllersFactory> controllersFactory)
      : mainProgression(mainProgression),
        popups(popups),
        activation(std::move(activation)),
        controllersFactory(std::move(controllersFactory)) {}

 protected:
  progression::IMainProgression& mainProgression;
  IHardLevelsPopups& popups;
  std::shared_ptr<progression::IHardLevelsActivation> activation;
  std::shared_ptr<progression::IControllersFactory> controllersFactory;
  progression::LevelProxy levelProxy = progression::LevelProxy::Invalid();
};

// The started view: the first time the player stands in a running range.
class MainMapHardLevelsReachedPopup final : public HardLevelsMapPopup {
 public:
  static void Describe(TypeBuilder<MainMapHardLevelsReachedPopup>& type);
  using HardLevelsMapPopup::HardLevelsMapPopup;
  void TryShowPopup(int unlockedLevelIndex, PopupFlow& popupFlow) override;
};

// While the range runs, after the started view was seen.
class MainMapHardLevelsReminderPopup final : public HardLevelsMapPopup {
 public:
  static void Describe(TypeBuilder<MainMapHardLevelsReminderPopup>& type);
  using HardLevelsMapPopup::HardLevelsMapPopup;
  void TryShowPopup(int unlockedLevelIndex, PopupFlow& popupFlow) override;
};

// The range's last level is won.
class MainMapHardLevelsCompletedPopup final : public HardLevelsMapPopup {
 public:
  static void Describe(TypeBuilder<MainMapHardLevelsCompletedPopup>& type);
  using HardLevelsMapPopup::HardLevelsMapPopup;
  void TryShowPopup(int unlockedLevelIndex, PopupFlow& popupFlow) override;
};

// The time ran out: with the view where views are on, else silently.
class MainMapHardLevelsExpiredPopup final : public HardLevelsMapPopup {
 public:
  static void Describe(TypeBuilder<MainMapHardLevelsExpiredPopup>& type);
  using HardLevelsMapPopup::HardLevelsMapPopup;
  void TryShowPopup(int unlockedLevelIndex, PopupFlow& popupFlow) override;
};

// The four popups, in the order of the map: completed, expired, reached, reminder.
class HardLevelsPopups final : public IHardLevelsPopups {
 public:
  HardLevelsPopups(progression::IMainProgression& mainProgression, ConfigGetter<DifficultyConfig> configGetter,
                   std::shared_ptr<progression::IHardLevelsActivation> activation,
                   std::shared_ptr<progression::IControllersFactory> controllersFactory);
  bool CanShowPopups(const progression::LevelProxy& level, progression::RangeMatchFilter filter) override;
  const std::vector<std::shared_ptr<IMapPopup>>& Popups() const { return popups; }

 private:
  ConfigGetter<DifficultyConfig> configGetter;
  std::shared_ptr<progression::IHardLevelsActivation> activation;
  std::vector<std::shared_ptr<IMapPopup>> popups;
};

struct HardLevelsPopupsSystem {
  std::shared_ptr<IHardLevelsPopups> popups;
};

struct HardLevelsPopupsSystemBuilder : ISystemBuilder {
  static HardLevelsPopupsSystem Build(progression::IMainProgression& mainProgression,
                                      IConfigurationManager& configuration,
                                      std::shared_ptr<progression::IHardLevelsActivation> activation,
                                      std::shared_ptr<progression::IControllersFactory> controllersFactory,
                                      IMapPopupManager& mapPopupManager);
};

}  // namespace tobrin::map
