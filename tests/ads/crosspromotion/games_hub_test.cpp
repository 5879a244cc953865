/*
 * Builds the map's hub button and the panel that it opens from a fake list of games, then follows
 * their icons, taps and animations frame by frame. The builder connects the hub to the views; a
 * button made afterwards shows the games whose icons load, and a tap on it opens a panel with the
 * same games. Closing runs an animation first, so those tests step frames and watch scale and
 * alpha. The tests at the end leave the views aside and cover how one game is opened and how icon
 * textures are kept.
 */
#include "ads/crosspromotion/games_hub.h"

#include <gmock/gmock.h>

#include "ads/types.h"
#include "base/files.h"
#include "engine/render/image.h"
#include "fixtures/ads/cross_promotion_fakes.h"
#include "fixtures/base/fixtures.h"
#include "ui/controls/ui_button.h"
#include "ui/elements/ui_element.h"
#include "ui/layouts/flow_layouts.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/quads.h"
#include "views/localization/localization_system.h"
#include "views/view_fixture.h"

namespace tobrin::ads::CrossPromotion {
namespace {

struct Game : IHubGame {
  Game(std::string title, std::filesystem::path icon) : title(std::move(title)), icon(std::move(icon)) {}
  std::string GetGameTitle() const override { return title; }
  void SendToStoreOrLaunchGame() override { ++opened; }
  std::filesystem::path GetIconPath() const override { return icon; }
  std::string title;
  std::filesystem::path icon;
  int opened = 0;
};

struct Hub : IGeneralDataRetriever {
  const CrossPromotionGeneralData& GetGeneralData() override { return data; }
  // Copies the pointers into a list of the interface type. The games stay shared with the test,
  // which can read their `opened` counts afterwards.
  std::vector<std::shared_ptr<IHubGame>> GetAllCachedHubGames() override { return {games.begin(), games.end()}; }
  std::vector<std::string> GetAllInstalledGames() override { return {}; }
  int GetMaxAdsPerSession(AdType) override { return 0; }
  CrossPromotionGeneralData data;
  std::vector<std::shared_ptr<Game>> games;
};

// Registers the ads' types and builds the localization system before a view is made. The two files
// in its folder are a real picture and a web page under a picture's name.
struct GamesHub : ViewFixture {
  GamesHub() {
    RegisterAdsTypes(TypeRegistry::Global());
    views::LocalizationSystemBuilder::Build({});
    WriteFile(folder / "icon.png", engine::Image({16, 16}, {200, 80, 40, 255}).EncodePng());
    WriteFile(folder / "page.png", "<html>no picture</html>");
  }

  std::shared_ptr<Game> Add(std::string title, std::string icon) {
    // Only joins the path and does not look for the file, so a test can add a game whose icon was
    // never written.
    return hub.games.emplace_back(std::make_shared<Game>(std::move(title), folder / icon));
  }

  // The map's hub button, as its template makes it.
  Ref<QuorvelHubMapButton> MakeButton() {
    const Ref<SceneObject> object = SceneObject::Create("Hub");
    // The width of 88 comes back in the closing test, where the panel has to shrink to the size of
    // this button.
    object->AddComponent<ui::UIElement>(Vec2{88, 88});
    object->AddComponent<UIButton>();
    const Ref<QuorvelHubMapButton> button = object->AddComponent<QuorvelHubMapButton>();
    // One frame passes before a test looks at whether the button is active.
    Step();
    return button;
  }

  // A tap on the map's button, and the hub that it opens once the game has gone on.
  Ref<QuorvelHubView> TapToOpen(const QuorvelHubMapButton& button) {
    const Ref<UIButton> tap = button.GetComponent<UIButton>();
    tap->Clicked.Raise(*tap);
    StepUntilIdle();
    return OpenHub();
  }

  // Walks the stack of open views and gives null when the hub is not among them, so callers assert
  // on the result first.
  Ref<QuorvelHubView> OpenHub() {
    for (int index = 0; index < Manager().StackCount(); ++index) {
      if (const auto view = Manager().GetAtIndex(index).As<QuorvelHubView>()) return view;
    }
    return nullptr;
  }

  static std::vector<std::string> Titles(const QuorvelHubView& view) {
    std::vector<std::string> titles;
    // Reads the labels in the order that the panel's entries are found, which lets a test check
    // the order of the games as well as their names.
    for (const auto& entry : view.layout->Owner().GetComponentsInChildren<QuorvelHubGameButton>()) {
      titles.push_back(entry->titleLabel->Text());
    }
    return titles;
  }

