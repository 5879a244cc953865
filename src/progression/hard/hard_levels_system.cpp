#include "progression/hard/hard_levels_system.h"

#include "base/type_builder.h"
#include "engine/assets/resources.h"
#include "progression/hard/hard_levels_timer.h"
#include "progression/hard/hard_levels_view.h"

namespace tobrin::progression {
namespace {

class HardLevelsViewController final : public IHardLevelsViewController {
 public:
  HardLevelsViewController(Ref<HardLevelsView> view, views::IViewPresenter& viewPresenter)
      : view(std::move(view)), viewPresenter(viewPresenter) {}

  Routine Run() override { return Show(view, &viewPresenter); }

 private:
  static Routine Show(Ref<HardLevelsView> view, views::IViewPresenter* presenter) {
    if (!view) co_return;
    auto closed = std::make_shared<bool>(false);
    const views::UIViewState state = presenter->ShowViewInstance(view);
    const Subscription dismissed = view->DissmissClicked.Subscribe([view, closed] {
      view->CloseView();
      *closed = true;
    });
    // A view that something else closes ends the wait too.
    while (!*closed && !state.IsClosed()) co_yield kNextFrame;
  }

  Ref<HardLevelsView> view;
  views::IViewPresenter& viewPresenter;
};

// The started view: the first time the player stands in a running range.
class MainMapHardLevelsReachedPopup final : public IHardLevelsMapPopup {
 public:
  MainMapHardLevelsReachedPopup(IMainProgression& mainProgression, IHardLevelsPopups& popups,
                                std::shared_ptr<IHardLevelsActivation> activation,
                                std::shared_ptr<IControllersFactory> controllersFactory)
      : mainProgression(mainProgression),
        popups(popups),
        activation(std::move(activation)),
        controllersFactory(std::move(controllersFactory)) {}

  void TryShowPopup(int, IHardLevelsPopupFlow& popupFlow) override {
    levelProxy = mainProgression.GetFarthestUnlockedLevelProxy();
    if (!popups.CanShowPopups(levelProxy, RangeMatchFilter::Any)) return;
    activation->RefreshFeatures();
    const auto data = activation->GetActivationDataForLevelInRange(levelProxy, RangeMatchFilter::Any);
    if (!data || data->HasShowedStartedPopup()) return;
    popupFlow.AddPopup(Show(controllersFactory->CreateHardLevelsStartedViewController(), activation, levelProxy));
  }

 private:
  static Routine Show(std::shared_ptr<IHardLevelsViewController> controller,
                      std::shared_ptr<IHardLevelsActivation> activation, LevelProxy level) {
    co_yield controller->Run();
    activation->MarkHardlLevelAsActivated(level);
  }

  IMainProgression& mainProgression;
  IHardLevelsPopups& popups;
  std::shared_ptr<IHardLevelsActivation> activation;
  std::shared_ptr<IControllersFactory> controllersFactory;
  LevelProxy levelProxy = LevelProxy::Invalid();
};

// While the range runs, after the started view was seen.
class MainMapHardLevelsReminderPopup final : public IHardLevelsMapPopup {
 public:
  MainMapHardLevelsReminderPopup(IMainProgression& mainProgression, std::shared_ptr<IHardLevelsActivation> activation,
                                 std::shared_ptr<IControllersFactory> controllersFactory)
      : mainProgression(mainProgression),
        activation(std::move(activation)),
        controllersFactory(std::move(controllersFactory)) {}

  void TryShowPopup(int, IHardLevelsPopupFlow& popupFlow) override {
    levelProxy = mainProgression.GetFarthestUnlockedLevelProxy();
    const auto data = activation->GetActivationDataForLevelInRange(levelProxy, RangeMatchFilter::Any);
    if (!data || !data->HasShowedStartedPopup() || activation->ShouldDeactivate(levelProxy)) return;
    popupFlow.AddPopup(Show(controllersFactory->CreateHardLevelsReminderViewController(), activation, levelProxy));
  }

