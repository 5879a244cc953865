/*
 * Tests the button on the side of the map that offers a cross-promotion ad: when it appears, when
 * it reads the ad's picture, and what a tap does. Three fakes stand behind it, supplying the ad,
 * the interstitial rules and the view that a tap opens. The fixture wires them into a side button
 * registry, builds an area that makes its button from there, and steps frames until the area has
 * looked again. Tests change the fakes between looks and read the button's visibility and the ad's
 * count of picture reads.
 */
#include "map/crosspromotion/interstitial_side_button.h"

#include <gmock/gmock.h>

#include "ads/types.h"
#include "fixtures/ads/cross_promotion_fakes.h"
#include "fixtures/ui/ui_fixture.h"
#include "map/types.h"
#include "ui/controls/ui_button.h"

namespace tobrin::map::SideButtonsAreaForCrossPromotion {
namespace {

using ads::AdGroupContext;
using ads::CrossPromotion::ICrossPromotionAd;

// Both getters return the same public field, so a test offers another ad by assigning it, or none
// by setting it to null.
struct Retriever : ads::CrossPromotion::ICrossPromotionAdRetriever {
  std::shared_ptr<ICrossPromotionAd> GetPromotion() override { return ad; }
  std::shared_ptr<ICrossPromotionAd> GetPresentablePromotion() override { return ad; }
  bool IsRequesting() const override { return false; }
  void RequestNewPromotion() override {}
  std::optional<DateTime> LastRequestStart() const override { return std::nullopt; }
  std::shared_ptr<ICrossPromotionAd> ad;
};

struct Presenter : ads::IInterstitialPresenter {
  void Register(std::shared_ptr<ads::IInterstitialProvider>) override {}
  // An interstitial is reported as available throughout, so only `met` varies what the rules say.
  bool IsInterstitialAvailable() const override { return true; }
  void RegisterRequirement(std::shared_ptr<ads::IInterstitialRequirement>) override {}
  void RequestInterstitial() override {}
  Routine ShowInterstitial() override { return {}; }
  bool InterstitialRequirementsAreMet() override { return met; }
  Routine FetchAndShowInterstitial(int) override { return {}; }
  bool met = true;
};

// Plays both the factory and the controller it creates. The reference to itself is weak, because
// an owning one would form a cycle and keep the object alive for good.
struct Opener : ads::CrossPromotion::IInterstitialViewController, ads::CrossPromotion::IInterstitialControllerFactory {
  bool ShowViewIfPossible(const AdGroupContext& context) override {
    // Noted as text, so a test can check from which place on the map the view was opened.
    contexts.push_back(context.ToString());
    return opens;
  }
  Routine WaitForClose() override { return {}; }
  std::shared_ptr<IInterstitialViewController> CreateViewController() override { return self.lock(); }

  std::weak_ptr<Opener> self;
  std::vector<std::string> contexts;
  bool opens = true;
};

class InterstitialSideButton : public UiFixture {
 protected:
  InterstitialSideButton() {
    ads::RegisterAdsTypes(TypeRegistry::Global());
    RegisterMapTypes(TypeRegistry::Global());
    // An object cannot hold a weak pointer to itself until a shared pointer owns it, so this is
    // set here. Without it CreateViewController would return null.
    opener->self = opener;
    retriever->ad = ad;
    SideButtonsAreaForCrossPromotionSystemBuilder::Build(retriever, opener, presenter, *system.Registry);
  }

  // A new map's area, which gets its button as it starts.
  Ref<InterstitialSideMapButton> BuildArea() {
    // The previous area goes first, so a new map never has two areas alive at once.
    if (area) area->Owner().Destroy();
    const Ref<SceneObject> object = SceneObject::Create("SideButtons");
    object->AddComponent<UIElement>(Vec2{600, 800});
    area = object->AddComponent<SideButtonsArea>();
    // Set before the step below, in which the area starts.
    area->animCurve = AnimationCurve::Linear(0, 0, 1, 1);
    Step();
    const auto buttons = area->FindButtons<InterstitialSideMapButton>();
    // The result is null when the area made no button, so a test checks it before use.
    return buttons.empty() ? nullptr : buttons.back();
  }

