#pragma once

#include <functional>
#include <string>
#include <vector>

#include "puzzle/level/level.h"
#include "ui/controls/ui_button.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

namespace tobrin::map {

// One message of a tutorial on a map, and how the player moves past it.
struct MapTutorialStep {
  static void Describe(TypeBuilder<MapTutorialStep>& type);

  std::string message = "<Tutorial Message>";  // translated when shown
  puzzle::TutorialDismissType dismissType = puzzle::TutorialDismissType::ConnectAll;
  std::vector<Ref<SceneObject>> maskObjects;  // highlighted by a subclass during the step
};

// Walks the player through a short list of messages on a map, one at a time. A feature's tutorial derives from it.
class MapTutorialMessage : public views::UIView {
 public:
  static void Describe(TypeBuilder<MapTutorialMessage>& type);

  Ref<SceneObject> messagePivot;
  Ref<UILabel> tapToContinue;
  Ref<UILabel> label;
  Ref<SceneObject> blockBackground;
  std::vector<MapTutorialStep> tutorial;

  virtual void ChangeStep(const MapTutorialStep& step, std::function<void()> dismissCallback);
  virtual void Close();
  void Dismissed(const UIEvent& e);
  void HandleTutorialClicked();
  void Completed(const MapTutorialStep&) {}

  int TutorialIndex() const { return tutorialIndex; }
  const MapTutorialStep& Step() const { return step; }

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;

 private:
  void ResizeBlocker();

  int tutorialIndex = 0;
  MapTutorialStep step;
  std::function<void()> dismissCallback;
};

}  // namespace tobrin::map
