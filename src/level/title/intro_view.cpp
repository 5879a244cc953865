/*
 * Runs the title screen as a set of fibers. Loading hides the title and the buttons, starts the
 * music and begins a reveal that shows the title first and the buttons after it; OnUpdate steps
 * that reveal. A second fiber watches the account and hides the connect button once the user is
 * logged in. Starting the game and asking to quit run on the shared pool and use no member of the
 * view.
 */
#include "level/title/intro_view.h"

#include "accounts/account/account.h"
#include "accounts/authentication/authentication.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "engine/render/screen.h"
#include "engine/system/application.h"
#include "level/flow/game_flow.h"
#include "level/story/cinematic_view.h"
#include "platform/database/database.h"
#include "platform/facade/puzzle_game.h"
#include "platform/sound/game_music_manager.h"
#include "progression/main/main_progression.h"
#include "ui/input/ui_camera.h"
#include "views/localization/l.h"
#include "views/manager/landscape_placement.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::level {

void IntroView::Describe(TypeBuilder<IntroView>& type) {
  type.Base<UIView>()
      .Field("titleScaleCurve", &IntroView::titleScaleCurve)
      .Field("bottomButtonsPivot", &IntroView::bottomButtonsPivot)
      .Field("connectButton", &IntroView::connectButton)
      .Field("titlePivot", &IntroView::titlePivot)
      .Field("showTitleAfter", &IntroView::showTitleAfter)
      .Field("showButtonAfter", &IntroView::showButtonAfter)
      .Handler("StartGame", &IntroView::StartGame)
      .Handler("SocialButtonClicked", &IntroView::SocialButtonClicked);
}

// Without an account manager the user counts as logged out, so the watch keeps polling and the
// connect button may still be offered.
bool IntroView::IsUserLoggedIn() {
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  return account && account->IsUserLoggedIn();
}

void IntroView::ViewLoad(const ViewParameters&) {
  // Recorded on the first load only. A reveal cut short can leave the pivot up to 220 below its
  // place, and reading that as the rest position would make the buttons settle lower on every such
  // load.
  if (!restRecorded) {
    buttonsRestPosition = bottomButtonsPivot->LocalPosition();
    restRecorded = true;
  }
  bottomButtonsPivot->SetActive(false);
  connectButton->SetActive(false);
  titlePivot->SetActive(false);
  views::PlaceForScreen(Owner());
  hideLoginButtonFiber.Start(HideLoginButtonCr());
  GameMusicManager& music = GameMusicManager::Instance();
  music.SetBackgroundMusic(nullptr);
  music.SetBackgroundMusic(Database::Sounds().MainScreenMusic);
  fiber.Start(Animate());
  // The first step is taken here, so the reveal does not wait for the next OnUpdate.
  fiber.Step();
  // Both landscape directions are allowed before auto-rotation is switched on.
  Screen::autorotateToLandscapeLeft = true;
  Screen::autorotateToLandscapeRight = true;
  Screen::SetOrientation(ScreenOrientation::AutoRotation);
}

void IntroView::ScreenSizeChanged() { views::PlaceForScreen(Owner()); }

// The steps run one after the other, so the second wait counts from the end of the title's
// animation. With the default waits and a curve without keys, the title appears at 20 s and is
// done at 20.25 s, the buttons appear at 20.75 s and rest at 21.1 s. A mouse press cuts short only
// the wait it falls in.
Routine IntroView::Animate() {
  bottomButtonsPivot->SetActive(false);
  titlePivot->SetActive(false);
  co_yield AnimateTitle(showTitleAfter);
  co_yield AnimateButton(showButtonAfter);
}

Routine IntroView::AnimateTitle(float wait) {
  co_yield FiberHelper::Wait(wait, FiberHelper::WaitFlag::StopOnMouseDown);
  titlePivot->SetActive(true);
  // Flattened before the animation begins, so the title does not show at full size first. Depth
  // stays 1 throughout.
  titlePivot->SetLocalScale({0, 0, 1});
  // A curve without keys has no length to play, so a quarter of a second stands in.
  const float duration = titleScaleCurve.Keys().empty() ? .25f : titleScaleCurve.Duration();
  co_yield FiberAnimation::Animate(duration, titleScaleCurve,
                                   [this](float scale) { titlePivot->SetLocalScale({scale, scale, 1}); });
}

