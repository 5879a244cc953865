/*
 * Checks how assets are looked up by type and how failures are reported. TypeQuery searches a
 * scene object's components or casts the asset itself, and Instantiate copies a template from the
 * installed library into the current scene. AssetLoader reads from a bundle and names what it
 * lacks. The scene is shared by the process, so the test that fills it also clears it.
 */
#include "platform/assets/asset_models.h"

#include <gmock/gmock.h>

#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/types.h"
#include "fixtures/engine/test_content.h"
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
  // The object has no matching component yet, and the error names the interface that was looked
  // for.
  EXPECT_THAT([&] { find(object); }, ThrowsMessage<InvalidCastError>(HasSubstr("IBuildProperties")));
  object->AddComponent<Numbered>(1);
  object->AddComponent<Numbered>(2);
  EXPECT_EQ(find(object)->GetBuildId(), 1);

  // An asset that is not a scene object is tested by its own type: BuildProperties answers with
  // its default id of -1, while EffectPoolSettings has no such interface and is refused.
  EXPECT_EQ(find(std::make_shared<BuildProperties>())->GetBuildId(), -1);
  EXPECT_THROW(find(std::make_shared<EffectPoolSettings>()), InvalidCastError);
}

// A copy of a template by the component on its root; a template without it makes nothing.
TEST(TypeQueryTest, InstantiatesByTheRootsComponentOrMakesNothing) {
  RegisterEngineTypes(TypeRegistry::Global());
  const auto content = std::make_shared<TestContent>();
  const InstalledLibrary installed(content);
  content->AddTemplate("Eye", "Camera: {orthographicSize: 3}");
  content->AddTemplate("Plain", "position: [0, 9]");

  const Ref<Camera> camera = TypeQuery::Instantiate<Camera>("Eye");
  EXPECT_EQ(camera->orthographicSize, 3);
  const size_t roots = Scene::Current().Roots().size();
  EXPECT_THROW(TypeQuery::Instantiate<Camera>("Plain"), ContentError);
  // The failed attempt leaves the number of roots as it was, so no half-made copy of "Plain" stays
  // in the scene.
  EXPECT_EQ(Scene::Current().Roots().size(), roots);
  EXPECT_THROW(TypeQuery::Instantiate<Camera>("Missing"), KeyError);
  Scene::Current().Clear();
}

TEST(AssetLoaderTest, NamesTheAssetThatABundleLacks) {
  const AssetBundle bundle("Empty", nullptr);
  // The name in the message is the path without folder and extension: both "Data/Shop.asset" and
  // "Views/Shop.prefab" are reported as "Shop".
  const auto lacksIt = ThrowsMessage<KeyError>(HasSubstr("asset bundle : Shop"));
  EXPECT_THAT([&] { AssetLoader::GetAsset<BuildProperties>(bundle, "Data/Shop.asset"); }, lacksIt);
  EXPECT_THAT([&] { AssetLoader::GetAsset<Numbered>(bundle, "Views/Shop.prefab"); }, lacksIt);
}

}  // namespace
}  // namespace tobrin::platform
