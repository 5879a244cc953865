/*
 * Boots small systems from builders and seeded objects and checks what is built, in which order,
 * and how failures read. Each test adds builders and seeds to a fresh bootstrapper, may configure
 * the choice of parameters, and then calls Boot, which matches the parameters of each Build with
 * results that already exist. The constants provider is tested on its own at the end.
 */
#include "boot/composition/automatic_bootstrapper.h"

#include "base/type_registry.h"
#include "boot/composition/sample_systems.h"
#include "fixtures/base/throws_with.h"

namespace tobrin::sample {
namespace {

using testing::ElementsAre;

// A second IClock, whose 99 can be told from the 7 of FixedClock.
struct LateClock : FixedClock {
  int Now() const override { return 99; }
};

// Builds a WalletSystem whose wallet is null.
struct NoWalletSystemBuilder : ISystemBuilder {
  static WalletSystem Build() { return {}; }
};

struct GreetingSystem {
  std::shared_ptr<std::string> greeting;
};

// Takes two strings, one by reference and one by value, so that both forms must be matched with
// the same configured type.
struct GreetingSystemBuilder : ISystemBuilder {
  static GreetingSystem Build(const std::string& first, std::string second) {
    return {std::make_shared<std::string>(first + second)};
  }
};

struct SampleConstants {
  static void Describe(TypeBuilder<SampleConstants>& type) { type.Mark(ConstantsType{}).StaticField("GAME_ID", &id); }
  static inline std::string id = "tobrin";
};

struct Bootstrapper : testing::Test {
  // Adds a default-constructed object of each given type, as if a system had already built it.
  template <class... Seeds>
  void Seed() {
    (bootstrapper->AddBuildResult(Instance::Of(std::make_shared<Seeds>())), ...);
  }
  auto Booting() {
    return [this] { bootstrapper->Boot(); };
  }

  std::unique_ptr<AutomaticBootstrapper> bootstrapper = AutomaticBootstrapperFactory::Create();
  // These references point into the bootstrapper, so it must be declared, and thus created, before
  // them.
  SystemBuilderRepository& builders = bootstrapper->systemBuilderRepository;
  InjectionConfiguration& configuration = bootstrapper->injectionConfiguration;
};

TEST_F(Bootstrapper, BuildsEachSystemOnceItsNeedsExistAndKeepsIt) {
  builders.AddSystemBuilders<ShopSystemBuilder, WalletSystemBuilder>();
  Seed<FixedClock>();
  std::vector<float> progress;
  const auto& results = bootstrapper->Boot([&](float value) { progress.push_back(value); });

  // With two builders the reports end at 0.5; that the boot is complete shows only in Boot
  // returning.
  EXPECT_THAT(progress, ElementsAre(0, 0, 0.5f));
  EXPECT_THAT(bootstrapper->GetOrderAfterBuild(),
              ElementsAre(&TypeOf<WalletSystemBuilder>(), &TypeOf<ShopSystemBuilder>()));
  // The 7 comes from the seeded clock, by way of the wallet's coins.
  EXPECT_EQ(results.GetBuildResult<Shop>()->budget, 7);
  // The listener is a weak pointer, so it stays valid only while something holds the `listeners`
  // of the built WalletSystem.
  EXPECT_FALSE(WalletSystemBuilder::listener.expired());
  EXPECT_EQ(results.GetOnlyBuildResult(TypeOf<IClock>()).As<IClock>()->Now(), 7);
  // Results are found by the type their field declares: the wallet was offered as IWallet, not as
  // Wallet.
  EXPECT_THAT([&] { results.GetBuildResult<Wallet>(); },
              ThrowsWith("Could not find build result of type tobrin.sample.Wallet"));
}

TEST_F(Bootstrapper, NamesOnlyTheRootCauseOfAFailure) {
  // The shop and banner builders cannot run either, but they lack only what another builder would
  // provide, so the message leaves them out.
  builders.AddSystemBuilders(Builders());
  EXPECT_THAT(Booting(), testing::ThrowsMessage<BootstrapException>(testing::StrEq(
                             "Failed booting. The following objects was not provided by any booted system, nor "
                             "provided as initialization objects:\n"
                             "\ttobrin.sample.IClock\n"
                             "The following systems failed booting due to these missing objects:\n"
                             "\ttobrin.sample.WalletSystemBuilder, missing parameters:\n"
                             "\t\ttobrin.sample.IClock\n")));
}

TEST_F(Bootstrapper, AnEmptyFieldSatisfiesNobody) {
  builders.AddSystemBuilders<NoWalletSystemBuilder, ShopSystemBuilder>();
  EXPECT_THAT(Booting(), ThrowsWith<BootstrapException>("\ttobrin.sample.IWallet\n"));
}

TEST_F(Bootstrapper, RefusesAKeyTwiceAndWhatIsNoBuilder) {
  // The type that is no builder stops the call, but the two before it have been added, and the
  // boot below meets them.
  EXPECT_THAT([&] { (builders.AddSystemBuilders<NoWalletSystemBuilder, NoWalletSystemBuilder, Shop>()); },
              ThrowsWith("Type Shop does not implement ISystemBuilder!"));
  // An empty wallet still takes its key, so the second builder of one is refused.
  EXPECT_THAT(Booting(), ThrowsWith("tobrin.sample.IWallet is already created!"));
}

TEST_F(Bootstrapper, TwoImplementationsNeedAChoice) {
  builders.AddSystemBuilders<WalletSystemBuilder>();
  Seed<FixedClock, LateClock>();
  EXPECT_THAT(Booting(), ThrowsWith("Found more than one build result implementing from type tobrin.sample.IClock"));

  const auto forWallet = configuration.ForSystemBuilder<WalletSystemBuilder>();
  EXPECT_THAT([&] { forWallet.GivenAbstraction<FixedClock>(); }, ThrowsWith("is not abstract"));
  EXPECT_THAT([&] { forWallet.GivenAbstraction<IClock>().UseImplementor<IClock>(); }, ThrowsWith("cannot be abstract"));
  // The choice applies to this builder's IClock parameter, and the bootstrapper can boot again
  // after the failure above.
  forWallet.GivenAbstraction<IClock>().UseImplementor<LateClock>();
  EXPECT_EQ(bootstrapper->Boot().GetBuildResult<IWallet>()->Coins(), 99);
}

TEST_F(Bootstrapper, ConfiguredValuesServeParametersInTurn) {
  builders.AddSystemBuilders<GreetingSystemBuilder>();
  // Each value serves one parameter: "good " goes to `first` and "day" to `second`.
  configuration.ForSystemBuilder<GreetingSystemBuilder>().GivenType<std::string>().UseValue("good ", "day");
  EXPECT_EQ(*bootstrapper->Boot().GetBuildResult<std::string>(), "good day");
}

TEST(ConstantsProvider, CollectsTheMarkedTypes) {
  EXPECT_THAT([] { ConstantsProvider().GetConstantValue("GAME_ID"); }, ThrowsWith("No constant providers registered."));

  TypeRegistry::Global().Add<SampleConstants>();
  const auto provider = AutomaticBootstrapperFactory::GetConstantsProvider().As<IConstantsProvider>();
  EXPECT_EQ(provider->GetConstantValue("GAME_ID"), "tobrin");
  EXPECT_THAT([&] { provider->GetConstantValue("game_id"); },
              ThrowsWith("Could not find a constant with name game_id"));
  // The provider already collected this type from the registry, and a second addition is refused.
  EXPECT_THROW(provider->AddConstantRepository(TypeOf<SampleConstants>()), ArgumentError);
}

}  // namespace
}  // namespace tobrin::sample
