#include "map/buttons/map_view_buttons.h"

#include <algorithm>
#include <vector>

#include <gmock/gmock.h>

#include "ads/types.h"
#include "boot/fibers/fiber.h"
#include "boot/managers/manager_repository.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/input/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "events/types.h"
#include "features/types.h"
#include "map/buttons/map_bar_buttons.h"
#include "map/sidebuttons/side_buttons_area.h"
#include "map/types.h"
#include "shop/lives/life_button.h"
#include "shop/lives/no_more_lives_view.h"
#include "shop/types.h"
#include "support/types.h"
#include "ui/widgets/ui_widget.h"
#include "views/localization/localization_system.h"
#include "views/view_fixture.h"

namespace tobrin::map {
namespace {

class ButtonLayer : public ViewFixture {
 protected:
  ButtonLayer() {
    ads::RegisterAdsTypes(TypeRegistry::Global());
    shop::RegisterShopTypes(TypeRegistry::Global());
    RegisterMapTypes(TypeRegistry::Global());
    // The competitions' side buttons are in the layer's template.
    events::RegisterEventsTypes(TypeRegistry::Global());
    // And player support's badge on the settings button, and the hot streak's and the piggy bank's buttons.
    support::RegisterSupportTypes(TypeRegistry::Global());
    features::RegisterFeaturesTypes(TypeRegistry::Global());
    views::LocalizationSystemBuilder::Build({});
    layer = Manager().ShowView<MapViewButtons>().View();
    StepUntilIdle();
  }
  // The buttons that events, offers and the cross promotion put into the area while they run, always wanted here.
  void AddTheButtonsOfRunningEvents() {
    SideButtonsArea& area = *layer->ButtonsArea();
    for (const char* name :
         {"LevelDash/MapButton", "Map/TreasureHuntMapButton", "Map/OneLifeChallengeMapButton",
          "SpecialOffers/SpecialOfferSideButton", "CrossPromotion/CrossPromotionInterstitialSideMapButton"}) {
      const auto prefab = Resources::Load<Template>(name);
      ASSERT_TRUE(prefab) << name;
      const Ref<SceneObject> button = prefab->Instantiate(&layer->Owner());
      area.InitButton(button, static_cast<int>(button->GetComponent<SideMapButton>()->Side()),
                      ::tobrin::GetElementSize(*button), [](const std::any&) { return true; });
    }
  }

