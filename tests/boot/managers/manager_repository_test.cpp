/*
 * Checks under which key a manager is filed and what the static lookups then return or throw.
 * Those lookups need no instance in hand, so each test starts with a new repository.
 */
#include "boot/managers/manager_repository.h"

#include "boot/composition/sample_systems.h"

namespace tobrin::sample {
namespace {

struct CountingManager : Object, IManager {
  void ManagersConstructed() override { ++told; }
  int told = 0;
};

TEST(ManagerRepository, FindsAManagerUnderExactlyItsKey) {
  ManagerRepository repository;
  const std::shared_ptr<IWallet> wallet = std::make_shared<Wallet>(5);
  // With no explicit key the object's runtime type is used: the pointer is an IWallet, yet it is
  // found as Wallet and not as IWallet.
  repository.Register(wallet);
  EXPECT_EQ(ManagerRepository::Get<Wallet>().coins, 5);
  EXPECT_THROW(ManagerRepository::Get<IWallet>(), KeyError);

  repository.Register<IWallet>(wallet);
  EXPECT_EQ(ManagerRepository::GetShared<IWallet>(), wallet);
  EXPECT_THROW(repository.Register(std::make_shared<Wallet>(6)), ArgumentError);
  EXPECT_EQ(ManagerRepository::Get<Wallet>().coins, 5);

  ManagerRepository();
  EXPECT_FALSE(ManagerRepository::Has<Wallet>());
}

TEST(ManagerRepository, NullNeedsAKeyAndCannotBeUsed) {
  ManagerRepository repository;
  // A null has no runtime type to serve as its key.
  EXPECT_THROW(repository.Register(std::shared_ptr<IClock>()), NullError);
  repository.Register<IClock>(std::shared_ptr<IClock>());
  EXPECT_TRUE(ManagerRepository::Has<IClock>());
  EXPECT_EQ(ManagerRepository::Find<IClock>(), nullptr);
  EXPECT_THROW(ManagerRepository::Get<IClock>(), NullError);
}

TEST(ManagerRepository, TellsAManagerOnceForEachKeyThatIsOne) {
  ManagerRepository repository;
  const auto manager = repository.Register(std::make_shared<CountingManager>());
  repository.Register<IManager>(manager);
  repository.Register<Object>(manager);
  repository.SetupManagers();
  // Of its three keys, CountingManager and IManager are managers and Object is not, hence two
  // calls.
  EXPECT_EQ(manager->told, 2);
}

}  // namespace
}  // namespace tobrin::sample
