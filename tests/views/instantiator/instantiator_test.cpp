/*
 * Builds small object trees from template text and checks what the instantiator components in them
 * produce: a copy of a prefab, with parameters set from a JSON string and references to other
 * objects. Templates go into the shared resource library and test types into the global type
 * registry, so both have to be registered before the text that names them is built. Some tests
 * then fetch an instantiator by its object's name and read the copy through GetInstance. Others
 * call the static functions of InstantiatorBase on a plain object, or set a new JSON string and
 * apply it by hand.
 */
#include "views/instantiator/instantiator.h"

#include <gmock/gmock.h>

#include "base/date_time.h"
#include "fixtures/engine/test_content.h"
#include "ui/controls/animated_button.h"
#include "ui/controls/ui_button.h"
#include "ui/elements/ui_element.h"
#include "views/localization/localization_system.h"
#include "views/rigs/rig_colors.h"
#include "views/view_fixture.h"

namespace tobrin::views {
namespace {

// Members of every plain type that an instantiator sets from text.
class Settable : public Component {
 public:
  // The SerializeProperty attribute is what makes a member visible to GetSerializedProperties, and
  // so settable from text. The nested reference also carries MayBeEmpty, because "{Settable: {}}"
  // leaves it unset.
  static void Describe(TypeBuilder<Settable>& type) {
    type.Base<Component>()
        .Field("count", &Settable::count, SerializeProperty{})
        .Field("share", &Settable::share, SerializeProperty{})
        .Field("on", &Settable::on, SerializeProperty{})
        .Field("tint", &Settable::tint, SerializeProperty{})
        .Field("since", &Settable::since, SerializeProperty{})
        .Field("name", &Settable::name, SerializeProperty{})
        .Field("nested", &Settable::nested, MayBeEmpty(), SerializeProperty{});
  }

