/*
 * Opens the title screen from its template and follows it through time: first the title, then the
 * buttons, and the connect button only while there is an account that is not logged in.
 * LoadedFromPool starts the screen, and the tests call it again on the same view to start it over.
 * The view finds accounts through the manager repository, so a test that needs one registers it
 * before it opens the view. Times are given as waits that add up, so a change to one wait shifts
 * all the checks after it.
 */
#include "accounts/account/account.h"
#include "accounts/authentication/authentication.h"
#include "boot/managers/manager_repository.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "fixtures/engine/frame_fixture.h"
#include "fixtures/puzzle/board_types.h"
#include "level/title/intro_view.h"
#include "level/types.h"
#include "platform/sound/game_music_manager.h"
#include "puzzle/types.h"
#include "ui/elements/ui_element.h"
#include "views/manager/landscape_placement.h"
#include "views/types.h"

namespace tobrin::level {
namespace {

// Signed out until the test says otherwise; each sign-in flow only counts.
class FakeAccount final : public accounts::IAccount, public accounts::IAuthenticationControllerFactory {
 public:
  // Holds a reference to the account's counter and not a count of its own, because each sign-in
  // gets a new controller. The account therefore has to outlive its controllers.
  struct Controller final : accounts::IAuthenticationController {
    explicit Controller(int& attempts) : attempts(attempts) {}
    Routine AuthenticateBasedOnLoginState(EnumeratorResult<accounts::AuthenticationResult>) override {
      ++attempts;
      // Ends at once and leaves the result as it was, so an attempt does not log anybody in.
      co_return;
    }
    int& attempts;
  };

  bool HasValidCloudDevice() const override { return false; }
  std::optional<std::string> CloudDeviceCountryCode() const override { return std::nullopt; }
  bool IsUserLoggedIn() const override { return loggedIn; }
  std::shared_ptr<accounts::IAuthenticationController> CreateAuthenticationController() override {
    return std::make_shared<Controller>(attempts);
  }
  std::shared_ptr<accounts::ILoginViewController> CreateLoginViewController() override { return nullptr; }
  std::shared_ptr<accounts::ILogoutViewController> CreateLogoutViewController() override { return nullptr; }
  std::shared_ptr<accounts::IInfoViewController> CreateInfoViewController() override { return nullptr; }
  std::shared_ptr<accounts::IAuthenticationResultViewController> CreateAuthenticationResultViewController() override {
    return nullptr;
  }

  bool loggedIn = false;
  int attempts = 0;
};

// The repository starts without an account, so a test that registers none sees the screen of a
// player with nothing to log in with. The types are registered here, before Open asks for the
// template.
class Title : public FrameTest {
 protected:
  Title() {
    TypeRegistry& types = TypeRegistry::Global();
    puzzle::RegisterBoardTypes(types);
    RegisterLevelTypes(types);
    AddPixelCamera();
  }

  // Puts the view in the middle of a 640 by 1136 screen, at 320 and 568, before it starts the
  // screen.
  Ref<IntroView> Open() {
    const Ref<IntroView> view = Resources::Require<Template>("Views/IntroView")->Instantiate<IntroView>();
    view->Owner().SetLocalPosition({320, 568, 0});
    view->LoadedFromPool({});
    return view;
  }

  std::shared_ptr<GameMusicManager> music = GameMusicManager::CreateInstance(SceneObject::Create("Boot"));
  ManagerRepository repository;
};

// The waits place the title between .9 and 1.1 seconds after the opening, and the buttons between
// 1.7 and 2.
TEST_F(Title, TheTitleComesAfterItsDelayOrAtATouchAndTheButtonsHalfASecondLater) {
  const Ref<IntroView> view = Open();
  EXPECT_FALSE(view->titlePivot->IsActiveSelf());
  Wait(.9);
  EXPECT_FALSE(view->titlePivot->IsActiveSelf());
  Wait(.2);
  ASSERT_TRUE(view->titlePivot->IsActiveSelf());
  // The buttons wait for the title to have grown, and half a second more.
  Wait(.6);
  EXPECT_FALSE(view->bottomButtonsPivot->IsActiveSelf());
  Wait(.3);
  EXPECT_TRUE(view->bottomButtonsPivot->IsActiveSelf());
  // Nobody to log in with: no button for it.
  EXPECT_FALSE(view->connectButton->IsActiveSelf());
  Wait(.5);
  // At 2.5 seconds the title has finished growing and rests at exactly its full size, which the
  // screenshot then shows.
  EXPECT_EQ(view->titlePivot->LocalScale().x, 1);
  Screenshot();

  // Twenty seconds put the title's own delay out of this test's reach, so only the touch can bring
  // it.
  view->showTitleAfter = 20;
  view->LoadedFromPool({});
  Wait(.2);
  EXPECT_FALSE(view->titlePivot->IsActiveSelf());
  Press({320, 300});
  Release();
  EXPECT_TRUE(view->titlePivot->IsActiveSelf());
}

TEST_F(Title, TheConnectButtonShowsOnlyUntilThePlayerIsLoggedIn) {
  const auto account = std::make_shared<FakeAccount>();
  // One object serves as both: the login state and the controllers come from the same fake, and
  // the test reads its counter.
  repository.Register<accounts::IAccount>(account);
  repository.Register<accounts::IAuthenticationControllerFactory>(account);
  const Ref<IntroView> view = Open();
  Wait(2);
  ASSERT_TRUE(view->connectButton->IsActiveSelf());
  view->SocialButtonClicked();
  EXPECT_EQ(account->attempts, 1);
  account->loggedIn = true;
  // The fake announces nothing when loggedIn changes, so the view has to look at the login state
  // again while it is open.
  Step();
  EXPECT_FALSE(view->connectButton->IsActiveSelf());

  // Logged in before the screen opens: never shown.
  view->LoadedFromPool({});
  Wait(2);
  EXPECT_FALSE(view->connectButton->IsActiveSelf());
}

// Its buttons have the touch size either way up: a landscape screen shows the view smaller, and they grow back there.
TEST_F(Title, TheButtonsKeepTheirTouchSizeOnALandscapeScreen) {
  const Ref<IntroView> view = Open();
  for (const Vec2 screen : {Vec2(640, 1136), Vec2(1136, 640)}) {
    views::PlaceForOrientation(view->Owner(), screen.x > screen.y);
    // Screen pixels for one unit of the view. If the view is twice as tall as the screen this is
    // .5, and a button 88 units high needs a scale of 2 to keep its 88 pixels.
    const float pixelsPerUnit = screen.y / view->CalculateViewSizeForScreen(screen).y;
    for (const SceneObject* button : {view->connectButton.Get(), view->connectButton->Parent()->Find("Play").Get()}) {
      SCOPED_TRACE(button->name);
      EXPECT_GE(ui::GetElementSize(*button).y * button->LocalScale().y * pixelsPerUnit, 88) << screen.x;
    }
  }
}

}  // namespace
}  // namespace tobrin::level
