#include "platform/assets/asset_models.h"

#include <gmock/gmock.h>

#include "platform/assets/settings_assets.h"

namespace tobrin::platform {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

struct Numbered : Component, IBuildProperties {
  explicit Numbered(int id) : id(id) {}
  int GetBuildId() const override { return id; }
  int id;
};

TEST(TypeQueryTest, GivesTheFirstComponentOrTheAssetItself) {
  const Ref<SceneObject> object = SceneObject::Create("View");
  const auto find = [](const auto& asset) {
    return TypeQuery::FindImplementationOfTypeOnAsset<IBuildProperties>(asset);
  };
  EXPECT_THAT([&] { find(object); }, ThrowsMessage<InvalidCastError>(HasSubstr("IBuildProperties")));
  object->AddComponent<Numbered>(1);
  object->AddComponent<Numbered>(2);
  EXPECT_EQ(find(object)->GetBuildId(), 1);

  EXPECT_EQ(find(std::make_shared<BuildProperties>())->GetBuildId(), -1);
  EXPECT_THROW(find(std::make_shared<EffectPoolSettings>()), InvalidCastError);
}

TEST(AssetLoaderTest, NamesTheAssetThatABundleLacks) {
  const AssetBundle bundle("Empty", nullptr);
  const auto lacksIt = ThrowsMessage<KeyError>(HasSubstr("asset bundle : Shop"));
  EXPECT_THAT([&] { AssetLoader::GetAsset<BuildProperties>(bundle, "Data/Shop.asset"); }, lacksIt);
  EXPECT_THAT([&] { AssetLoader::GetAsset<Numbered>(bundle, "Views/Shop.prefab"); }, lacksIt);
}

}  // namespace
}  // namespace tobrin::platform
