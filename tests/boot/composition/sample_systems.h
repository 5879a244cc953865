#pragma once

#include "boot/composition/automatic_bootstrapper.h"
#include "boot/composition/constants_provider.h"

// A small game to compose: a shop that needs a wallet, which needs a seeded clock.
namespace tobrin::sample {

struct IClock {
  virtual ~IClock() = default;
  virtual int Now() const = 0;
};

struct IWallet {
  virtual ~IWallet() = default;
  virtual int Coins() const = 0;
};

// Object comes first, so that a cast to the interface has to adjust the pointer.
struct FixedClock : Object, IClock {
  static void Describe(TypeBuilder<FixedClock>& type) { type.Base<IClock>(); }
  int Now() const override { return 7; }
};

struct Wallet : Object, IWallet {
  explicit Wallet(int coins) : coins(coins) {}
  int Coins() const override { return coins; }
  int coins;
};

struct Shop {
  int budget = 0;
};

struct WalletSystem {
  std::shared_ptr<IWallet> wallet;
  Owned listeners;
};

struct WalletSystemBuilder : ISystemBuilder {
  static WalletSystem Build(IClock& clock, const IConstantsProvider&) {
    const auto kept = std::make_shared<int>();
    listener = kept;
    return {std::make_shared<Wallet>(clock.Now()), {kept}};
  }
  static inline std::weak_ptr<int> listener;
};

struct ShopSystem {
  std::shared_ptr<Shop> shop;
};

struct ShopSystemBuilder : ISystemBuilder {
  static ShopSystem Build(std::shared_ptr<IWallet> wallet) { return {std::make_shared<Shop>(wallet->Coins())}; }
};

struct BannerSystemBuilder : ISystemBuilder {
  static void Build(Shop&) {}
};

inline std::vector<const Type*> Builders() {
  return {&TypeOf<BannerSystemBuilder>(), &TypeOf<ShopSystemBuilder>(), &TypeOf<WalletSystemBuilder>()};
}

inline std::vector<Instance> AdditionalObjects() {
  return {AutomaticBootstrapperFactory::GetConstantsProvider(), Instance::Of(std::make_shared<FixedClock>())};
}

}  // namespace tobrin::sample
