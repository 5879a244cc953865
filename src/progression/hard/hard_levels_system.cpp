#include "progression/hard/hard_levels_system.h"

#include <functional>

#include "base/type_builder.h"
#include "engine/assets/asset_library.h"
#include "engine/assets/template.h"
#include "platform/assets/asset_models.h"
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
    // What making the notice loads, its template first, lasts as long as the notice: a notice met once holds no memory
    // once it has gone, as a screen that the view manager makes does.
    engine::AssetLibrary::Gathered madeWith;
    Ref<HardLevelsView> view;
    {
      views::BringingIn bringing;
      view = makeView();
      madeWith = bringing.Take();
    }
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

}  // namespace

Ref<HardLevelsView> AssetModel::Create(std::string_view templateName) {
  return platform::TypeQuery::Instantiate<HardLevelsView>(templateName);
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

HardLevelsSystem HardLevelsSystemBuilder::Build(IMainProgression& mainProgression,
                                                liveops::IFeatureManager& featureManager,
                                                playerdata::IUserSettings& userSettings,
                                                ILevelDifficultyModifiersRegistry& difficultyModifiers,
                                                std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection,
                                                std::shared_ptr<views::IUIViewManager> viewPresenter) {
  auto handler = std::make_shared<HardLevelsFeatureHandler>(std::move(levelDatabaseCollection));
  featureManager.RegisterFeatureHandler(handler);
  auto controllers = std::make_shared<ControllersFactory>(*viewPresenter, std::make_shared<AssetModel>());
  auto activation = std::make_shared<HardLevelsActivation>(featureManager, handler, userSettings, mainProgression);
  // An instance starts as soon as the schedule offers it, not only once the map next asks for its popups: a level of
  // the range played before that would miss its hard parameters.
  auto scheduleArrived = std::make_shared<Subscription>(
      featureManager.OnFeatureListUpdated.Subscribe([activation] { activation->RefreshFeatures(); }));
  auto timers = std::make_shared<HardLevelsTimerController>(activation, mainProgression);
  auto hardLevels = std::make_shared<HardLevels>(activation);
  difficultyModifiers.Register(std::make_shared<HardLevelsLevelDifficultyModifier>(hardLevels));
  return {.hardLevels = hardLevels,
          .featureTypeHandler = handler,
          .activation = activation,
          .controllersFactory = controllers,
          .parts = {timers, scheduleArrived}};
}

}  // namespace tobrin::progression

namespace tobrin::progression {

void HardLevelsView::Describe(TypeBuilder<HardLevelsView>& type) {
  type.FullName("QuorvelModules.HardLevels.HardLevelsView")
      .Base<views::UIView>()
      .Handler("DismissClicked", &HardLevelsView::DismissClicked);
}

}  // namespace tobrin::progression
