/*
 * Turns short YAML texts into templates and data assets, and checks the objects built from them,
 * the messages for mistakes and how long loaded assets live. The test types describe their fields
 * to the type registry, which the fixture fills before it adds templates that use them. Creation
 * hooks write to one shared log, which shows both whether hooks ran and what they could see. The
 * lifetime tests watch assets through weak pointers, since a strong one would itself keep them
 * loaded.
 */
#include "engine/assets/template.h"

#include <algorithm>
#include <utility>

#include <gmock/gmock.h>

#include "base/type_registry.h"
#include "engine/assets/atlas.h"
#include "engine/assets/clone.h"
#include "engine/assets/content_check.h"
#include "engine/render/material.h"
#include "engine/scene/animation_curve.h"
#include "engine/scene/scene.h"
#include "engine/types.h"
#include "fixtures/engine/test_content.h"

namespace tobrin::engine {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;
using testing::ThrowsMessage;

// Filled by the OnCreate hooks of Caption and Stall in the order they run; the fixture empties it
// before each test.
std::vector<std::string> hooks;

enum class Flavour { Sweet, Sour };
// An enum can have no member functions, so its description is a free function beside it.
void Describe(TypeBuilder<Flavour>& type) { type.Values({{"Sweet", Flavour::Sweet}, {"Sour", Flavour::Sour}}); }

// Not a Component itself: a field of this type is filled by whichever component of the named
// object implements it.
class IFace {
 public:
  virtual ~IFace() = default;
  virtual std::string Words() const = 0;
};

struct Caption : Component, IFace {
  static void Describe(TypeBuilder<Caption>& type) {
    type.Base<Component, IFace>().Field("text", &Caption::text).Field("size", &Caption::size);
  }
  std::string Words() const override { return text; }
  void OnCreate() override { hooks.push_back(Owner().name + " " + text); }

  std::string text;
  int size = 0;
};

// Neither a component nor an asset, so it is written in place inside its owner. A bare number
// stands for its count, as in "orders: [3, {count: 4}]".
struct Order {
  static void Describe(TypeBuilder<Order>& type) {
    type.Field("count", &Order::count).Field("place", &Order::place, MayBeEmpty{});
  }
  int count = 0;
  Ref<SceneObject> place;
};

// Has a field of nearly every kind that a template can fill: an interface, objects, a plain
// struct, a map with an enum as key, and assets. Only those marked MayBeEmpty may be left out
// without a complaint where a check insists on them, as it does on the face.
struct Stall : Component {
  static void Describe(TypeBuilder<Stall>& type) {
    type.Base<Component>()
        .Field("face", &Stall::face)
        .Field("seats", &Stall::seats)
        .Field("order", &Stall::order)
        .Field("prices", &Stall::prices)
        .Field("tint", &Stall::tint)
        .Field("curve", &Stall::curve)
        .Field("material", &Stall::material, MayBeEmpty{})
        .Field("icon", &Stall::icon, MayBeEmpty{})
        .Field("next", &Stall::next, MayBeEmpty{});
  }
  // Calls through the reference, so the log tells whether the face and its text were in place when
  // the hook ran.
  void OnCreate() override { hooks.push_back("stall sees " + (face ? face->Words() : "nothing")); }

