/*
 * Builds widgets from short YAML texts, steps the frame loop and checks the mesh, material or
 * texture that comes out. The Widgets tests draw from a small atlas made by hand, which the
 * fixture installs as the project's default, so that slices, areas and vertex counts can be worked
 * out on paper. The last three tests use UiFixture itself and so the game's own atlas, whose
 * sprites lie on several pages. Changes to a widget reach its mesh at a later Step, so the tests
 * step between a change and its check.
 */
#include "engine/assets/resources.h"
#include "engine/render/texture.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/test_content.h"
#include "fixtures/ui/ui_fixture.h"
#include "ui/settings/ui_project_settings.h"
#include "ui/sprites/sprite_variants.h"
#include "ui/widgets/modifiers.h"
#include "ui/widgets/quads.h"

namespace tobrin {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Widgets : public UiFixture {
 protected:
  Widgets() {
    atlas->SetSpriteMaterial(
        std::make_shared<Material>(Shader::TransparentColored, std::make_shared<Texture>(Image({100, 100}))));
    atlas->SetCoordinates(UIAtlas::Coordinates::Pixels);
    // The first rectangle is the outer one, the second the inner, each as x, y, width and height.
    // Frame's inner one spans x 20 to 50 of 60, which leaves borders of 20 on the left, 10 on the
    // right and 20 above and below. Where both are equal, as in Wide, the sprite is one plain
    // quad.
    atlas->SetSpriteList({{"Wide", {0, 0, 100, 50}, {0, 0, 100, 50}},
                          {"Frame", {0, 0, 60, 60}, {20, 20, 30, 20}},
                          {.name = "Half", .outer{0, 0, 30, 30}, .inner{10, 0, 20, 30}, .halfSpriteX = true},
                          {"walk2", {0, 0, 30, 30}, {0, 0, 30, 30}},
                          {"walk10", {0, 0, 30, 30}, {0, 0, 30, 30}}});
    const auto settings = std::make_shared<UIProjectSettings>();
    settings->defaultAtlas = atlas;
    UIProjectSettings::Set(settings);
  }
  // The game's own settings again for the test that comes next.
  ~Widgets() override { UIProjectSettings::Set(nullptr); }

  // The reference is to the mesh of the object just built, so it shows later refills too, and a
  // test can step again and look at it without fetching it anew.
  const Mesh& Drawn(const std::string& yaml) {
    Build(yaml);
    Step();
    return Get<MeshRenderer>().mesh;
  }

