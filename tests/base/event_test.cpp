/*
 * Checks what an event does when its listeners die, leave, join, throw or destroy it in the middle
 * of a raise, and which conversions `Any` allows. `Ear` records the values it hears, so each test
 * can tell which raises reached it.
 */
#include "base/event.h"

#include "base/any.h"
#include "fixtures/base/fixtures.h"

namespace tobrin {
namespace {

using testing::ElementsAre;

struct Ear : Object {
  void Hear(int value) { heard.push_back(value); }

  std::vector<int> heard;
};

TEST(Event, SkipsAListenerThatDiesDuringTheRaise) {
  Event<int> event;
  const auto first = std::make_shared<Ear>();
  auto second = std::make_shared<Ear>();
  const auto third = std::make_shared<Ear>();
  // Listeners are called in the order they were added, so `second` is gone before its turn and
  // must not be called.
  event.Add(first.get(), [&](int) { second.reset(); });
  event.Add(second.get(), &Ear::Hear);
  event.Add(third.get(), &Ear::Hear);

  event.Raise(7);
  EXPECT_THAT(third->heard, ElementsAre(7));
}

TEST(Event, AListenerOutlivesItsOwnCall) {
  Event<int> event;
  auto ear = std::make_shared<Ear>();
  // The reset drops the last outside owner, so the event itself has to keep the ear alive until
  // the call returns. `self` is needed because `ear` is null by then.
  event.Add(ear.get(), [&, self = ear.get()](int value) {
    ear.reset();
    self->Hear(value);
  });
  event.Raise(1);
  EXPECT_FALSE(event.HasListeners());
}

TEST(Event, ChangesDuringARaiseCountFromTheNext) {
  Event<int> event;
  Ear editor, leaving, joining;
  event.Add(&editor, [&](int) {
    event.Remove(&editor);
    event.Remove(&leaving, &Ear::Hear);
    event.Add(&joining, &Ear::Hear);
  });
  event.Add(&leaving, &Ear::Hear);

  event.Raise(1);
  event.Raise(2);
  // A removed listener still hears the raise under way, unlike one that has died.
  EXPECT_THAT(leaving.heard, ElementsAre(1));
  EXPECT_THAT(joining.heard, ElementsAre(2));
}

TEST(Event, SurvivesBeingDestroyedByAListener) {
  auto event = std::make_unique<Event<>>();
  int calls = 0;
  const Subscription first = event->Subscribe([&] { event.reset(); });
  const Subscription second = event->Subscribe([&] { ++calls; });
  event->Raise();
  // The second listener is called although the event is gone, so a raise cannot depend on the
  // event's own storage.
  EXPECT_EQ(calls, 1);
}

TEST(Event, OnlyAGuardedRaiseGoesOnAfterAFailure) {
  const CapturedDiagnostics diagnostics;
  Event<int> event;
  Ear ear;
  Subscription failing = event.Subscribe([](int) { throw Error("deaf"); });
  event.Add(&ear, &Ear::Hear);

  EXPECT_THROW(event.Raise(1), Error);
  event.RaiseGuarded(2);
  failing.Cancel();
  event.Raise(3);
  // The plain raise stopped at the failure, so 1 never arrived.
  EXPECT_THAT(ear.heard, ElementsAre(2, 3));
  EXPECT_EQ(diagnostics.Messages().size(), 1u);
}

TEST(Any, ConvertsWholeNumbersAndHandlesButNothingElse) {
  enum class Choice { No, Yes };
  EXPECT_EQ(Any(1).As<Choice>(), Choice::Yes);
  EXPECT_EQ(Any(Choice::Yes).As<int>(), 1);
  EXPECT_EQ(Any("yes").As<std::string>(), "yes");
  EXPECT_THROW(Any(1).As<bool>(), InvalidCastError);
  EXPECT_THROW(Any().As<int>(), InvalidCastError);

  const auto ear = std::make_shared<Ear>();
  EXPECT_EQ(Any(Ref<Object>(ear.get())).As<Ref<Ear>>(), ear.get());
  // An empty value gives a null handle, whereas asking it for a number throws.
  EXPECT_FALSE(Any().As<Ref<Ear>>());
}

}  // namespace
}  // namespace tobrin
