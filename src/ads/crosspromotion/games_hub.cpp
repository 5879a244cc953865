/*
 * Shows other games as icons on a map button and as rows in a panel that grows out of that button.
 * As a hub button awakes, one lifecycle handler remembers it and another hands it the cached
 * games; its tap makes a panel from the games cached by then. A tap on a row goes through the
 * view's OnClick to the game, which calls the launcher under a spinner. Button, grid and panel
 * pick their games through WithIcons, and the games of one factory share one HubIcons, so asking
 * again for an unchanged file reuses its texture.
 */
#include "ads/crosspromotion/games_hub.h"

#include <algorithm>
#include <optional>

#include "base/files.h"
#include "base/type_builder.h"
#include "engine/assets/clone.h"
#include "engine/scene/time.h"
#include "ui/controls/ui_button.h"
#include "ui/elements/ui_element.h"
#include "ui/input/ui_camera.h"
#include "ui/layouts/flow_layouts.h"
#include "ui/settings/ui_project_settings.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/quads.h"
#include "views/localization/l.h"

namespace tobrin::ads::CrossPromotion {
namespace {

// Without keys the animations take a quarter of a second.
constexpr float kDefaultAnimationSeconds = 0.25f;

// Games whose icons load, so that neither the button nor the panel shows an empty tile.
std::vector<std::pair<std::shared_ptr<IHubGame>, std::shared_ptr<engine::Texture>>> WithIcons(
    const std::vector<std::shared_ptr<IHubGame>>& games, size_t most) {
  std::vector<std::pair<std::shared_ptr<IHubGame>, std::shared_ptr<engine::Texture>>> shown;
  for (const auto& game : games) {
    // Checked before the next icon is asked for: with a limit of 1, nothing is unpacked after the
    // first icon that loads. Null games and games without an icon do not count towards the limit.
    if (shown.size() == most) break;
    if (auto icon = game ? game->GetIconTexture() : nullptr) shown.emplace_back(game, std::move(icon));
  }
  return shown;
}

std::shared_ptr<engine::Texture> UnpackIcon(const std::filesystem::path& file) {
  const auto bytes = TryReadFile(file);
  auto texture = std::make_shared<engine::Texture>();
  // An unreadable file and bytes that are no image both give null, which the callers take as no
  // icon.
  if (!bytes || !texture->LoadImage(*bytes)) return nullptr;
  return texture;
}

}  // namespace

std::shared_ptr<engine::Texture> IHubGame::GetIconTexture() const { return UnpackIcon(GetIconPath()); }

// The file's entry is taken out of the list and put back at its end, so the list stays in order of
// use: with A, B, C kept, asking for A leaves B, C, A. A texture is reused only while both size
// and write time are unchanged.
std::shared_ptr<engine::Texture> HubIcons::Load(const std::filesystem::path& file) {
  std::error_code failed;
  const std::uintmax_t size = std::filesystem::file_size(file, failed);
  const std::filesystem::file_time_type written =
      failed ? std::filesystem::file_time_type() : std::filesystem::last_write_time(file, failed);
  const auto known = std::ranges::find(kept, file, &Kept::file);
  std::optional<Kept> entry;
  if (known != kept.end()) {
    // Taken out before the checks below, so that an entry whose file is gone or no longer loads is
    // dropped and its old texture is not handed out again.
    entry = std::move(*known);
    kept.erase(known);
  }
  // A file gone, or one that will not load, is asked again the next time: the cache may be writing it now.
  if (failed) return nullptr;
  if (!entry || entry->size != size || entry->written != written) {
    entry = Kept{file, size, written, UnpackIcon(file)};
  }
  if (!entry->texture) return nullptr;
  kept.push_back(std::move(*entry));
  // A call adds one entry at most, so removing the first is enough to return to the limit. The
  // textures are shared, so one dropped here lives on with whoever still holds it.
  if (kept.size() > kMostKept) kept.erase(kept.begin());
  return kept.back().texture;
}

std::shared_ptr<engine::Texture> HubGame::GetIconTexture() const {
  return icons ? icons->Load(hubIconPath) : IHubGame::GetIconTexture();
}

void HubGame::SendToStoreOrLaunchGame() {
  const Ref<views::UIView> spinner = spinnerViewController.ShowSpinnerView(views::L::Get("Please wait"));
  // The callback captures the controller's address and the spinner rather than the game, so the
  // game may be gone when it runs. The controller must still be there.
  views::ISpinnerViewController* spinners = &spinnerViewController;
  promotedGameLauncher.SendToStoreOrLaunchGame(hubGameData, AdGroupContext(AdGroupContext::QUORVEL_HUB), nullptr,
                                               [spinners, spinner] { spinners->CloseSpinnerView(spinner); });
}

void QuorvelHubMapButton::Describe(TypeBuilder<QuorvelHubMapButton>& type) {
  type.FullName("QuorvelModules.CrossPromotion.QuorvelHub.QuorvelHubMapButton").Base<boot::LifecycleBroadcaster>();
}

void QuorvelHubMapButton::Initialize(std::vector<std::shared_ptr<IHubGame>> games, IViewFactory& factory) {
  // Set even when there are no games to show: OnFirstFrame hides only a button that was not
  // initialized at all.
  initialized = true;
  viewFactory = &factory;
  hubGames = std::move(games);
  // One icon that loads is enough to keep the button, so the search stops at the first.
  if (WithIcons(hubGames, 1).empty()) {
    Owner().SetActive(false);
    return;
  }
  const Ref<QuorvelHubMapButtonIconGrid> grid = viewFactory->CreateQuorvelHubMapButtonIconGrid();
  grid->Initialize(hubGames);
  SceneObject& gridObject = grid->Owner();
  gridObject.SetParent(Ref(&Owner()), Keep::Local);
  gridObject.SetLayerRecursively(Owner().Layer());
  gridObject.SetLocalPosition({0, 0, -5});
  if (const Ref<UIButton> button = GetComponent<UIButton>()) {
    clicked = button->Clicked.Subscribe([this](UIButton&) { OnButtonClicked.Raise(); });
  }
}

void QuorvelHubMapButton::OnFirstFrame() {
  LifecycleBroadcaster::OnFirstFrame();
  if (!initialized) Owner().SetActive(false);
}

void QuorvelHubMapButtonIconGrid::Describe(TypeBuilder<QuorvelHubMapButtonIconGrid>& type) {
  type.FullName("QuorvelModules.CrossPromotion.QuorvelHub.QuorvelHubMapButtonIconGrid")
      .Base<Component>()
      .Field("iconTemplate", &QuorvelHubMapButtonIconGrid::iconTemplate);
}

void QuorvelHubMapButtonIconGrid::Initialize(const std::vector<std::shared_ptr<IHubGame>>& games) {
  iconTemplate->Owner().SetActive(false);
  for (const auto& [game, texture] : WithIcons(games, kMostIcons)) {
    // The copy stays inactive until its layer and texture are set, so it does not appear with the
    // template's own picture.
    const Ref<SceneObject> copy = CloneInactive(iconTemplate->Owner(), Ref(&Owner()));
    copy->SetLayerRecursively(Owner().Layer());
    copy->GetComponent<ui::UITextureQuad>()->SetTexture(texture);
    copy->SetActive(true);
  }
}

void QuorvelHubGameButton::Describe(TypeBuilder<QuorvelHubGameButton>& type) {
  using T = QuorvelHubGameButton;
  type.FullName("QuorvelModules.CrossPromotion.QuorvelHub.QuorvelHubGameButton")
      .Base<Component>()
      .Field("icon", &T::icon)
      .Field("titleLabel", &T::titleLabel)
      .Handler("ClickButton", &T::ClickButton);
}

void QuorvelHubGameButton::Initialize(std::shared_ptr<IHubGame> game) {
  // The game must not be null. The panel's rows meet this because WithIcons leaves null games out.
  hubGame = std::move(game);
  titleLabel->SetText(hubGame->GetGameTitle());
  icon->SetTexture(hubGame->GetIconTexture());
}

void QuorvelHubView::Describe(TypeBuilder<QuorvelHubView>& type) {
  using T = QuorvelHubView;
  type.FullName("QuorvelModules.CrossPromotion.QuorvelHub.QuorvelHubView")
      .Base<views::UIView>()
      .Field("entryTemplate", &T::entryTemplate)
      .Field("layout", &T::layout)
      .Field("panel", &T::panel)
      .Field("animationPivot", &T::animationPivot)
      .Field("background", &T::background)
      .Field("title", &T::title)
      .Field("animationCurve", &T::animationCurve)
      .Handler("CloseView", &T::CloseView);
}

void QuorvelHubView::Initialize(const std::vector<std::shared_ptr<IHubGame>>& games,
                                Ref<ui::UIElement> hubButtonUiElement, views::UIViewManager& viewManager) {
  uiViewManager = &viewManager;
  quorvelButtonUiElement = std::move(hubButtonUiElement);
  entryTemplate->Owner().SetActive(false);
  // The limit is the length of the list itself, so games are left out only for want of an icon.
  for (const auto& [game, texture] : WithIcons(games, games.size())) {
    const Ref<SceneObject> copy = CloneInactive(entryTemplate->Owner(), Ref(&layout->Owner()));
    copy->SetLayerRecursively(Owner().Layer());
    copy->SetActive(true);
    const Ref<QuorvelHubGameButton> entry = copy->GetComponent<QuorvelHubGameButton>();
    entry->Initialize(game);
    // The handler holds its own pointer to the game, as the loop's variable ends with each pass.
    // OnClick is raised first, and a listener may close the view, hence the check before closing.
    // This close skips the shrinking.
    entryClicks.push_back(entry->OnClick.Subscribe([this, tapped = game] {
      OnClick.Raise(tapped);
      if (!IsClosing()) Close(0);
    }));
  }
  // The games take their places before the panel hides until it comes in, so that the view's height follows them.
  if (const Ref<ui::UIElement> games = ui::GetElement(layout->Owner())) games->DoLayout();
  if (const auto settings = ui::UIProjectSettings::Get(); settings && settings->defaultFont) {
    // This runs after the rows are made, so their labels get the default font too, as do labels on
    // inactive objects.
    for (const Ref<ui::UILabel>& label : Owner().GetComponentsInChildren<ui::UILabel>(Inactive::Include)) {
      label->SetFont(settings->defaultFont);
    }
  }
  // The resting alpha, position and scale are read before the panel is hidden, because the opening
  // animation ends at them.
  backgroundAlpha = background->Alpha();
  title->SetAlpha(0);
  background->SetAlpha(0);
  pivotPosition = animationPivot->LocalPosition();
  pivotScale = animationPivot->LocalScale();
  animationPivot->SetActive(false);
  animationFiber.Start(Intro());
}

// The factor that turns a length under the button's camera into one that looks equal under the
// view's camera. With orthographic sizes of 10 for the view and 5 for the button it is 2, so a
// button at x 3 maps to x 6. A missing button, manager or camera, or a button camera of size 0,
// gives 1.
float QuorvelHubView::ViewSizeRatio() const {
  if (!uiViewManager || !quorvelButtonUiElement) return 1;
  const Ref<UICamera> viewCamera = uiViewManager->FindCameraFromObjectLayer(Owner().Layer());
  const Ref<UICamera> buttonCamera = uiViewManager->FindCameraFromObjectLayer(quorvelButtonUiElement->Owner().Layer());
  const Ref<Camera> view = viewCamera ? viewCamera->GetComponent<Camera>() : nullptr;
  const Ref<Camera> button = buttonCamera ? buttonCamera->GetComponent<Camera>() : nullptr;
  if (!view || !button || button->orthographicSize == 0) return 1;
  return view->orthographicSize / button->orthographicSize;
}

Vec3 QuorvelHubView::HubButtonPosition() const {
  if (!quorvelButtonUiElement) return pivotPosition;
  const float ratio = ViewSizeRatio();
  const Vec3 world = quorvelButtonUiElement->Owner().Position();
  return {world.x * ratio, world.y * ratio, world.z};
}

Vec3 QuorvelHubView::StartScale() const {
  const float panelWidth = panel ? panel->Size().x : 0;
  if (!quorvelButtonUiElement || panelWidth <= 0) return {0, 0, 1};
  // With a ratio of 2, a button 100 wide and a panel 800 wide, the scale is 0.25, so the panel
  // starts as wide as the button looks. The check above keeps the divisor positive; without a
  // button or a panel width the panel grows from nothing.
  const float scale = ViewSizeRatio() * quorvelButtonUiElement->Size().x / panelWidth;
  return {scale, scale, 1};
}

Routine QuorvelHubView::Intro() {
  co_yield kNextFrame;
  animationPivot->SetActive(true);
  // The button's place and size are read here, after the wait, and not when Initialize ran.
  co_yield Animate({HubButtonPosition(), StartScale(), 0}, {pivotPosition, pivotScale, 1}, false);
}

// A close while the panel still grows shrinks it back from where it is.
void QuorvelHubView::CloseView() {
  if (IsClosing() || shrinking) return;
  // Stays set from here on, so further requests to close do not start the shrinking again.
  shrinking = true;
  animationPivot->SetActive(true);
  animationFiber.Start(Animate({animationPivot->LocalPosition(), animationPivot->LocalScale(), 1},
                               {HubButtonPosition(), StartScale(), 0}, true));
}

// The poses come by value so that they live in the coroutine across its waits, where the lambda
// refers to them.
Routine QuorvelHubView::Animate(Pose from, Pose to, bool closeAtEnd) {
  const float duration = animationCurve.IsEmpty() ? kDefaultAnimationSeconds : animationCurve.Duration();
  const auto apply = [&](float t) {
    animationPivot->SetLocalPosition(from.position + (to.position - from.position) * t);
    animationPivot->SetLocalScale(from.scale + (to.scale - from.scale) * t);
    const float alpha = from.alpha + (to.alpha - from.alpha) * t;
    background->SetAlpha(alpha * backgroundAlpha);
    title->SetAlpha(alpha);
  };
  // Without a curve and with frames of 0.1 seconds, t is 0, 0.4 and 0.8; the next step passes 0.25
  // seconds and ends the loop.
  for (float elapsed = 0; elapsed < duration; elapsed += engine::Time::DeltaTime()) {
    apply(animationCurve.IsEmpty() ? elapsed / duration : animationCurve.Evaluate(elapsed));
    co_yield kNextFrame;
  }
  // The loop ends without showing the last pose, so it is applied here, before any close.
  apply(animationCurve.IsEmpty() ? 1 : animationCurve.Evaluate(duration));
  if (closeAtEnd && !IsClosing()) Close(0);
}

views::UIViewState QuorvelHubViewController::ShowQuorvelHubView() {
  const std::vector<std::shared_ptr<IHubGame>> games = dataRetriever.GetAllCachedHubGames();
  const Ref<QuorvelHubView> view = viewFactory.CreateQuorvelHubView();
  // The games are read anew for each opening, so the panel can differ from the button's icons. The
  // tap handler is added before the view is presented.
  view->Initialize(games, quorvelHubMapButtonRetriever.GetHubButtonUiElement(), uiViewManager);
  view->OnClick.Add(view.Get(), [](const std::shared_ptr<IHubGame>& game) { game->SendToStoreOrLaunchGame(); });
  return uiViewPresenter.ShowViewInstance(view);
}

Ref<ui::UIElement> MapButtonLifecycleHandlerButtonRetriever::GetHubButtonUiElement() const {
  // Without a button the view gets null, and its panel then grows from nothing at its own resting
  // place.
  return hubMapButton ? hubMapButton->GetComponent<ui::UIElement>() : nullptr;
}

void MapButtonLifecycleHandler::InitializeComponent(QuorvelHubMapButton& button) {
  button.Initialize(generalDataRetriever.GetAllCachedHubGames(), viewFactory);
  button.OnButtonClicked.Add(this, [this] { OpenQuorvelHubView(); });
}

Owned QuorvelHubSystemBuilder::Build(IGeneralDataRetriever& generalDataRetriever, views::UIViewManager& uiViewManager) {
  auto viewFactory = std::make_shared<ViewFactory>();
  auto buttonRetriever = std::make_shared<MapButtonLifecycleHandlerButtonRetriever>();
  // The manager is passed twice, as presenter and as manager. This factory and the handler below
  // hold plain references to the view factory, and this one also to the button retriever, so the
  // four must be kept together.
  auto controllerFactory = std::make_shared<QuorvelHubViewControllerFactory>(
      generalDataRetriever, *viewFactory, uiViewManager, uiViewManager, *buttonRetriever);
  auto handler = std::make_shared<MapButtonLifecycleHandler>(controllerFactory, generalDataRetriever, *viewFactory);
  return {viewFactory, buttonRetriever, controllerFactory, handler};
}

}  // namespace tobrin::ads::CrossPromotion
