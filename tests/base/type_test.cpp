/*
 * Describes a few small classes to the type system and then reaches their fields, methods and
 * constructors through it. The classes are arranged so that pointers must be adjusted between a
 * derived object and its bases. The last test uses a registry of its own, since freezing the
 * global one would affect other tests.
 */
#include "base/type_registry.h"

namespace tobrin {
namespace {

struct IEdible {
  virtual ~IEdible() = default;
  virtual int Calories() const = 0;
};

struct Snack : Object {
  static void Describe(TypeBuilder<Snack>& type) { type.Field("price", &Snack::price).Handler("Raise", &Snack::Raise); }
  int Raise(int amount) { return price += amount; }

  int price = 3;
};

// IEdible comes first, so the Snack part need not start where the Lolly does, and a pointer used
// without an upcast would miss `price`.
struct Lolly : IEdible, Snack {
  static void Describe(TypeBuilder<Lolly>& type) { type.FullName("Sweets.Lolly").Base<Snack, IEdible>(); }
  int Calories() const override { return 40; }
};

struct PlainSnack : Snack {};

struct Stall {
  static void Describe(TypeBuilder<Stall>& type) { type.Constructor<IEdible&>(); }
  explicit Stall(IEdible& stock) : calories(stock.Calories()) {}

  int calories;
};

TEST(Type, ReachesMembersAndMethodsOfABaseThatIsNotTheFirst) {
  Lolly lolly;
  const Type& type = TypeOf<Lolly>();
  type.Write(&lolly, *type.FindMember("price"), [](void* value) { *static_cast<int*>(value) = 10; });

  const Method& raise = *type.FindMethod("Raise");
  void* snack = type.Upcast(&lolly, *raise.declaringType);
  // The write above set the price to 10, so raising it by 5 gives 15.
  EXPECT_EQ(raise.Invoke(snack, std::array{Any(5)}).As<int>(), 15);
  EXPECT_THROW(raise.Invoke(snack, {}), ArgumentError);
}

TEST(Type, AClassWithoutADescriptionHasThatOfItsBase) { EXPECT_TRUE(TypeOf<PlainSnack>().FindMember("price")); }

TEST(Type, ConstructsFromTheInterfacesOfRegisteredObjects) {
  TypeRegistry::Global().Add<Lolly>();
  // Snack itself has no IEdible; the constructor below can be served only because the object is
  // really a Lolly.
  const std::shared_ptr<Snack> snack = std::make_shared<Lolly>();
  const auto construct = TypeOf<Stall>().constructor->invoke;

  EXPECT_EQ(construct(std::array{Instance::Of(snack)}).As<Stall>()->calories, 40);
  EXPECT_THROW(construct(std::array{Instance::Of(std::make_shared<Snack>())}), InvalidCastError);
  EXPECT_THROW(construct(std::array{Instance()}), NullError);
}

namespace rival {
struct Lolly {};
}  // namespace rival

TEST(TypeRegistry, FindsByEitherNameUntilTwoShareOne) {
  TypeRegistry types;
  types.Add<Lolly>();
  EXPECT_EQ(types.Find("Lolly"), &TypeOf<Lolly>());

  types.Add<rival::Lolly>();
  // The short name now fits two types and is refused, while the full name still finds its one
  // type.
  EXPECT_THROW(types.Find("Lolly"), ArgumentError);
  EXPECT_EQ(types.Find("Sweets.Lolly"), &TypeOf<Lolly>());

  types.Freeze();
  EXPECT_THROW(types.Add<Snack>(), InvalidOperationError);
}

}  // namespace
}  // namespace tobrin