  TemporaryFolder folder;
  Hub hub;
};

TEST_F(GamesHub, TheButtonShowsTheGamesWhoseIconsLoadAndTheirPanelOpensAGame) {
  Add("Crumbkin", "icon.png");
  Add("Broken", "page.png");  // a page that is no picture
  const auto flapwell = Add("Flapwell", "icon.png");
  Add("Missing", "gone.png");
  Add("Pebble Pier", "icon.png");
  // The result is kept in a named variable for the length of the test; as a temporary it would be
  // destroyed at the end of this line, before the button is made.
  const Owned built = QuorvelHubSystemBuilder::Build(hub, Manager());
  const Ref<QuorvelHubMapButton> button = MakeButton();
  EXPECT_TRUE(button->Owner().IsActiveSelf());
  const auto grid = button->Owner().GetComponentInChildren<QuorvelHubMapButtonIconGrid>();
  ASSERT_TRUE(grid);
  // Five games were added, but "Broken" has a page for an icon and "Missing" has no file, which
  // leaves three quads.
  EXPECT_EQ(grid->Owner().GetComponentsInChildren<ui::UITextureQuad>().size(), 3u);

  const Ref<QuorvelHubView> view = TapToOpen(*button);
  ASSERT_TRUE(view);
  EXPECT_THAT(Titles(*view), testing::ElementsAre("Crumbkin", "Flapwell", "Pebble Pier"));

  // The entries count only the games shown: "Broken" took no place, so index 1 is Flapwell.
  view->layout->Owner().GetComponentsInChildren<QuorvelHubGameButton>()[1]->ClickButton();
  EXPECT_EQ(flapwell->opened, 1);
  EXPECT_TRUE(view->IsClosing());  // at once, without shrinking back
}

TEST_F(GamesHub, WithoutAGameWhoseIconIsThereTheButtonHides) {
  Add("Broken", "page.png");
  const Owned built = QuorvelHubSystemBuilder::Build(hub, Manager());
  EXPECT_FALSE(MakeButton()->Owner().IsActiveSelf());
}

TEST_F(GamesHub, AButtonThatNoHubGaveGamesHides) {
  // The hub has a game with a good icon, but no builder runs here. The button must cope with that
  // and hide, instead of counting on being given a hub.
  Add("Crumbkin", "icon.png");
  EXPECT_FALSE(MakeButton()->Owner().IsActiveSelf());
}

TEST_F(GamesHub, TheCloseShrinksThePanelIntoTheButtonBeforeItCloses) {
  Add("Crumbkin", "icon.png");
  const Owned built = QuorvelHubSystemBuilder::Build(hub, Manager());
  const Ref<QuorvelHubMapButton> button = MakeButton();
  TapToOpen(*button);
  // Gives the panel time to finish growing, so that `open` holds its full scale and the title is
  // fully visible.
  for (int frame = 0; frame < 30; ++frame) Step();
  const Ref<QuorvelHubView> view = OpenHub();
  ASSERT_TRUE(view);
  const Vec3 open = view->animationPivot->LocalScale();
  EXPECT_NEAR(view->title->Alpha(), 1, 1e-4);

  view->CloseView();
  // Six frames are enough to see the shrinking begin and too few for it to end: the view is
  // smaller and fainter but not yet closing.
  for (int frame = 0; frame < 6; ++frame) Step();
  EXPECT_FALSE(view->IsClosing());
  EXPECT_LT(view->animationPivot->LocalScale().x, open.x);
  EXPECT_LT(view->title->Alpha(), 1);
  // The view may go in the frame that it closes, so its last look before that counts.
  float alpha = 1;
  float scale = open.x;
  // The view is tested before it is used in each round, as the reference turns empty once the view
  // has been destroyed. The limit of 60 frames makes a close that never ends fail the test instead
  // of hanging it.
  for (int frame = 0; frame < 60 && view && !view->IsClosing(); ++frame) {
    alpha = view->title->Alpha();
    scale = view->animationPivot->LocalScale().x;
    Step();
  }
  EXPECT_TRUE(!view || view->IsClosing());
  EXPECT_LT(alpha, 0.05f);
  // 88 / 540 is about 0.163, so a last scale between roughly 0.143 and 0.183 passes.
  EXPECT_NEAR(scale, 88.f / 540.f, 0.02f);  // the button's width, of the panel's
}

TEST_F(GamesHub, ACloseWhileThePanelGrowsShrinksItBackFromWhereItIs) {
  Add("Crumbkin", "icon.png");
  const Owned built = QuorvelHubSystemBuilder::Build(hub, Manager());
  const Ref<QuorvelHubMapButton> button = MakeButton();
  const Ref<QuorvelHubView> view = TapToOpen(*button);
  ASSERT_TRUE(view);
  for (int frame = 0; frame < 4; ++frame) Step();
  const float grown = view->animationPivot->LocalScale().x;
  // Guards the test's own premise: had the panel reached full size within the four frames, the
  // rest would only repeat the test of an ordinary close.
  ASSERT_LT(grown, 1.f);  // still growing

  view->CloseView();
  view->CloseView();  // a second tap changes nothing
  Step();
  Step();
  // Smaller than at the tap, so the close neither waits for the growth to end nor jumps to full
  // size first.
  EXPECT_LT(view->animationPivot->LocalScale().x, grown);
  bool closed = false;
  for (int frame = 0; frame < 60 && !closed; ++frame) {
    // Looked at before the step, because the view may be gone after it. An empty reference counts
    // as closed too.
    closed = !view || view->IsClosing();
    Step();
  }
  EXPECT_TRUE(closed);
}

// Remembers how it was asked to open a game, and finishes when told to.
struct Launcher : IPromotedGameLauncher {
  void SendToStoreOrLaunchGame(const IPromotedGameUtilityData& data, const AdGroupContext& context,
                               const IPromotedGameUtilityAdditionalData* additional,
                               IPromotedGameUtility::Callback onComplete) override {
    package = data.GetPackageName();
    place = context.ToString();
    withDelivery = additional != nullptr;
    // Holds the callback back instead of calling it, so the test can look at the spinner while the
    // store is still opening.
    done = std::move(onComplete);
  }
  bool IsGameInstalled(const IPromotedGameUtilityPrimaryData&) const override { return false; }
  void LogAdjustImpression(const IPromotedGameUtilityData&, const AdGroupContext&,
                           const IPromotedGameUtilityAdditionalData*) override {}
  std::string package, place;
  // Starts as true so that the false expected later can only come from a call that passed no
  // additional data.
  bool withDelivery = true;
  IPromotedGameUtility::Callback done;
};

TEST(HubGames, AGameOpensAsTheHubsUnderTheSpinnerUntilTheStoreOrTheGameHasOpened) {
  views::LocalizationSystemBuilder::Build({});
  Launcher launcher;
  Spinner spinner;
  HubGameData data;
  data.Name = "Flapwell";
  data.PackageName = "com.vashtor.flapwell";
  HubGame game(data, "icon.png", launcher, spinner, std::make_shared<HubIcons>());
  EXPECT_EQ(game.GetGameTitle(), "Flapwell");
  game.SendToStoreOrLaunchGame();
  EXPECT_EQ(spinner.shown, std::vector<std::string>{"Please wait"});
  EXPECT_EQ(launcher.package, "com.vashtor.flapwell");
  EXPECT_EQ(launcher.place, "QuorvelHub");
  EXPECT_FALSE(launcher.withDelivery);
  // The launcher has been called but has not finished, so the spinner must still be up; it closes
  // once, when the callback runs.
  EXPECT_EQ(spinner.closed, 0);
  ASSERT_TRUE(launcher.done);
  launcher.done();
  EXPECT_EQ(spinner.closed, 1);
}

// The map's buttons are made anew at each return to the map: an icon is unpacked once while its file stays as written,
// and anew once the cache has written it again; a file gone or damaged gives none and is asked again the next time.
TEST(HubGames, AnIconIsUnpackedOnceWhileItsFileStaysAsWritten) {
  TemporaryFolder folder;
  const std::filesystem::path file = folder / "icon.png";
  WriteFile(file, engine::Image({16, 16}, {200, 80, 40, 255}).EncodePng());
  HubIcons icons;
  const auto first = icons.Load(file);
  ASSERT_TRUE(first);
  // The same pointer, not merely an equal picture, shows that the file was not unpacked a second
  // time.
  EXPECT_EQ(icons.Load(file), first);

  WriteFile(file, engine::Image({24, 24}, {20, 80, 40, 255}).EncodePng());
  const auto rewritten = icons.Load(file);
  ASSERT_TRUE(rewritten);
  // `first` still holds the old texture, so the new one cannot land at the same address and make
  // this comparison misleading.
  EXPECT_NE(rewritten, first);
  EXPECT_EQ(rewritten->Width(), 24);

  WriteFile(file, "<html>no picture</html>");
  // The earlier texture must not stand in for the damaged file, although it was loaded from the
  // same path.
  EXPECT_FALSE(icons.Load(file));
  std::filesystem::remove(file);
  EXPECT_FALSE(icons.Load(file));
  WriteFile(file, engine::Image({8, 8}, {20, 80, 40, 255}).EncodePng());
  ASSERT_TRUE(icons.Load(file));
  // A width of 8 shows that neither the failures nor the earlier 24 pixel icon were remembered for
  // this path.
  EXPECT_EQ(icons.Load(file)->Width(), 8);
}

// No more icons are kept than the hub has games: the one asked for longest ago goes first.
TEST(HubGames, TheIconsKeptAreThoseOfTheHubsGames) {
  TemporaryFolder folder;
  std::vector<std::filesystem::path> files;
  // Runs up to and including kMostKept, which makes one file more than is kept, so loading the
  // last one pushes out the first.
  for (size_t index = 0; index <= HubIcons::kMostKept; ++index) {
    files.push_back(folder / ("icon" + std::to_string(index) + ".png"));
    WriteFile(files.back(), engine::Image({4, 4}, {200, 80, 40, 255}).EncodePng());
  }
  HubIcons icons;
  std::vector<std::shared_ptr<engine::Texture>> loaded;
  for (const auto& file : files) loaded.push_back(icons.Load(file));
  // The order of these checks matters. Asking for the first file unpacks it again and pushes out
  // another, so it comes last. `loaded` keeps the old textures alive, so a different pointer
  // surely means a newly made one.
  EXPECT_EQ(icons.Load(files.back()), loaded.back());
  EXPECT_EQ(icons.Load(files[1]), loaded[1]);
  EXPECT_NE(icons.Load(files.front()), loaded.front());
}

}  // namespace
}  // namespace tobrin::ads::CrossPromotion
