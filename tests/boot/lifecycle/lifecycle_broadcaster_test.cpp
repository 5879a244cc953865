/*
 * Records the lifecycle calls that three handlers, one per timing, hear for the same badges. Each
 * handler appends + or - to its string, so a string shows both number and order.
 */
#include "boot/lifecycle/lifecycle_broadcaster.h"

#include "engine/scene/scene.h"

namespace tobrin {
namespace {

struct Badge : Component {};

struct BadgeHandler : ComponentLifecycleHandler<Badge> {
  explicit BadgeHandler(InitializationTiming timing) : ComponentLifecycleHandler(timing) {}
  void InitializeComponent(Badge&) override { calls += "+"; }
  void TeardownComponent(Badge&) override { calls += "-"; }
  std::string calls;
};

TEST(LifecycleBroadcaster, EachTimingHearsItsOwnPairOfSteps) {
  BadgeHandler awakened(InitializationTiming::Awakened);
  BadgeHandler started(InitializationTiming::Started);
  BadgeHandler toggled(InitializationTiming::EnableDisable);

  const Ref<SceneObject> object = SceneObject::CreateInactive("Button");
  object->AddComponent<LifecycleBroadcaster>();
  object->AddComponent<Badge>();
  object->AddComponent<Badge>();
  // The child's badge must go unheard: the expected strings count two badges, not three.
  SceneObject::Create("Child", object)->AddComponent<Badge>();
  object->SetActive(true);
  EXPECT_EQ(awakened.calls, "++");
  EXPECT_EQ(started.calls, "");

  Scene::Current().Step();
  object->SetActive(false);
  object->SetActive(true);
  object->Destroy();
  Scene::Current().Step();
  EXPECT_EQ(awakened.calls, "++--");
  EXPECT_EQ(started.calls, "++--");
  // Two enables (first activation, switching back on) and two disables (switching off,
  // destruction), for two badges each.
  EXPECT_EQ(toggled.calls, "++--++--");
}

}  // namespace
}  // namespace tobrin