 private:
  static Routine Show(std::shared_ptr<IHardLevelsViewController> controller,
                      std::shared_ptr<IHardLevelsActivation> activation, LevelProxy level) {
    co_yield controller->Run();
    activation->MarkHardlLevelAsActivated(level);
  }

  IMainProgression& mainProgression;
  std::shared_ptr<IHardLevelsActivation> activation;
  std::shared_ptr<IControllersFactory> controllersFactory;
  LevelProxy levelProxy = LevelProxy::Invalid();
};

// The range's last level is won.
class MainMapHardLevelsCompletedPopup final : public IHardLevelsMapPopup {
 public:
  MainMapHardLevelsCompletedPopup(IMainProgression& mainProgression, IHardLevelsPopups& popups,
                                  std::shared_ptr<IHardLevelsActivation> activation,
                                  std::shared_ptr<IControllersFactory> controllersFactory)
      : mainProgression(mainProgression),
        popups(popups),
        activation(std::move(activation)),
        controllersFactory(std::move(controllersFactory)) {}

  void TryShowPopup(int, IHardLevelsPopupFlow& popupFlow) override {
    levelProxy = mainProgression.GetFarthestCompletedLevelProxy();
    if (!popups.CanShowPopups(levelProxy, RangeMatchFilter::End)) return;
    const auto data = activation->GetActivationDataForLevelInRange(levelProxy, RangeMatchFilter::End);
    if (!data || mainProgression.GetFarthestCompletedLevelHumanNumber() < data->GetLevelRange().ToHumanNumber) return;
    popupFlow.AddPopup(Show(controllersFactory->CreateHardLevelsCompletedViewController(), activation, levelProxy));
  }

 private:
  static Routine Show(std::shared_ptr<IHardLevelsViewController> controller,
                      std::shared_ptr<IHardLevelsActivation> activation, LevelProxy level) {
    co_yield controller->Run();
    activation->DeactivateHardLevels(level, EventState::Completed);
  }

  IMainProgression& mainProgression;
  IHardLevelsPopups& popups;
  std::shared_ptr<IHardLevelsActivation> activation;
  std::shared_ptr<IControllersFactory> controllersFactory;
  LevelProxy levelProxy = LevelProxy::Invalid();
};

// The time ran out: with the view where views are on, else silently.
class MainMapHardLevelsExpiredPopup final : public IHardLevelsMapPopup {
 public:
  MainMapHardLevelsExpiredPopup(IMainProgression& mainProgression, IHardLevelsPopups& popups,
                                std::shared_ptr<IHardLevelsActivation> activation,
                                std::shared_ptr<IControllersFactory> controllersFactory)
      : mainProgression(mainProgression),
        popups(popups),
        activation(std::move(activation)),
        controllersFactory(std::move(controllersFactory)) {}

  void TryShowPopup(int, IHardLevelsPopupFlow& popupFlow) override {
    levelProxy = mainProgression.GetFarthestUnlockedLevelProxy();
    activation->RefreshFeatures();
    if (!activation->IsFeatureExpired(levelProxy)) return;
    if (popups.CanShowPopups(levelProxy, RangeMatchFilter::Any)) {
      popupFlow.AddPopup(Show(controllersFactory->CreateHardLevelsExpiredViewController(), activation, levelProxy));
      return;
    }
    popupFlow.AddSilentAction([activation = activation, level = levelProxy] {
      activation->DeactivateHardLevels(level, EventState::Expired);
    });
  }

 private:
  static Routine Show(std::shared_ptr<IHardLevelsViewController> controller,
                      std::shared_ptr<IHardLevelsActivation> activation, LevelProxy level) {
    co_yield controller->Run();
    activation->DeactivateHardLevels(level, EventState::Expired);
  }