  // Steps enough frames for at least one new look of the area, then reports what it decided. A
  // change to the fakes has no visible effect until then.
  bool Shown(const Ref<InterstitialSideMapButton>& button) {
    for (int frame = 0; frame < 90; ++frame) Step();  // the area looks once a second
    return area->IsButtonVisible(*button);
  }

  std::shared_ptr<ads::CrossPromotion::FakeCrossPromotionAd> ad =
      std::make_shared<ads::CrossPromotion::FakeCrossPromotionAd>();
  std::shared_ptr<Retriever> retriever = std::make_shared<Retriever>();
  std::shared_ptr<Opener> opener = std::make_shared<Opener>();
  Presenter presenter;
  SideMapButtons::SideMapButtonSystem system = SideMapButtons::SideMapButtonsSystemBuilder::Build();
  Ref<SideButtonsArea> area;
};

TEST_F(InterstitialSideButton, ShowsTheAdsPictureOnTheRightAndHidesForGoodOnceTapped) {
  const Ref<InterstitialSideMapButton> button = BuildArea();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->Side(), SideMapButton::AreaSide::Right);
  EXPECT_EQ(ad->buttonImageReads, 1);  // before the area first shows it
  EXPECT_TRUE(Shown(button));
  EXPECT_EQ(ad->buttonImageReads, 1);  // the same ad keeps its picture

  // A new ad object starts with its own count at zero, so a count of 1 proves that the button
  // fetched the new picture.
  const auto next = std::make_shared<ads::CrossPromotion::FakeCrossPromotionAd>();
  retriever->ad = next;
  EXPECT_TRUE(Shown(button));
  EXPECT_EQ(next->buttonImageReads, 1);

  // The click event is raised directly, with the button itself as its sender, so no touch has to
  // be aimed at the screen.
  button->Owner().GetComponentInChildren<UIButton>()->Clicked.Raise(
      *button->Owner().GetComponentInChildren<UIButton>());
  EXPECT_EQ(opener->contexts, std::vector<std::string>{"MainMapButton"});
  // A fresh ad is on offer, so the button stays hidden because of the tap and not for want of an
  // ad.
  retriever->ad = std::make_shared<ads::CrossPromotion::FakeCrossPromotionAd>();
  EXPECT_FALSE(Shown(button));

  // A new map brings a new button, which may be tapped again.
  const Ref<InterstitialSideMapButton> again = BuildArea();
  // The same ad is still on offer, so having been tapped is remembered by the button and not by
  // the system that outlives it.
  EXPECT_TRUE(Shown(again));
}

TEST_F(InterstitialSideButton, StaysHiddenWithoutAnAdItsPictureOrTheInterstitialRules) {
  // Refused before the area is built, so even the button's first look finds the rules unmet.
  presenter.met = false;
  const Ref<InterstitialSideMapButton> button = BuildArea();
  EXPECT_FALSE(Shown(button));
  EXPECT_EQ(ad->buttonImageReads, 0);  // the rules come first

  presenter.met = true;
  // An ad without a button picture hides the button and its picture is not asked for, hence the
  // count of 0.
  ad->hasButton = false;
  EXPECT_FALSE(Shown(button));
  EXPECT_EQ(ad->buttonImageReads, 0);

  // Hiding for these reasons is not final, unlike after a tap: the same button returns once the
  // picture is there.
  ad->hasButton = true;
  EXPECT_TRUE(Shown(button));
  retriever->ad = nullptr;  // the next one is being fetched
  EXPECT_FALSE(Shown(button));
}

}  // namespace
}  // namespace tobrin::map::SideButtonsAreaForCrossPromotion
