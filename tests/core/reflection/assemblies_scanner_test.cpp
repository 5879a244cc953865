/*
 * Builds a small registry of types spread over named modules and checks which types and members
 * each scanner query returns. A determiner sorts module names into kinds, and the scanner filters
 * by kind, attribute and base, giving results in order of registration. One test swaps in a type
 * index that returns too much, and another covers the narrower scanner.
 */
#include "core/reflection/assemblies_scanner.h"

#include "core/reflection/assembly_scanner.h"
#include "fixtures/base/throws_with.h"

namespace tobrin {
namespace {

using testing::ElementsAre;
using enum AssemblyFilter;

struct Tasty {};

struct ISnack {
  virtual ~ISnack() = 0;
};
// A pure virtual destructor still needs this body, since the destructors of derived classes call
// it.
ISnack::~ISnack() = default;

// Abstract because of Peel, and marked Tasty on the class, its field and both handlers. Derived
// classes count as Tasty without a mark of their own.
struct Fruit : ISnack {
  static void Describe(TypeBuilder<Fruit>& type) {
    type.Base<ISnack>().Mark(Tasty{}).Field("sugar", &Fruit::sugar, Tasty{});
    type.Handler("Peel", &Fruit::Peel, Tasty{}).Handler("Plant", &Plant, Tasty{});
  }
  static void Plant() {}
  virtual void Peel() = 0;
  int sugar = 0;
};

struct Apple : Fruit {
  void Peel() override {}
};
struct Crabapple : Apple {
  static void Describe(TypeBuilder<Crabapple>& type) { type.Base<Apple>(); }
};
struct EngineApple : Apple {};
struct TestApple : Apple {};

// Knows too much, as an index may.
struct GenerousCache : ITypeCache {
  std::vector<const Method*> GetMethodsWithAttribute(MarkType) const override {
    return {TypeOf<Fruit>().FindMethod("Peel"), TypeOf<Fruit>().FindMethod("Plant")};
  }
  // Returns a duplicate, the base itself and a class from the Engine module, which the scanner has
  // to drop.
  std::vector<const Type*> GetTypesDerivedFrom(const Type&) const override {
    return {&TypeOf<Apple>(), &TypeOf<Fruit>(), &TypeOf<EngineApple>(), &TypeOf<Apple>()};
  }
  std::vector<const Type*> GetTypesWithAttribute(MarkType) const override { return {}; }
};

template <class Item>
std::vector<std::string> Names(const std::vector<const Item*>& items) {
  std::vector<std::string> names;
  for (const Item* item : items) names.push_back(item->name);
  return names;
}

struct Scanner : testing::Test {
  Scanner() {
    // Each Add belongs to the module begun last.
    registry.BeginModule("Engine");
    registry.Add<EngineApple>();
    registry.BeginModule("com.quorvelgames.orchard");
    registry.Add<ISnack, Fruit, Apple>();
    registry.BeginModule("com.quorvelgames.orchard.tests");
    registry.Add<TestApple>();
    registry.BeginModule(TypeRegistry::kMainModule);
    registry.Add<Crabapple>();
  }

