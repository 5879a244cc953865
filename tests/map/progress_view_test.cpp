/*
 * Checks that two wait views with the same class name, one for the map and one for purchases, can
 * be registered side by side and each still be built from its own template.
 */
#include <gmock/gmock.h>

#include "economy/purchasing/purchase_flow.h"
#include "economy/types.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "map/effects/map_effects.h"
#include "map/types.h"
#include "views/view_fixture.h"
#include "views/wiring/ui_systems.h"

namespace tobrin::map {
namespace {

// The shared dialogs' wait and the purchase's wait share a class name; each template finds its own.
class ProgressViews : public ViewFixture {
 protected:
  ProgressViews() {
    economy::RegisterEconomyTypes(TypeRegistry::Global());
    RegisterMapTypes(TypeRegistry::Global());
  }
};

TEST_F(ProgressViews, TheSharedSpinnerShowsTheMapsWaitWithItsMessageAndThePurchaseKeepsItsOwn) {
  views::SpinnerViewController spinner(Manager());
  const Ref<views::UIView> shown = spinner.ShowSpinnerView("Loading...");
  StepUntilIdle();
  // Inside this namespace the bare name means the map's class, so the cast fails if the spinner
  // built the purchase's view instead.
  const auto* wait = dynamic_cast<ProgressView*>(shown.Get());
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(wait->message->Text(), "Loading...");
  spinner.CloseSpinnerView(shown);
  // Closing may take several frames, so the test steps until no view name is left on the stack.
  StepUntil([&] { return Manager().GetViewNameStack().empty(); });

  const Ref<economy::ProgressView> purchase =
      Resources::Require<Template>(economy::ProgressView::kTemplate)->Instantiate<economy::ProgressView>();
  EXPECT_TRUE(purchase);
}

}  // namespace
}  // namespace tobrin::map
