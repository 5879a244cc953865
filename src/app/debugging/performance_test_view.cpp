/*
 * Lets a developer hide and show parts of a running level. ViewDidAppear looks up the theater, the
 * board and the background once, and the click handlers, bound by name in Describe, act on those
 * references. A part that was not found leaves its button without effect.
 */
#include "app/debugging/performance_test_view.h"

#include "base/type_builder.h"
#include "engine/scene/scene_object.h"
#include "level/game/game_background_view.h"
#include "level/theater/gameplay_theater.h"
#include "puzzle/board/game_board.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::app {

namespace {

// A switch whose object is not there does nothing.
void Toggle(SceneObject* object) {
  if (object) object->SetActive(!object->IsActiveSelf());
}

}  // namespace

void PerformanceTestView::Describe(TypeBuilder<PerformanceTestView>& type) {
  using T = PerformanceTestView;
  // The handler names are strings, so renaming a method leaves them as they were.
  type.Base<views::UIView>()
      .FullName("TobrinNomwick.PerformanceTestView")
      .Handler("TobrinClicked", &T::TobrinClicked)
      .Handler("OtherCharClicked", &T::OtherCharClicked)
      .Handler("CloudsClicked", &T::CloudsClicked)
      .Handler("GrassClicked", &T::GrassClicked)
      .Handler("CloseClicked", &T::CloseClicked);
}

// Until this has run the three references are null, which the handlers' checks cover.
void PerformanceTestView::ViewDidAppear() {
  theater = level::GameplayTheater::Instance();
  board = puzzle::GameBoard::Instance();
  backgroundView = views::UIViewManager::Instance().FindView<level::GameBackgroundView>();
}

void PerformanceTestView::TobrinClicked() {
  if (theater && theater->tobrin) Toggle(&theater->tobrin->Owner());
}

void PerformanceTestView::OtherCharClicked() {
  // The scene is asked for at each click, not kept, so the switch acts on the one that is current
  // then.
  const Ref<level::GameplayTheaterScene> scene = theater ? theater->CurrentScene() : nullptr;
  if (scene && scene->SceneActor()) Toggle(&scene->SceneActor()->Owner());
}

void PerformanceTestView::CloudsClicked() {
  if (backgroundView) Toggle(backgroundView->Clouds().Get());
}

void PerformanceTestView::GrassClicked() {
  if (board) board->ToggleGrass();
}

void PerformanceTestView::CloseClicked() { Close(0); }

}  // namespace tobrin::app
