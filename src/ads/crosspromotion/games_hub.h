#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "ads/crosspromotion/cross_promotion_views.h"
#include "ads/crosspromotion/general_data_retriever.h"
#include "boot/fibers/fiber.h"
#include "boot/lifecycle/lifecycle_broadcaster.h"
#include "engine/render/texture.h"
#include "engine/scene/animation_curve.h"
#include "views/manager/ui_view_manager.h"
#include "views/wiring/ui_systems.h"

namespace tobrin::ui {
class UIAdvancedFlowLayout;
class UIElement;
class UILabel;
class UITextureQuad;
class UIWidget;
}  // namespace tobrin::ui

// The games hub: a round button on the map with the icons of the maker's other games, and a panel that lists them.
// A tap on a game opens it when the phone has it, and its store page otherwise. Only games whose icons are on the
// disk are offered.
namespace tobrin::ads::CrossPromotion {

// The hub's icons, each unpacked once for as long as its file stays as it was written. The map's buttons are made anew
// each time the map comes back, and its hub button and the button's grid both ask for the icons: unpacked at every
// ask, they held the map's first frame back by ten milliseconds.
class HubIcons {
 public:
  // Icons kept at most, the least recently asked for going first; as many as the hub has games.
  static constexpr size_t kMostKept = GeneralDataRetriever::kMostHubGames;

  std::shared_ptr<engine::Texture> Load(const std::filesystem::path& file);

 private:
  struct Kept {
    std::filesystem::path file;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written;
    std::shared_ptr<engine::Texture> texture;
  };
  // The most recently asked for last.
  std::vector<Kept> kept;
};

class HubGame final : public IHubGame {
 public:
  HubGame(HubGameData hubGameData, std::filesystem::path hubIconPath, IPromotedGameLauncher& promotedGameLauncher,
          views::ISpinnerViewController& spinnerViewController, std::shared_ptr<HubIcons> icons)
      : hubGameData(std::move(hubGameData)),
        hubIconPath(std::move(hubIconPath)),
        promotedGameLauncher(promotedGameLauncher),
        spinnerViewController(spinnerViewController),
        icons(std::move(icons)) {}

  std::string GetGameTitle() const override { return hubGameData.Name; }
  void SendToStoreOrLaunchGame() override;
  std::filesystem::path GetIconPath() const override { return hubIconPath; }
  std::shared_ptr<engine::Texture> GetIconTexture() const override;

 private:
  HubGameData hubGameData;
  std::filesystem::path hubIconPath;
  IPromotedGameLauncher& promotedGameLauncher;
  views::ISpinnerViewController& spinnerViewController;
  std::shared_ptr<HubIcons> icons;
};

// The games that it makes share one keeper of their icons.
class HubGameFactory final : public IHubGameFactory {
 public:
  HubGameFactory(IPromotedGameLauncher& promotedGameLauncher, views::ISpinnerViewController& spinnerViewController)
      : promotedGameLauncher(promotedGameLauncher), spinnerViewController(spinnerViewController) {}

  std::shared_ptr<IHubGame> Create(const HubGameData& hubGameData, const std::filesystem::path& iconPath) override {
    return std::make_shared<HubGame>(hubGameData, iconPath, promotedGameLauncher, spinnerViewController, icons);
  }

 private:
  IPromotedGameLauncher& promotedGameLauncher;
  views::ISpinnerViewController& spinnerViewController;
  std::shared_ptr<HubIcons> icons = std::make_shared<HubIcons>();
};

// The map's hub button. It stays hidden unless the hub gives it games as it is made.
class QuorvelHubMapButton final : public boot::LifecycleBroadcaster {
 public:
  static void Describe(TypeBuilder<QuorvelHubMapButton>& type);

  Event<> OnButtonClicked;

  void Initialize(std::vector<std::shared_ptr<IHubGame>> games, IViewFactory& factory);
  const std::vector<std::shared_ptr<IHubGame>>& HubGames() const { return hubGames; }

 protected:
  void OnFirstFrame() override;

 private:
  IViewFactory* viewFactory = nullptr;
  std::vector<std::shared_ptr<IHubGame>> hubGames;
  Subscription clicked;
  bool initialized = false;
};

// The icons on the hub button, at most four.
class QuorvelHubMapButtonIconGrid final : public Component {
 public:
  static constexpr size_t kMostIcons = 4;
  static void Describe(TypeBuilder<QuorvelHubMapButtonIconGrid>& type);

  void Initialize(const std::vector<std::shared_ptr<IHubGame>>& games);

  Ref<ui::UITextureQuad> iconTemplate;
};

// One game's row in the hub's panel.
class QuorvelHubGameButton final : public Component {
 public:
  static void Describe(TypeBuilder<QuorvelHubGameButton>& type);

  void Initialize(std::shared_ptr<IHubGame> game);
  void ClickButton() { OnClick.Raise(); }