  Ref<MapViewButtons> layer;
};

TEST_F(ButtonLayer, AStoppedSlideInStillLeavesTheBottomBarInPlace) {
  ASSERT_TRUE(layer);
  layer->HideUI();
  EXPECT_FALSE(layer->bottomBar->IsActiveSelf());
  EXPECT_FALSE(layer->ShouldShowAnyButton());
  layer->UpdateButtons();  // the layer's refresh goes on while its buttons are hidden

  // The bar rests at the foot of the layer, where its layout put it, and comes back there.
  const Vec3 rest = layer->bottomBar->LocalPosition();
  ASSERT_LT(rest.y, 0.f);
  boot::Fiber fiber(boot::FiberBucket::Manual);
  fiber.Start(layer->ShowUI());
  fiber.Step();
  Step(5);
  fiber.Step();
  EXPECT_LT(layer->bottomBar->LocalPosition().y, rest.y);  // on its way up from below
  EXPECT_GT(layer->bottomBarGrid->numColums, 1);           // its buttons side by side as it rises
  fiber.Terminate();
  EXPECT_TRUE(layer->bottomBar->IsActiveSelf());
  EXPECT_EQ(layer->bottomBar->LocalPosition(), rest);
  EXPECT_TRUE(layer->ShouldShowAnyButton());
  EXPECT_TRUE(layer->LifeButton()->Owner().IsActiveSelf());
}

TEST_F(ButtonLayer, APlayerWithoutLivesIsOfferedMoreAndButtonsOfMissingFeaturesStayHidden) {
  layer->LivesClicked({});
  StepUntil([&] { return bool(Manager().FindView<shop::NoMoreLivesView>()); });
  layer->UpdateButtons();
  EXPECT_FALSE(layer->inboxButton->IsActiveSelf());  // not signed in to the social network
  EXPECT_FALSE(layer->achievementsButton->IsActiveSelf());
  EXPECT_FALSE(layer->vipButton->IsActiveSelf());
  EXPECT_FALSE(layer->presentsButton->IsActiveSelf());
}

// A feature's share of a bar button, as a test sets it.
struct BarSource : IMapBarButtonSource {
  State Current() const override { return state; }
  Routine Clicked() override {
    ++taps;
    co_return;
  }
  State state;
  int taps = 0;
};

TEST_F(ButtonLayer, TheBarShowsWhatTheFeaturesSourcesSayAndHandsThemTheTaps) {
  ManagerRepository repository;
  const auto bar = repository.Register(std::make_shared<MapBarButtons>());
  const auto vip = std::make_shared<BarSource>(), quests = std::make_shared<BarSource>();
  const auto questsWaiting = std::make_shared<BarSource>(), tournamentEnded = std::make_shared<BarSource>();
  bar->Register(MapBarButton::Vip, vip);
  bar->Register(MapBarButton::DailyQuests, quests);
  bar->Register(MapBarButton::Events, questsWaiting);
  bar->Register(MapBarButton::Events, tournamentEnded);
  vip->state = {.shown = true, .badge = true, .count = 3};
  quests->state = {.shown = true};
  layer->UpdateButtons();
  EXPECT_TRUE(layer->vipButton->IsActiveSelf());
  EXPECT_TRUE(layer->vipBadge->IsActiveSelf());
  EXPECT_EQ(layer->vipBadgeCount->Text(), "3");
  EXPECT_TRUE(layer->dailyQuestButton->IsActiveSelf());
  EXPECT_FALSE(layer->dailyQuestBadge->IsActiveSelf());
  EXPECT_FALSE(layer->achievementsButton->IsActiveSelf());  // nobody registered it
  EXPECT_FALSE(layer->eventsNotification->IsActiveSelf());
  // The events hub's dot shows while any of its sources has something waiting.
  tournamentEnded->state.badge = true;
  layer->UpdateButtons();
  EXPECT_TRUE(layer->eventsNotification->IsActiveSelf());
  tournamentEnded->state.badge = false;
  vip->state = {};
  layer->UpdateButtons();
  EXPECT_FALSE(layer->eventsNotification->IsActiveSelf());
  EXPECT_FALSE(layer->vipButton->IsActiveSelf());

  layer->VipClicked({});
  layer->DailyQuestClicked({});
  layer->DailyQuestClicked({});
  EXPECT_EQ(vip->taps, 1);
  EXPECT_EQ(quests->taps, 2);
  EXPECT_EQ(questsWaiting->taps, 0);
}

// Where a part of a button shows, in screen pixels.
struct Box {
  float left, right, bottom, top;