  // A default other than zero lets a test tell a member that was left alone from one that was
  // reset: a count given as "lots" still reads 7 in the finished copy.
  int count = 7;
  float share = 0.25f;
  bool on = false;
  Color tint = Color::White();
  DateTime since;
  std::string name = "plain";
  Ref<InstantiatorTraits> nested;
};

class Instantiators : public ViewFixture {
 protected:
  // The tile's own size, 280 by 100, differs from the 300 by 120 that one test gives its
  // instantiator, so the tests can tell whose size was used. Casting to a reference throws
  // std::bad_cast if the library is some other class, rather than going on with a null pointer.
  Instantiators() {
    LocalizationSystemBuilder::Build({});
    dynamic_cast<TestContent&>(Resources::Library())
        .AddTemplate("Parts/Tile",
                     "{size: [280, 100], button: {}, AnimatedButton: {title: Label}, children: "
                     "{Label: {label: Tile}}}");
  }
};

TEST_F(Instantiators, ACopyTakesItsParametersTranslatedAndItsReferences) {
  // Receiver is given twice on purpose. The JSON supplies the message to send, while
  // referenceNames and references, paired by position, supply the object that gets it.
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
  // The comma in "0,5" is read as a decimal mark.
  EXPECT_FLOAT_EQ(button->wobbleFactor, 0.5f);
  // Not named, so it takes its own default again.
  EXPECT_TRUE(button->playAppearAnimation);
  // Both halves of the receiver meet in one MethodReference: the Shop object from the references
  // and "BuyClicked" from the JSON. Neither may overwrite the other.
  const MethodReference receiver = buy.GetInstance<UIButton>()->Receiver();
  EXPECT_EQ(receiver.receiver.Get(), root->Find("Shop").Get());
  EXPECT_EQ(receiver.message, "BuyClicked");
  // Buy has a size of its own, so the copy takes that one instead of the template's.
  EXPECT_EQ(buy.GetInstance<UIElement>()->Size(), Vec2(300, 120));
  EXPECT_EQ(buy.GetInstance<UIElement>()->autoSizing, UIAutoSizing::AllCorners);
}

TEST_F(Instantiators, AnInstantiatorWithoutASizeTakesItsCopysAndMayStartItDisabled) {
  Build(R"(
children:
  Buy: {UIElement: {}, UIInstantiator: {prefab: Parts/Tile, shouldStartDisabled: true}}
)");
  const UIInstantiator& buy = Get<UIInstantiator>("Buy");
  // The UIElement on Buy names no size, so here the size travels the other way, from the copy to
  // the instantiator.
  EXPECT_EQ(buy.Size(), Vec2(280, 100));
  EXPECT_FALSE(buy.GetInstance()->IsActiveSelf());
}

TEST_F(Instantiators, OnlyMarkedMembersAreFoundAndTheCacheLooksOnce) {
  const Ref<SceneObject> object = Build("{size: 100, button: {}, AnimatedButton: {}}");
  std::vector<std::string> names;
  for (const auto& property : InstantiatorBase::GetSerializedProperties(*object)) {
    names.push_back(property.propertyInfo->name);
  }
  // ElementsAre compares the order as well as the names, so moving a member in its type's
  // description fails here too.
  EXPECT_THAT(names, testing::ElementsAre("clickOnEscapeKey", "Receiver", "mood", "playAppearAnimation",
                                          "constantWobble", "wobbleFactor", "Title"));
  // back() is Title, the last name in the list above.
  EXPECT_EQ(InstantiatorBase::GetSerializedProperties(*object).back().attribute->kind,
            SerializeProperty::Kind::Localizable);
  EXPECT_EQ(InstantiatorBase::GetCachedSerializedProperties(*object).size(), 7u);
  object->AddComponent<Instantiator>();
  // The cache was filled before the Instantiator was added, and the list is not collected again,
  // so the count stays at seven. Components added after the first look are not taken in.
  EXPECT_EQ(InstantiatorBase::GetCachedSerializedProperties(*object).size(), 7u);
}

TEST_F(Instantiators, PlainMembersAreSetFromTheirTextAndKeepTheirValueWhenItDoesNotParse) {
  // The text below names the component by its type, which the registry has to know by then.
  TypeRegistry::Global().Add<Settable>();
  const Ref<SceneObject> object = Build("{Settable: {}}");
  Settable& settable = *object->GetComponent<Settable>();
  // The lookup goes through the collected properties and not through the type's whole description,
  // so a member without the attribute ends in a KeyError.
  const auto member = [&](std::string_view name) -> const Member& {
    for (const auto& property : InstantiatorBase::GetSerializedProperties(*object)) {
      if (property.propertyInfo->name == name) return *property.propertyInfo;
    }
    throw KeyError(std::string(name));
  };
  const auto set = [&](std::string_view name, std::string_view text) {
    return InstantiatorBase::SetPropertyFromString(settable, member(name), text);
  };
  // In a whole number the comma groups thousands and outer spaces are ignored, so " -1,200 " is
  // -1200. For a fraction SanitizeDecimalNumber first turns the comma into a point, so "1,5" is
  // 1.5.
  EXPECT_TRUE(set("count", " -1,200 "));
  EXPECT_EQ(settable.count, -1200);
  EXPECT_TRUE(set("count", "lots"));  // handled, and left as it was: never tried as an object
  EXPECT_EQ(settable.count, -1200);
  EXPECT_TRUE(set("share", InstantiatorBase::SanitizeDecimalNumber("1,5")));
  EXPECT_FLOAT_EQ(settable.share, 1.5f);
  // With two points the text is no number, so share keeps the 1.5 from the step before.
  EXPECT_TRUE(set("share", InstantiatorBase::SanitizeDecimalNumber("1,000.5")));  // 1.000.5
  EXPECT_FLOAT_EQ(settable.share, 1.5f);
  EXPECT_TRUE(set("on", "TRUE"));
  EXPECT_TRUE(settable.on);
  EXPECT_TRUE(set("since", "2026-12-24 18:30:00"));
  EXPECT_EQ(settable.since.Year(), 2026);
  EXPECT_TRUE(set("tint", "#FF8000"));
  EXPECT_EQ(settable.tint, InstantiatorBase::StringToColor("FF8000FF"));
  EXPECT_TRUE(set("name", "Refill"));
  EXPECT_EQ(settable.name, "Refill");

  // A colour of six digits is opaque, one of eight keeps its alpha, anything shorter or not hexadecimal is clear.
  for (const auto& [text, expected] : std::vector<std::pair<std::string, std::string>>{{"#2CC2B8", "2CC2B8FF"},
                                                                                       {"0x2CC2B880", "2CC2B880"},
                                                                                       {"2CC2B88000", "2CC2B880"},
                                                                                       {"#FFF", "00000000"},
                                                                                       {"#GG0000", "00000000"}}) {
    // Writing the colour back gives eight digits without "#" or "0x". Of the ten digits in
    // "2CC2B88000" the last two are dropped.
    EXPECT_EQ(InstantiatorBase::ColorToString(InstantiatorBase::StringToColor(text)), expected) << text;
  }
}

TEST_F(Instantiators, AReferenceToAnotherInstantiatorsCopyMakesThatCopyFirst) {
  TypeRegistry::Global().Add<Settable>();
  auto& content = dynamic_cast<TestContent&>(Resources::Library());
  content.AddTemplate("Parts/Settable", "{Settable: {}}");
  content.AddTemplate("Parts/Traits", "{InstantiatorTraits: {}}");
  // The outer one comes to life first, before its sibling has made a copy.
  Build(R"(
children:
  Outer: {Instantiator: {prefab: Parts/Settable, referenceNames: [nested], references: [../Inner]}}
  Inner: {Instantiator: {prefab: Parts/Traits}}
)");
  const Instantiator& inner = Get<Instantiator>("Inner");
  ASSERT_TRUE(inner.GetInstance());
  // The reference names the object Inner, which holds just an Instantiator, while nested wants an
  // InstantiatorTraits. That component exists only on Inner's copy, so the copy has to be made
  // while Outer resolves its references. Had Inner made another copy on its own turn, the two
  // pointers would differ.
  EXPECT_EQ(Get<Instantiator>("Outer").GetInstance<Settable>()->nested.Get(),
            inner.GetInstance<InstantiatorTraits>().Get());
  EXPECT_EQ(inner.InstanceTraits()->instantiator.Get(), &inner);
}

TEST_F(Instantiators, ParametersOfTheWrongShapeAreReported) {
  TypeRegistry::Global().Add<Settable>();
  dynamic_cast<TestContent&>(Resources::Library()).AddTemplate("Parts/Settable", "{Settable: {}}");
  Build(R"(
children:
  Plain: {Instantiator: {prefab: Parts/Settable, jsonString: '{"count": "lots", "share": 2}'}}
)");
  const Ref<Settable> plain = Get<Instantiator>("Plain").GetInstance<Settable>();
  // The text "lots" leaves count at its default, and the parameter after it is still applied.
  // Share comes as a bare JSON number, without quotes.
  EXPECT_EQ(plain->count, 7);
  EXPECT_FLOAT_EQ(plain->share, 2);

  // An enumeration of an unknown name, and a record given as a text, are the template's mistakes.
  Instantiator& button = *Build("{Instantiator: {prefab: Parts/Tile}}")->GetComponent<Instantiator>();
  // The string is set after Build and applied by hand, so that the exception is thrown inside
  // EXPECT_THROW and not while the tree is being built.
  button.jsonString = R"({"mood": "Grumpy"})";
  EXPECT_THROW(button.ApplyParameters(false), FormatError);
  dynamic_cast<TestContent&>(Resources::Library()).AddTemplate("Parts/Tinted", "{RigColorizerInstantiator: {}}");
  Instantiator& critter = *Build("{Instantiator: {prefab: Parts/Tinted}}")->GetComponent<Instantiator>();
  critter.jsonString = R"({"Color": "red"})";
  EXPECT_THROW(critter.ApplyParameters(false), FormatError);
  // std::exchange reads the diagnostics and empties the list in one step. A size of one also shows
  // that the colour's failure added no diagnostic.
  EXPECT_THAT(std::exchange(diagnostics.all, {}), testing::SizeIs(1));  // the enumeration's encoder tells of it too
}

TEST_F(Instantiators, AColourIsGivenAsItsFourParts) {
  dynamic_cast<TestContent&>(Resources::Library()).AddTemplate("Parts/Tinted", "{RigColorizerInstantiator: {}}");
  Build(R"(
children:
  Critter: {Instantiator: {prefab: Parts/Tinted, jsonString: '{"Color": {"R": 1, "G": 0.5, "B": 0, "A": 1}}'}}
)");
  const Ref<RigColorizerInstantiator> colorizer = Get<Instantiator>("Critter").GetInstance<RigColorizerInstantiator>();
  ASSERT_TRUE(colorizer);
  // The JSON key is the property's name, "Color", not the C++ member's. The parts 0, 0.5 and 1 are
  // exact as floats, so plain equality will do.
  EXPECT_EQ(colorizer->color, Color(1, 0.5f, 0, 1));
}

}  // namespace
}  // namespace tobrin::views
