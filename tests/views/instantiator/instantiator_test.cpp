#include "views/instantiator/instantiator.h"

#include <gmock/gmock.h>

#include "fixtures/engine/test_content.h"
#include "ui/controls/animated_button.h"
#include "ui/controls/ui_button.h"
#include "ui/elements/ui_element.h"
#include "views/localization/localization_system.h"
#include "views/rigs/rig_colors.h"
#include "views/view_fixture.h"

namespace tobrin::views {
namespace {

class Instantiators : public ViewFixture {
 protected:
  Instantiators() {
    LocalizationSystemBuilder::Build({});
    dynamic_cast<TestContent&>(Resources::Library())
        .AddTemplate("Parts/Tile",
                     "{size: [280, 100], button: {}, AnimatedButton: {title: Label}, children: "
                     "{Label: {label: Tile}}}");
  }
};

TEST_F(Instantiators, ACopyTakesItsParametersTranslatedAndItsReferences) {
  const Ref<SceneObject> root = Build(R"(
size: 640
children:
  Shop: {}
  Buy:
    size: [300, 120]
    UIInstantiator:
      prefab: Parts/Tile
      jsonString: '{"Title": "Refill", "mood": "Confirm", "wobbleFactor": "0,5", "Receiver": "BuyClicked"}'
      referenceNames: [Receiver]
      references: [Shop]
)");
  const UIInstantiator& buy = Get<UIInstantiator>("Buy");
  const Ref<AnimatedButton> button = buy.GetInstance<AnimatedButton>();
  ASSERT_TRUE(button);
  EXPECT_EQ(buy.GetInstance()->name, "Tile_instance");
  EXPECT_EQ(buy.GetInstance()->Parent(), root->Find("Buy").Get());
  EXPECT_EQ(button->Title(), "Refill");
  EXPECT_EQ(button->mood, AnimatedButton::ButtonMood::Confirm);
  EXPECT_FLOAT_EQ(button->wobbleFactor, 0.5f);
  // Not named, so it takes its own default again.
  EXPECT_TRUE(button->playAppearAnimation);
  const MethodReference receiver = buy.GetInstance<UIButton>()->Receiver();
  EXPECT_EQ(receiver.receiver.Get(), root->Find("Shop").Get());
  EXPECT_EQ(receiver.message, "BuyClicked");
  EXPECT_EQ(buy.GetInstance<UIElement>()->Size(), Vec2(300, 120));
  EXPECT_EQ(buy.GetInstance<UIElement>()->autoSizing, UIAutoSizing::AllCorners);
}

TEST_F(Instantiators, AnInstantiatorWithoutASizeTakesItsCopysAndMayStartItDisabled) {
  Build(R"(
children:
  Buy: {UIElement: {}, UIInstantiator: {prefab: Parts/Tile, shouldStartDisabled: true}}
)");
  const UIInstantiator& buy = Get<UIInstantiator>("Buy");
  EXPECT_EQ(buy.Size(), Vec2(280, 100));
  EXPECT_FALSE(buy.GetInstance()->IsActiveSelf());
}

TEST_F(Instantiators, OnlyMarkedMembersAreFoundAndTheCacheLooksOnce) {
  const Ref<SceneObject> object = Build("{size: 100, button: {}, AnimatedButton: {}}");
  std::vector<std::string> names;
  for (const auto& property : InstantiatorBase::GetSerializedProperties(*object)) {
    names.push_back(property.propertyInfo->name);
  }
  EXPECT_THAT(names, testing::ElementsAre("clickOnEscapeKey", "Receiver", "mood", "playAppearAnimation",
                                          "constantWobble", "wobbleFactor", "Title"));
  EXPECT_EQ(InstantiatorBase::GetSerializedProperties(*object).back().attribute->kind,
            SerializeProperty::Kind::Localizable);
  EXPECT_EQ(InstantiatorBase::GetCachedSerializedProperties(*object).size(), 7u);
  object->AddComponent<Instantiator>();
  EXPECT_EQ(InstantiatorBase::GetCachedSerializedProperties(*object).size(), 7u);
}

TEST_F(Instantiators, AColourIsGivenAsItsFourParts) {
  dynamic_cast<TestContent&>(Resources::Library()).AddTemplate("Parts/Tinted", "{RigColorizerInstantiator: {}}");
  Build(R"(
children:
  Critter: {Instantiator: {prefab: Parts/Tinted, jsonString: '{"Color": {"R": 1, "G": 0.5, "B": 0, "A": 1}}'}}
)");
  const Ref<RigColorizerInstantiator> colorizer = Get<Instantiator>("Critter").GetInstance<RigColorizerInstantiator>();
  ASSERT_TRUE(colorizer);
  EXPECT_EQ(colorizer->color, Color(1, 0.5f, 0, 1));
}

}  // namespace
}  // namespace tobrin::views
