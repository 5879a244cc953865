#include "map/buttons/map_view_buttons.h"

#include <gmock/gmock.h>

#include "ads/types.h"
#include "boot/fibers/fiber.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "events/types.h"
#include "features/types.h"
#include "map/sidebuttons/side_buttons_area.h"
#include "map/types.h"
#include "shop/lives/life_button.h"
#include "shop/lives/no_more_lives_view.h"
#include "shop/types.h"
#include "support/types.h"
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

// Each side button hangs from the area's edge with its face turned inwards, so that all of it, its count or timer
// below included, stays on the screen, upright and on a wide one.
TEST_F(ButtonLayer, EverySideButtonStandsWhollyOnTheScreen) {
  SideButtonsArea& area = *layer->ButtonsArea();
  const Ref<Camera> camera = Manager().GetViewLayerWithView(layer)->ViewCamera();
  for (const PixelSize screen : {PixelSize{640, 1136}, PixelSize{1136, 640}}) {
    Screen::SetWindowSize(screen);
    Step(3);
    for (const Ref<SceneObject>& button : area.Buttons()) {
      button->SetActive(true);
      area.UpdateAllButtonPosition();
      // The root only holds the button's place in its column; what shows is below it.
      for (const Ref<UIElement>& part : button->GetComponentsInChildren<UIElement>()) {
        if (&part->Owner() == button.Get()) continue;
        const Vec3 scale = part->Owner().LossyScale();
        const Vec3 centre = part->Owner().Position();
        const float halfWidth = part->Size().x * scale.x / 2;
        const float left = camera->WorldToScreenPoint(centre - Vec3(halfWidth, 0, 0)).x;
        const float right = camera->WorldToScreenPoint(centre + Vec3(halfWidth, 0, 0)).x;
        EXPECT_GE(left, -0.5f) << button->name << "/" << part->Owner().name << " at " << screen.width;
        EXPECT_LE(right, Screen::Size().x + 0.5f)
            << button->name << "/" << part->Owner().name << " at " << screen.width;
      }
      button->SetActive(false);
    }
  }
  Screen::SetWindowSize({640, 1136});
}

}  // namespace
}  // namespace tobrin::map