  const std::shared_ptr<UIAtlas> atlas = std::make_shared<UIAtlas>();
};

// The x of each column's right edge, in the first row.
std::vector<float> RightEdges(const Mesh& mesh) {
  std::vector<float> edges;
  const auto vertices = mesh.Vertices();
  // Each quad has four vertices and begins at its right edge. The row ends at the first quad that
  // starts at another height; an empty mesh gives an empty list.
  for (size_t i = 0; i < vertices.size() && vertices[i].position.y == vertices[0].position.y; i += 4) {
    edges.push_back(std::round(vertices[i].position.x));
  }
  return edges;
}

// Sums half the cross product of two sides for each triangle. Overlapping triangles count twice,
// so a shape drawn over itself shows up as too large an area.
float Area(const Mesh& mesh) {
  float area = 0;
  const auto indices = mesh.Triangles();
  for (size_t i = 0; i < indices.size(); i += 3) {
    const auto corner = [&](size_t k) { return mesh.Vertices()[indices[i + k]].position; };
    area += glm::length(glm::cross(corner(1) - corner(0), corner(2) - corner(0))) / 2;
  }
  return area;
}

TEST_F(Widgets, SpritesAreSliced) {
  // The widget spans -50 to 50. Borders of 20 and 10 keep their size, so the columns end at -50 +
  // 20 = -30, 50 - 10 = 40 and 50. Mirrored, the wide border lies on the right.
  EXPECT_THAT(RightEdges(Drawn("{size: 100, sprite: Frame}")), ElementsAre(-30, 40, 50));
  EXPECT_THAT(RightEdges(Drawn("{size: 100, sprite: {name: Frame, mirrored: true}}")), ElementsAre(50, 30, -40));
  // Borders of 20 + 10 do not fit into 12, so they shrink in proportion to 8 and 4 and the middle
  // column has no width: -6 + 8 = 2, again 2, then 6.
  EXPECT_THAT(RightEdges(Drawn("{size: [12, 100], sprite: Frame}")), ElementsAre(2, 2, 6));
  // Half holds a left border of 10 and a middle, and its mirror image makes the other side, which
  // gives four columns that meet at 0.
  EXPECT_THAT(RightEdges(Drawn("{size: 100, sprite: Half}")), ElementsAre(-40, 0, 40, 50));
  // Tiles of 30 start at the left, and the fourth is cut to the 10 that remain.
  EXPECT_THAT(RightEdges(Drawn("{size: 100, UITiledSprite: {spriteName: walk2}}")), ElementsAre(-20, 10, 40, 50));
}

TEST_F(Widgets, EachKindCoversWhatItShould) {
  // Areas are those of a widget of 100 by 100, centers those of the mesh's bounds. For the partly
  // filled Frame, the bottom row gives 100 * 20 and the left side 20 * 60, together 3200; without
  // the top row the bounds run from -50 to 30, so their center is at -10. The rounded rectangle
  // grows outward: 10000, four sides of 1000 and four corners of 50 make 14200.
  const struct {
    const char* widget;
    float area;
    Vec2 center;
  } cases[] = {
      {"sprite: Missing", 0, {}},
      {"sprite: {name: Wide, keepAspect: true}", 5000, {}},
      {"UISprite: {spriteName: Frame, fillCenter: false, fillSides: false, fillLeft: true, fillTop: false}",
       3200,
       {0, -10}},
      {"UIFilledSprite: {spriteName: Wide, fillDirection: Horizontal, fillAmount: 0.25, invert: true}",
       2500,
       {37.5f, 0}},
      {"UIFilledSprite: {spriteName: Wide, fillDirection: Vertical, fillAmount: 0.25}", 2500, {0, -37.5f}},
      {"UIFilledSprite: {spriteName: Wide, fillDirection: Radial90, fillAmount: 0.5}", 5000, {}},
      {"UIFilledSprite: {spriteName: Wide, fillDirection: Radial180, fillAmount: 0.5}", 5000, {0, -25}},
      {"UIFilledSprite: {spriteName: Wide, fillAmount: 0.375}", 3750, {-25, 0}},
      {"UIFilledSprite: {spriteName: Wide, fillAmount: 0.25, invert: true}", 2500, {25, 25}},
      {"UITaperedSprite: {spriteName: Wide, taperAmount: 0.5}", 7500, {}},
      {"UIRoundedRect: {cornerSize: 10}", 14200, {}},
      {"quad: {}, UIFillModifier: {fillAmount: 0.5, fillAmountVertical: 0.2}", 1000, {-25, -40}},
      {"sprite: Half, UICurveModifier: {height: 10}", 10000, {0, 5}},
  };
  for (const auto& [widget, area, center] : cases) {
    const Mesh& mesh = Drawn(fmt::format("{{size: 100, {}}}", widget));
    EXPECT_NEAR(Area(mesh), area, 0.5) << widget;
    EXPECT_TRUE(Near(mesh.LocalBounds().center, center)) << widget;
  }
}

TEST_F(Widgets, ManyChangesCostOneFillAndAColourNone) {
  class Counting : public UISprite {
   public:
    // The base must still fill the mesh, since the test also reads its vertices.
    void OnFill(MeshData& data) override { ++fills, UISprite::OnFill(data); }
    int fills = 0;
  };
  Counting& sprite = *Build("size: 50")->AddComponent<Counting>();
  // Fills made while the component was added do not count.
  sprite.fills = 0;
  sprite.SetSpriteName("Frame");
  sprite.SetSize({80, 80});
  Step(3);
  sprite.SetAlpha(0);
  Step(3);
  // The new name and size share one fill, and the fade adds none, though the next line finds its
  // alpha in the vertices.
  EXPECT_EQ(sprite.fills, 1);
  EXPECT_EQ(sprite.GetRenderer().mesh.Vertices().back().color.a, 0);

  root->SetActive(false);
  sprite.SetSpriteName("Wide");
  Step();
  root->SetActive(true);
  Step();
  // Frame would have nine quads, 36 vertices; 4 shows that the name set while the object was
  // inactive took effect once it was active again.
  EXPECT_EQ(sprite.GetRenderer().mesh.VertexCount(), 4);
}

TEST_F(Widgets, AShadowLiesBehindAQuadAndSurvivesAFade) {
  const Mesh& mesh = Drawn("{size: 100, quad: {}, UIShadowModifier: {}}");
  Get<UIWidget>().SetAlpha(0.8f);
  Step();
  ASSERT_EQ(mesh.VertexCount(), 40);
  // Drawing follows the index order, so the first index must belong to the shadow and the last to
  // the quad for the shadow to lie behind.
  const Vertex first = mesh.Vertices()[mesh.Triangles().front()], last = mesh.Vertices()[mesh.Triangles().back()];
  EXPECT_TRUE(Near(first.position, {56, 44}));
  // The quad's alpha is 0.8 * 255 = 204 and the shadow's a quarter of that, so the fade reached
  // both.
  EXPECT_EQ(first.color, (Color32{0, 0, 0, 51}));
  EXPECT_EQ(last.color, (Color32{255, 255, 255, 204}));

  Get<UIShadowModifier>().SetEnabled(false);
  Step();
  EXPECT_EQ(mesh.VertexCount(), 4);

  // One that pops in from nothing is not refilled as it grows, so it has its shadow from the start.
  EXPECT_EQ(Drawn("{size: 100, scale: [0, 0, 1], quad: {}, UIShadowModifier: {}}").VertexCount(), 40);
}

TEST_F(Widgets, AFillMayActivateAnotherWidget) {
  const Mesh& mesh = Drawn("{size: 100, sprite: Frame, children: {Late: {sprite: Wide, active: false}}}");
  // The handler runs in the middle of a fill and makes another widget active there, so the set of
  // active widgets changes while meshes are being filled.
  const Subscription activates =
      Get<UIWidget>().OnPostFill.Subscribe([&](MeshData&) { root->Find("Late")->SetActive(true); });
  Get<UIWidget>().MarkAsChanged();
  Step();
  EXPECT_EQ(mesh.VertexCount(), 36);
  EXPECT_TRUE(Near(Get<MeshRenderer>("Late").WorldBounds().size, {100, 50}));  // the sprite's own size
}

TEST_F(Widgets, ASizeModifierResizesItsParentInTheSameFrame) {
  const Mesh& bubble = Drawn(R"(
size: 10
quad: {}
children:
  Text: {size: [120, 30], quad: {}, UISizeModifier: {targetToScale: /, sizeModifier: [20, 10]}}
)");
  // The text's 120 by 30 plus the modifier's 20 and 10. Drawn steps once, so the parent must be
  // filled with its new size in that same frame.
  EXPECT_TRUE(Near(bubble.LocalBounds().size, {140, 40}));
}

TEST_F(Widgets, BothMirrorsTurnAQuadAround) {
  const Mesh& mesh = Drawn("{size: 10, UITextureQuad: {mirrorX: true, mirrorY: true}}");
  std::vector<Vec2> uvs;
  for (const Vertex& vertex : mesh.Vertices()) uvs.push_back(vertex.uv);
  // A quad's corners run from the top right by the bottom right and bottom left to the top left.
  // Unmirrored they would start at (1, 1); here each coordinate is turned to 1 minus itself.
  EXPECT_THAT(uvs, ElementsAre(Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)));
}

