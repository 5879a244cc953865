/*
 * Writes small content sources, bakes them and checks the outcome three ways: by the count or
 * errors that Bake returns, by the files in the output folder, and by what the engine's own
 * library loads from that folder. The sources and outputs of one bake stay in place for the next
 * one in the same test, so several tests depend on the order of their writes, removals and bakes.
 * Where a test loads assets, it mostly asserts first that the bake had no errors, since a failed
 * bake would otherwise show up as a confusing load failure.
 */
#include "bake/bakery.h"

#include <gmock/gmock.h>

#include "bake/scratch_content.h"
#include "base/files.h"
#include "base/text.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/atlas.h"
#include "engine/assets/resources.h"
#include "engine/assets/text_asset.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/time.h"
#include "fixtures/base/fixtures.h"

namespace tobrin::bake {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;
using testing::UnorderedElementsAre;

class BakeTest : public testing::Test, protected ScratchContent {
 protected:
  // The body begins on the file's second line, which is why a mistake in a one-line body is
  // expected at "dot.svg:2:".
  void PutSvg(const std::string& file, const std::string& body) { Put(file, "<svg>\n" + body + "\n</svg>"); }
  bool Has(const std::string& output) const { return std::filesystem::exists(options.output / output); }
};

TEST_F(BakeTest, RunsOnlyTheJobsWhoseInputsChangedAndRemovesWhatIsLeftOver) {
  Put("text/A.txt", "a");
  PutSvg("art/Kit/dot.svg", R"(<use data-sprite="Dot" href="#dot"/>)");
  PutSvg("art/_defs/shapes.svg", R"(<circle id="dot" r="4"/>)");
  // Three sources but two jobs: the text and the Kit atlas. The shapes in _defs only serve other
  // drawings and make no job of their own.
  EXPECT_EQ(Bake(options).baked, 2);
  EXPECT_EQ(Bake(options).baked, 0);

  // dot.svg itself is untouched here. The atlas has to be baked again because it draws a shape
  // from the changed file, so the job's inputs must include what its drawings refer to.
  PutSvg("art/_defs/shapes.svg", R"(<circle id="dot" r="5"/>)");
  EXPECT_EQ(Bake(options).baked, 1);
  PutSvg("art/Kit/more.svg", R"(<circle data-texture="Big" r="9"/>)");
  EXPECT_EQ(Bake(options).baked, 1);
  // A missing output is reason enough to run a job, even when its source is the same as before.
  std::filesystem::remove(options.output / "A.txt");
  EXPECT_EQ(Bake(options).baked, 1);
  EXPECT_TRUE(Has("A.txt") && Has("Kit/Big.png"));

  // Outputs whose sources are gone must go too. Kit.atlas stays, because dot.svg still feeds it.
  std::filesystem::remove(options.content / "art/Kit/more.svg");
  std::filesystem::remove(options.content / "text/A.txt");
  Bake(options);
  EXPECT_FALSE(Has("A.txt") || Has("Kit/Big.png"));
  EXPECT_TRUE(Has("Kit.atlas"));
}

TEST_F(BakeTest, ReportsEveryMistakeWithItsPlaceUntilItIsMended) {
  Put("templates/Twice.yaml", "a: 1\na: 2");
  PutSvg("art/Kit/dot.svg", R"(<use data-sprite="Dot" href="#nothing"/>)");
  Put("text/Fine.txt", "fine");
  // The second run has the same inputs as the first. A job that failed must not count as done, or
  // its errors would vanish without anything having been mended.
  for (int run = 0; run < 2; ++run) {
    EXPECT_THAT(Bake(options).errors,
                UnorderedElementsAre(StartsWith("content/templates/Twice.yaml:2:1:"),
                                     AllOf(StartsWith("content/art/Kit/dot.svg:2:"), HasSubstr("'nothing'"))));
  }
  // One job's mistake does not keep the others from writing their output.
  EXPECT_TRUE(Has("Fine.txt"));
  Put("templates/Twice.yaml", "a: 1");
  // The drawing is mended without being edited: another file in its folder now brings the shape it
  // asks for.
  PutSvg("art/Kit/_parts.svg", R"(<circle id="nothing" r="4"/>)");
  EXPECT_THAT(Bake(options).errors, ElementsAre());
}

TEST_F(BakeTest, PacksSpritesAtTwiceTheirSizeWithBordersAndCleanEdges) {
  // The block's own data-w of 8 gives way to the 10 on its use, so its width is 10*2 = 20 and it
  // fills the sprite's box to the edge.
  PutSvg("art/Kit/kit.svg", R"(
    <defs><rect id="block" data-w="8" width="{w*2}" height="10" fill="{paint}"/></defs>
    <use data-sprite="Red" data-box="0 0 20 10" data-border="1 2 3 4" href="#block" data-w="10" data-paint="#FF0000"/>
    <circle data-sprite="Ball" data-box="12" r="5" fill="#FFFFFF"/>)");
  ASSERT_THAT(Bake(options).errors, ElementsAre());
  const auto library = std::make_shared<FolderLibrary>(options.output);
  const Image pixels = library->Load<Atlas>("Kit")->texture->ToImage();

  const auto red = library->Load<Sprite>("Kit/Red");
  // The box runs from 0 down to 10 in the drawing, where y grows downwards. In the sprite's bounds
  // y grows upwards, so the same box starts at -10.
  EXPECT_EQ(red->Bounds(), (Rect{0, -10, 20, 10}));
  // Borders come in the order left, top, right, bottom and are doubled like the picture. The 20 by
  // 10 box takes 40 by 20 pixels, so the middle starts 2 from the left and 4 from the top, and
  // measures 40-2-6 = 32 by 20-4-8 = 8.
  EXPECT_EQ(red->inner, (Rect{red->outer.x + 2, red->outer.y + 4, 32, 8}));
  EXPECT_FLOAT_EQ(red->uv.YMax(), 1 - red->outer.y / pixels.Height());
  // This pixel lies diagonally outside the top right corner. The sprite's edge colour is carried
  // on past it, so that filtering at the edge does not mix in a foreign colour.
  EXPECT_EQ(pixels.At(red->outer.XMax(), red->outer.y - 1), (Color32{255, 0, 0, 255}));

  const Rect ball = library->Load<Sprite>("Kit/Ball")->outer;
  // The diagonal crosses the circle's soft edge. A pixel there may be partly transparent, but its
  // colour must stay full white, or the ball would get a dark rim.
  for (int i = 0; i < ball.width; ++i) {
    const Color32 pixel = pixels.At(ball.x + i, ball.y + i);
    EXPECT_TRUE(pixel.a == 0 || pixel.r == 255) << i;
  }
}

TEST_F(BakeTest, APictureWithoutASeeThroughPixelIsWrittenWithoutAlphaSoThatTheGameKnowsItHidesWhatIsBehind) {
  // The wall fills its centred 16 by 8 box exactly, while the round ball leaves the corners of its
  // picture clear.
  PutSvg("art/Kit/pictures.svg", R"(
    <rect data-texture="Wall" data-box="16 8" x="-8" y="-4" width="16" height="8" fill="#336699"/>
    <circle data-texture="Ball" r="5" fill="#336699"/>)");
  ASSERT_THAT(Bake(options).errors, ElementsAre());
  const auto library = std::make_shared<FolderLibrary>(options.output);
  const auto wall = library->Load<Texture>("Kit/Wall"), ball = library->Load<Texture>("Kit/Ball");
  EXPECT_TRUE(wall->IsOpaque());
  EXPECT_FALSE(ball->IsOpaque());
  const Image picture = wall->ToImage();
  EXPECT_EQ(picture.At(picture.Width() / 2, picture.Height() / 2), (Color32{0x33, 0x66, 0x99, 255}));
}

TEST_F(BakeTest, MakesAnArchiveOfEachBundleFolder) {
  Put("bundles/Winter/text/Greeting.txt", "Brr");
  Bake(options);
  // Adding a file must renew the whole archive, with the earlier greeting still in it. Assets are
  // named without folder or extension.
  Put("bundles/Winter/text/Farewell.txt", "Bye");
  Bake(options);
  const auto bundle = AssetBundle::LoadFromFile(options.output / "bundles/Winter.zip");
  EXPECT_THAT(bundle->GetAllAssetNames(), ElementsAre("Farewell", "Greeting"));
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("Greeting")->text, "Brr");
  EXPECT_FALSE(Has("Greeting.txt"));
}

// A sprite whose stretching middle has no see-through pixel says so, and its atlas's texture names that middle, less
// the texels that filtering blends with the border, so that what it covers there can be left out.
TEST_F(BakeTest, ASpritesOpaqueMiddleIsNamedOnItsAtlassTexture) {
  PutSvg("art/Kit/panels.svg", R"(
    <rect data-sprite="Solid" data-box="0 0 40 40" data-border="8" width="40" height="40" rx="6" fill="#336699"/>
    <rect data-sprite="Holed" data-box="0 0 40 40" data-border="8" x="4" y="4" width="32" height="32" fill="none"
          stroke="#336699" stroke-width="8"/>)");
  ASSERT_THAT(Bake(options).errors, ElementsAre());
  const auto library = std::make_shared<FolderLibrary>(options.output);
  const auto atlas = library->Load<Atlas>("Kit");
  const auto solid = library->Load<Sprite>("Kit/Solid");
  EXPECT_TRUE(solid->opaqueMiddle);
  EXPECT_FALSE(library->Load<Sprite>("Kit/Holed")->opaqueMiddle);
  const Vec2 size(atlas->texture->Width(), atlas->texture->Height());
  const Rect inner = solid->inner;
  // A single area, since the holed sprite must add none.
  ASSERT_EQ(atlas->texture->opaqueAreas.size(), 1u);
  // The middle is 24 units, so 48 texels, wide; 4 texels off each side leave 40. Pixel rows count
  // from the top and texture coordinates from the bottom, hence the 1 - y and the swapped ends.
  EXPECT_EQ(atlas->texture->opaqueAreas.front(),
            Rect::FromMinMax({(inner.x + 4) / size.x, 1 - (inner.YMax() - 4) / size.y},
                             {(inner.XMax() - 4) / size.x, 1 - (inner.y + 4) / size.y}));
}

// Sprites that only some screens draw go on pages of their own. Each lies where it would on the single sheet, to a
// multiple of four pixels from the bottom-left corner, so that its mipmaps hold the same pixels and it looks the same.
TEST_F(BakeTest, SpritesThatNameAPageLieOnItsPictureWithTheMipmapsOfTheSingleSheet) {
  const std::string shapes = R"(
    <rect data-sprite="Wide" data-box="0 0 37 5" width="37" height="5" fill="#FF0000"/>
    <rect data-sprite="Tall" data-box="0 0 3 29" width="3" height="29" fill="#00FF00"/>
    <rect data-sprite="Odd" data-box="0 0 7 7" width="7" height="7" fill="#0000FF"/>)";
  const std::string home = R"(<rect data-sprite="Home" data-box="0 0 9 9" width="9" height="9" fill="#FFFFFF"/>)";
  PutSvg("art/Kit/a.svg", shapes + home);
  ASSERT_THAT(Bake(options).errors, ElementsAre());
  auto library = std::make_shared<FolderLibrary>(options.output);
  // Keeps the sheet's height beside each place, because places count from the top while the
  // alignment to compare counts from the bottom.
  std::map<std::string, std::pair<Rect, int>> single;
  for (const auto& sprite : library->Load<Atlas>("Kit")->Sprites())
    single[sprite->name] = {sprite->outer, sprite->page->Size().height};

  // Written with Put, as the page is named on the root element. Home overrides it and names the
  // atlas itself, which keeps it on the first page.
  Put("art/Kit/a.svg",
      R"(<svg data-page="Extra">)" + shapes + Replace(home, "<rect", R"(<rect data-page="Kit")") + "</svg>");
  ASSERT_THAT(Bake(options).errors, ElementsAre());
  library = std::make_shared<FolderLibrary>(options.output);
  const auto atlas = library->Load<Atlas>("Kit");
  ASSERT_EQ(atlas->Pages().size(), 2u);
  EXPECT_TRUE(Has("Kit.png") && Has("Kit.1.png"));
  const auto extra = atlas->Pages()[1];
  EXPECT_EQ(extra->Path(), "Kit.1");
  const Image pixels = library->Load<Texture>("Kit.1")->ToImage();
  EXPECT_EQ(pixels.Size(), extra->Size());
  for (const auto& [name, before] : single) {
    const auto sprite = library->Load<Sprite>("Kit/" + name);
    const std::shared_ptr<AtlasPage> page = sprite->page;
    EXPECT_EQ(page, name == "Home" ? atlas->Pages()[0] : extra) << name;
    const Rect outer = sprite->outer;
    EXPECT_EQ(int(outer.x) % 4, int(before.first.x) % 4) << name;
    // Compares the distance from the bottom. For example, y 21 on a sheet 64 high and y 5 on a
    // page 32 high leave 43 and 27, both with remainder 3.
    EXPECT_EQ(int(page->Size().height - outer.y) % 4, int(before.second - before.first.y) % 4) << name;
    EXPECT_FLOAT_EQ(sprite->uv.x, outer.x / page->Size().width) << name;
    // Looks at the picture itself, so that moving only the coordinates would not pass.
    if (page == extra) EXPECT_EQ(pixels.At(outer.x, outer.y).a, 255) << name;
  }
}

// The first page lasts as long as its atlas; another one is loaded when something asks for its material, and goes
// once nothing else has held that for a while, to be loaded again when it is asked for next.
TEST_F(BakeTest, AnotherPageIsLoadedWhenDrawnAndGoesAWhileAfterNothingHoldsIt) {
  PutSvg("art/Kit/a.svg", R"(
    <rect data-sprite="Home" data-box="9" width="9" height="9" fill="#FFFFFF"/>
    <rect data-sprite="Away" data-page="Extra" data-box="9" width="9" height="9" fill="#FFFFFF"/>)");
  ASSERT_THAT(Bake(options).errors, ElementsAre());
  const auto library = std::make_shared<FolderLibrary>(options.output);
  const auto atlas = library->Load<Atlas>("Kit");
  const auto home = library->Load<Sprite>("Kit/Home"), away = library->Load<Sprite>("Kit/Away");
  // Sweeps, moves the clock and sweeps again, so that a page which nothing held at the first sweep
  // has stayed so for the whole time at the second.
  const auto idle = [](double seconds) {
    AtlasPage::LetGoOfUnused();
    Time::Skip(seconds);
    AtlasPage::LetGoOfUnused();
  };
  EXPECT_TRUE(home->page->IsLoaded());
  EXPECT_FALSE(away->page->IsLoaded());

  std::shared_ptr<Material> drawn = away->GetMaterial();
  ASSERT_TRUE(drawn && drawn->mainTexture);
  EXPECT_EQ(drawn->mainTexture->Size(), away->page->Size());
  EXPECT_EQ(away->GetMaterial(), drawn);
  // The test still holds the material, so time alone must not unload the page.
  idle(3);
  EXPECT_TRUE(away->page->IsLoaded());

  // A rig keeps the texture itself, which the page then gives again.
  const std::weak_ptr<Texture> texture = drawn->mainTexture;
  // Taken before the material is dropped, or nothing would keep the texture alive through the
  // wait.
  std::shared_ptr<Texture> kept = drawn->mainTexture;
  drawn = nullptr;
  idle(3);
  EXPECT_FALSE(away->page->IsLoaded());
  // The page loads again but takes up the texture that is still alive instead of making a second
  // one.
  EXPECT_EQ(away->GetMaterial()->mainTexture, kept);
  // The material asked for on the line above was not kept, so this was the last hold outside the
  // page.
  kept = nullptr;
  idle(3);
  EXPECT_TRUE(texture.expired());
  EXPECT_NE(away->GetMaterial(), nullptr);
  // The first page shares the atlas's own material and stays loaded through the same wait, though
  // the test holds no material of it.
  EXPECT_EQ(home->GetMaterial(), atlas->material);
  idle(3);
  EXPECT_TRUE(home->page->IsLoaded());
}

}  // namespace
}  // namespace tobrin::bake