  Ref<IFace> face;
  std::vector<Ref<SceneObject>> seats;
  std::shared_ptr<Order> order;
  std::map<Flavour, std::optional<float>> prices;
  Color tint;
  AnimationCurve curve;
  std::shared_ptr<Material> material;
  std::shared_ptr<Sprite> icon;
  std::shared_ptr<Template> next;
};

// Loads without its other menu, though that field is not marked MayBeEmpty; it is CheckLibrary
// that reports the gap.
struct Menu : Asset {
  static void Describe(TypeBuilder<Menu>& type) {
    type.Base<Asset>().Field("orders", &Menu::orders).Field("other", &Menu::other);
  }
  std::vector<Order> orders;
  std::shared_ptr<Menu> other;
};

// Names one asset of each of two types, so that a test can tell which gathering took which.
struct Shelf : Component {
  static void Describe(TypeBuilder<Shelf>& type) {
    type.Base<Component>().Field("menu", &Shelf::menu).Field("next", &Shelf::next);
  }
  std::shared_ptr<Menu> menu;
  std::shared_ptr<Template> next;
};

// In a reference "." is the object itself and "Seat#2" the second child called Seat. The shorter
// forms are filled out: position [1, 2] gets z 0, scale 3 becomes (3, 3, 1), and "~" leaves the
// price of Sour without a value.
constexpr const char* kStall = R"(
Stall:
  face: Sign
  seats: [Seat, Row/Seat#2, .]
  order: {count: 2, place: Row}
  prices: {Sweet: 1.5, Sour: ~}
  tint: "#FF000080"
  curve: [[0, 1], [2, 3]]
  material: {shader: Unlit/Additive}
  icon: UI/IconCoin
  next: Tag
children:
  Row:
    layer: 7
    position: [1, 2]
    scale: 3
    children: {Seat: {}, Seat#2: {active: false}}
  Sign: {Caption: {text: Open}}
)";

class TemplateTest : public testing::Test {
 protected:
  TemplateTest() {
    hooks.clear();
    RegisterEngineTypes(TypeRegistry::Global());
    TypeRegistry::Global().Add<Caption, Stall, Menu, Shelf>();
    // Lets a template write "caption:" for a Caption component. A plain value goes to the text,
    // and a map may set the size as well.
    content.AddTemplate("Shorthands/caption", "{params: {text: '', size: 26}, Caption: {text: $text, size: $size}}");
    // The title is null unless a user of the tag gives one, and then "$title!" comes out empty,
    // not as "!". The "$5" of the badge names no parameter and stays as it is.
    content.AddTemplate("Tag", R"(
params: {title: ~, points: 30}
Stall: {face: Title}
children:
  Title: {caption: {text: "$title!", size: $points}}
  Badge: {caption: $5}
)");
  }
  // The scene outlives the test, and with it the objects, which hold on to assets of this test's
  // library.
  ~TemplateTest() override { Scene::Current().Clear(); }

  // Follows both pointers unchecked, so the path must exist and have a Caption; of several it
  // takes the one that GetComponent gives.
  static Caption& CaptionAt(const Ref<SceneObject>& root, std::string_view path) {
    return *root->Find(path)->GetComponent<Caption>();
  }

  // The library that Resources reads from as well, so what is added here is found through either.
  TestContent& content = TestContent::Install();
};

TEST_F(TemplateTest, WiresTheWholeCopyBeforeAnyHookRuns) {
  const auto source = content.AddTemplate("Stall", kStall);
  const Ref<SceneObject> parent = SceneObject::Create("Parent");
  parent->SetLayer(3);
  const Ref<Stall> stall = source->Instantiate<Stall>(parent);

  // The root's hook runs first and already sees the text of its child, whose own hook comes later.
  EXPECT_THAT(hooks, ElementsAre("stall sees Open", "Sign Open"));
  SceneObject& root = stall->Owner();
  SceneObject& row = *root.Find("Row");
  EXPECT_EQ(root.Path(), "Parent/Stall");
  EXPECT_THAT(stall->seats, ElementsAre(&row.Child(0), &row.Child(1), &root));
  // The number only tells siblings apart in the YAML; it is not part of the name.
  EXPECT_EQ(row.Child(1).name, "Seat");
  EXPECT_FALSE(row.Child(1).IsActiveSelf());
  // Sign sets no layer and gets 3 from the parent outside the template, while the seats take 7
  // from Row.
  EXPECT_EQ(std::pair(root.Find("Sign")->Layer(), row.Child(0).Layer()), std::pair(3, 7));
  EXPECT_EQ(row.LocalPosition(), Vec3(1, 2, 0));
  EXPECT_EQ(row.LocalScale(), Vec3(3, 3, 1));
  EXPECT_EQ(stall->prices, (decltype(stall->prices){{Flavour::Sweet, 1.5f}, {Flavour::Sour, std::nullopt}}));
  // The last two digits of #FF000080 are the alpha: 0x80 is 128 of 255.
  EXPECT_EQ(stall->tint, Color::FromRgb(0xFF0000, 128 / 255.f));
  EXPECT_EQ(stall->curve.Evaluate(2), 3);
  EXPECT_EQ(stall->icon->GetMaterial(), Resources::Require<Atlas>("UI")->material);
  EXPECT_EQ(stall->next, content.Load<Template>("Tag"));

  const Ref<Stall> second = source->Instantiate<Stall>();
  // Copies share their assets, but each gets an Order of its own, whose place is the Row of the
  // same copy.
  EXPECT_EQ(second->material, stall->material);
  EXPECT_EQ(second->order->place, second->Owner().Find("Row"));
  EXPECT_EQ(stall->order->place, &row);
}

TEST_F(TemplateTest, CanBeReadWithoutRunningHooks) {
  const auto source = content.AddTemplate("Stall", kStall);
  EXPECT_EQ(source->GetComponent<Stall>()->order->count, 2);
  EXPECT_TRUE(source->Has(TypeOf<Stall>()));
  // Only the root counts: the Caption is on the child Sign, so a copy asked for by that type is
  // refused as well.
  EXPECT_FALSE(source->Has(TypeOf<Caption>()));
  EXPECT_THROW(source->Instantiate<Caption>(), ContentError);
  EXPECT_THAT(hooks, ElementsAre());
  EXPECT_EQ(Scene::Current().Roots().size(), 1u);
}

TEST_F(TemplateTest, NestedTemplatesKeepTheirOwnReferencesAndTakeOverrides) {
  // The root's face finds the Title in Box, although Left, Right and Bare contain one too: the
  // template's own objects come before those of nested templates. With only nested ones to choose
  // from, two of them are an error, as among the mistakes below.
  content.AddTemplate("Pair", R"(
Stall: {face: Title}
children:
  Left: {template: Tag, title: One, points: 40}
  Right: {template: Tag, title: Two, remove: Badge}
  Bare: {template: Tag}
  Box: {children: {Title: {caption: Own}}}
)");
  // Overrides reach through Pair into the tags. Left gets a new title but keeps Pair's 40 points.
  // A path such as Right/Extra adds an object if there is none, and "Caption#2" a second
  // component, which the reference picks out after the colon; its leading slash starts from the
  // root.
  const Ref<SceneObject> root = content
                                    .AddTemplate("Variant", R"(
template: Pair
children:
  Left: {title: Changed}
  Right/Title: {caption: Direct, Caption#2: {text: Second}}
  Right/Extra: {Stall: {face: "/Right/Title:Caption#2"}}
)")
                                    ->Instantiate();

  const auto wordsSeenBy = [&](std::string_view path) {
    return root->Find(path)->GetComponent<Stall>()->face->Words();
  };
  EXPECT_EQ(root->GetComponent<Stall>()->face->Words(), "Own");
  EXPECT_EQ(wordsSeenBy("Left"), "Changed!");
  // The tag's own reference to its Title sees the override, which replaces the whole text,
  // exclamation mark included.
  EXPECT_EQ(wordsSeenBy("Right"), "Direct");
  EXPECT_EQ(wordsSeenBy("Bare"), "");
  EXPECT_EQ(wordsSeenBy("Right/Extra"), "Second");
  EXPECT_EQ(CaptionAt(root, "Left/Title").size, 40);
  // The override gave only a text, so the size stays at the tag's 30 points and does not fall back
  // to the shorthand's 26.
  EXPECT_EQ(CaptionAt(root, "Right/Title").size, 30);
  EXPECT_EQ(CaptionAt(root, "Left/Badge").text, "$5");
  EXPECT_FALSE(root->Find("Right/Badge"));
}

TEST_F(TemplateTest, KeepsTheTemplatesThatItsPlanBroughtInForAsLongAsItLasts) {
  // Adds the file alone. AddTemplate also hands back a loaded template, and a template loaded
  // beforehand would not be brought in by the box's plan.
  const auto add = [&](const std::string& path, const std::string& yaml) {
    content.AddFile(path + ".template", BakedYaml(yaml, path + ".yaml"));
  };
  add("Plank", "{Caption: {text: Plank}}");
  // The tag was loaded before, by another use, so the box's plan does not bring it in.
  add("Crate", "{children: {Slat: {template: Plank}, Label: {template: Tag, title: Crate}}}");
  add("Lid", "{Caption: {text: Lid}}");
  add("Box", "{template: Crate, Stall: {face: Label/Title, next: Lid}}");
  add("Cupboard", "{children: {Box: {template: Box}}}");

  std::shared_ptr<Template> box = content.Load<Template>("Box");
  // Asking for a component makes the plan, and this is what loads the crate, the plank and the
  // lid. It has to come before the loads below, which would otherwise be the first use of them.
  ASSERT_TRUE(box->Has(TypeOf<Stall>()));
  const std::weak_ptr<Template> crate = content.Load<Template>("Crate"), plank = content.Load<Template>("Plank"),
                                lid = content.Load<Template>("Lid"), tag = content.Load<Template>("Tag");
  EXPECT_FALSE(crate.expired() || plank.expired() || lid.expired());

  const Ref<SceneObject> copy = box->Instantiate();
  // The library and the test each hold the box, so both must let go before it and its plan can
  // end.
  content.StopKeeping(*box);
  box.reset();
  // The copy names the lid, which lasts as long as it does; what the box only included has gone with it.
  EXPECT_TRUE(crate.expired());
  // The plank was brought in by the crate's plan and not by the box's, so it goes one step later
  // in the same chain.
  EXPECT_TRUE(plank.expired());
  EXPECT_FALSE(tag.expired());
  EXPECT_EQ(copy->GetComponent<Stall>()->next, lid.lock());

  // What is wanted again is read again, and goes with the plan that brought it in this time.
  std::shared_ptr<Template> cupboard = content.Load<Template>("Cupboard");
  EXPECT_EQ(CaptionAt(cupboard->Instantiate(), "Box/Label/Title").text, "Crate!");
  // Loaded after the cupboard was copied, so this finds the crate that the cupboard's plan holds.
  const std::weak_ptr<Template> crateAgain = content.Load<Template>("Crate");
  EXPECT_FALSE(crateAgain.expired());
  content.StopKeeping(*cupboard);
  cupboard.reset();
  EXPECT_TRUE(crateAgain.expired());
}

TEST_F(TemplateTest, LetsGoOfItsPlanUntilTheNextCopyAndLeavesOtherAssetsToTheGatheringAroundIt) {
  content.AddData("Menus/Lunch", "{class: Menu}");
  content.AddFile("Lid.template", BakedYaml("{Caption: {text: Lid}}", "Lid.yaml"));
  content.AddFile("Shelf.template", BakedYaml("{Shelf: {menu: Menus/Lunch, next: Lid}}", "Shelf.yaml"));
  const std::shared_ptr<Template> shelf = content.Load<Template>("Shelf");
  // Declared outside the block, to hold the menu after the gathering itself has ended.
  AssetLibrary::Gathered menus;
  {
    // The plan gathers the template that it includes; the menu, of another type, goes to the gathering around it.
    AssetLibrary::Gathering aroundIt(TypeOf<Menu>());
    ASSERT_TRUE(shelf->Has(TypeOf<Shelf>()));
    menus = aroundIt.Take();
  }
  // Both are still loaded, the lid through the shelf's plan and the menu through what was
  // gathered, so these loads find them and read nothing new.
  const std::weak_ptr<Template> lid = content.Load<Template>("Lid");
  const std::weak_ptr<Menu> lunch = content.Load<Menu>("Menus/Lunch");
  ASSERT_FALSE(lid.expired() || lunch.expired());

  // The shelf itself stays loaded. Its plan was all that held the lid, while the menu still has
  // another holder.
  shelf->LetGoOfPlan();
  EXPECT_TRUE(lid.expired());
  EXPECT_FALSE(lunch.expired());
  menus.LetGo();
  EXPECT_TRUE(lunch.expired());

  // Makes the plan anew, which reads the lid and the menu from their files again.
  const Ref<Shelf> again = shelf->Instantiate<Shelf>();
  EXPECT_EQ(again->menu->name, "Lunch");
  EXPECT_EQ(again->next->name, "Lid");
}

TEST_F(TemplateTest, MistakesNameTheirPlace) {
  // Each text has one mistake, paired with a part of the message that it must give. SELF stands
  // for the template's own path, which is only known in the loop.
  const std::pair<const char*, const char*> cases[] = {
      {"Captoin: {}", "no type named 'Captoin'"},
      {"Caption: {txet: a}", "no field 'txet'"},
      {"Caption: {size: big}", "whole number"},
      {"Menu: {}", "not described as being a Component"},
      {"Stall: {face: Nobody}", "no object 'Nobody'"},
      {"Stall: {face: .}", "has no IFace"},
      {"Stall: {prices: {Salty: 1}}", "expected one of: Sweet, Sour"},
      {"Stall: {icon: UI/Nothing}", "no Sprite 'UI/Nothing'"},
      {"Stall: {}", "Stall.face is not filled"},
      {"{Stall: {face: Title}, children: {A: {template: Tag}, B: {template: Tag}}}", "several objects"},
      {"postion: [1, 2]", "'postion' is neither"},
      {"caption: {txet: a}", "unknown parameter 'txet'"},
      {"template: Missing", "no template 'Missing'"},
      {"layer: 64", "no such layer"},
      {"remove: .", "can be removed"},
      {"children: {A: {template: SELF}}", "contains itself"},
  };
  // Every case gets a path of its own: the last of the sixteen is Bad15, and its message must
  // start with "Bad15.yaml:2:".
  for (int number = 0; auto [yaml, message] : cases) {
    const std::string path = fmt::format("Bad{}", number++);
    std::string text = yaml;
    if (const size_t self = text.find("SELF"); self != text.npos) text.replace(self, 4, path);
    const auto source = content.AddTemplate(path, "\n" + text);
    EXPECT_THAT([&] { source->Check(); },
                ThrowsMessage<ContentError>(AllOf(StartsWith(path + ".yaml:2:"), HasSubstr(message))));
  }
  // Checking must leave no objects behind in the scene, even when it stops halfway.
  EXPECT_TRUE(Scene::Current().Roots().empty());
}

TEST_F(TemplateTest, AClonePointsIntoItselfAndSharesWhatIsOutside) {
  const Ref<Stall> stall = content.AddTemplate("Stall", kStall)->Instantiate<Stall>();
  const Ref<SceneObject> outside = SceneObject::Create("Outside");
  stall->seats.push_back(outside);
  // Changed on the object and not in the template, so the clone has to copy what is there now.
  CaptionAt(stall->Owner(), "Sign").text = "Closed";
  // Instantiating has already logged its hooks; only those of the clone are wanted below.
  hooks.clear();

  const Ref<SceneObject> root = Clone(stall->Owner(), stall->Owner().Find("Row"));
  const Ref<Stall> copy = root->GetComponent<Stall>();
  EXPECT_THAT(hooks, ElementsAre("stall sees Closed", "Sign Closed"));
  EXPECT_EQ(copy->face, root->Find("Sign")->GetComponent<IFace>());
  // The first three seats lie within what was cloned and become the clone's own; the last lies
  // outside and stays the same object.
  EXPECT_THAT(copy->seats, ElementsAre(&root->Child(0).Child(0), &root->Child(0).Child(1), root, outside));
  EXPECT_EQ(copy->order->place, root->Find("Row"));
  // The order was copied and not shared: had it been shared, pointing the clone's at its new Row
  // would have moved the original's too.
  EXPECT_EQ(stall->order->place, stall->Owner().Find("Row"));
  // Assets are shared, as between two copies of a template.
  EXPECT_EQ(copy->material, stall->material);
  EXPECT_EQ(copy->prices, stall->prices);
}

TEST_F(TemplateTest, DataAssetsLoadOnceByPathOrFolderAndMayNameEachOther) {
  // Lunch and Supper name each other, so loading either one meets it again before it is finished.
  content.AddData("Menus/Lunch", "{class: Menu, orders: [3, {count: 4}], other: Menus/Supper}");
  content.AddData("Menus/Supper", "{class: Menu, other: Menus/Lunch}");
  content.AddData("Menus/Glow", "{class: Material}");
  content.AddData("Menus/Old/Tea", "{class: Menu}");
  // Beside the folder, on either side of it in the sorted list of files.
  content.AddData("Menus-Late/Snack", "{class: Menu}");
  content.AddData("Menus2/Dinner", "{class: Menu}");
  content.AddData("Broken", "{class: Menu, other: Menus/Glow}");

  const auto lunch = Resources::Require<const Menu>("Menus/Lunch");
  EXPECT_EQ(lunch->name, "Lunch");
  // 3 from the bare number and 4 from the map.
  EXPECT_EQ(lunch->orders.at(0).count + lunch->orders.at(1).count, 7);
  EXPECT_EQ(lunch->other->other, lunch);
  // Gives the menus directly in the folder, in the order of their paths: not Old/Tea, which is a
  // folder deeper, nor Glow, which is a Material.
  EXPECT_THAT(Resources::LoadAll<Menu>("Menus/"), ElementsAre(lunch, lunch->other));
  // An asset of another type gives null from Load, while Require throws for a path that has
  // nothing.
  EXPECT_EQ(Resources::Load<Material>("Menus/Lunch"), nullptr);
  EXPECT_THROW(Resources::Require<Menu>("Menus/Breakfast"), KeyError);
  EXPECT_THROW(Resources::Load<Menu>("Broken"), ContentError);
  // Again, because the first failure must not leave a half-read Menu behind for the next load to
  // return.
  EXPECT_THROW(Resources::Load<Menu>("Broken"), ContentError);
  EXPECT_THAT(CheckLibrary(content), Contains(StartsWith("Menus/Old/Tea.yaml:1:1: Menu.other is not filled")));
  // A path that climbs out of the content folder finds nothing.
  EXPECT_FALSE(content.ReadFile("../bake"));
  // Assets that name each other hold each other: one lets go, so that they go with the test's library.
  Resources::Require<Menu>("Menus/Lunch")->other = nullptr;
}

TEST_F(TemplateTest, UnloadingWhatNobodyHoldsOfOneTypeLeavesTheOthers) {
  content.AddData("Menus/Lunch", "{class: Menu}");
  content.AddFile("Lid.template", BakedYaml("{Caption: {text: Lid}}", "Lid.yaml"));
  const std::weak_ptr<Menu> lunch = content.Load<Menu>("Menus/Lunch");
  const std::weak_ptr<Template> lid = content.Load<Template>("Lid");
  ASSERT_FALSE(lunch.expired() || lid.expired());
  // Nobody but the library holds either asset, so the type alone decides that the lid goes and the
  // menu stays.
  content.UnloadUnused(TypeOf<Template>());
  EXPECT_TRUE(lid.expired());
  EXPECT_FALSE(lunch.expired());
  content.UnloadUnused();
  EXPECT_TRUE(lunch.expired());
}

// Whatever is held from outside stays, and so does what it names; what only something that went held goes too, in the
// same call, whichever order the paths come in. What went is read afresh when it is wanted again.
TEST_F(TemplateTest, UnloadingKeepsWhatIsHeldAndLetsGoOfWhatOnlyTheUnheldHeld) {
  // B names A and comes after it: A is still held by B when the first look reaches it.
  content.AddData("Menus/A", "{class: Menu, orders: [1]}");
  content.AddData("Menus/B", "{class: Menu, other: Menus/A}");
  content.AddData("Menus/C", "{class: Menu}");
  content.AddData("Menus/D", "{class: Menu, other: Menus/C}");
  content.AddFile("Lid.template", BakedYaml("{Caption: {text: Lid}}", "Lid.yaml"));
  // Holding D holds C through its other menu; nothing outside holds A or B.
  std::shared_ptr<Menu> held = content.Load<Menu>("Menus/D");
  std::shared_ptr<Template> lid = content.Load<Template>("Lid");
  const std::weak_ptr<Menu> a = content.Load<Menu>("Menus/A"), b = content.Load<Menu>("Menus/B");

  // Menus are unloaded through their base type Asset. The lid is a candidate too but is held, so
  // it outlasts both calls.
  for (const Type* type : {&TypeOf<Template>(), &TypeOf<Asset>()}) content.UnloadUnused(*type);
  // The same pointer as before shows that the asset was never dropped; a fresh load would be
  // another object.
  EXPECT_EQ(content.Load<Menu>("Menus/D"), held);
  EXPECT_EQ(content.Load<Menu>("Menus/C"), held->other);
  EXPECT_EQ(content.Load<Template>("Lid"), lid);
  EXPECT_TRUE(b.expired());
  EXPECT_TRUE(a.expired());
  // The library still keeps what was held, for the next use, once its holders let go.
  const std::weak_ptr<Menu> d = std::exchange(held, nullptr);
  const std::weak_ptr<Template> keptLid = std::exchange(lid, nullptr);
  EXPECT_FALSE(d.expired() || keptLid.expired());

  content.AddData("Menus/A", "{class: Menu, orders: [2]}");
  // 2 and not 1: the path is read from its new text, with nothing left of the A that went.
  EXPECT_EQ(content.Load<Menu>("Menus/A")->orders.at(0).count, 2);
}

// A use that brought an asset in lets go of it, but not of a fresh load of the same path by another use after the
// first one went; while someone holds it, the path gives that same one.
TEST_F(TemplateTest, LettingGoOfWhatAUseBroughtInLeavesALaterLoadOfTheSamePath) {
  content.AddFile("Lid.template", BakedYaml("{Caption: {text: Lid}}", "Lid.yaml"));
  // Loads the lid inside a gathering and returns it with the record of what was gathered, so that
  // the two can be let go of separately and in either order.
  const auto bringIn = [&] {
    AssetLibrary::Gathering gathering(TypeOf<Template>());
    std::shared_ptr<Template> lid = content.Load<Template>("Lid");
    return std::pair(std::move(lid), gathering.Take());
  };
  auto [lid, first] = bringIn();
  first.LetGo();
  EXPECT_EQ(content.Load<Template>("Lid"), lid) << "held, it stays the one that was loaded";
  const std::weak_ptr<Template> gone = lid;
  // The library let go with the first record, so this was the last holder.
  lid.reset();
  EXPECT_TRUE(gone.expired());

  auto [again, second] = bringIn();
  content.AddFile("Lid.template", BakedYaml("{Caption: {text: New lid}}", "Lid.yaml"));
  again.reset();
  // Drops the lid although the second record has not let go yet: the record does not keep it
  // loaded, or the next load would still give the old text.
  content.UnloadUnused();
  const std::weak_ptr<Template> fresh = content.Load<Template>("Lid");
  ASSERT_FALSE(fresh.expired());
  EXPECT_EQ(fresh.lock()->Instantiate()->GetComponent<Caption>()->text, "New lid");
  // The record was made for the lid that went, and the path now leads to another load, which must
  // stay.
  second.LetGo();
  EXPECT_FALSE(fresh.expired()) << "the second use let go of a load that another use made";
}

// A long run meets thousands of paths once, such as a hundred levels: the library forgets those whose assets have
// gone, between loads, and never one whose asset lasts or one that an asset is loading at the time.
TEST_F(TemplateTest, TheLibraryForgetsThePathsOfWhatHasGoneAndKeepsWhatLasts) {
  constexpr int kMenus = 300;
  for (int i = 0; i < kMenus; ++i) {
    // Each menu names a second one, so a load always starts another while its own path is still in
    // use. Doubled braces are plain ones in a format string.
    content.AddData(fmt::format("Menus/{}", i), fmt::format("{{class: Menu, other: Menus/{}/Side}}", i));
    content.AddData(fmt::format("Menus/{}/Side", i), "{class: Menu}");
  }
  // Held throughout, and its Side with it, while the loop loads and drops 299 other pairs.
  const auto kept = Resources::Require<Menu>("Menus/0");
  std::vector<std::weak_ptr<Menu>> gone;
  for (int i = 1; i < kMenus; ++i) {
    const auto menu = Resources::Require<Menu>(fmt::format("Menus/{}", i));
    ASSERT_EQ(menu->other->name, "Side");
    content.StopKeeping(*menu);
    // The Side was kept by the library in its own right, so it needs a call of its own; both go
    // when the loop's pointer ends.
    content.StopKeeping(*menu->other);
    gone.push_back(menu);
  }
  EXPECT_TRUE(std::ranges::all_of(gone, [](const std::weak_ptr<Menu>& menu) { return menu.expired(); }));
  EXPECT_EQ(Resources::Require<Menu>("Menus/0"), kept);
  // The Side is held only through the kept menu, and its path must still lead to that same object.
  EXPECT_EQ(Resources::Require<Menu>("Menus/0/Side"), kept->other);
  // A pair that went can be loaded again, and the menu and the path then agree on one Side.
  EXPECT_EQ(Resources::Require<Menu>("Menus/1")->other, Resources::Require<Menu>("Menus/1/Side"));
}

}  // namespace
}  // namespace tobrin::engine
