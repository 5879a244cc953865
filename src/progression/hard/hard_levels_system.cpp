#include "progression/hard/hard_levels_system.h"

#include <functional>

#include "base/type_builder.h"
#include "engine/assets/resources.h"
#include "progression/hard/hard_levels_timer.h"
#include "progression/hard/hard_levels_view.h"

namespace tobrin::progression {
namespace {

// The view is made as the notice comes up: a notice that the map queues but never reaches leaves nothing behind.
class HardLevelsViewController final : public IHardLevelsViewController {
 public:
  HardLevelsViewController(std::function<Ref<HardLevelsView>()> makeView, views::IViewPresenter& viewPresenter)
      : makeView(std::move(makeView)), viewPresenter(viewPresenter) {}

  Routine Run() override { return Show(makeView, &viewPresenter); }

 private:
  static Routine Show(std::function<Ref<HardLevelsView>()> makeView, views::IViewPresenter* presenter) {
    const Ref<HardLevelsView> view = makeView();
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

  std::function<Ref<HardLevelsView>()> makeView;
  views::IViewPresenter& viewPresenter;
};

// Shows a view, then hands its level to what follows the view.
Routine ShowThen(std::shared_ptr<IHardLevelsViewController> controller, std::function<void()> then) {
  co_yield controller->Run();
  then();
}

}  // namespace

void MainMapHardLevelsReachedPopup::Describe(TypeBuilder<MainMapHardLevelsReachedPopup>& type) {
  type.FullName("QuorvelModules.HardLevels.Popups.MainMapHardLevelsReachedPopup");
}

void MainMapHardLevelsReachedPopup::TryShowPopup(int, map::PopupFlow& popupFlow) {
  levelProxy = mainProgression.GetFarthestUnlockedLevelProxy();
  if (!popups.CanShowPopups(levelProxy, RangeMatchFilter::Any)) return;
  activation->RefreshFeatures();
  const auto data = activation->GetActivationDataForLevelInRange(levelProxy, RangeMatchFilter::Any);
  if (!data || data->HasShowedStartedPopup()) return;
  popupFlow.AddPopup(
      ShowThen(controllersFactory->CreateHardLevelsStartedViewController(),
               [activation = activation, level = levelProxy] { activation->MarkHardlLevelAsActivated(level); }));
}

void MainMapHardLevelsReminderPopup::Describe(TypeBuilder<MainMapHardLevelsReminderPopup>& type) {
  type.FullName("QuorvelModules.HardLevels.Popups.MainMapHardLevelsReminderPopup");
}

void MainMapHardLevelsReminderPopup::TryShowPopup(int, map::PopupFlow& popupFlow) {
  levelProxy = mainProgression.GetFarthestUnlockedLevelProxy();
  const auto data = activation->GetActivationDataForLevelInRange(levelProxy, RangeMatchFilter::Any);
  if (!data || !data->HasShowedStartedPopup() || activation->ShouldDeactivate(levelProxy)) return;
  popupFlow.AddPopup(
      ShowThen(controllersFactory->CreateHardLevelsReminderViewController(),
               [activation = activation, level = levelProxy] { activation->MarkHardlLevelAsActivated(level); }));
}

void MainMapHardLevelsCompletedPopup::Describe(TypeBuilder<MainMapHardLevelsCompletedPopup>& type) {
  type.FullName("QuorvelModules.HardLevels.Popups.MainMapHardLevelsCompletedPopup");
}

void MainMapHardLevelsCompletedPopup::TryShowPopup(int, map::PopupFlow& popupFlow) {
  levelProxy = mainProgression.GetFarthestCompletedLevelProxy();
  if (!popups.CanShowPopups(levelProxy, RangeMatchFilter::End)) return;
  const auto data = activation->GetActivationDataForLevelInRange(levelProxy, RangeMatchFilter::End);
  if (!data || mainProgression.GetFarthestCompletedLevelHumanNumber() < data->GetLevelRange().ToHumanNumber) return;
  popupFlow.AddPopup(ShowThen(controllersFactory->CreateHardLevelsCompletedViewController(),
                              [activation = activation, level = levelProxy] {
                                activation->DeactivateHardLevels(level, EventState::Completed);
                              }));
}

void MainMapHardLevelsExpiredPopup::Describe(TypeBuilder<MainMapHardLevelsExpiredPopup>& type) {
  type.FullName("QuorvelModules.HardLevels.Popups.MainMapHardLevelsExpiredPopup");
}

void MainMapHardLevelsExpiredPopup::TryShowPopup(int, map::PopupFlow& popupFlow) {
  levelProxy = mainProgression.GetFarthestUnlockedLevelProxy();
  activation->RefreshFeatures();
  if (!activation->IsFeatureExpired(levelProxy)) return;
  auto expire = [activation = activation, level = levelProxy] {
    activation->DeactivateHardLevels(level, EventState::Expired);
  };
  if (popups.CanShowPopups(levelProxy, RangeMatchFilter::Any)) {
    popupFlow.AddPopup(ShowThen(controllersFactory->CreateHardLevelsExpiredViewController(), expire));
  } else {
    popupFlow.AddSilentAction(expire);
  }
}

Ref<HardLevelsView> AssetModel::Create(std::string_view templateName) {
  return Resources::Require<Template>(std::string(templateName))->Instantiate<HardLevelsView>();
}

std::shared_ptr<IHardLevelsViewController> ControllersFactory::CreateHardLevelsCompletedViewController() {
  return std::make_shared<HardLevelsViewController>(
      [assetModel = assetModel] { return assetModel->CreateHardLevelsCompletedView(); }, viewPresenter);
}
std::shared_ptr<IHardLevelsViewController> ControllersFactory::CreateHardLevelsExpiredViewController() {
  return std::make_shared<HardLevelsViewController>(
      [assetModel = assetModel] { return assetModel->CreateHardLevelsExpiredView(); }, viewPresenter);
}
std::shared_ptr<IHardLevelsViewController> ControllersFactory::CreateHardLevelsReminderViewController() {
  return std::make_shared<HardLevelsViewController>(
      [assetModel = assetModel] { return assetModel->CreateHardLevelsReminderView(); }, viewPresenter);
}
std::shared_ptr<IHardLevelsViewController> ControllersFactory::CreateHardLevelsStartedViewController() {
  return std::make_shared<HardLevelsViewController>(
      [assetModel = assetModel] { return assetModel->CreateHardLevelsStartedView(); }, viewPresenter);
}

HardLevelsPopups::HardLevelsPopups(IMainProgression& mainProgression, ConfigGetter<DifficultyConfig> configGetter,
                                   std::shared_ptr<IHardLevelsActivation> activation,
                                   std::shared_ptr<IControllersFactory> controllersFactory)
    : configGetter(configGetter), activation(activation) {
  popups = {
      std::make_shared<MainMapHardLevelsCompletedPopup>(mainProgression, *this, activation, controllersFactory),
      std::make_shared<MainMapHardLevelsExpiredPopup>(mainProgression, *this, activation, controllersFactory),
      std::make_shared<MainMapHardLevelsReachedPopup>(mainProgression, *this, activation, controllersFactory),
      std::make_shared<MainMapHardLevelsReminderPopup>(mainProgression, *this, activation, controllersFactory),
  };
}

bool HardLevelsPopups::CanShowPopups(const LevelProxy& level, RangeMatchFilter filter) {
  const auto config = configGetter.Get();
  if (!config || !config->ShowLevelDifficulty) return false;
  const auto data = activation->GetActivationDataForLevelInRange(level, filter);
  return data && data->ShouldShownInfoViews();
}

HardLevelsSystem HardLevelsSystemBuilder::Build(
    IMainProgression& mainProgression, liveops::IFeatureManager& featureManager, IConfigurationManager& configuration,
    playerdata::IUserSettings& userSettings, ILevelDifficultyModifiersRegistry& difficultyModifiers,
    std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection,
    std::shared_ptr<views::IUIViewManager> viewPresenter, map::IMapPopupManager& mapPopupManager) {
  auto handler = std::make_shared<HardLevelsFeatureHandler>(std::move(levelDatabaseCollection));
  featureManager.RegisterFeatureHandler(handler);
  auto controllers = std::make_shared<ControllersFactory>(*viewPresenter, std::make_shared<AssetModel>());
  auto activation = std::make_shared<HardLevelsActivation>(featureManager, handler, userSettings, mainProgression);
  auto popups = std::make_shared<HardLevelsPopups>(mainProgression, ConfigGetter<DifficultyConfig>(configuration),
                                                   activation, controllers);
  for (const auto& popup : popups->Popups()) mapPopupManager.RegisterPopupObject(popup);
  // An instance starts as soon as the schedule offers it, not only once the map next asks for its popups: a level of
  // the range played before that would miss its hard parameters.
  auto scheduleArrived = std::make_shared<Subscription>(
      featureManager.OnFeatureListUpdated.Subscribe([activation] { activation->RefreshFeatures(); }));
  auto timers = std::make_shared<HardLevelsTimerController>(activation, mainProgression);
  auto hardLevels = std::make_shared<HardLevels>(activation);
  difficultyModifiers.Register(std::make_shared<HardLevelsLevelDifficultyModifier>(hardLevels));
  return {.hardLevels = hardLevels,
          .featureTypeHandler = handler,
          .popups = popups,
          .parts = {activation, controllers, timers, scheduleArrived}};
}

}  // namespace tobrin::progression

namespace tobrin::progression {

void HardLevelsView::Describe(TypeBuilder<HardLevelsView>& type) {
  type.FullName("QuorvelModules.HardLevels.HardLevelsView")
      .Base<views::UIView>()
      .Handler("DismissClicked", &HardLevelsView::DismissClicked);
}

}  // namespace tobrin::progression
