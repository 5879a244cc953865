/*
 * Checks that a manager finds the assets of its folder by item name and by class, with the types
 * registered and the content added before the manager is built.
 */
#include "core/tools/manager_with_meta_data.h"

#include <gmock/gmock.h>

#include "base/type_registry.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/test_content.h"

namespace tobrin {
namespace {

struct ItemData : Asset {
  static void Describe(TypeBuilder<ItemData>& type) { type.Base<Asset>(); }
};
struct BundleData : ItemData {};

struct Shop : ManagerWithMetaData<std::string, ItemData> {
  Shop() : ManagerWithMetaData("Assets/Resources/TestItems") {}
};

TEST(ManagerWithMetaData, FindsAssetsByItemAndClass) {
  TypeRegistry::Global().Add<ItemData, BundleData>();
  TestContent& content = TestContent::Install();
  content.AddData("TestItems/Coins", "{class: ItemData}");
  content.AddData("TestItems/Starter", "{class: BundleData}");
  CapturedDiagnostics diagnostics;

  const Shop shop;
  EXPECT_EQ(shop.MetaDataCount(), 2);
  // Starter counts among the two ItemData assets above, while Coins, a plain ItemData, is left out
  // here.
  EXPECT_THAT(shop.GetAllMetaDataOf<BundleData>(), testing::ElementsAre(shop.GetMetaData("Starter")));
  // An asset of another class gives null without a message; the one message below is for Keys,
  // which has no asset.
  EXPECT_FALSE(shop.GetMetaData<BundleData>("Coins"));
  EXPECT_FALSE(shop.GetMetaData("Keys"));
  EXPECT_THAT(diagnostics.Messages(),
              testing::ElementsAre("No meta data asset found for 'Keys' in folder 'Assets/Resources/TestItems'"));
}

}  // namespace
}  // namespace tobrin