  IMainProgression& mainProgression;
  IHardLevelsPopups& popups;
  std::shared_ptr<IHardLevelsActivation> activation;
  std::shared_ptr<IControllersFactory> controllersFactory;
  LevelProxy levelProxy = LevelProxy::Invalid();
};

}  // namespace

Ref<HardLevelsView> AssetModel::Create(std::string_view templateName) {
  return Resources::Require<Template>(std::string(templateName))->Instantiate<HardLevelsView>();
}

std::shared_ptr<IHardLevelsViewController> ControllersFactory::CreateHardLevelsCompletedViewController() {
  return std::make_shared<HardLevelsViewController>(assetModel->CreateHardLevelsCompletedView(), viewPresenter);
}
std::shared_ptr<IHardLevelsViewController> ControllersFactory::CreateHardLevelsExpiredViewController() {
  return std::make_shared<HardLevelsViewController>(assetModel->CreateHardLevelsExpiredView(), viewPresenter);
}
std::shared_ptr<IHardLevelsViewController> ControllersFactory::CreateHardLevelsReminderViewController() {
  return std::make_shared<HardLevelsViewController>(assetModel->CreateHardLevelsReminderView(), viewPresenter);
}
std::shared_ptr<IHardLevelsViewController> ControllersFactory::CreateHardLevelsStartedViewController() {
  return std::make_shared<HardLevelsViewController>(assetModel->CreateHardLevelsStartedView(), viewPresenter);
}

HardLevelsPopups::HardLevelsPopups(IMainProgression& mainProgression, ConfigGetter<DifficultyConfig> configGetter,
                                   std::shared_ptr<IHardLevelsActivation> activation,
                                   std::shared_ptr<IControllersFactory> controllersFactory)
    : configGetter(configGetter), activation(activation) {
  popups = {
      std::make_shared<MainMapHardLevelsCompletedPopup>(mainProgression, *this, activation, controllersFactory),
      std::make_shared<MainMapHardLevelsExpiredPopup>(mainProgression, *this, activation, controllersFactory),
      std::make_shared<MainMapHardLevelsReachedPopup>(mainProgression, *this, activation, controllersFactory),
      std::make_shared<MainMapHardLevelsReminderPopup>(mainProgression, activation, controllersFactory),
  };
  // TODO(map): register the four with IMapPopupManager::RegisterPopupObject, in this order.
}

bool HardLevelsPopups::CanShowPopups(const LevelProxy& level, RangeMatchFilter filter) {
  const auto config = configGetter.Get();
  if (!config || !config->ShowLevelDifficulty) return false;
  const auto data = activation->GetActivationDataForLevelInRange(level, filter);
  return data && data->ShouldShownInfoViews();
}

HardLevelsSystem HardLevelsSystemBuilder::Build(IMainProgression& mainProgression,
                                                liveops::IFeatureManager& featureManager,
                                                IConfigurationManager& configuration,
                                                playerdata::IUserSettings& userSettings,
                                                ILevelDifficultyModifiersRegistry& difficultyModifiers,
                                                std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection,
                                                std::shared_ptr<views::IUIViewManager> viewPresenter) {
  auto handler = std::make_shared<HardLevelsFeatureHandler>(std::move(levelDatabaseCollection));
  featureManager.RegisterFeatureHandler(handler);
  auto controllers = std::make_shared<ControllersFactory>(*viewPresenter, std::make_shared<AssetModel>());
  auto activation = std::make_shared<HardLevelsActivation>(featureManager, handler, userSettings, mainProgression);
  auto popups = std::make_shared<HardLevelsPopups>(mainProgression, ConfigGetter<DifficultyConfig>(configuration),
                                                   activation, controllers);
  auto timers = std::make_shared<HardLevelsTimerController>(activation, mainProgression);
  auto hardLevels = std::make_shared<HardLevels>(activation);
  difficultyModifiers.Register(std::make_shared<HardLevelsLevelDifficultyModifier>(hardLevels));
  return {.hardLevels = hardLevels,
          .featureTypeHandler = handler,
          .popups = popups,
          .parts = {activation, controllers, timers}};
}

}  // namespace tobrin::progression

namespace tobrin::progression {

void HardLevelsView::Describe(TypeBuilder<HardLevelsView>& type) {
  type.FullName("QuorvelModules.HardLevels.HardLevelsView")
      .Base<views::UIView>()
      .Handler("DismissClicked", &HardLevelsView::DismissClicked);
}

}  // namespace tobrin::progression
