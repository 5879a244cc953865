#pragma once

#include "views/view/ui_view.h"

namespace tobrin::puzzle {
class GameBoard;
}
namespace tobrin::level {
class GameBackgroundView;
class GameplayTheater;
}  // namespace tobrin::level

namespace tobrin::app {

// A developer's panel over a level, to see what parts of the scene cost: it switches Tobrin, the scene's friend, the
// clouds and the grass of the board on and off. It takes what it switches when it has appeared.
class PerformanceTestView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<PerformanceTestView>& type);

  void TobrinClicked();
  void OtherCharClicked();
  void CloudsClicked();
  void GrassClicked();
  void CloseClicked();

 protected:
  void ViewDidAppear() override;

 private:
  Ref<level::GameplayTheater> theater;
  Ref<level::GameBackgroundView> backgroundView;
  Ref<puzzle::GameBoard> board;
};

}  // namespace tobrin::app
