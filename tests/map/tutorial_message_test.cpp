/*
 * Walks a tutorial message through its steps and checks what the player sees at each one. The
 * fixture wires the label, hint, blocker and pivot by hand, Load passes the steps in as view
 * parameters, and Dismissed moves to the next step or closes after the last. The dismiss type
 * decides what is shown: TapToContinue has hint and blocker, ConnectAll neither, and
 * UseBoosterBomb the blocker alone.
 */
#include <gmock/gmock.h>

#include "fixtures/ui/ui_fixture.h"
#include "map/effects/map_tutorial_message.h"
#include "ui/text/ui_label.h"
#include "views/localization/localization_system.h"

namespace tobrin::map {
namespace {

using puzzle::TutorialDismissType;

// Counts its closings instead of asking the view manager.
struct Message final : MapTutorialMessage {
  void Close() override { ++closed; }
  void Load(std::vector<MapTutorialStep> steps) { ViewLoad(views::ViewParameters(std::move(steps))); }
  int closed = 0;
};

class TutorialMessage : public UiFixture {
 protected:
  TutorialMessage() {
    views::LocalizationSystemBuilder::Build({});
    const Ref<SceneObject> object = SceneObject::Create("Tutorial");
    object->AddComponent<UIElement>(Vec2{640, 1136});
    message = object->AddComponent<Message>();
    message->label = SceneObject::Create("Label", object)->AddComponent<UILabel>();
    message->tapToContinue = SceneObject::Create("Tap", object)->AddComponent<UILabel>();
    message->blockBackground = SceneObject::Create("Blocker", object);
    // Starts at 10 by 10, unlike the root's 640 by 1136, so a later match with the root's size
    // shows that the message resized it.
    message->blockBackground->AddComponent<UIElement>(Vec2{10, 10});
    message->messagePivot = SceneObject::Create("Pivot", object);
  }
  static MapTutorialStep Step(std::string text, TutorialDismissType type) { return {std::move(text), type, {}}; }
  bool Hint() const { return message->tapToContinue->Owner().IsActiveSelf(); }
  bool Blocker() const { return message->blockBackground->IsActiveSelf(); }

  Ref<Message> message;
};

TEST_F(TutorialMessage, ShowsEachStepWithItsHintAndBlockerThenCloses) {
  message->Load(
      {Step("Tap me", TutorialDismissType::TapToContinue), Step("Join three", TutorialDismissType::ConnectAll)});
  EXPECT_EQ(message->label->Text(), "Tap me");
  EXPECT_TRUE(Hint());
  EXPECT_TRUE(Blocker());

  message->Dismissed({});
  EXPECT_TRUE(message->Owner().IsActiveSelf());
  EXPECT_EQ(message->label->Text(), "Join three");
  EXPECT_FALSE(Hint());
  EXPECT_FALSE(Blocker());
  EXPECT_EQ(message->blockBackground->GetComponent<UIElement>()->Size(), Vec2(640, 1136));
  EXPECT_EQ(message->closed, 0);

  message->Dismissed({});
  EXPECT_EQ(message->closed, 1);
}

TEST_F(TutorialMessage, ABoosterStepIsEndedByTheBoosterAloneAndOneStepClosesAtOnce) {
  message->Load({Step("Use the bomb", TutorialDismissType::UseBoosterBomb)});
  EXPECT_FALSE(Hint());
  EXPECT_TRUE(Blocker());
  // A plain dismissal does not end this step, although it is the last one, so nothing is closed.
  message->Dismissed({});
  EXPECT_TRUE(message->Owner().IsActiveSelf());
  EXPECT_EQ(message->closed, 0);

  // Loading again replaces the unfinished booster step, so the same dismissal that was ignored
  // above now closes the message.
  message->Load({Step("Hello", TutorialDismissType::TapToContinue)});
  message->Dismissed({});
  EXPECT_EQ(message->closed, 1);
}

}  // namespace
}  // namespace tobrin::map
