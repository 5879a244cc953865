/*
 * Resolves objects from a list of types and checks the choice, the order, the caching and the
 * wording of errors. Resolve builds what is asked for together with its dependencies and keeps the
 * results, which InstanceLocator then reads and Reporter lists. Configurator steers the choice
 * where several candidates fit or a certain object is wanted. The tests reuse the sample shop,
 * wallet and clock, with a few classes made to be ambiguous, cyclic or failing.
 */
#include "boot/di/container.h"

#include "boot/composition/sample_systems.h"
#include "fixtures/base/throws_with.h"

namespace tobrin::sample {
namespace {

using namespace di;

struct LateClock : FixedClock {
  int Now() const override { return 99; }
};

// Asks twice for the same interface, so that only the parameter names can tell the two requests
// apart.
struct Timer {
  static void Describe(TypeBuilder<Timer>& type) {
    type.Constructor<std::shared_ptr<IClock>, std::shared_ptr<IClock>>().Mark(ParameterNames{{"start", "end"}});
  }
  std::shared_ptr<IClock> start;
  std::shared_ptr<IClock> end;
};

// Offers its described `clock` field to the container, already filled with a LateClock.
struct ClockComposer : ISystemComposer {
  static void Describe(TypeBuilder<ClockComposer>& type) {
    type.Base<ISystemComposer>().Field("clock", &ClockComposer::clock);
  }
  std::shared_ptr<IClock> clock = std::make_shared<LateClock>();
};

// Is no ISystemBuilder; the BuildMethod mark is what tells the container of its Build.
struct BrokenSystemBuilder {
  static void Describe(TypeBuilder<BrokenSystemBuilder>& type) { type.Mark(BuildMethod::Of<&Build>()); }
  static WalletSystem Build() { throw Error("Out of coins"); }
};

// Hen and Egg need each other in their constructors, so neither can be built first.
struct Egg;
struct Hen {
  static void Describe(TypeBuilder<Hen>& type);
  explicit Hen(Egg&) {}
};
struct Egg {
  static void Describe(TypeBuilder<Egg>& type) { type.Constructor<Hen&>().Mark(ParameterNames{{"hen"}}); }
  explicit Egg(Hen&) {}
};
// Defined down here because Egg must be a complete type first.
void Hen::Describe(TypeBuilder<Hen>& type) { type.Constructor<Egg&>().Mark(ParameterNames{{"egg"}}); }

template <class... Ts>
std::vector<const Type*> Types() {
  return {&TypeOf<Ts>()...};
}

TEST(DIContainer, BuildsDepthFirstOnceAndReportsIt) {
  DIContainer container(
      Types<BannerSystemBuilder, ShopSystemBuilder, WalletSystemBuilder, FixedClock, ConstantsProvider, Shop>());
  // The locator only looks up what has been built and does not build anything itself.
  EXPECT_THAT([&] { container.InstanceLocator.Get<Shop>(); }, ThrowsWith<NullError>("No instance in DI cache"));

  EXPECT_EQ(container.Resolver.Resolve<Shop>()->budget, 7);  // the builder wins over the plain class
  EXPECT_EQ(container.Resolver.Resolve<IWallet>(), container.InstanceLocator.Get<IWallet>());
  // The plus turns the lambda into a plain function pointer, from which the parameter types can be
  // read.
  ResolveStaticMethod(container.InstanceLocator, +[](IClock& clock) { EXPECT_EQ(clock.Now(), 7); });

  // The four are the two systems, the clock and the constants provider; the shop and the wallet
  // count as parts of their systems.
  EXPECT_EQ(container.Reporter.GetNumberOfCachedObjects(), 4);
  // Deeper indentation means needed by the line above it, so the shop's line comes first although
  // it was finished last.
  EXPECT_EQ(container.Reporter.BuildDependencyGraphAsString(),
            "ShopSystem (Wrapped)\n  WalletSystem (Wrapped)\n    FixedClock (Wrapped)\n"
            "    ConstantsProvider (Wrapped)\n");
  EXPECT_THAT(container.Reporter.GetListOfCachedObjectsAsString(),
              testing::ContainsRegex("ShopSystem\t[0-9]+\t\ntobrin.sample.WalletSystem\t[0-9]+\tUnneeded manual"));
  // Nothing that was resolved needs the banner, so its builder has not run.
  EXPECT_EQ(container.Reporter.GetListOfRemainingSystemBuildersNotBooted(), "\ntobrin.sample.BannerSystemBuilder");
}

TEST(DIContainer, TwoClassesAreAmbiguousUntilConfigured) {
  DIContainer container(Types<Timer, FixedClock, LateClock>());
  EXPECT_THAT([&] { container.Resolver.Resolve<Timer>(); },
              ThrowsWith<AmbiguityException>("Multiple providers of IClock wanted by Timer: Possible candidates are:\n"
                                             "tobrin.sample.FixedClock\ntobrin.sample.LateClock\n\n"));

  // A null object is a valid choice: `start` is filled with it instead of being looked up further.
  container.Configurator.For<Timer>().WhenInjecting<IClock>().UseObject(std::shared_ptr<IClock>());
  // A rule that names the argument goes before the unnamed one, so `end` gets a LateClock.
  container.Configurator.For<Timer>().WhenInjecting<IClock>("end").Use<LateClock>();
  const auto timer = container.Resolver.Resolve<Timer>();
  EXPECT_EQ(timer->start, nullptr);
  EXPECT_EQ(timer->end->Now(), 99);
}

TEST(DIContainer, AnObjectForAllBeatsATypeForOne) {
  DIContainer container(Types<Timer, FixedClock>());
  container.Configurator.For<Timer>().WhenInjecting<IClock>().Use<FixedClock>();
  // A Shop is no IClock. UseObject accepts it here, and the mismatch shows only when the Timer is
  // resolved.
  container.Configurator.ForAll().WhenInjecting<IClock>().UseObject(std::make_shared<Shop>());
  EXPECT_THAT([&] { container.Resolver.Resolve<Timer>(); },
              ThrowsWith("[tobrin.sample.IClock start] is missing instance from Shop (Wrapped)"));

  // A later rule for the same interface replaces the earlier one.
  container.Configurator.ForAll().WhenInjecting<IClock>().UseObject(std::make_shared<LateClock>());
  EXPECT_EQ(container.Resolver.Resolve<IClock>()->Now(), 99);
  // The object given by the rule is handed out without being counted as cached.
  EXPECT_EQ(container.Reporter.GetNumberOfCachedObjects(), 0);
}

TEST(DIContainer, AComposerOffersItsMembers) {
  DIContainer container(Types<FixedClock, ClockComposer>());
  // FixedClock would fit as well, but the composer's member is preferred: 99, not 7.
  EXPECT_EQ(container.Resolver.Resolve<IClock>()->Now(), 99);
}

TEST(DIContainer, FailuresShowTheOpenRequests) {
  DIContainer container(Types<Hen, Egg, BrokenSystemBuilder>());
  // The stack lists the innermost request first, each with the parameter it was meant to fill.
  EXPECT_THAT([&] { container.Resolver.Resolve<Hen>(); },
              ThrowsWith<CyclicDependencyException>("Hen --> Egg --> Hen\n--Resolve Stack--:\n"
                                                    "Egg [tobrin.sample.Hen hen] <-- Hen\n"
                                                    "Hen [tobrin.sample.Egg egg] <-- Egg\nResolving Hen\n"));
  // The stack holds nothing of the failed Hen, so a failure leaves no open request behind.
  EXPECT_THAT([&] { container.Resolver.Resolve<Shop>(); },
              ThrowsWith("Unable to resolve Shop wanted by \n--Resolve Stack--:\nResolving <unresolved>\n"));
  // The builder's own error is wrapped, with its message kept in the text.
  EXPECT_THAT([&] { container.Resolver.Resolve<IWallet>(); },
              ThrowsWith<ConstructionException>("BrokenSystemBuilder wrapped by (StaticSystemBuilderAsProducer)\n\n"
                                                "--Exception Message--\nOut of coins\n"));
}

TEST(DIContainer, ValidationCatchesAMisspeltArgument) {
  DIContainer container(Types<Timer>(), DIContainer::Validation::NamedArguments);
  container.Configurator.For<Timer>().WhenInjecting<IClock>("end").Use<FixedClock>();
  EXPECT_THAT([&] { container.Configurator.For<Timer>().WhenInjecting<IClock>("End").Use<FixedClock>(); },
              ThrowsWith<ConfigurationException>("No argument named 'End' of type 'tobrin.sample.IClock'"));
  // FixedClock describes no constructor, so there are no names to check "End" against.
  EXPECT_NO_THROW(container.Configurator.For<FixedClock>().WhenInjecting<IClock>("End").Use<FixedClock>());
}

TEST(TypeEnumerator, FiltersByModuleAndNamespace) {
  TypeRegistry registry;
  registry.BeginModule("Engine");
  registry.Add<Hen>();
  registry.BeginModule("com.quorvelgames.farm");
  registry.Add<Egg, ConstantsProvider>();
  // Hen is left out by default for its module alone. The extra parentheses keep the comma of the
  // template arguments from splitting the macro's arguments.
  EXPECT_EQ(TypeEnumerator().Enumerate(registry), (Types<Egg, ConstantsProvider>()));
  // The entry ".boot" drops ConstantsProvider and leaves Egg.
  EXPECT_EQ(TypeEnumerator{.namespaceBlackList = {".boot"}}.Enumerate(registry), Types<Egg>());
}

}  // namespace
}  // namespace tobrin::sample