  Ref<ui::UITextureQuad> icon;
  Ref<ui::UILabel> titleLabel;
  Event<> OnClick;
  std::shared_ptr<IHubGame> hubGame;
};

// "More games": the panel grows out of the hub button and shrinks back into it.
class QuorvelHubView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<QuorvelHubView>& type);

  void Initialize(const std::vector<std::shared_ptr<IHubGame>>& games, Ref<ui::UIElement> hubButtonUiElement,
                  views::UIViewManager& viewManager);
  void CloseView();

  Ref<QuorvelHubGameButton> entryTemplate;
  Ref<ui::UIAdvancedFlowLayout> layout;
  Ref<ui::UIElement> panel;  // its width gives the scale it starts from
  Ref<SceneObject> animationPivot;
  Ref<ui::UIWidget> background;
  Ref<ui::UIWidget> title;
  AnimationCurve animationCurve;
  Event<std::shared_ptr<IHubGame>> OnClick;

 protected:
  void OnDestroy() override { animationFiber.Terminate(); }

 private:
  struct Pose {
    Vec3 position;
    Vec3 scale;
    float alpha = 0;
  };

  Vec3 HubButtonPosition() const;
  Vec3 StartScale() const;
  float ViewSizeRatio() const;
  Routine Intro();
  Routine Animate(Pose from, Pose to, bool closeAtEnd);

  Fiber animationFiber;
  Ref<ui::UIElement> quorvelButtonUiElement;
  views::UIViewManager* uiViewManager = nullptr;
  float backgroundAlpha = 1;
  Vec3 pivotPosition;
  Vec3 pivotScale{1};
  bool shrinking = false;
  std::vector<Subscription> entryClicks;
};

class IQuorvelHubMapButtonRetriever {
 public:
  virtual ~IQuorvelHubMapButtonRetriever() = default;
  virtual Ref<ui::UIElement> GetHubButtonUiElement() const = 0;
};

class QuorvelHubViewController {
 public:
  QuorvelHubViewController(IGeneralDataRetriever& dataRetriever, IViewFactory& viewFactory,
                           views::IViewPresenter& uiViewPresenter, views::UIViewManager& uiViewManager,
                           const IQuorvelHubMapButtonRetriever& quorvelHubMapButtonRetriever)
      : dataRetriever(dataRetriever),
        viewFactory(viewFactory),
        uiViewPresenter(uiViewPresenter),
        uiViewManager(uiViewManager),
        quorvelHubMapButtonRetriever(quorvelHubMapButtonRetriever) {}

  views::UIViewState ShowQuorvelHubView();

 private:
  IGeneralDataRetriever& dataRetriever;
  IViewFactory& viewFactory;
  views::IViewPresenter& uiViewPresenter;
  views::UIViewManager& uiViewManager;
  const IQuorvelHubMapButtonRetriever& quorvelHubMapButtonRetriever;
};

// Each opening of the hub gets a controller of its own.
class QuorvelHubViewControllerFactory {
 public:
  QuorvelHubViewControllerFactory(IGeneralDataRetriever& dataRetriever, IViewFactory& viewFactory,
                                  views::IViewPresenter& uiViewPresenter, views::UIViewManager& uiViewManager,
                                  const IQuorvelHubMapButtonRetriever& quorvelHubMapButtonRetriever)
      : prototype(dataRetriever, viewFactory, uiViewPresenter, uiViewManager, quorvelHubMapButtonRetriever) {}

  QuorvelHubViewController CreateQuorvelHubViewController() const { return prototype; }

 private:
  QuorvelHubViewController prototype;
};

// Remembers the newest hub button, which the panel grows out of.
class MapButtonLifecycleHandlerButtonRetriever final : public boot::ComponentLifecycleHandler<QuorvelHubMapButton>,
                                                       public IQuorvelHubMapButtonRetriever {
 public:
  MapButtonLifecycleHandlerButtonRetriever() : ComponentLifecycleHandler(boot::InitializationTiming::Awakened) {}
  Ref<ui::UIElement> GetHubButtonUiElement() const override;

 private:
  void InitializeComponent(QuorvelHubMapButton& button) override { hubMapButton = Ref(&button); }
  Ref<QuorvelHubMapButton> hubMapButton;
};

// Gives every hub button that is made the games cached at that moment, and opens the panel on its tap.
class MapButtonLifecycleHandler final : public boot::ComponentLifecycleHandler<QuorvelHubMapButton> {
 public:
  MapButtonLifecycleHandler(std::shared_ptr<QuorvelHubViewControllerFactory> viewControllerFactory,
                            IGeneralDataRetriever& generalDataRetriever, IViewFactory& viewFactory)
      : ComponentLifecycleHandler(boot::InitializationTiming::Awakened),
        viewControllerFactory(std::move(viewControllerFactory)),
        generalDataRetriever(generalDataRetriever),
        viewFactory(viewFactory) {}

  void OpenQuorvelHubView() { viewControllerFactory->CreateQuorvelHubViewController().ShowQuorvelHubView(); }

 private:
  void InitializeComponent(QuorvelHubMapButton& button) override;

  std::shared_ptr<QuorvelHubViewControllerFactory> viewControllerFactory;
  IGeneralDataRetriever& generalDataRetriever;
  IViewFactory& viewFactory;
};

struct QuorvelHubSystemBuilder {
  // The handlers live on through their subscriptions; the result keeps them.
  static Owned Build(IGeneralDataRetriever& generalDataRetriever, views::UIViewManager& uiViewManager);
};

}  // namespace tobrin::ads::CrossPromotion
