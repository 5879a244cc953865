/*
 * Exercises small tools that do not depend on each other: single instances, mesh building,
 * geometry, paths and URLs. Most checks compare a returned value, but the single-instance and URL
 * tests also go through static state, so the order of their steps matters.
 */
#include <gmock/gmock.h>

#include "core/tools/geometry.h"
#include "core/tools/mesh_builder.h"
#include "core/tools/paths.h"
#include "core/tools/single_instance.h"
#include "core/tools/url_helper.h"
#include "engine/scene/component.h"
#include "engine/system/application.h"

namespace tobrin {
namespace {

using testing::ElementsAre;

struct Manager : SingleInstance<Manager> {};

TEST(SingleInstance, RefusesASecondAndNeverDangles) {
  {
    Manager first;
    EXPECT_THAT([] { Manager(); }, testing::ThrowsMessage<InvalidOperationError>(
                                       testing::StartsWith("SingleInstance already initialized: type=")));
    EXPECT_EQ(&Manager::Instance(), &first);
  }
  // Destroying the registered instance clears the registration, so access throws instead of
  // returning a dead object.
  EXPECT_THROW(Manager::Instance(), NullError);

  auto old = std::make_unique<Manager>();
  // Drops the registration while old still lives, which lets fresh register. Destroying old
  // afterwards must leave fresh in place.
  SingleInstanceRuntimeInitializer::InvokeInitializeMethods();
  Manager fresh;
  old.reset();
  EXPECT_EQ(&Manager::Instance(), &fresh);
}

TEST(MeshBuilder, QuadsKeepTheirWindingWhenCombined) {
  MeshBuilder builder;
  // The size is half the extent: 0.5 by 2 gives corners at ±0.5 and ±2, listed anticlockwise from
  // the lower left.
  builder.AddQuad(Mat4(), {0.5f, 2}, {0, 0, 1, 0.5f}, Color::White(), /*flip=*/true);
  EXPECT_THAT(builder.vertices,
              ElementsAre(Vec3(-0.5f, -2, 0), Vec3(0.5f, -2, 0), Vec3(0.5f, 2, 0), Vec3(-0.5f, 2, 0)));
  EXPECT_EQ(builder.uvs[2], Vec2(1, 0.5f));
  // The builder is its own source here. The appended indices move up by the four vertices already
  // present, so 0, 1, 2 becomes 4, 5, 6.
  builder.Combine(builder);
  EXPECT_THAT(builder.triangles, ElementsAre(0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7));

  builder.Clear();
  builder.AddInsetQuad(Mat4(), {1, 1}, {0, 0, 1, 1}, Color::White(), Color::Clear(), 0.8f);
  Mesh mesh;
  builder.ApplyToMesh(mesh);
  // Thirty indices are ten triangles, as many as an inner quad and four sides need. Vertex 2 has
  // the clear colour, and vertex 6 is an inner corner at 0.8 of the half extent.
  EXPECT_EQ(mesh.Triangles().size(), 30u);
  EXPECT_EQ(mesh.Vertices()[2].color.a, 0);
  EXPECT_EQ(mesh.Vertices()[6].position, Vec3(0.8f, 0.8f, 0));
}

TEST(Geometry, BoundsAnglesAndAverages) {
  EXPECT_EQ(RectUtils::GetBounds(std::array{Rect{1, 1, 1, 1}, Rect{2, 3, 1, 1}}), (Rect{1, 1, 2, 3}));
  // Straight down is 270 rather than -90.
  EXPECT_FLOAT_EQ(MathExtensions::DirectionToDegrees({0, -1}), 270);
  EXPECT_EQ(MathExtensions::Average(std::array{1, 2}), 1.5f);
  // An empty range gives NaN, not zero or an exception.
  EXPECT_TRUE(std::isnan(MathExtensions::Average(std::deque<float>())));
}

TEST(Paths, OfAssetsAndSceneObjects) {
  EXPECT_EQ(AssetPathUtility::AssetPathToResourcePath("Assets/a.b/Resources/Levels/Level1.asset"), "Levels/Level1");
  // The only dot is in a folder's name, so it must not be taken for the start of an extension.
  EXPECT_EQ(AssetPathUtility::AssetPathToResourcePath("Assets/a.b/Resources/Folder"), "Folder");
  EXPECT_EQ(AssetPathUtility::AssetPathToUniqueIdentifier("c:Assets\\Maps/Map1.asset"), "c_Assets_Maps_Map1");

  const auto button = SceneObject::Create("Button", SceneObject::Create("Root"));
  EXPECT_EQ(SceneObjectHierarchy::GetPathFromComponent(*button->AddComponent<Component>()), "Root/Button");
}

TEST(URLHelper, ReadsAnyQuery) {
  // An encoded plus stays a plus while a bare one becomes a space, and escapes that are malformed
  // or cut short are kept as written.
  EXPECT_EQ(URLHelper::UrlDecode("a%20b+c%2B%c3%a9%zz%4"), "a b c+é%zz%4");
  // Splitting comes before decoding, so %26 stays inside the value of z. A repeated x takes the
  // last value but keeps its first place, and empty parts share one empty key.
  EXPECT_EQ(WriteJson(URLHelper::ParseQueryParams("app://open?x=1&y&&&z=a%26b=?&x=2")),
            R"({"x":"2","y":"","":"","z":"a&b=?"})");
}

TEST(URLHelper, OpensTheAppPageOnTheConfiguredHost) {
  std::string opened;
  // Records the address that would be opened, for as long as the subscription is held.
  const Subscription browser = Application::OnOpenURL.Subscribe([&](std::string url) { opened = url; });
  URLHelper::socialAppsHost = "apps.test";
  URLHelper::OpenFacebookApp("42");
  EXPECT_EQ(opened, "https://apps.test/42");
}

}  // namespace
}  // namespace tobrin
