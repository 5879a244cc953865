/*
 * Drives the view manager through whole showings and checks what is left behind afterwards. A test
 * registers templates in the test content, shows views from them, steps frames until they are idle
 * or closed, and then looks at the pool, the stack, the handles or the rendered layers. Closing
 * spans several frames, so results are read through the UIViewState handle once it reports closed.
 * Many tests run two or three showings, because a copy, template or handle that outlives its
 * showing is noticed at the next one. Weak pointers watch assets without keeping them loaded.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <gmock/gmock.h>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/rig_asset.h"
#include "fixtures/engine/test_content.h"
#include "ui/settings/ui_project_settings.h"
#include "ui/sprites/ui_atlas.h"
#include "views/dialogs/stock_views.h"
#include "views/manager/color_quad.h"
#include "views/manager/ui_view_layer.h"
#include "views/view/popup_fit.h"
#include "views/view_fixture.h"

namespace tobrin {
namespace {

using namespace views;
using testing::ElementsAre;

// Reads two templates as it appears, as a celebration reads its pictures', without holding them.
class Album : public UIView {
 public:
  static void Describe(TypeBuilder<Album>& type) { type.Base<UIView>(); }

 protected:
  void ViewWillAppear() override {
    // The result of Require is a temporary that is gone by the end of the statement, so the view
    // itself holds neither template while it is on show.
    for (const char* path : {"Album/Picture", "Album/Cover"}) Resources::Require<Template>(path)->Has(TypeOf<Album>());
  }
};

// Gives the tests short ways to register, close and count views. The library must be a
// TestContent: the reference casts throw std::bad_cast otherwise.
class ViewManager : public ViewFixture {
 protected:
  // The view text is pasted straight after "UIView: " as YAML, so it must be a mapping. A caller
  // may let it run on into further keys, as "{}\nchildren: {...}" does below.
  void AddView(const std::string& name, const std::string& view) {
    TestContent& content = dynamic_cast<TestContent&>(Resources::Library());
    Manager().AddNewViewToPool(content.AddTemplate(name, "size: [640, 1136]\nUIView: " + view + "\n"));
  }

  // Press and release get a frame of their own, so the key is up again on return and a second call
  // counts as a new press.
  void PressBack() {
    for (const bool down : {true, false}) {
      Input::Post(KeyChanged{KeyCode::Escape, down});
      Step();
    }
  }

  // Counts the direct children of the pool object, whichever template they were made from, so a
  // test has to add up the copies of its views.
  int Waiting() { return Manager().Owner().Find("_ViewPool")->ChildCount(); }

  // Needs a handle whose view still exists. The close takes more than the current frame, hence the
  // stepping; afterwards the handle stays valid, though its View() may be empty.
  void CloseAndWait(const UIViewState& state) {
    state.View()->Close();
    StepUntil([&] { return state.IsClosed(); });
    Step();
  }
};

TEST_F(ViewManager, APoolGrowsAsNeededAndKeepsWhatItMadeUnlessItKeepsNone) {
  AddView("Kept", "{poolingAmount: 2}");
  AddView("Single", "{poolingAmount: 0}");
  // Two copies of Kept and one of Single make 3.
  EXPECT_EQ(Waiting(), 3);  // a pool of none still makes one to look at

  std::vector<UIViewState> shown;
  for (int showing = 0; showing < 3; ++showing) shown.push_back(Manager().ShowView("Kept"));
  // The third showing finds Kept's pool empty and has a copy made for it, so the one still waiting
  // is Single's.
  EXPECT_EQ(Waiting(), 1);
  StepUntilIdle();
  for (const UIViewState& state : shown) CloseAndWait(state);
  // The extra copy goes back to the pool with the other two: 3 of Kept and 1 of Single.
  EXPECT_EQ(Waiting(), 4);

  CloseAndWait(Manager().ShowView("Single"));
  // Single's copy is dropped on closing instead of going back, which leaves the 3 of Kept.
  EXPECT_EQ(Waiting(), 3);
}

TEST_F(ViewManager, AViewMadeForOneShowingGoesWhenItClosesAndAPooledOneWaitsInItsPool) {
  AddView("Note", "{poolingAmount: 1}");
  TestContent& content = dynamic_cast<TestContent&>(Resources::Library());
  const auto notice = content.AddTemplate("Notice", "size: [640, 1136]\nUIView: {}\n");
  int objects = 0;  // after the first showing, which makes the layers
  for (int showing = 0; showing < 3; ++showing) {
    // The first view is instantiated outside the pool, the second is taken from it, and both go
    // through the same call. Their origin alone decides what happens on closing.
    const UIViewState own = Manager().ShowViewInstance(notice->Instantiate<UIView>());
    const UIViewState pooled = Manager().ShowViewInstance(Manager().GetView("Note"));
    StepUntilIdle();
    CloseAndWait(own);
    CloseAndWait(pooled);
    // The handle is still held here, so its view has become empty because the object was
    // destroyed, not because the handle was let go.
    EXPECT_FALSE(own.View()) << "showing " << showing;
    EXPECT_TRUE(pooled.View());
    if (showing == 0) objects = Scene::Current().ObjectCount();
  }
  // A single object left over from a showing would add up over the second and third rounds and
  // raise this count above that of the first.
  EXPECT_EQ(Scene::Current().ObjectCount(), objects);
  EXPECT_EQ(Waiting(), 1);
}

// A view of the game's own that keeps no copies lets its template go with its last showing, and reads it again for the
// next. One added from elsewhere keeps its template, which could not be read again.
TEST_F(ViewManager, AViewThatKeepsNoCopiesReadsItsTemplateAgainForItsNextShowing) {
  AddView("Single", "{poolingAmount: 0}");
  for (int showing = 0; showing < 2; ++showing) {
    const auto lower = Manager().ShowView<MessageBoxView>("Quit?", "See you soon.", "Stay", "Quit");
    const auto upper = Manager().ShowView<MessageBoxView>("Saved", "Your game is safe.", "OK");
    StepUntilIdle();
    // The pointer returned by Load is dropped at once and just a weak one is kept, so looking at
    // the template does not prolong its life.
    const std::weak_ptr<Template> read = Resources::Load<Template>("Views/MessageBoxView");
    ASSERT_FALSE(read.expired());
    CloseAndWait(upper);
    // The lower box was made from the same template and is still open, so the first close must not
    // let it go.
    EXPECT_FALSE(read.expired()) << "showing " << showing;
    CloseAndWait(lower);
    EXPECT_TRUE(read.expired()) << "showing " << showing;
    // An unknown name makes ShowView throw, so the second round also proves that Single is still
    // registered after its copy was dropped.
    CloseAndWait(Manager().ShowView("Single"));
  }
  // The entry that remains is Single's. The message box left none, although it was shown four
  // times.
  EXPECT_EQ(Manager().GetViewsInDynamicPool().size(), 1);
}

TEST_F(ViewManager, AShowingLetsGoOfTheTemplatesAndRigsThatItBroughtInWhenItsViewIsReleased) {
  TypeRegistry::Global().Add<Album>();
  TestContent& content = dynamic_cast<TestContent&>(Resources::Library());
  // The assets form chains: the view names a base template and a rig, and the picture that it
  // reads on appearing names another rig. Each link has to be let go, not just the view's own
  // template.
  for (const auto& [path, yaml] :
       {std::pair("Views/Album",
                  "{template: Album/Page, size: [640, 1136], Album: {}, children: {Badge: {AnimatedRig: {rig: "
                  "Board/Muffin}}}}"),
        std::pair("Album/Page", "{children: {Title: {}}}"),
        std::pair("Album/Picture", "{children: {Frame: {AnimatedRig: {rig: Board/Jumper}}}}")}) {
    content.AddFile(std::string(path) + ".template", BakedYaml(yaml, std::string(path) + ".yaml"));
  }
  // Read before by another use, which keeps it.
  const std::weak_ptr<Template> cover = content.AddTemplate("Album/Cover", "{}");

  // The second round starts with the assets gone, so it passes only if they can be read and
  // released again.
  for (int showing = 0; showing < 2; ++showing) {
    std::vector<std::weak_ptr<Template>> brought;
    std::weak_ptr<RigAsset> named, read;  // by the view's own template, and by one that it reads as it appears
    const auto gone = [](const std::weak_ptr<Template>& kept) { return kept.expired(); };
    {
      // The handle lives in an inner scope so that it is gone before the checks below.
      const auto album = Manager().ShowView<Album>();
      StepUntilIdle();
      // These loads find what the showing has already read. They are made while the view is open,
      // and what they return is kept weakly.
      for (const char* path : {"Views/Album", "Album/Page", "Album/Picture"})
        brought.push_back(Resources::Load<Template>(path));
      named = Resources::Load<RigAsset>("Board/Muffin");
      read = Resources::Load<RigAsset>("Board/Jumper");
      // Without these checks an asset that had not been loaded at all would pass for one that was
      // released.
      ASSERT_TRUE(std::ranges::none_of(brought, gone));
      ASSERT_FALSE(named.expired());
      ASSERT_FALSE(read.expired());
      CloseAndWait(album);
    }
    Step();  // the handle kept the view's copy, which plays the named rig, until now
    EXPECT_TRUE(std::ranges::all_of(brought, gone)) << "showing " << showing;
    EXPECT_TRUE(named.expired()) << "showing " << showing;
    EXPECT_TRUE(read.expired()) << "showing " << showing;
    // The view read the cover too, but it was there before the showing, so the showing has no
    // claim to it.
    EXPECT_FALSE(cover.expired());
  }
}

// And the pictures that it loaded anew, while another use's stay.
TEST_F(ViewManager, AShowingGathersThePicturesThatItLoadsAnew) {
  TestContent& content = dynamic_cast<TestContent&>(Resources::Library());
  content.AddFile("Album/Photo.png", Image({4, 2}).EncodePng());
  content.AddFile("Album/Stamp.png", Image({2, 2}).EncodePng());
  // Loaded before the gathering starts, which is what makes it belong to another use.
  const std::weak_ptr<Texture> stamp = Resources::Load<Texture>("Album/Stamp");
  std::weak_ptr<Texture> photo;
  AssetLibrary::Gathered brought;
  {
    // Loads made while this object lives are gathered, if they bring in something new. Take hands
    // the result to a variable outside the scope, so that the release can be made later and on its
    // own.
    BringingIn showing;
    photo = Resources::Load<Texture>("Album/Photo");
    // The second load yields the same texture as the first, so nothing new is brought in and the
    // stamp is not gathered.
    EXPECT_EQ(Resources::Load<Texture>("Album/Stamp"), stamp.lock());
    brought = showing.Take();
  }
  // The gathering object has gone, yet the photo is still loaded: what was taken from it holds the
  // photo until LetGo.
  EXPECT_FALSE(photo.expired());
  brought.LetGo();
  EXPECT_TRUE(photo.expired());
  EXPECT_FALSE(stamp.expired());
}

// The counterpart of the test in which the same message box loses its template with its last
// showing. Here the registration keeps it, and the type stays in the static pool between showings.
TEST_F(ViewManager, AViewRegisteredByHandKeepsItsTemplate) {
  Manager().AddViewFromResources("Views/MessageBoxView", false);
  const std::weak_ptr<Template> read = Resources::Load<Template>("Views/MessageBoxView");
  for (int showing = 0; showing < 2; ++showing) {
    CloseAndWait(Manager().ShowView<MessageBoxView>("Saved", "Your game is safe.", "OK"));
    EXPECT_FALSE(read.expired()) << "showing " << showing;
    EXPECT_TRUE(Manager().HasViewInStaticPool(typeid(MessageBoxView)));
  }
}

// With one pooled copy both showings use the same view object, so a handle that asked the view
// about its state would mix them up.
TEST_F(ViewManager, AHandleEndsOnlyWithTheReleaseOfItsOwnShowing) {
  AddView("Note", "{poolingAmount: 1}");
  const UIViewState first = Manager().ShowView("Note");
  EXPECT_FALSE(first.View()->Parameters().Has(0));
  StepUntilIdle();

  first.View()->Close();
  EXPECT_FALSE(first.IsClosed());  // not in the frame of the close
  StepUntil([&] { return first.IsClosed(); });
  // Close without a value gives the result 0.
  EXPECT_EQ(first.ClosingResult().As<int>(), 0);

  const UIViewState second = Manager().ShowView("Note");
  // The rest of the test means something only if the copy was reused, so this stops it otherwise.
  ASSERT_EQ(second.View().Get(), first.View().Get());
  // The first handle is closed and the second open, though both refer to one view.
  EXPECT_FALSE(second.IsClosed());
  StepUntilIdle();
  second.View()->Close(7);
  StepUntil([&] { return second.IsClosed(); });
  EXPECT_EQ(second.ClosingResult().As<int>(), 7);
  // The 7 belongs to the second showing and must not overwrite the result kept for the first.
  EXPECT_EQ(first.ClosingResult().As<int>(), 0);
}

TEST_F(ViewManager, EventsComeInTheOrderOfOneShowing) {
  AddView("Note", "{}");
  std::vector<std::string> events;
  // A handler copies its name but refers to the shared list, so the list must outlive the
  // subscriptions. It does, being declared before them and therefore destroyed after them.
  const auto record = [&](std::string name) { return [&events, name](Ref<UIView>) { events.push_back(name); }; };
  std::vector<Subscription> subscriptions;
  for (auto [event, name] : std::initializer_list<std::pair<UIViewManager::ViewEvent*, const char*>>{
           {&Manager().OnViewWillAppear, "OnViewWillAppear"},
           {&Manager().ViewWillAppear, "ViewWillAppear"},
           {&Manager().OnViewStackPush, "OnViewStackPush"},
           {&Manager().ViewWillDisappear, "ViewWillDisappear"},
           {&Manager().ViewDidDisappear, "ViewDidDisappear"},
           {&Manager().OnViewWillRelease, "OnViewWillRelease"},
           {&Manager().OnViewStackPop, "OnViewStackPop"}}) {
    subscriptions.push_back(event->Subscribe(record(name)));
  }

  const UIViewState state = Manager().ShowView("Note");
  // These three come from inside ShowView, before a frame has passed.
  EXPECT_THAT(events, ElementsAre("OnViewWillAppear", "ViewWillAppear", "OnViewStackPush"));
  StepUntilIdle();
  state.View()->Close(1);
  // Close itself announces that the view will disappear. The other events wait for frames to be
  // stepped.
  EXPECT_THAT(events, ElementsAre("OnViewWillAppear", "ViewWillAppear", "OnViewStackPush", "ViewWillDisappear"));
  StepUntil([&] { return state.IsClosed(); });
  EXPECT_THAT(events, ElementsAre("OnViewWillAppear", "ViewWillAppear", "OnViewStackPush", "ViewWillDisappear",
                                  "ViewDidDisappear", "OnViewWillRelease", "OnViewStackPop"));
}

// A picture of that size, which a worker unpacks for the window only once it is let.
std::atomic<bool> unpackingMayEnd = false;
// Atomic, like the flag, because the test writes both while workers may read them. The initial 0
// matches no real picture.
std::atomic<int> widthHeldBack = 0;
Texture::Levels UnpackWhenAllowed(Image image) {
  while (image.Width() == widthHeldBack && !unpackingMayEnd) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The picture is handed on unchanged as the one level of its chain.
  Texture::Levels levels;
  levels.push_back(std::move(image));
  return levels;
}

// A popup that draws from an atlas page which a worker still unpacks would leave the window showing the screen below
// it: it waits behind that screen, undrawn and with input held, and opens whole once the window can show it.
TEST_F(ViewManager, APopupWhosePageIsStillUnpackedOpensOnceTheWindowCanShowIt) {
  ShowLikeAWindow();
  // The game's atlas anew, whose pages come from this test's content and have not been drawn.
  UIProjectSettings::Set(nullptr);
  const auto atlas = UIProjectSettings::Get()->defaultAtlas;
  widthHeldBack = atlas->PageSize(atlas->GetSprite("Panel")->page)->width;
  // The unpacker knows pictures by width alone, so the atlas's main texture must differ from the
  // page or it would be held back as well.
  ASSERT_NE(widthHeldBack, atlas->GetTexture()->Width());
  // Cleared before the unpacker is installed, so that no page can slip through on a flag left set.
  unpackingMayEnd = false;
  Texture::SetDecodesAhead(UnpackWhenAllowed);
  // Restores the shared state however the test ends from here on. The flag is set first, since a
  // worker still inside the unpacker could not leave its loop otherwise.
  struct Restore {
    ~Restore() {
      unpackingMayEnd = true;
      Texture::SetDecodesAhead(nullptr);
      UIProjectSettings::Set(nullptr);
    }
  } restore;
  AddView("Framed", "{}\nchildren: {Panel: {size: 200, sprite: Panel}}");
  // Only the views' cameras draw them, as in the game.
  camera->Owner().SetActive(false);
  Step();

  const UIViewState state = Manager().ShowView("Framed");
  // Taken before the first frame, so that the same camera is watched from hidden to shown.
  const Ref<Camera> viewCamera = Manager().GetViewLayerWithView(state.View())->ViewCamera();
  for (int frame = 0; frame < 10; ++frame) {
    Step();
    // The loop is not held up: the window goes on showing the screen below while the popup's
    // camera is off. The popup counts as animating meanwhile, and input stays disabled.
    EXPECT_FALSE(loop.PictureWaits());
    EXPECT_FALSE(viewCamera->IsEnabled());
    EXPECT_TRUE(UICamera::InputDisabled());
    EXPECT_TRUE(Manager().AnyViewsAnimating());
  }
  unpackingMayEnd = true;
  const std::shared_ptr<Texture> page = atlas->MaterialOf(atlas->GetSprite("Panel").get())->mainTexture;
  // Waits at least 5 s in all before giving up. No frame is stepped in the loop, so the single
  // step after it has to be the one that turns the camera on.
  for (int wait = 0; wait < 5000 && !page->LevelsAreReady(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Step();
  EXPECT_TRUE(viewCamera->IsEnabled());
  StepUntilIdle();
  // Input comes back after the opening has finished, not with the first frame in which the popup
  // is drawn.
  EXPECT_FALSE(UICamera::InputDisabled());
  EXPECT_FALSE(loop.PictureWaits());
}

// From the bottom the stack is Map, Bar, Popup, Popup. Map is spared by the argument and Bar by
// its bottom zone, so the two popups go.
TEST_F(ViewManager, CloseAllKeepsTheExceptedAndTheBottomZoneAndClosesTheRestTopFirst) {
  AddView("Map", "{}");
  AddView("Bar", "{useBottomViewZone: true}");
  AddView("Popup", "{}");
  const UIViewState map = Manager().ShowView("Map");
  const UIViewState bar = Manager().ShowView("Bar");
  const UIViewState lower = Manager().ShowView("Popup");
  const UIViewState upper = Manager().ShowView("Popup");
  StepUntilIdle();
  std::vector<UIView*> closed;
  const Subscription order =
      Manager().OnViewStackPop.Subscribe([&](Ref<UIView> view) { closed.push_back(view.Get()); });

  Manager().CloseAll({map.View()});
  // Both have left the stack by the time CloseAll returns, the upper one first. Their handles are
  // checked as closed after the next frame.
  EXPECT_THAT(closed, ElementsAre(upper.View().Get(), lower.View().Get()));
  EXPECT_THAT(Manager().GetViewNameStack(), ElementsAre("Map", "Bar"));
  Step();
  EXPECT_TRUE(upper.IsClosed() && lower.IsClosed());
  EXPECT_FALSE(map.IsClosed() || bar.IsClosed());
  // Bar was shown after Map and stands behind it in the name stack, but a view in the bottom zone
  // is passed over as the top layer.
  EXPECT_EQ(Manager().GetTopLayerView().Get(), map.View().Get());
}

// The veil under a blocking view: the view's own style, or else the manager's colour at the manager's alpha; a view
// that lets touches through has none.
TEST_F(ViewManager, TheVeilTakesTheViewsStyleOrTheManagersColourAndAlpha) {
  Manager().BackQuadColor = Color::FromRgb(0x0A2468);
  Manager().BackQuadAlpha = 0.72f;
  TestContent& content = dynamic_cast<TestContent&>(Resources::Library());
  Manager().AddNewViewToPool(
      content.AddTemplate("Styled", "size: [640, 1136]\nUIView: {}\nBackfillStyle: {color: \"#FF000080\"}\n"));
  AddView("Plain", "{}");
  AddView("Open", "{blockOtherViews: false}");
  const UIViewState styled = Manager().ShowView("Styled");
  const UIViewState plain = Manager().ShowView("Plain");
  const UIViewState open = Manager().ShowView("Open");
  StepUntilIdle();
  // The veils fade in over 0.3 s.
  for (int frame = 0; frame < 30; ++frame) Step();
  // No quad in the layer means no veil, which is kept apart from a veil that is fully transparent.
  const auto veil = [&](const UIViewState& state) -> std::optional<Color> {
    const Ref<SceneObject> quad = Manager().GetViewLayerWithView(state.View())->Owner().Find("[BackFillQuad]");
    if (!quad) return std::nullopt;
    return quad->GetComponent<ColorQuad>()->GetColor();
  };
  // The tolerance of 0.001 is finer than one step of an 8-bit channel, about 0.0039, so a colour
  // off by a single step fails.
  const auto near = [](std::optional<Color> color, Color expected) {
    return color && std::abs(color->r - expected.r) < 1e-3f && std::abs(color->g - expected.g) < 1e-3f &&
           std::abs(color->b - expected.b) < 1e-3f && std::abs(color->a - expected.a) < 1e-3f;
  };
  // The style's last byte, 80 in hexadecimal, is 128, hence an alpha of 128 / 255 or about 0.502.
  EXPECT_TRUE(near(veil(styled), Color::FromRgb(0xFF0000, 128 / 255.f)));
  EXPECT_TRUE(near(veil(plain), Color::FromRgb(0x0A2468, 0.72f)));
  EXPECT_FALSE(veil(open).has_value());
}

TEST_F(ViewManager, StackQueriesOutsideTheStackGiveNothing) {
  AddView("Note", "{}");
  const UIViewState state = Manager().ShowView("Note");
  EXPECT_EQ(Manager().GetAtIndex(0).Get(), state.View().Get());
  // With one view on the stack index 0 is valid and index 1 is just past the end, which gives an
  // empty reference and no error.
  EXPECT_FALSE(Manager().GetAtIndex(Manager().StackCount()));
  const Ref<SceneObject> elsewhere = SceneObject::Create("Elsewhere");
  EXPECT_EQ(Manager().GetLayerIndexFromSceneObjectLayer(*elsewhere), -1);
  EXPECT_EQ(Manager().GetLayerIndexFromSceneObjectLayer(state.View()->Owner()), 0);
  // GetView answers an unknown name with nothing while ShowView throws. The count below shows that
  // the failed showing left no layer behind.
  EXPECT_FALSE(Manager().GetView("Nothing like it"));
  EXPECT_THROW(Manager().ShowView("Nothing like it"), KeyError);
  EXPECT_EQ(Manager().StackCount(), 1);
}

// The overlay is shared: both views get the same object, and it lives as long as one of them uses
// it.
TEST_F(ViewManager, AnOverlayStaysWithTheUpperViewWhenTheLowerOneCloses) {
  AddView("Shop", "{}");
  const UIViewState lower = Manager().ShowView("Shop");
  const UIViewState upper = Manager().ShowView("Shop");
  StepUntilIdle();
  const Ref<MessageBoxView> overlay = lower.View()->ObtainOverlay<MessageBoxView>();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(upper.View()->ObtainOverlay<MessageBoxView>().Get(), overlay.Get());
  // The lower view asked first, yet with both using it the overlay stands beside the upper view,
  // under the same parent.
  EXPECT_TRUE(overlay->Owner().IsChildOf(*upper.View()->Owner().Parent()));

  lower.View()->ReleaseOverlay<MessageBoxView>();
  // The lower view's release ends its own use. The upper one's keeps the overlay alive and in
  // place.
  EXPECT_EQ(Manager().FindOverlay<MessageBoxView>().Get(), overlay.Get());
  EXPECT_TRUE(overlay->Owner().IsChildOf(*upper.View()->Owner().Parent()));

  upper.View()->ObtainOverlay<MessageBoxView>();  // a second use, given up with the view
  CloseAndWait(upper);
  // The upper view has obtained it twice and not released it once, so closing must give up both
  // uses.
  EXPECT_FALSE(Manager().FindOverlay<MessageBoxView>());
}

TEST_F(ViewManager, TheBackKeyBelongsToTheLastViewOnly) {
  const auto lower = Manager().ShowView<MessageBoxView>("Quit?", "See you soon.", "Stay", "Quit");
  const auto upper = Manager().ShowView<MessageBoxView>("Saved", "Your game is safe.", "OK");
  StepUntilIdle();
  PressBack();
  StepUntil([&] { return upper.IsClosed(); });
  // Back closes a box of one button with 0, and below a box of two buttons as well.
  EXPECT_EQ(upper.ClosingResult().As<int>(), 0);
  EXPECT_FALSE(lower.IsClosed());
  // A box that had merely begun to close would not be closed yet, so this too is needed to show
  // that the press went no further.
  EXPECT_FALSE(lower.View()->IsClosing());

  StepUntilIdle();
  PressBack();
  StepUntil([&] { return lower.IsClosed(); });
  EXPECT_EQ(lower.ClosingResult().As<int>(), 0);
}

// A shared bar held to the top of its view, as the game's coin bar is.
class TopBar final : public UIView {
 public:
  static void Describe(TypeBuilder<TopBar>& type) { type.Base<UIView>(); }
};

// A bar of 66 a little below the top, over a screen that holds it in a view of the map's size, and two popups: one
// whose sign would stand under it, and a low one that stands clear of it as it is.
class OverlayOverAPopup : public ViewManager {
 protected:
  OverlayOverAPopup() {
    // TopBar is registered before the template that names it is added.
    TypeRegistry::Global().Add<TopBar>();
    TestContent& content = dynamic_cast<TestContent&>(Resources::Library());
    // In a view 1136 high, measured from its centre, the top is at 568. The bar, 66 high around
    // 523, covers 490 to 556 and leaves 12 above it.
    content.AddTemplate("Views/TopBar", R"(
size: [640, 1136]
TopBar: {blockOtherViews: false}
children:
  Bar: {size: [224, 66], position: [8, 523], anchors: [TopAnchor]}
)");
    Manager().AddViewFromResources("Views/TopBar", false);
    AddView("Map", "{maxAjustedWidth: 1350, minAdjustedHeight: 760, blockOtherViews: false}");
    // Tall's sign, 96 high around 500, covers 452 to 548 and so runs into the bar at 490. Low's
    // covers 102 to 198 and is far below it.
    for (const auto& [name, panel, sign] : {std::tuple{"Tall", 1000, 500}, std::tuple{"Low", 300, 150}}) {
      // The doubled braces come out of fmt::format as single ones for the YAML; the two plain
      // pairs take the panel's height and the sign's position. Dim is larger than either screen,
      // so it cannot be among the parts that have to fit below the bar.
      Manager().AddNewViewToPool(content.AddTemplate(name, fmt::format(R"(
size: [640, 1136]
UIView: {{}}
PopupFit: {{}}
children:
  Panel: {{size: [560, {}], position: [0, -40]}}
  Sign: {{size: [400, 96], position: [0, {}]}}
  Dim: {{size: [3000, 3000]}}
)",
                                                                       panel, sign)));
    }
  }

  // Not a mere measurement: it obtains the overlay for the given view and steps a frame, so the
  // popup may have moved on return. The use is given up when that view closes.
  Rect Bar(const Ref<UIView>& user) {
    const Ref<TopBar> bar = user->ObtainOverlay<TopBar>();
    Step();
    const Ref<Camera> camera = Manager().GetViewLayerWithView(user)->ViewCamera();
    const SceneObject& part = *bar->Owner().Find("Bar");
    const Vec2 half = ui::GetElementSize(part) / 2.f;
    return Rect::FromMinMax(Vec2(camera->WorldToScreenPoint(part.TransformPoint(Vec3(-half, 0)))),
                            Vec2(camera->WorldToScreenPoint(part.TransformPoint(Vec3(half, 0)))));
  }

  // Measures without obtaining the bar or stepping, so it can be called both before and after the
  // bar arrives.
  static Rect PartOf(const UIView& view, std::string_view part) {
    const SceneObject& object = *view.Owner().Find(part);
    const Ref<Camera> camera = view.ViewCamera();
    const Vec2 half = ui::GetElementSize(object) / 2.f;
    return Rect::FromMinMax(Vec2(camera->WorldToScreenPoint(object.TransformPoint(Vec3(-half, 0)))),
                            Vec2(camera->WorldToScreenPoint(object.TransformPoint(Vec3(half, 0)))));
  }
};

// The bar keeps its place at the top, and the popup that shows it stands below it with a gap, whole, in either
// orientation, whether a view below holds the bar too or the popup alone does; one that stands clear already stays.
TEST_F(OverlayOverAPopup, APopupStandsClearOfTheBarAtTheTopAndTheBarKeepsItsPlace) {
  for (const PixelSize screen : {PixelSize{640, 1136}, PixelSize{1136, 640}}) {
    // The frame after the resize lets the new size take effect before a view is shown.
    Screen::SetWindowSize(screen);
    Step();
    for (const bool overTheMap : {true, false}) {
      for (const char* name : {"Tall", "Low"}) {
        SCOPED_TRACE(::testing::Message() << name << " on " << screen.width << "x" << screen.height
                                          << (overTheMap ? " over the map" : " alone"));
        std::optional<Rect> held;
        if (overTheMap) {
          const UIViewState map = Manager().ShowView("Map");
          StepUntilIdle();
          held = Bar(map.View());
        }
        const UIViewState popup = Manager().ShowView(name);
        StepUntilIdle();
        // Has to come before the call to Bar, which brings the overlay in. These are the places
        // that the popup takes without it.
        const Rect panel = PartOf(*popup.View(), "Panel"), sign = PartOf(*popup.View(), "Sign");
        const Rect bar = Bar(popup.View());
        const Rect panelBelow = PartOf(*popup.View(), "Panel"), signBelow = PartOf(*popup.View(), "Sign");
        if (held) {
          EXPECT_NEAR(bar.y, held->y, .5f);
          EXPECT_NEAR(bar.height, held->height, .5f);
        }
        // Screen y grows upwards here: bar.y is the bar's lower edge and YMax the sign's upper
        // one.
        EXPECT_LT(signBelow.YMax(), bar.y - 4) << "the sign stands below the bar, with a gap";
        // The popup has moved down for the bar, but its panel may not leave the bottom of the
        // screen at 0. Half a pixel is allowed for rounding.
        EXPECT_GE(panelBelow.y, -.5f) << "the panel is whole";
        if (std::string_view(name) == "Low") {
          EXPECT_TRUE(Near(panelBelow.Min(), panel.Min()) && Near(panelBelow.Max(), panel.Max()));
          EXPECT_TRUE(Near(signBelow.Min(), sign.Min()));
        } else {
          EXPECT_GT(sign.YMax(), bar.y) << "without the rule the sign would stand under the bar";
        }
        Manager().CloseAll();
        // The next case may resize the window and shows views of its own, so the stack must be
        // empty and the fades over first.
        StepUntil([&] { return Manager().StackCount() == 0 && !Manager().IsFading(); });
        Step();
      }
    }
  }
}

}  // namespace
}  // namespace tobrin