  // By more than half a pixel each way: buttons may touch.
  bool Overlaps(const Box& other) const {
    return std::min(right, other.right) - std::max(left, other.left) > 0.5f &&
           std::min(top, other.top) - std::max(bottom, other.bottom) > 0.5f;
  }
};

// An element or a widget, which draws.
template <class Part>
Box OnScreen(const Camera& camera, const Part& part) {
  const Vec3 scale = part.Owner().LossyScale();
  const Vec3 centre = part.Owner().Position();
  const Vec3 half(part.Size().x * scale.x / 2, part.Size().y * scale.y / 2, 0);
  const Vec3 a = camera.WorldToScreenPoint(centre - half), b = camera.WorldToScreenPoint(centre + half);
  return {std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
}

// A button's elements or widgets, its badges while hidden too: the root only holds the button's place in its column.
template <class Part>
std::vector<Ref<Part>> Parts(const Ref<SceneObject>& button) {
  std::vector<Ref<Part>> parts = button->GetComponentsInChildren<Part>(Inactive::Include);
  std::erase_if(parts, [&](const Ref<Part>& part) { return &part->Owner() == button.Get(); });
  return parts;
}

// Each side button hangs from the area's edge with its face turned inwards, so that all of it, its count or timer
// below included, stays on the screen, upright and on a wide one.
TEST_F(ButtonLayer, EverySideButtonStandsWhollyOnTheScreen) {
  AddTheButtonsOfRunningEvents();
  SideButtonsArea& area = *layer->ButtonsArea();
  const Ref<Camera> camera = Manager().GetViewLayerWithView(layer)->ViewCamera();
  for (const PixelSize screen : {PixelSize{640, 1136}, PixelSize{1136, 640}}) {
    Screen::SetWindowSize(screen);
    Step(3);
    for (const Ref<SceneObject>& button : area.Buttons()) {
      button->SetActive(true);
      area.UpdateAllButtonPosition();
      for (const Ref<UIElement>& part : Parts<UIElement>(button)) {
        const Box box = OnScreen(*camera, *part);
        EXPECT_GE(box.left, -0.5f) << button->name << "/" << part->Owner().name << " at " << screen.width;
        EXPECT_LE(box.right, Screen::Size().x + 0.5f)
            << button->name << "/" << part->Owner().name << " at " << screen.width;
      }
      button->SetActive(false);
    }
  }
  Screen::SetWindowSize({640, 1136});
}

// The bottom bar's buttons have the touch size either way up, and stay whole on the screen: a landscape screen shows
// the layer smaller, and the bar grows back there, while upright it keeps its own size.
TEST_F(ButtonLayer, TheBottomBarsButtonsKeepTheTouchSizeEitherWayUp) {
  const Ref<Camera> camera = Manager().GetViewLayerWithView(layer)->ViewCamera();
  for (const PixelSize screen : {PixelSize{640, 1136}, PixelSize{1136, 640}, PixelSize{640, 1136}}) {
    Screen::SetWindowSize(screen);
    Step(3);
    if (screen.width < screen.height) EXPECT_EQ(layer->bottomBarGrid->Owner().LocalScale(), Vec3(1));
    int shown = 0;
    for (const std::shared_ptr<SceneObject>& button : layer->bottomBarGrid->Owner().Children()) {
      if (!button->IsActiveSelf()) continue;
      ++shown;
      const Box box = OnScreen(*camera, *ui::GetElement(*button));
      EXPECT_GE(box.right - box.left, 88) << button->name << " at " << screen.width;
      EXPECT_GE(box.top - box.bottom, 88) << button->name << " at " << screen.width;
      EXPECT_GE(box.bottom, -0.5f) << button->name << " at " << screen.width;
      EXPECT_GE(box.left, -0.5f) << button->name << " at " << screen.width;
      EXPECT_LE(box.right, Screen::Size().x + 0.5f) << button->name << " at " << screen.width;
    }
    EXPECT_GE(shown, 2) << "the shop and the settings";
  }
}

// The lives counter at the top is lower than a finger: its touch reaches above and below what it draws, to the touch
// size either way up, while the counter itself keeps its own.
TEST_F(ButtonLayer, TheLivesCounterTakesATouchOfTheFingersSizeEitherWayUp) {
  const Ref<Camera> camera = Manager().GetViewLayerWithView(layer)->ViewCamera();
  const SceneObject& counter = layer->LifeButton()->Owner();
  for (const PixelSize screen : {PixelSize{640, 1136}, PixelSize{1136, 640}}) {
    Screen::SetWindowSize(screen);
    Step(3);
    const auto touch = counter.GetComponent<BoxCollider>()->WorldBounds();
    const Vec3 low = camera->WorldToScreenPoint(touch.Min()), high = camera->WorldToScreenPoint(touch.Max());
    EXPECT_GE(high.y - low.y, 88) << screen.width;
    EXPECT_GE(high.x - low.x, 88) << screen.width;
    const Box drawn = OnScreen(*camera, *ui::GetElement(counter));
    EXPECT_LT(drawn.top - drawn.bottom, 88) << screen.width;
  }
  Screen::SetWindowSize({640, 1136});
}

// All side buttons at once, with those that events, offers and the cross promotion add while they run: nothing that one
// draws, its ribbon, count or badge, reaches into a neighbour's, in the column below or above or in the next one
// inwards.
TEST_F(ButtonLayer, NoSideButtonReachesIntoAnother) {
  SideButtonsArea& area = *layer->ButtonsArea();
  AddTheButtonsOfRunningEvents();
  const Ref<Camera> camera = Manager().GetViewLayerWithView(layer)->ViewCamera();
  for (const PixelSize screen : {PixelSize{640, 1136}, PixelSize{1136, 640}}) {
    Screen::SetWindowSize(screen);
    Step(3);
    const std::vector<Ref<SceneObject>> buttons = area.Buttons();
    for (const Ref<SceneObject>& button : buttons) button->SetActive(true);
    area.UpdateAllButtonPosition();
    for (size_t one = 0; one < buttons.size(); ++one) {
      for (size_t other = one + 1; other < buttons.size(); ++other) {
        for (const Ref<UIWidget>& a : Parts<UIWidget>(buttons[one])) {
          for (const Ref<UIWidget>& b : Parts<UIWidget>(buttons[other])) {
            EXPECT_FALSE(OnScreen(*camera, *a).Overlaps(OnScreen(*camera, *b)))
                << a->Owner().Path() << " and " << b->Owner().Path() << " at " << screen.width;
          }
        }
      }
    }
    for (const Ref<SceneObject>& button : buttons) button->SetActive(false);
  }
  Screen::SetWindowSize({640, 1136});
}

}  // namespace
}  // namespace tobrin::map