TEST_F(Widgets, AResourceTextureLeavesWithItsLastQuad) {
  dynamic_cast<TestContent&>(Resources::Library()).AddFile("Photo.png", Image({4, 2}).EncodePng());
  Build("children: {A: {UIResourceQuad: {textureResource: Photo}}, B: {UIResourceQuad: {textureResource: Photo}}}");
  // A weak pointer, so that the test itself does not keep the texture alive.
  const std::weak_ptr<Texture> texture = Get<UIWidget>("A").MainTexture();
  root->Find("A")->DestroyImmediate();
  EXPECT_FALSE(texture.expired());
  Get<UIResourceQuad>("B").SetTextureResource("");
  EXPECT_TRUE(texture.expired());
}

// A picture among the resources that is no PNG or JPEG leaves its quad without a texture, as a missing one does.
TEST_F(Widgets, APictureOfBytesThatIsNoPictureLeavesItsQuadBlank) {
  // Must stand before Build, which is where the warning is given.
  const CapturedDiagnostics diagnostics;
  dynamic_cast<TestContent&>(Resources::Library()).AddFile("Torn.png", "<html>Not found</html>");
  Build("{size: 10, UIBytesQuad: {textureResource: Torn}}");
  EXPECT_EQ(Get<UIWidget>().MainTexture(), nullptr);
  EXPECT_THAT(diagnostics.Messages(Severity::Warning), ElementsAre(HasSubstr("Torn")));
}

