#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/event.h"
#include "boot/fibers/fiber.h"
#include "boot/lifecycle/lifecycle_broadcaster.h"
#include "engine/scene/animation_curve.h"
#include "ui/elements/ui_element.h"
#include "ui/widgets/quads.h"

namespace tobrin::ui {
class UIScrollablePanel;
}

namespace tobrin::map {

// A feature's button at the edge of the map, as the modules that contribute buttons know it.
class ISideMapButton {
 public:
  virtual ~ISideMapButton() = default;
};

// The base of every feature button beside the map. A feature derives from it and says when its button is wanted.
class SideMapButton : public Component, public ISideMapButton {
 public:
  enum class AreaSide { Left = -1, Right = 1 };  // multiplies half the area's width
  friend void Describe(TypeBuilder<AreaSide>& type);

  static void Describe(TypeBuilder<SideMapButton>& type);

  Event<SideMapButton&> Clicked;
  AreaSide side = AreaSide::Left;

  virtual void Setup() {}
  virtual void Destroy() {}
  virtual void UpdateOncePerSecond() {}
  virtual AreaSide Side() const { return side; }
  virtual bool VisibilityChecker(const std::any& data) const;
  virtual Vec2 Size() const { return {}; }
  virtual std::any Data() const { return {}; }
  virtual bool ShouldDestroy() const { return false; }
  virtual void OnButtonShown() {}
  virtual void OnButtonHidden() {}

 protected:
  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  friend class SideButtonsArea;  // ticks every started button of the area, in one loop
  bool hasStarted = false;
  Subscription buttonClicked;
};

// The two columns of feature buttons that hang from the top corners of the map's button layer, clear of the map's way.
// Each button slides in when its check turns true and out when it turns false. One loop, once a second, runs every
// check and calls each started feature button's UpdateOncePerSecond(), however many buttons the map shows.
class SideButtonsArea final : public boot::LifecycleBroadcaster {
 public:
  using VisibilityCheck = std::function<bool(const std::any& data)>;

  struct ButtonData {
    int Side = -1;
    Vec2 Size;
    Ref<SceneObject> Transform;
    std::any Data;
    VisibilityCheck VisibilityChecker;
    bool IsTicking = true;
    Vec3 LocalPos;
  };

  static void Describe(TypeBuilder<SideButtonsArea>& type);

  float animTime = 0.3f;
  AnimationCurve animCurve;

  void Init();
  void InitButton(const Ref<SceneObject>& transform, int side, Vec2 size, VisibilityCheck visibilityChecker);
  void InitButton(const Ref<SceneObject>& transform, int side, Vec2 size, std::any data,
                  VisibilityCheck visibilityChecker);
  void InitButton(SideMapButton& button);
  void Show(const Ref<SceneObject>& transform, bool animate, bool isTicking);
  void Hide(const Ref<SceneObject>& transform, bool animate, bool isTicking);
  void Show(SideMapButton& button, bool animate, bool isTicking);
  void Hide(SideMapButton& button, bool animate, bool isTicking);
  void SetTicking(const Ref<SceneObject>& transform, bool isTicking);
  bool IsButtonVisible(const SideMapButton& button) const;
  template <class T>
  bool IsButtonVisible() const {
    const Ref<T> button = FindButton<T>();
    return button && IsButtonVisible(*button);
  }
  template <class T>
  Ref<T> FindButton() const {
    for (const Ref<SceneObject>& object : Buttons()) {
      if (const Ref<T> found = object->template GetComponent<T>()) return found;
    }
    return nullptr;
  }
  template <class T>
  std::vector<Ref<T>> FindButtons() const {
    std::vector<Ref<T>> found;
    for (const Ref<SceneObject>& object : Buttons()) {
      if (const Ref<T> button = object->template GetComponent<T>()) found.push_back(button);
    }
    return found;
  }
  void Destroy(const std::vector<Ref<SceneObject>>& buttons, bool animated);
  void Destroy(const Ref<SceneObject>& button, bool animated, std::function<void()> callback = nullptr);
  void AnimateAllButtonsIn();
  void AnimateAllButtonsOut();
  void UpdateAllButtonPosition();
  // What the columns leave free between them, from left to right in the area's own units, asked at every layout: the
  // map's way. None leaves them the whole area.
  void KeepClear(std::function<std::optional<Vec2>()> way);
  void Stop();
  void Clear();

  // The buttons in area order.
  std::vector<Ref<SceneObject>> Buttons() const;
  const ButtonData* FindData(const Ref<SceneObject>& transform) const;

 private:
  void OnFirstFrame() override;
  void OnDestroy() override;

  void UpdateButtonState(const Ref<SceneObject>& transform, bool newState, bool animate,
                         std::function<void()> callback);
  void LayOutSide(int side);
  void AnimateIn(ButtonData& data, std::function<void()> callback);
  void HideButton(const Ref<SceneObject>& transform, bool animateOut, std::function<void()> callback);
  void Remove(const Ref<SceneObject>& transform, const std::function<void()>& callback);
  Routine Slide(Ref<SceneObject> transform, Vec3 from, Vec3 to, bool hideAtEnd, std::function<void()> callback);
  Routine UpdateButtonsState();
  ButtonData* Data(const Ref<SceneObject>& transform);
  Ref<UIElement> Element();

  // A removed button leaves its slot to the next one added. Each button has its own animation fiber.
  struct Slot {
    ButtonData data;
    boot::Fiber animFiber;
  };
  std::vector<std::optional<Slot>> buttonDatas;
  Ref<UIElement> element;
  bool elementLookedUp = false;
  boot::Fiber updateButtonsFiber;
  Subscription screenChanged;
  std::function<std::optional<Vec2>()> keepClear;
  std::optional<Vec2> clearedWay;  // as the last layout found it
};

// Drifting clouds down both edges of a landscape map, following its scroll at a fraction of its speed.
class SideCloudController final : public Component {
 public:
  static void Describe(TypeBuilder<SideCloudController>& type);

  Ref<UITextureQuad> leftSideEffect;
  Ref<UITextureQuad> rightSideEffect;
  Ref<ui::UIScrollablePanel> ScrollPanel;
  bool cloudsVisible = true;
  float parralaxRatio = 0.003f;
  float panningSpeed = 0.1f;
  float sideCloudOffset = 0;

  // Shows the clouds on a screen at least as wide as it is high, and hides them otherwise.
  void RefreshClouds();

 private:
  void OnCreate() override;
  void OnLateUpdate() override;
  void SetVisible(bool visible);
  Subscription screenChanged;
};

}  // namespace tobrin::map