  TypeRegistry registry;
  // Created before the constructor body fills the registry, so the scanner must read it when
  // queried and not copy it here. registry has to stay declared above it.
  std::shared_ptr<IAssembliesScanner> scanner = RuntimeAssembliesScannerFactory::Create(registry);
};

TEST(AssemblyTypeDeterminer, SelectsByName) {
  // The text after the comma is ignored, and the last part of the name decides. One more part in
  // front of tests makes them editor tests instead of runtime tests. Production joins Runtime and
  // Editor.
  const std::pair<const char*, std::vector<AssemblyFilter>> kCases[] = {
      {"TobrinNomwick, Version=1", {Runtime, Production, All}},
      {"TobrinNomwick-Editor, Version=1", {Editor, Production, All}},
      {"TobrinNomwickTools, Version=1", {}},
      {"com.quorvelgames.runtime-tools, Version=1.2.3.4", {Runtime, Production, All}},
      {"com.quorvelgames.fibers.editor", {Editor, Production, All}},
      {"com.quorvelgames.fibers.tests", {RuntimeTests, Tests, All}},
      {"com.quorvelgames.fibers.anything.tests", {EditorTests, Tests, All}},
      {"com.quorvelgames.fibers.other", {}},
      {"not.com.quorvelgames.fibers", {}},
      {"", {}},
  };
  const AssemblyTypeDeterminer determiner;
  for (const auto& [name, expected] : kCases) {
    std::vector<AssemblyFilter> selecting;
    for (const AssemblyFilter filter : {Runtime, Editor, Production, RuntimeTests, EditorTests, Tests, All}) {
      if (determiner.MatchesMultiFilter(name, filter)) selecting.push_back(filter);
    }
    EXPECT_EQ(selecting, expected) << name;
  }
  // Six parts are refused with an error, while five were accepted above.
  EXPECT_THAT([&] { determiner.MatchesMultiFilter("com.quorvelgames.a.b.c.d", Runtime); },
              ThrowsWith("Wrong number of components for assembly com.quorvelgames.a.b.c.d"));
}

TEST_F(Scanner, FindsTypes) {
  // Abstract classes and interfaces are left out unless asked for, and the Engine module is not
  // scanned.
  EXPECT_THAT(Names(scanner->GetTypes({})), ElementsAre("Apple", "TestApple", "Crabapple"));
  EXPECT_THAT(Names(scanner->GetTypes({Runtime, {typeid(Tasty)}})), ElementsAre("Apple", "Crabapple"));
  EXPECT_THAT(Names(scanner->GetTypes({.InheritsFrom = &TypeOf<Apple>()})), ElementsAre("Crabapple"));
  // InheritsFrom finds nothing for an interface; ImplementsInterfaces is the way to ask for its
  // types.
  EXPECT_THAT(Names(scanner->GetTypes({.InheritsFrom = &TypeOf<ISnack>()})), ElementsAre());
  EXPECT_THAT(Names(scanner->GetTypes({.AssemblyFilter = Runtime,
                                       .ImplementsInterfaces = {&TypeOf<ISnack>()},
                                       .CanBeInterface = true,
                                       .CanBeAbstract = true})),
              ElementsAre("Fruit", "Apple", "Crabapple"));
}

TEST_F(Scanner, ListsInheritedMembersAgainButStaticOnesOnce) {
  // Fruit gives Peel and Plant, then Apple and Crabapple give Peel again, while the static Plant
  // is listed once. Abstract Fruit is scanned here, though GetTypes leaves it out by default.
  EXPECT_THAT(Names(scanner->GetMethods({Runtime, {typeid(Tasty)}})), ElementsAre("Peel", "Plant", "Peel", "Peel"));
  EXPECT_THAT(Names(scanner->GetMethods({Runtime, {}, BindingFlags::Static})), ElementsAre("Plant"));
  EXPECT_EQ(scanner->GetFields({Runtime, {typeid(Tasty)}}).size(), 3u);
  EXPECT_TRUE(scanner->GetProperties({}).empty());
}

TEST_F(Scanner, ChecksWhatAnIndexReturns) {
  const AssembliesScanner indexed(std::make_shared<GenerousCache>(), std::make_shared<AssemblyTypeDeterminer>(),
                                  std::make_shared<AssembliesRetriever>(registry));
  EXPECT_THAT(Names(indexed.GetTypes({.InheritsFrom = &TypeOf<Fruit>()})), ElementsAre("Apple"));
  EXPECT_THAT(Names(indexed.GetMethods({All, {typeid(Tasty)}, BindingFlags::Static})), ElementsAre("Plant"));
}

TEST_F(Scanner, TheNarrowScannerStartsWithTheGame) {
  const AssemblyScanner narrow(registry);
  // Crabapple is in the main module and comes first although it was registered last. Abstract
  // types are listed here but not by GetTypesDerivedFrom.
  EXPECT_THAT(Names(narrow.IterateRuntimeTypes()), ElementsAre("Crabapple", "ISnack", "Fruit", "Apple"));
  EXPECT_THAT(Names(narrow.GetTypesDerivedFrom(TypeOf<ISnack>())), ElementsAre("Apple", "Crabapple"));
}

}  // namespace
}  // namespace tobrin