TEST_F(Widgets, SpritesFollowAReplacedAtlas) {
  Build("{size: 100, sprite: Frame}");
  const auto other = std::make_shared<UIAtlas>();
  other->SetSpriteMaterial(std::make_shared<Material>());
  other->SetSpriteList({{"Frame"}});
  other->SetReplacement(atlas);
  // The two would now lead to each other, so the older link, from other back to atlas, is dropped.
  // Frame in other has no borders, hence 4 vertices instead of 36.
  atlas->SetReplacement(other);
  Step();
  EXPECT_EQ(other->Replacement(), nullptr);
  EXPECT_EQ(Get<MeshRenderer>().mesh.VertexCount(), 4);
  EXPECT_EQ(Get<MeshRenderer>().SharedMaterial(), other->materials.front());
}

TEST_F(Widgets, AFlipBookRunsThroughItsNamesInTextOrder) {
  // In text order walk10 comes before walk2, as '1' sorts before '2'. The book starts at walk10,
  // so one change shows walk2 and the next wraps round to walk10.
  Build("{sprite: Wide, UISpriteAnimation: {namePrefix: walk, framesPerSecond: 25}}");
  Step(3);
  EXPECT_EQ(Get<UISprite>().SpriteName(), "walk2");
  Step(2);
  EXPECT_EQ(Get<UISprite>().SpriteName(), "walk10");
}

TEST_F(Widgets, TheContentCheckFindsAMissingSpriteOrHandler) {
  auto& content = dynamic_cast<TestContent&>(Resources::Library());
  EXPECT_NO_THROW(content.AddTemplate("Good", "{sprite: Wide, button: OnClick}")->Check());
  // Names are matched with their case: the atlas has Wide, not wide.
  EXPECT_THROW(content.AddTemplate("NoSprite", "sprite: wide")->Check(), ContentError);
  EXPECT_THROW(content.AddTemplate("NoHandler", "button: Dismiss")->Check(), ContentError);
}

TEST_F(UiFixture, TheGamesAtlasIsTheDefaultAndKeepsItsLayoutSizes) {
  const auto atlas = UIProjectSettings::Get()->defaultAtlas;
  const auto& record = *atlas->SpriteList().front();
  Build("sprite: " + record.name);
  EXPECT_TRUE(Near(Get<UIElement>().Size(), record.outer.Size() * record.pixelSizeFactor / 2.f));
  EXPECT_TRUE(Get<MeshRenderer>().SharedMaterial());
}

