#pragma once

#include "base/event.h"
#include "engine/scene/component.h"

// Lets a module attach behaviour to the components of one type as they come and go, without their knowing the module.
namespace tobrin::boot {

struct LifecycleBroadcasting {
  static inline Event<SceneObject&> SceneObjectAwakened;
  static inline Event<SceneObject&> SceneObjectStarted;
  static inline Event<SceneObject&> SceneObjectWillBeDestroyed;
  static inline Event<SceneObject&> SceneObjectEnabled;
  static inline Event<SceneObject&> SceneObjectDisabled;

  // Raise the event of the same name; its listeners run at once, in the order they subscribed.
  static void NotifySceneObjectAwakened(SceneObject& object) { SceneObjectAwakened.Raise(object); }
  static void NotifySceneObjectStarted(SceneObject& object) { SceneObjectStarted.Raise(object); }
  static void NotifySceneObjectWillBeDestroyed(SceneObject& object) { SceneObjectWillBeDestroyed.Raise(object); }
  static void NotifySceneObjectEnabled(SceneObject& object) { SceneObjectEnabled.Raise(object); }
  static void NotifySceneObjectDisabled(SceneObject& object) { SceneObjectDisabled.Raise(object); }
};

// Announces each step in the life of its object. An override calls the hook that it replaces.
class LifecycleBroadcaster : public Component {
 public:
  static void Describe(TypeBuilder<LifecycleBroadcaster>& type);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;
};

enum class InitializationTiming { Awakened, Started, EnableDisable };

// The part of ComponentLifecycleHandler<T> that does not depend on T.
class SceneObjectLifecycleHandler : public Object {
 protected:
  explicit SceneObjectLifecycleHandler(InitializationTiming timing);

 private:
  virtual void InitializeSceneObject(SceneObject& object) = 0;
  virtual void TeardownSceneObject(SceneObject& object) = 0;
};

// Hears the announcements made while it lives, so its module's system has to own it.
template <class T>
class ComponentLifecycleHandler : public SceneObjectLifecycleHandler {
 protected:
  explicit ComponentLifecycleHandler(InitializationTiming timing) : SceneObjectLifecycleHandler(timing) {}

  virtual void InitializeComponent(T& component) = 0;
  virtual void TeardownComponent(T&) {}

 private:
  void InitializeSceneObject(SceneObject& object) final {
    for (const Ref<T>& component : object.GetComponents<T>()) InitializeComponent(*component);
  }
  void TeardownSceneObject(SceneObject& object) final {
    for (const Ref<T>& component : object.GetComponents<T>()) TeardownComponent(*component);
  }
};

}  // namespace tobrin::boot