Routine IntroView::AnimateButton(float wait) {
  // Without a way to log in there is nothing to connect.
  connectButton->SetActive(ManagerRepository::Find<accounts::IAuthenticationControllerFactory>() && !IsUserLoggedIn());
  // The connect button is set before this wait and not again after it, so a login during the wait,
  // which makes the watch hide it, is not undone.
  co_yield FiberHelper::Wait(wait, FiberHelper::WaitFlag::StopOnMouseDown);
  bottomButtonsPivot->SetActive(true);
  const Vec3 rest = buttonsRestPosition;
  // Slides up from 220 below: a rest height of -300 starts at -520. The curve overshoots the rest
  // position a little before settling.
  co_yield FiberAnimation::MoveLocalTransform(bottomButtonsPivot, rest + Vec3(0, -220, 0), rest,
                                              Database::Curves().easeOutBack, .35f);
}

// Checks once a frame and ends after hiding the button, so a later logout does not bring it back
// until the view is loaded again.
Routine IntroView::HideLoginButtonCr() {
  while (!IsUserLoggedIn()) co_yield FiberHelper::WaitForFrames(1);
  connectButton->SetActive(false);
}

void IntroView::OnUpdate() {
  if (UICamera::IsEscapeKeyDownAndAvailable(Owner().Layer())) FiberCtrl::Pool().Run(AskToQuit());
  fiber.Step();
}

Routine IntroView::AskToQuit() {
  platform::IDialogViewProvider& dialogs = PuzzleGame::DialogViews();
  const Any box =
      dialogs.ShowMessageBox(views::L::Get("Quit Game"), views::L::Get("Do you want to quit playing Tobrin Nomwick?"),
                             views::L::Get("Quit"), views::L::Get("Cancel"));
  co_yield dialogs.WaitForClosingView(box);
  const Any result = dialogs.GetViewResult(box);
  // Only an int result of 0 quits. Any other number, or a result that holds no int, leaves the
  // game running.
  if (result.Is<int>() && result.As<int>() == 0) Application::Quit();
}

void IntroView::StartGame() { FiberCtrl::Pool().Run(StartGameCr()); }

Routine IntroView::StartGameCr() {
  GameMusicManager::Instance().SetBackgroundMusic(nullptr);
  Database::Sounds().shortOrchestra.Play();
  // A player who has won a level goes on from the map; the first level is played straight away.
  const auto* progression = ManagerRepository::Find<progression::IMainProgression>();
  // An index of 3 leads to the map. An index of 0, or no progression manager at all, falls through
  // to the first level.
  if (progression && progression->GetFarthestUnlockedLevelIndex() != 0) {
    views::UIViewManager::Instance().FadeAndSwitchView(ViewNamed(std::string(kMainMapView)));
    co_return;
  }
  // A registered starter takes precedence; the main level database is tried only when there is
  // none.
  if (auto* starter = ManagerRepository::Find<IFirstLevelStarter>()) {
    starter->StartFirstLevel();
  } else if (!StartFirstMainLevel()) {
    ReportError("The title screen cannot start the first level: there is no main level database.");
  }
}

void IntroView::SocialButtonClicked() { connectionFiber.Start(DoSocialLogin()); }

Routine IntroView::DoSocialLogin() {
  auto* signIn = ManagerRepository::Find<accounts::IAuthenticationControllerFactory>();
  // Without a controller factory the click does nothing.
  if (!signIn) co_return;
  // Held by this routine until the flow ends. Its result is not needed: the watch above hides the button.
  const auto controller = signIn->CreateAuthenticationController();
  co_yield controller->AuthenticateBasedOnLoginState(EnumeratorResult<accounts::AuthenticationResult>());
}

void IntroView::ViewWillDisappear() {
  hideLoginButtonFiber.Terminate();
  connectionFiber.Terminate();
}

void IntroView::OnDestroy() {
  // These routines use the view's members, so they are ended before the base class takes the view
  // down.
  fiber.Terminate();
  hideLoginButtonFiber.Terminate();
  connectionFiber.Terminate();
  UIView::OnDestroy();
}

}  // namespace tobrin::level