// The game's atlas keeps what the map shows on its first page, and the rest of its screens' sprites on another, which
// a sprite of it draws from with that page's coordinates.
TEST_F(UiFixture, ASpriteOnAnotherPageOfTheGamesAtlasDrawsFromThatPage) {
  const auto atlas = UIProjectSettings::Get()->defaultAtlas;
  const auto panel = atlas->GetSprite("Panel"), coin = atlas->GetSprite("IconCoin");
  ASSERT_TRUE(panel && coin);
  EXPECT_EQ(coin->page, 0);
  ASSERT_GT(panel->page, 0);
  Build("sprite: Panel");
  const std::shared_ptr<Material> material = Get<MeshRenderer>().SharedMaterial();
  ASSERT_TRUE(material && material->mainTexture);
  EXPECT_NE(material, atlas->SpriteMaterial());
  EXPECT_EQ(material->mainTexture->Size(), atlas->PageSize(panel->page));
  const Vec2 pixels(material->mainTexture->Width(), material->mainTexture->Height());
  // The record's y counts down from the top of the page and v up from the bottom, so the lowest v
  // comes from YMax: on a page 256 high, a YMax of 64 gives 192 / 256 = 0.75.
  EXPECT_TRUE(Near(Get<UISprite>().OuterUV().Min(), Vec2(panel->outer.x, pixels.y - panel->outer.YMax()) / pixels));
  EXPECT_TRUE(Near(Get<UIElement>().Size(), panel->outer.Size() * panel->pixelSizeFactor / 2.f));

  // A name of another page brings that page's material, as a map's pooled decoration takes another picture.
  Get<UISprite>().SetSpriteName("IconCoin");
  Step();
  EXPECT_EQ(Get<MeshRenderer>().SharedMaterial(), atlas->SpriteMaterial());
  Get<UISprite>().SetSpriteName("Panel");
  Step();
  EXPECT_EQ(Get<MeshRenderer>().SharedMaterial()->mainTexture->Size(), atlas->PageSize(panel->page));
}

// A sprite that names another of the atlas's materials draws as that one does, from its own page, and holds the page
// while it draws.
TEST_F(UiFixture, ASpriteOnAnotherPageDrawsWithThatPagesMaterialOfItsIndex) {
  // A copy, whose materials are its own, of the atlas of this test's content.
  const auto atlas = std::make_shared<UIAtlas>(*Resources::Load<UIAtlas>("UI"));
  // Made with the first page's texture, so a sprite on another page cannot use it as it is and
  // needs a copy with its own page's texture.
  const auto glow = std::make_shared<Material>(Shader::Additive, atlas->GetTexture());
  atlas->materials.push_back(glow);
  const auto panel = atlas->GetSprite("Panel"), coin = atlas->GetSprite("IconCoin");
  // A sprite on the first page gets the atlas's material itself. The next line asks for an index
  // past the end of the list, which gives null.
  EXPECT_EQ(atlas->MaterialOf(coin.get(), 1), glow);
  EXPECT_EQ(atlas->MaterialOf(panel.get(), 2), nullptr);

  std::shared_ptr<Material> material = atlas->MaterialOf(panel.get(), 1);
  ASSERT_TRUE(material);
  EXPECT_EQ(material->shader, Shader::Additive);
  EXPECT_EQ(material->mainTexture, atlas->MaterialOf(panel.get())->mainTexture);
  // Asking again gives the same copy, not a new one.
  EXPECT_EQ(atlas->MaterialOf(panel.get(), 1), material);
  // Another material of that index is copied anew.
  const std::shared_ptr<Material> was =
      std::exchange(atlas->materials[1], std::make_shared<Material>(Shader::Overbright));
  EXPECT_EQ(atlas->MaterialOf(panel.get(), 1)->shader, Shader::Overbright);
  atlas->materials[1] = was;

  // Held weakly: while material lives, the page's own material must outlast ten times sixty steps,
  // and once material is let go it must be gone after as many more.
  const std::weak_ptr<Material> pagesOwn = atlas->MaterialOf(panel.get());
  Step(10 * 60);
  EXPECT_FALSE(pagesOwn.expired());
  material.reset();
  Step(10 * 60);
  EXPECT_TRUE(pagesOwn.expired());
}

}  // namespace
}  // namespace tobrin
